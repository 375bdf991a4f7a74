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
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>

using namespace calvex;

namespace {

QStringList buttonTexts(QWidget *dialog)
{
    QStringList texts;
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (b->isVisible() && !b->text().isEmpty())
            texts << b->text();
    return texts;
}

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
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        inspect(dialog);
        seen = true;
        dialog->reject();
    });
    show();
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
        QPrinter printer;
        whileOpen(
            [&] {
                if (name == u"open") {
                    QFileDialog d(nullptr, QStringLiteral("打开"), QDir::tempPath(), QStringLiteral("工程量计算稿文件(*.Fac)"));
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
                texts = buttonTexts(dialog) + labelTexts(dialog) + QStringList{dialog->windowTitle()};
                saveShot(dialog, QStringLiteral("dialog-") + name);
            });
        for (const QString &e : expected)
            QVERIFY2(texts.contains(e), qPrintable(e + QStringLiteral(" not in ") + texts.join(u'|')));
        for (const char *english : {"OK", "Cancel", "&Open", "&Save", "Look in:", "File &name:", "Select Color", "Print"})
            QVERIFY2(!texts.contains(QLatin1String(english)), english);
    }
};

CALVEX_TEST(ChineseDialogsTest)
#include "ChineseDialogsTest.moc"
