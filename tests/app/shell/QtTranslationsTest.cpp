// Qt's own texts (standard buttons of message boxes and dialogs) are Chinese like the program's.
#include "app/shell/QtTranslations.h"
#include "support/TestRegistry.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace calvex;

class QtTranslationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standardButtonsInChinese()
    {
        // The catalogue is installed before any box is built. Message box buttons come with
        // accelerators such as "(&Y)", while the button box's OK and Cancel have none.
        QVERIFY2(installQtTranslations(), "qtbase_zh_CN.qm not found (package qt6-translations-l10n)");
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    }
};

CALVEX_TEST(QtTranslationsTest)
#include "QtTranslationsTest.moc"
