/*
 * Shows Qt's file and font dialogs with Chinese texts by watching every object's Show event
 * through one application-wide filter. The first time a QFileDialog or QFontDialog is shown, it is
 * marked with the calvexLocalised property and localised. File dialogs go to
 * ChineseFileModel::localise; font dialogs get a style-list delegate and a style-field handler,
 * both passing names through chineseStyleName. installDialogTexts must run once a QApplication
 * exists.
 */
#include "app/shell/QtDialogTexts.h"

#include "app/shell/ChineseFileModel.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>

namespace calvex {

namespace {

struct StyleName {
    const char *english;
    const char *chinese;
};

// Several font style names share one Chinese name; the mapping runs only one way, from the font's
// name to the one shown.
const StyleName kStyleNames[] = {
    {"Regular", "常规"},        {"Normal", "常规"},        {"Book", "常规"},         {"Roman", "常规"},
    {"Bold", "粗体"},           {"Italic", "斜体"},        {"Oblique", "倾斜"},      {"Bold Italic", "粗斜体"},
    {"Bold Oblique", "粗斜体"}, {"Light", "细体"},         {"Light Italic", "细斜体"}, {"Thin", "极细"},
    {"ExtraLight", "特细"},     {"Extra Light", "特细"},   {"UltraLight", "特细"},   {"Medium", "中等"},
    {"SemiBold", "半粗体"},     {"Semibold", "半粗体"},    {"DemiBold", "半粗体"},   {"Demi Bold", "半粗体"},
    {"ExtraBold", "特粗体"},    {"Extra Bold", "特粗体"},  {"Heavy", "特粗体"},      {"Black", "特黑"},
    {"DemiLight", "半细体"},    {"SemiLight", "半细体"},   {"Demi Light", "半细体"}, {"Semi Light", "半细体"},
};

// The style list shows Chinese names; its items keep the fonts' own names, which the dialog uses.
class StyleNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        return chineseStyleName(QStyledItemDelegate::displayText(value, locale));
    }
};

// The font dialog's family, style and size lists come in that order, each below its own line edit.
void localiseFontDialog(QFontDialog *dialog)
{
    const QList<QListView *> lists = dialog->findChildren<QListView *>(QString(), Qt::FindDirectChildrenOnly);
    const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    // A dialog with fewer lists or edits than this expects is left as it is, so that no other
    // widget is changed.
    if (lists.size() < 2 || edits.size() < 2)
        return;
    lists[1]->setItemDelegate(new StyleNameDelegate(lists[1]));
    // The style field only ever shows the chosen item's name: it shows it in Chinese too.
    QLineEdit *styleEdit = edits[1];
    QObject::connect(styleEdit, &QLineEdit::textChanged, styleEdit, [styleEdit](const QString &text) {
        const QString chinese = chineseStyleName(text);
        // setText emits textChanged again; the Chinese names are not in the table, so the second
        // pass finds nothing to change and stops.
        if (chinese != text)
            styleEdit->setText(chinese);
    });
    // The handler sees only later changes, so the name already shown is converted here.
    styleEdit->setText(chineseStyleName(styleEdit->text()));
}

class DialogWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returns false in every case, so the Show event still reaches the dialog; the property
        // keeps a dialog shown again from being localised twice.
        if (event->type() != QEvent::Show || watched->property("calvexLocalised").toBool())
            return false;
        if (auto *files = qobject_cast<QFileDialog *>(watched)) {
            files->setProperty("calvexLocalised", true);
            ChineseFileModel::localise(files);
        } else if (auto *fonts = qobject_cast<QFontDialog *>(watched)) {
            fonts->setProperty("calvexLocalised", true);
            localiseFontDialog(fonts);
        }
        return false;
    }
};

} // namespace

QString chineseStyleName(const QString &style)
{
    // An exact, case-sensitive match: "Bold" gives its Chinese name, while "bold" or an unlisted
    // style comes back unchanged.
    for (const StyleName &n : kStyleNames)
        if (style == QLatin1String(n.english))
            return QString::fromUtf8(n.chinese);
    return style;
}

void installDialogTexts()
{
    static DialogWatch *watch = nullptr;
    // The static pointer makes later calls do nothing; the filter is a child of qApp, which
    // deletes it.
    if (watch || !qApp)
        return;
    watch = new DialogWatch(qApp);
    qApp->installEventFilter(watch);
}

} // namespace calvex
