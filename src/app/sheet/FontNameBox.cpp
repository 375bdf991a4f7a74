#include "app/sheet/FontNameBox.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalBlocker>

namespace calvex {

FontNameBox::FontNameBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    QStringList names = {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体_GB2312"),
                         QStringLiteral("仿宋_GB2312"), QStringLiteral("新宋体")};
    for (const QString &family : QFontDatabase::families())
        if (!names.contains(family) && !QFontDatabase::isPrivateFamily(family))
            names << family;
    addItems(names);
    setMaxVisibleItems(16);
    setMinimumContentsLength(14);
    connect(this, &QComboBox::textActivated, this, &FontNameBox::fontChosen);
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Leaving the box untouched chooses nothing.
        if (signalsBlocked() || !lineEdit()->isModified())
            return;
        lineEdit()->setModified(false);
        Q_EMIT fontChosen(currentText());
    });
}

void FontNameBox::setFontName(const QString &name)
{
    const QSignalBlocker blocker(this);
    const int i = findText(name);
    if (i >= 0)
        setCurrentIndex(i);
    setEditText(name);
}

} // namespace calvex
