#pragma once
// The sketch of the component chosen in 构件算量: a simple line drawing in plan, section or elevation
// with every letter of the component's fields written where that dimension lies, so that a user can
// tell a from b and h1 from h2 without a manual.
#include <QWidget>

namespace calvex {

class ComponentPicture : public QWidget
{
    Q_OBJECT
public:
    explicit ComponentPicture(QWidget *parent = nullptr);
    void setComponent(const QString &component);
    const QString &component() const { return m_component; }
    QSize sizeHint() const override { return {260, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_component;
};

} // namespace calvex
