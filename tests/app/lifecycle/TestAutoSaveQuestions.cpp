// Auto-save as the user meets it: with several windows the questions come one at a time, each naming
// its document in the title with its window brought to the front, and typing cannot answer them;
// saves that change nothing add no backup. Real message boxes, files read back from disk.
#include "app/sheet/TFrmChild.h"
#include "app/shell/DocumentLifecycle.h"
#include "app/shell/TFrmMain.h"
#include "engine/config/Settings.h"
#include "engine/sheet/DocumentFiles.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"
#include "support/BoxAnswerer.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

using namespace calvex;
using calvex::test::BoxAnswerer;
using calvex::test::MainWindowFixture;

class TestAutoSaveQuestions : public QObject, MainWindowFixture {
    Q_OBJECT

    static void shoot(const QImage &picture, const QString &name)
    {
        const QString dir = qEnvironmentVariable("CALVEX_SHOTS");
        if (!dir.isEmpty())
            picture.save(dir + u'/' + name + QStringLiteral(".png"));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(setUp()); }
    void cleanupTestCase() { tearDown(); }
    void init() { QVERIFY(restart()); }
    void cleanup() { tearDown(); }

    void questionsComeOneAtATimeInFrontOfTheirWindow()
    {
        const QString first = doc(QStringLiteral("一号楼.Fac"));
        QVERIFY(makeDocument(first, QStringLiteral("旧")));
        TFrmChild *a = DocumentLifecycle::openPath(*main, first, 0);
        TFrmChild *b = main->NewDocument(); // untitled, in front
        QVERIFY(a && b);
        const QString untitled = b->caption();
        setCell(a, Col::Name, 1, QStringLiteral("一号楼改"));
        setCell(b, Col::Name, 1, QStringLiteral("未命名的"));
        QCOMPARE(main->activeChild(), b);
        Settings::running().saveHint = 1;
        realBoxes();

        // Window a is asked with Yes; b's tick comes while a's question is open and must wait; b is
        // then asked and answered No (no save dialog for it).
        BoxAnswerer answerer({QMessageBox::YesRole, QMessageBox::NoRole}, true, 400);
        answerer.describe = [this] { return main->activeChild() ? main->activeChild()->caption() : QString(); };
        QTimer::singleShot(100, b, [b] { b->TimerAutoSaveTimer(); });
        a->TimerAutoSaveTimer();
        QVERIFY(answerer.waitFor(2));
        QTest::qWait(50);
        scriptedBoxes();

        QCOMPARE(answerer.seen.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const calvex::test::SeenBox &box = answerer.seen[i];
            TFrmChild *asked = i == 0 ? a : b;
            QCOMPARE(box.text, QStringLiteral("提醒：现在需要立即保存您的工作成果吗？"));
            QCOMPARE(box.title, QStringLiteral("提示 - ") + asked->caption());
            QCOMPARE(box.context, asked->caption()); // its window was in front when it came
            QCOMPARE(box.visibleBoxes, 1);
            QCOMPARE(box.buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
            QVERIFY(!box.hasDefault);
            QVERIFY(!box.focusOnButton);
            QVERIFY2(box.openAfterTyping, "Enter, Y or Space answered the question");
        }
        shoot(answerer.seen[0].picture, QStringLiteral("autosave-question"));
        QCOMPARE(cellOf(first, Col::Name, 1), QStringLiteral("一号楼改"));
        QCOMPARE(b->caption(), untitled);
        QCOMPARE(b->document().modified, 1);
    }

    void aWaitingWindowThatClosesIsSkipped()
    {
        const QString path = doc(QStringLiteral("留下.Fac"));
        QVERIFY(makeDocument(path, QStringLiteral("旧")));
        TFrmChild *a = DocumentLifecycle::openPath(*main, path, 0);
        TFrmChild *b = main->NewDocument();
        setCell(a, Col::Name, 1, QStringLiteral("新"));
        Settings::running().saveHint = 1;
        realBoxes();
        BoxAnswerer answerer({QMessageBox::YesRole}, false, 400);
        // b waits behind a's question and is closed before its turn.
        QTimer::singleShot(50, b, [b] { b->TimerAutoSaveTimer(); });
        QTimer::singleShot(100, b, [b] { b->parentWidget()->close(); });
        a->TimerAutoSaveTimer();
        QTest::qWait(1000);
        scriptedBoxes();
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(cellOf(path, Col::Name, 1), QStringLiteral("新"));
    }

    void unchangedSavesAddNoBackup()
    {
        const QString path = doc(QStringLiteral("备份.Fac"));
        QVERIFY(makeDocument(path, QStringLiteral("旧")));
        // The backup the first save made stands for one made a while ago.
        QCOMPARE(backups().size(), 1);
        const QString earlier = backupFolder() + QStringLiteral("/备份20260101080000.Fac");
        QVERIFY(QFile::rename(backupFolder() + u'/' + backups().first(), earlier));
        TFrmChild *child = DocumentLifecycle::openPath(*main, path, 0);

        for (int tick = 0; tick < 3; ++tick)
            child->TimerAutoSaveTimer();
        QCOMPARE(backups(), QStringList{QStringLiteral("备份20260101080000.Fac")});

        // A change makes the next save worth a backup, holding the new bytes.
        setCell(child, Col::Name, 1, QStringLiteral("新"));
        child->TimerAutoSaveTimer();
        const QStringList after = backups();
        QCOMPARE(after.size(), 2);
        QCOMPARE(after.first(), QStringLiteral("备份20260101080000.Fac"));
        QCOMPARE(bytesOf(backupFolder() + u'/' + after.last()), bytesOf(path));
        QCOMPARE(cellOf(backupFolder() + u'/' + after.last(), Col::Name, 1), QStringLiteral("新"));
    }
};

CALVEX_TEST(TestAutoSaveQuestions)
#include "TestAutoSaveQuestions.moc"
