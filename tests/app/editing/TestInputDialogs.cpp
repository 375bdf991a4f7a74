// The code-built input dialogs: their controls, captions, font, sizes from the average character
// width, the preselected text and alignment, and what OK and Cancel return.
#include "app/sheet/InputDialogs.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace calvex;

Q_DECLARE_METATYPE(InputDialogs::Kind)

class TestInputDialogs : public QObject {
    Q_OBJECT

    static void save(QDialog *dialog, const QString &name)
    {
        const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        dialog->hide();
    }

private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<InputDialogs::Kind>("kind");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("shownPrompt");
        QTest::newRow("line") << InputDialogs::Kind::Line << "请输入新增的行数" << "请输入新增的行数：";
        QTest::newRow("memo") << InputDialogs::Kind::Memo << "请输入新的行高值(像素)-[默认19像素]"
                              << "请输入新的行高值(像素)-[默认19像素]";
        QTest::newRow("column title") << InputDialogs::Kind::ColumnTitle << "请输入新增列标题的名称:"
                                      << "请输入新增列标题的名称:";
    }
    void layout()
    {
        QFETCH(InputDialogs::Kind, kind);
        QFETCH(QString, prompt);
        QFETCH(QString, shownPrompt);
        std::unique_ptr<QDialog> dialog(InputDialogs::create(kind, nullptr, QStringLiteral("标题"), prompt, QStringLiteral("100")));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("标题"));
        QCOMPARE(dialog->font().family(), QStringLiteral("宋体"));
        QCOMPARE(dialog->font().pointSize(), 9);
        QCOMPARE(dialog->findChild<QLabel *>("Prompt")->text(), shownPrompt);

        // Sizes follow the average character width of the font.
        const QSize du = InputDialogs::dialogUnits();
        QVERIFY(du.width() > 2 && du.height() > 5);
        QCOMPARE(dialog->width(), (180 * du.width() + 2) / 4);
        auto *ok = dialog->findChild<QPushButton *>("OKButton");
        auto *cancel = dialog->findChild<QPushButton *>("CancelButton");
        QCOMPARE(ok->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(cancel->text(), QStringLiteral("取消(&C)"));
        QVERIFY(ok->isDefault());
        QVERIFY(!cancel->isDefault());
        QCOMPARE(ok->width(), (50 * du.width() + 2) / 4);
        QVERIFY(cancel->x() > ok->x() + ok->width());
        QVERIFY(cancel->x() + cancel->width() < dialog->width());
        QVERIFY(ok->y() + ok->height() < dialog->height());

        if (kind == InputDialogs::Kind::Line) {
            auto *edit = dialog->findChild<QLineEdit *>("Edit");
            QCOMPARE(edit->selectedText(), QStringLiteral("100"));
        } else {
            auto *memo = dialog->findChild<QPlainTextEdit *>("Edit");
            QCOMPARE(memo->height(), 160);
            QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("100"));
            QVERIFY(ok->y() > memo->y() + memo->height());
        }
        if (kind == InputDialogs::Kind::ColumnTitle) {
            QCOMPARE(dialog->findChild<QLabel *>("AlignLabel")->text(), QStringLiteral("列文本对齐："));
            QCOMPARE(dialog->findChild<QRadioButton *>("AlignLeft")->text(), QStringLiteral("左对齐"));
            QCOMPARE(dialog->findChild<QRadioButton *>("AlignCenter")->text(), QStringLiteral("居中"));
            QCOMPARE(dialog->findChild<QRadioButton *>("AlignRight")->text(), QStringLiteral("右对齐"));
            QVERIFY(dialog->findChild<QRadioButton *>("AlignLeft")->isChecked());
        } else {
            QVERIFY(!dialog->findChild<QRadioButton *>());
        }
        save(dialog.get(), QStringLiteral("input-%1").arg(QTest::currentDataTag()).replace(u' ', u'-'));
    }

    // The real dialogs, answered by pressing their buttons.
    void answers()
    {
        QVERIFY(!InputDialogs::script());
        auto answer = [](const std::function<void(QDialog *)> &act) {
            QTimer::singleShot(0, [act] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == "InputDialog")
                        act(d);
            });
        };
        QString text = QStringLiteral("100");
        answer([](QDialog *d) {
            d->findChild<QLineEdit *>("Edit")->setText(QStringLiteral("25"));
            d->findChild<QPushButton *>("OKButton")->click();
        });
        QVERIFY(InputDialogs::InputLine(nullptr, QStringLiteral("新增多行"), QStringLiteral("请输入新增的行数"), text));
        QCOMPARE(text, QStringLiteral("25"));

        answer([](QDialog *d) {
            d->findChild<QLineEdit *>("Edit")->setText(QStringLiteral("7"));
            d->findChild<QPushButton *>("CancelButton")->click();
        });
        QVERIFY(!InputDialogs::InputLine(nullptr, QStringLiteral("新增多行"), QStringLiteral("请输入新增的行数"), text));
        QCOMPARE(text, QStringLiteral("25"));

        int alignment = 1;
        text = QStringLiteral("自定义列");
        answer([](QDialog *d) {
            d->findChild<QPlainTextEdit *>("Edit")->setPlainText(QStringLiteral("数量\n二"));
            d->findChild<QRadioButton *>("AlignCenter")->click();
            d->findChild<QPushButton *>("OKButton")->click();
        });
        QVERIFY(InputDialogs::InputColumnTitle(nullptr, QStringLiteral("添加列"), QStringLiteral("请输入新增列标题的名称:"),
                                               text, alignment));
        QCOMPARE(text, QStringLiteral("数量\n二"));
        QCOMPARE(alignment, 2);
    }
};

CALVEX_TEST(TestInputDialogs)
#include "TestInputDialogs.moc"
