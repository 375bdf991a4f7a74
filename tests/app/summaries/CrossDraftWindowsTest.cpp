// 审核对比 and 工程汇总 in the main window: drafts saved as files, one open, the other chosen in the
// dialog; lines filtered, a line double-clicked to its row, the comparison refreshed after an edit,
// exported and read back; the project summary over the open windows.
#include "SummaryFixture.h"
#include "app/calc/SheetWindowFixture.h"
#include "app/reports/TFrmCompare.h"
#include "app/reports/TFrmProjectSum.h"
#include "app/shell/DocumentLifecycle.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/sheet/RowKinds.h"
#include "support/MainWindowFixture.h"
#include "support/PdfProbe.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTabBar>

using namespace calvex;
using namespace calvex::test;

namespace {
// {name, part, formula, quantity, unit} rows from row 1.
using Rows = QList<QStringList>;

bool saveDraft(MainWindowFixture &f, const QString &path, const Rows &rows)
{
    TFrmChild *child = f.main->NewDocument();
    for (int r = 0; r < rows.size(); ++r) {
        const int cols[] = {Col::Name, Col::Part, Col::Formula, Col::Quantity, Col::Unit};
        for (int i = 0; i < 5; ++i)
            MainWindowFixture::setCell(child, cols[i], r + 1, rows[r][i]);
    }
    f.dialogs.answers = {path};
    const bool saved = f.main->SaveDocument();
    MainWindowFixture::closeWindow(child);
    return saved;
}
} // namespace

class CrossDraftWindowsTest : public QObject
{
    Q_OBJECT
    MainWindowFixture f;
    QString sent, audited;

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.setUp()); }
    void init()
    {
        QVERIFY(f.restart());
        sent = f.doc(QStringLiteral("送审.Fac"));
        audited = f.doc(QStringLiteral("审定.Fac"));
        QVERIFY(saveDraft(f, sent,
                          {{"砖墙", "一层", "1+1", "2", "m2"}, {"砖墙", "二层", "3", "3", "m2"}, {"抹灰", "一层", "5", "5", "m2"}}));
        QVERIFY(saveDraft(f, audited,
                          {{"砖墙", "一层", "1+2", "3", "m2"}, {"抹灰", "一层", "5", "5", "m2"}, {"楼梯", "", "6", "6", "m2"}}));
    }
    void cleanup()
    {
        if (TFrmCompare::instance())
            delete TFrmCompare::instance();
        if (TFrmProjectSum::instance())
            delete TFrmProjectSum::instance();
        f.tearDown();
    }
    void cleanupTestCase() { f.tearDown(); }

    void compareTheOpenDraftWithAFile()
    {
        QVERIFY(DocumentLifecycle::openPath(*f.main, sent, 0));
        onModal<QDialog>([this](QDialog *dialog) {
            auto *other = dialog->findChild<QComboBox *>(QStringLiteral("CBoxOther"));
            other->addItem(audited);
            other->setCurrentText(audited);
            dialog->accept();
        });
        f.main->action(QStringLiteral("MenCompare"))->trigger();
        TFrmCompare *w = TFrmCompare::instance();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("审核对比 - 送审.Fac ↔ 审定.Fac"));
        QCOMPARE(reportColumn(w->report(), DraftComparison::kStatusColumn),
                 (QStringList{"修改", "删除", "相同", "新增"}));
        saveShot(w, QStringLiteral("compare-window"));

        w->ChkOnlyDiff->setChecked(true);
        QCOMPARE(reportColumn(w->report(), 2), (QStringList{"砖墙", "砖墙", "楼梯"}));

        // Double-clicking the added line's audited formula brings up the audited draft at that row.
        const QRect cell = w->SumGrid->cellRect(7, 3);
        QTest::mouseDClick(w->SumGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(f.main->activeChild());
        QCOMPARE(f.main->activeChild()->caption(), audited);
        QCOMPARE(f.main->activeChild()->EGrid->currentRow(), 3);

        // An edit in the open audited window counts at the next 刷新, saved or not.
        MainWindowFixture::setCell(f.main->activeChild(), Col::Quantity, 2, QStringLiteral("4"));
        QTest::mouseClick(w->BtnRefresh, Qt::LeftButton);
        QCOMPARE(reportColumn(w->report(), DraftComparison::kStatusColumn), (QStringList{"修改", "删除", "修改", "新增"}));

        w->TabView->setCurrentIndex(1);
        QCOMPARE(reportColumn(w->report(), 2), (QStringList{"砖墙", "抹灰", "楼梯", "合计"}));
        QCOMPARE(reportColumn(w->report(), 6), (QStringList{"-2", "-1", "6", "3"}));

        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("对比.xlsx"));
        QVERIFY(w->exportTo(path));
        Sheet read;
        QString error;
        QVERIFY2(WorkbookFile::read(path, 0, read, &error), qPrintable(error));
        // The reader puts A1 at column 1, row 1.
        QCOMPARE(read.text(8, 1), QStringLiteral("增减率"));
        QCOMPARE(read.text(3, 5), QStringLiteral("合计"));

        // The PDF names both drafts in its header, and prints the table across the page.
        const QString pdf = out.filePath(QStringLiteral("对比.pdf"));
        QVERIFY(w->exportPdfTo(pdf));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("送审：送审.Fac")) && text.contains(QStringLiteral("审定：审定.Fac")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("工程量审核对比表（按项目汇总）")));
        QVERIFY(pdfPageSize(pdf).width() > pdfPageSize(pdf).height());
    }

    // A file that cannot be read names itself and nothing is compared; one read in part is compared
    // and marked as damaged.
    void unreadableAndDamagedFiles()
    {
        QVERIFY(DocumentLifecycle::openPath(*f.main, sent, 0));
        const QString missing = f.doc(QStringLiteral("不存在.Fac"));
        const auto choose = [](const QString &path) {
            onModal<QDialog>([path](QDialog *dialog) {
                auto *other = dialog->findChild<QComboBox *>(QStringLiteral("CBoxOther"));
                other->addItem(path);
                other->setCurrentText(path);
                dialog->accept();
            });
        };
        choose(missing);
        f.boxes.texts.clear();
        f.main->action(QStringLiteral("MenCompare"))->trigger();
        QVERIFY(!TFrmCompare::instance());
        QCOMPARE(f.boxes.texts.size(), 1);
        QVERIFY2(f.boxes.texts.first().contains(missing), qPrintable(f.boxes.texts.first()));

        const QString broken = f.doc(QStringLiteral("坏.Fac"));
        QVERIFY(MainWindowFixture::writeBytes(broken, "not a draft"));
        choose(broken);
        f.main->action(QStringLiteral("MenCompare"))->trigger();
        QVERIFY(TFrmCompare::instance());
        QVERIFY(TFrmCompare::instance()->windowTitle().endsWith(QStringLiteral("（文件已损坏，只读出部分内容）")));
    }

    void projectSummaryOverTheOpenWindows()
    {
        QVERIFY(DocumentLifecycle::openPath(*f.main, sent, 0));
        QVERIFY(DocumentLifecycle::openPath(*f.main, audited, 0));
        f.main->action(QStringLiteral("MenProjectSum"))->trigger();
        TFrmProjectSum *w = TFrmProjectSum::instance();
        QVERIFY(w);
        QCOMPARE(w->report().text(5, 0), QStringLiteral("送审.Fac"));
        QCOMPARE(w->report().text(6, 0), QStringLiteral("审定.Fac"));
        QCOMPARE(reportColumn(w->report(), 2), (QStringList{"砖墙", "抹灰", "楼梯"}));
        QCOMPARE(reportColumn(w->report(), 7), (QStringList{"8", "10", "6"}));
        saveShot(w, QStringLiteral("project-summary-window"));
        // A draft's quantity double-clicked brings up its first row of that item.
        QVERIFY(w->showSource(5, 1));
        QCOMPARE(f.main->activeChild()->caption(), sent);
        QCOMPARE(f.main->activeChild()->EGrid->currentRow(), 1);
        w->CBoxKind->setCurrentIndex(2); // by part; rows without a part are in no group
        QCOMPARE(reportColumn(w->report(), 3), (QStringList{"二层", "一层"}));
        QCOMPARE(reportColumn(w->report(), 5), (QStringList{"3", "7"}));
        QCOMPARE(reportColumn(w->report(), 6), (QStringList{"", "8"}));
        QCOMPARE(reportColumn(w->report(), 7), (QStringList{"3", "15"}));
    }
};

CALVEX_TEST(CrossDraftWindowsTest)
#include "CrossDraftWindowsTest.moc"
