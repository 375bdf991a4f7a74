// Qt's own dialogs and buttons speak Chinese once the program's catalogues are loaded, whatever the
// system locale (the tests run under LC_ALL=C.UTF-8): message box buttons, the open and save, colour,
// font and print dialogs. With CALVEX_SCREENSHOT_DIR set, each dialog is also saved as a picture.
#include "app/shell/QtTranslations.h"
#include "app/shell/MessageBoxes.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTimer>

using namespace calvex;

namespace {

// Skips hidden buttons, so a button that a dialog creates but keeps hidden does not count as shown
// text.
QStringList buttonTexts(QWidget *dialog)
{
    QStringList texts;
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (b->isVisible() && !b->text().isEmpty())
            texts << b->text();
    return texts;
}

// Unlike buttonTexts, this also takes labels that are not visible.
QStringList labelTexts(QWidget *dialog)
{
    QStringList texts;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            texts << l->text();
    return texts;
}

void saveShot(QWidget *dialog, const QString &name)
{
    // Does nothing unless CALVEX_SCREENSHOT_DIR is set, and creates the folder on first use.
    const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    dialog->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Runs `show` (which opens a modal dialog); once the dialog is up, `inspect` looks at it and it is
// closed.
void whileOpen(const std::function<void()> &show, const std::function<void(QDialog *)> &inspect)
{
    bool seen = false;
    // exec() blocks in the dialog's own event loop, so this zero-delay timer fires while the
    // dialog is up. reject() then ends that loop and lets `show` return.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        inspect(dialog);
        seen = true;
        dialog->reject();
    });
    show();
    // Proves the inspection ran inside the dialog's lifetime rather than never.
    QVERIFY(seen);
}

} // namespace

class ChineseDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(installQtTranslations(), "qtbase_zh_CN.qm not found (package qt6-translations-l10n)");
    }

    void messageBoxButtons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("buttons");
        // kind picks the MessageBoxes call below. The expected texts carry no accelerator, unlike
        // the "是(&Y)" that QtTranslationsTest finds on Qt's standard Yes button.
        QTest::newRow("message") << 0 << QStringList{"确定"};
        QTest::newRow("question") << 1 << QStringList{"是", "否"};
        QTest::newRow("close question") << 2 << QStringList{"是", "否", "取消"};
    }
    void messageBoxButtons()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, buttons);
        QStringList shown;
        whileOpen(
            [&] {
                const QString text = QStringLiteral("是否保存对“未命名文件1”的修改？");
                if (kind == 0)
                    MessageBoxes::information(nullptr, text);
                else if (kind == 1)
                    MessageBoxes::question(nullptr, text);
                else
                    MessageBoxes::questionYesNoCancel(nullptr, text);
            },
            [&](QDialog *box) {
                shown = buttonTexts(box);
                saveShot(box, QStringLiteral("messagebox-%1").arg(kind));
            });
        // Both lists are sorted so that button order, which the style decides, does not matter.
        std::sort(shown.begin(), shown.end());
        std::sort(buttons.begin(), buttons.end());
        QCOMPARE(shown, buttons);
    }

    // The dialogs' texts come from Qt's catalogue: a few of each checked, no English left on the
    // buttons.
    void standardDialogs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected"); // texts that must appear (labels, buttons or title)
        QTest::newRow("open") << "open" << QStringList{"查找范围：", "文件名称(&N)：", "打开(&O)", "取消"};
        QTest::newRow("save") << "save" << QStringList{"保存(&S)", "取消"};
        QTest::newRow("colour") << "colour" << QStringList{"选择颜色", "确定", "取消"};
        QTest::newRow("font") << "font" << QStringList{"选择字体", "确定", "取消"};
        QTest::newRow("print") << "print" << QStringList{"打印", "取消"};
    }
    void standardDialogs()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        QStringList texts;
        // Declared outside the lambda so the printer outlives the print dialog that holds a
        // pointer to it.
        QPrinter printer;
        whileOpen(
            [&] {
                if (name == u"open") {
                    QFileDialog d(nullptr, QStringLiteral("打开"), QDir::tempPath(), QStringLiteral("工程量计算稿文件(*.Fac)"));
                    // The widget-based dialog is forced so that it is a QDialog whose buttons and
                    // labels can be found and read.
                    d.setOption(QFileDialog::DontUseNativeDialog);
                    d.exec();
                } else if (name == u"save") {
                    QFileDialog d(nullptr, QStringLiteral("另存为"), QDir::tempPath());
                    d.setOption(QFileDialog::DontUseNativeDialog);
                    d.setAcceptMode(QFileDialog::AcceptSave);
                    d.exec();
                } else if (name == u"colour") {
                    QColorDialog d(Qt::red);
                    d.setOption(QColorDialog::DontUseNativeDialog);
                    d.exec();
                } else if (name == u"font") {
                    QFontDialog d;
                    d.setOption(QFontDialog::DontUseNativeDialog);
                    d.exec();
                } else {
                    QPrintDialog d(&printer);
                    d.exec();
                }
            },
            [&](QDialog *dialog) {
                // The window title is included because the colour and font checks expect their
                // titles.
                texts = buttonTexts(dialog) + labelTexts(dialog) + QStringList{dialog->windowTitle()};
                saveShot(dialog, QStringLiteral("dialog-") + name);
            });
        for (const QString &e : expected)
            QVERIFY2(texts.contains(e), qPrintable(e + QStringLiteral(" not in ") + texts.join(u'|')));
        // Exact matches only: any of these untranslated Qt texts on a button, label or title fails
        // the test.
        for (const char *english : {"OK", "Cancel", "&Open", "&Save", "Look in:", "File &name:", "Select Color", "Print"})
            QVERIFY2(!texts.contains(QLatin1String(english)), english);
    }

    // The file list of the open and save dialogs in Chinese: column titles, kinds and dates (Qt's
    // catalogue leaves "Folder" and month names English and calls the size "体积"). Dialogs made by
    // the program and those of Qt's static functions alike.
    void fileListInChinese_data()
    {
        QTest::addColumn<bool>("staticFunction");
        QTest::newRow("dialog object") << false;
        QTest::newRow("static function") << true;
    }
    void fileListInChinese()
    {
        QFETCH(bool, staticFunction);
        // The folder holds one subfolder and one 3000-byte file. 3000 / 1024 ≈ 2.93 shows as "2.9
        // KB", and a fixed modification time makes the date column predictable.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("子目录")));
        QFile file(dir.filePath(QStringLiteral("工程.Fac")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(3000, 'x')) == 3000);
        file.close();
        // setFileTime needs an open file, hence the reopen after writing.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2024, 12, 13), QTime(9, 5)), QFileDevice::FileModificationTime));
        file.close();
        QMap<QString, QStringList> rows; // name -> size, kind, date
        QStringList headers;
        whileOpen(
            [&] {
                if (staticFunction) {
                    QFileDialog::getOpenFileName(nullptr, QStringLiteral("打开"), dir.path(), QString(), nullptr,
                                                 QFileDialog::DontUseNativeDialog);
                } else {
                    QFileDialog d(nullptr, QStringLiteral("打开"), dir.path());
                    d.setOption(QFileDialog::DontUseNativeDialog);
                    d.exec();
                }
            },
            [&](QDialog *dialog) {
                auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
                QVERIFY(tree && tree->model());
                const QAbstractItemModel *model = tree->model();
                // The file system model fills in the background, so the row count is polled until
                // both entries appear.
                QTRY_COMPARE(model->rowCount(tree->rootIndex()), 2);
                for (int c = 0; c < 4; ++c)
                    headers << model->headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < 2; ++r) {
                    const QModelIndex name = model->index(r, 0, tree->rootIndex());
                    QStringList cells;
                    // Columns 1 to 3 are stored per file name: size, kind and date.
                    for (int c = 1; c < 4; ++c)
                        cells << model->index(r, c, tree->rootIndex()).data().toString();
                    rows.insert(name.data().toString(), cells);
                }
                // The results are already read by this point; detail mode only affects the saved
                // picture.
                if (auto *detail = dialog->findChild<QAbstractButton *>(QStringLiteral("detailModeButton")))
                    detail->click();
                saveShot(dialog, QStringLiteral("dialog-file-list"));
            });
        QCOMPARE(headers, (QStringList{"名称", "大小", "类型", "修改日期"}));
        // Only the folder's kind column is checked; its size cell is left out.
        QCOMPARE(rows.value(QStringLiteral("子目录")).mid(1, 1), QStringList{"文件夹"});
        QCOMPARE(rows.value(QStringLiteral("工程.Fac")), (QStringList{"2.9 KB", "FAC 文件", "2024/12/13 09:05"}));
    }

    // The font dialog names the styles in Chinese (the fonts bring "Regular", "Bold", "Light"; Qt's
    // catalogue says "标准 (Normal)"), and still chooses the style picked.
    void fontStylesInChinese()
    {
        const QString family = QStringLiteral("Noto Sans CJK SC");
        // Skips rather than fails when the font is missing, since the styles depend on it.
        if (!QFontDatabase::families().contains(family))
            QSKIP("Noto Sans CJK SC not installed (fonts-noto-cjk)");
        QStringList shown;
        QString field;
        QFont chosen;
        whileOpen(
            [&] {
                QFontDialog d(QFont(family, 12));
                d.setOption(QFontDialog::DontUseNativeDialog);
                d.exec();
            },
            [&](QDialog *dialog) {
                // Among the dialog's direct list views the second is the style list, and the
                // second direct line edit, read below, is its style field.
                const QList<QListView *> lists = dialog->findChildren<QListView *>(QString(), Qt::FindDirectChildrenOnly);
                QVERIFY(lists.size() >= 2);
                QListView *styles = lists[1];
                auto *delegate = qobject_cast<QStyledItemDelegate *>(styles->itemDelegate());
                QVERIFY(delegate);
                QModelIndex bold;
                for (int r = 0; r < styles->model()->rowCount(); ++r) {
                    const QModelIndex index = styles->model()->index(r, 0);
                    // The model keeps the font's English style names and the delegate's
                    // displayText gives the text as drawn. That is why "Bold" is found through the
                    // model data while `shown` holds the translated names.
                    shown << delegate->displayText(index.data(), QLocale());
                    if (index.data().toString() == QLatin1String("Bold"))
                        bold = index;
                }
                QVERIFY(bold.isValid());
                // Choosing the English "Bold" entry must update both the current font and the
                // style field, which shows "粗体".
                styles->setCurrentIndex(bold);
                chosen = static_cast<QFontDialog *>(dialog)->currentFont();
                field = dialog->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly).value(1)->text();
                saveShot(dialog, QStringLiteral("dialog-font-styles"));
            });
        QVERIFY2(shown.contains(QStringLiteral("常规")) && shown.contains(QStringLiteral("粗体")), qPrintable(shown.join(u'|')));
        // No style name may keep any Latin letter, which rules out leftovers such as "标准
        // (Normal)".
        for (const QString &name : std::as_const(shown))
            QVERIFY2(!name.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(name));
        QCOMPARE(field, QStringLiteral("粗体"));
        QCOMPARE(chosen.family(), family);
        QVERIFY(chosen.weight() >= QFont::Bold);
    }
};

CALVEX_TEST(ChineseDialogsTest)
#include "ChineseDialogsTest.moc"
