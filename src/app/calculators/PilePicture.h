#pragma once
// The section picture of the pile calculator: a bored pile in the ground with the natural ground
// level, back-fill depth, extra pour length, pile top, effective length, rock socket and diameter
// marked, labelled in white on a dark panel.
#include <QWidget>

namespace calvex {

class PilePicture : public QWidget
{
    Q_OBJECT
public:
    explicit PilePicture(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {124, 420}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace calvex
