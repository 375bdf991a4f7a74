#include "engine/compare/RowAlignment.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace calvex::RowAlignment {

namespace {

struct Range {
    const QVector<QString> &left;
    const QVector<QString> &right;
    int l0, l1, r0, r1; // half-open stretches [l0, l1) and [r0, r1)
};

// The matched index pairs of an exact shortest edit script of the stretch, or false when it needs
// more than kMaxEdits edits.
bool myers(const Range &s, std::vector<std::pair<int, int>> &matches)
{
    const int n = s.l1 - s.l0, m = s.r1 - s.r0;
    const int max = std::min(n + m, kMaxEdits);
    const int offset = max + 1;
    std::vector<int> v(2 * max + 3, 0);
    std::vector<std::vector<int>> trace;
    auto same = [&](int x, int y) { return s.left[s.l0 + x] == s.right[s.r0 + y]; };
    int found = -1;
    for (int d = 0; d <= max && found < 0; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                    : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0)
        return false;
    // Walk back through the saved frontiers, collecting the diagonal (matching) moves.
    std::vector<std::pair<int, int>> backwards;
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int> &prev = trace[d];
        const int k = x - y;
        const bool down = k == -d || (k != d && prev[offset + k - 1] < prev[offset + k + 1]);
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = prev[offset + prevK];
        const int prevY = prevX - prevK;
        const int startX = down ? prevX : prevX + 1;
        while (x > startX) {
            --x;
            --y;
            backwards.emplace_back(s.l0 + x, s.r0 + y);
        }
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        --x;
        --y;
        backwards.emplace_back(s.l0 + x, s.r0 + y);
    }
    matches.insert(matches.end(), backwards.rbegin(), backwards.rend());
    return true;
}

// Pairs the i-th occurrence of a key on the left with its i-th occurrence on the right and keeps the
// longest run of pairs increasing on both sides.
void byOccurrence(const Range &s, std::vector<std::pair<int, int>> &matches)
{
    QHash<QString, std::vector<int>> rightRows;
    for (int j = s.r0; j < s.r1; ++j)
        rightRows[s.right[j]].push_back(j);
    QHash<QString, int> used;
    std::vector<std::pair<int, int>> pairs; // increasing in left
    for (int i = s.l0; i < s.l1; ++i) {
        const auto it = rightRows.constFind(s.left[i]);
        if (it == rightRows.constEnd())
            continue;
        int &k = used[s.left[i]];
        if (k < int(it->size()))
            pairs.emplace_back(i, (*it)[k++]);
    }
    // Longest strictly increasing subsequence of the right indexes (patience sorting).
    std::vector<int> tails, tailIndex, previous(pairs.size(), -1);
    for (int p = 0; p < int(pairs.size()); ++p) {
        const int r = pairs[p].second;
        const auto pos = std::lower_bound(tails.begin(), tails.end(), r) - tails.begin();
        if (pos == int(tails.size())) {
            tails.push_back(r);
            tailIndex.push_back(p);
        } else {
            tails[pos] = r;
            tailIndex[pos] = p;
        }
        previous[p] = pos > 0 ? tailIndex[pos - 1] : -1;
    }
    std::vector<std::pair<int, int>> run;
    for (int p = tailIndex.empty() ? -1 : tailIndex.back(); p >= 0; p = previous[p])
        run.push_back(pairs[p]);
    matches.insert(matches.end(), run.rbegin(), run.rend());
}

} // namespace

QVector<Line> align(const QVector<QString> &left, const QVector<QString> &right)
{
    const int n = int(left.size()), m = int(right.size());
    int head = 0;
    while (head < n && head < m && left[head] == right[head])
        ++head;
    int tail = 0;
    while (tail < n - head && tail < m - head && left[n - 1 - tail] == right[m - 1 - tail])
        ++tail;

    std::vector<std::pair<int, int>> matches;
    matches.reserve(std::min(n, m));
    for (int i = 0; i < head; ++i)
        matches.emplace_back(i, i);
    const Range middle{left, right, head, n - tail, head, m - tail};
    if (!myers(middle, matches))
        byOccurrence(middle, matches);
    for (int i = tail; i > 0; --i)
        matches.emplace_back(n - i, m - i);

    // Between two matched pairs: the left rows only on the left first, then the right ones.
    QVector<Line> lines;
    lines.reserve(n + m - int(matches.size()));
    int i = 0, j = 0;
    auto flushTo = [&](int li, int rj) {
        for (; i < li; ++i)
            lines.append({i, -1});
        for (; j < rj; ++j)
            lines.append({-1, j});
    };
    for (const auto &[li, rj] : matches) {
        flushTo(li, rj);
        lines.append({li, rj});
        i = li + 1;
        j = rj + 1;
    }
    flushTo(n, m);
    return lines;
}

} // namespace calvex::RowAlignment
