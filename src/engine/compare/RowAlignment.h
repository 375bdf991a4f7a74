#pragma once
// Aligns two sequences of row keys in order, the way a text diff aligns lines: every key of either
// side ends up on one line, paired with an equal key of the other side where the order allows, so
// that a row keeps its partner when rows are inserted or deleted around it. Rows whose key repeats
// are paired in order. Cost stays near linear: the common head and tail are stripped, a middle with
// few edits is aligned exactly (Myers' O((N+M)·D) diff, D bounded), and anything larger is aligned by
// the longest increasing run of keys paired by occurrence (a patience-style O(N log N) step), so two
// wholly different long drafts never go quadratic.
#include <QString>
#include <QVector>

namespace calvex {

namespace RowAlignment {

struct Line {
    int left = -1;  // index into the left keys, -1 when the line has only a right row
    int right = -1; // index into the right keys, -1 when only a left row
};

// Edits up to which the middle is aligned exactly.
constexpr int kMaxEdits = 400;

QVector<Line> align(const QVector<QString> &left, const QVector<QString> &right);

} // namespace RowAlignment
} // namespace calvex
