// The Excel windows of a document: the import dialog (key filter of the mapping, the no-mapping
// message, insertion of a row range below the current row with recalculation, the end row kept to
// the worksheet, choosing a worksheet) and the export command (the workbook read back, the save
// dialog).
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include "app/reports/ExcelExportCommand.h"
#include "app/reports/TFrmDExcel.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "app/sheet/TFrmChild.h"
#include "engine/config/ProgramFolder.h"
#include "engine/excel/ExcelImport.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace calvex;

namespace {

const QString kImportXls = QStringLiteral(CALVEX_TEST_DATA "/excel/import.xls");

// Runs `act` on the first modal window of type T that opens within half a minute.
template <typename T>
void onModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        T *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w && clock->elapsed() < 30000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (w)
            act(w);
    });
    timer->start(20);
}

void saveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

} // namespace

class ExcelWindowsTest : public QObject {
    Q_OBJECT
    test::MainWindowFixture fx;
    MessageBoxes::Script &script = fx.boxes;
    std::unique_ptr<TFrmMain> &main = fx.main;
    TFrmChild *child = nullptr;

    Sheet &sheet() { return child->document().sheet(); }
    std::unique_ptr<TFrmDExcel> dialog()
    {
        return std::make_unique<TFrmDExcel>(child->document(), child->calculator(), child->EGrid, child, child);
    }
    // Types one key into the letter cell of a mapping row (1 = 定额编号 … 7 = 备注) and commits it.
    static void typeLetter(TFrmDExcel &d, int field, char key)
    {
        d.XGrid->setCurrentCell(1, field);
        QTest::keyClick(d.XGrid, key);
        if (d.XGrid->isEditing())
            QTest::keyClick(d.XGrid->editorLineEdit(), Qt::Key_Return);
    }

    static bool showActive(QWidget &w)
    {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx.windowSize = {1200, 800};
        QVERIFY(fx.setUp());
    }
    void cleanupTestCase()
    {
        fx.tearDown();
        fx.realBoxes();
    }
    void init()
    {
        child = fx.restartWithDocument();
        QVERIFY(child);
    }
    void cleanup()
    {
        child = nullptr;
        fx.tearDown();
    }

    // Only capital letters reach a letter cell; a typed capital replaces the letter there; every
    // other key, backspace included, leaves the cell as it was.
    void mappingKeys_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("after");
        QTest::newRow("capital into empty") << "" << "C" << "C";
        QTest::newRow("lower case into empty") << "" << "c" << "";
        QTest::newRow("lower case over a letter") << "B" << "x" << "B";
        QTest::newRow("digit") << "B" << "7" << "B";
        QTest::newRow("capital replaces") << "B" << "Z" << "Z";
        QTest::newRow("space") << "" << " " << "";
        QTest::newRow("full-width capital") << "" << "Ａ" << "";
    }
    void mappingKeys()
    {
        QFETCH(QString, before);
        QFETCH(QString, key);
        QFETCH(QString, after);
        auto d = dialog();
        QVERIFY(showActive(*d));
        d->XGrid->setFocus();
        d->XGrid->setCurrentCell(1, 5);
        if (!before.isEmpty()) {
            // Into the open editor, where the key filter works the same way.
            QVERIFY(d->XGrid->openEditor());
            d->XGrid->editorLineEdit()->setText(before);
            QTest::sendKeyEvent(QTest::Click, d->XGrid->editorLineEdit(), Qt::Key_unknown, key, Qt::NoModifier);
            QTest::keyClick(d->XGrid->editorLineEdit(), Qt::Key_Backspace); // dropped as well
            QTest::keyClick(d->XGrid->editorLineEdit(), Qt::Key_Return);
        } else {
            d->XGrid->setCurrentCell(1, 5);
            QTest::sendKeyEvent(QTest::Click, d->XGrid, Qt::Key_unknown, key, Qt::NoModifier);
            if (d->XGrid->isEditing())
                QTest::keyClick(d->XGrid->editorLineEdit(), Qt::Key_Return);
        }
        QCOMPARE(d->letters()[4], after);
        for (int f : {0, 1, 2, 3, 5, 6})
            QVERIFY(d->letters()[size_t(f)].isEmpty());
    }

    // The letter cells offer A to N; a letter picked there is taken; the field names are not editable.
    void pickList()
    {
        auto d = dialog();
        QVERIFY(showActive(*d));
        d->XGrid->setCurrentCell(1, 2);
        QVERIFY(d->XGrid->openEditor());
        QCOMPARE(d->XGrid->editorWidget(), d->CBoxLetter);
        saveShot(d.get(), QStringLiteral("TFrmDExcel-letter"));
        QStringList items;
        for (int i = 0; i < d->CBoxLetter->count(); ++i)
            items << d->CBoxLetter->itemText(i);
        QCOMPARE(items.join(QString()), QStringLiteral("ABCDEFGHIJKLMN"));
        d->CBoxLetter->setCurrentIndex(3);
        Q_EMIT d->CBoxLetter->activated(3);
        QVERIFY(!d->XGrid->isEditing());
        QCOMPARE(d->letters()[1], QStringLiteral("D"));
        QCOMPARE(d->XGrid->sheet()->text(1, 0), QStringLiteral("列对应标题"));
        QCOMPARE(d->XGrid->sheet()->text(0, 5), QStringLiteral("计算公式"));
        QCOMPARE(d->XGrid->sheet()->rowCount(), 8);
    }

    // 导入 with no letter says so, stays open and leaves the sheet alone.
    void noMapping()
    {
        sheet().setText(Col::Name, 1, QStringLiteral("原有"));
        child->document().modified = 0;
        const int rows = sheet().rowCount();
        auto d = dialog();
        d->show();
        QVERIFY(d->loadFile(kImportXls));
        d->XGrid->setCurrentCell(1, 3);
        QVERIFY(d->XGrid->openEditor());
        d->XGrid->editorLineEdit()->setText(QString()); // an open, empty editor is no mapping either
        d->BtnImport->click();
        QCOMPARE(script.texts, QStringList{ExcelImport::noMappingMessage()});
        QVERIFY(d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(d->importedRows(), -1);
        QCOMPARE(sheet().rowCount(), rows);
        QCOMPARE(sheet().text(Col::Name, 1), QStringLiteral("原有"));
        QCOMPARE(child->document().modified, 0);
    }

    // Mapping only 计算公式 to C and importing rows 2-4 puts three rows below the current row, in
    // order, with the formulas of C2..C4 and their quantities; the rest of the new rows stays empty.
    void importRowsBelowCurrent_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << kImportXls;
        QTest::newRow("xlsx") << QStringLiteral(CALVEX_TEST_DATA "/excel/import.xlsx");
    }
    void importRowsBelowCurrent()
    {
        QFETCH(QString, file);
        sheet().setText(Col::Name, 1, QStringLiteral("第一行"));
        sheet().setText(Col::Formula, 1, QStringLiteral("2*3"));
        sheet().setText(Col::Name, 2, QStringLiteral("第二行"));
        child->EGrid->setCurrentCell(Col::Formula, 1);
        const int rowsBefore = sheet().rowCount();

        auto d = dialog();
        QVERIFY(showActive(*d));
        QVERIFY(d->loadFile(file));
        QCOMPARE(d->TxtFileName->text(), QDir::toNativeSeparators(file));
        QCOMPARE(d->RzSpinEnd->value(), 6); // the worksheet's last row
        QCOMPARE(d->preview().text(3, 2), QStringLiteral("12.5*4"));
        QCOMPARE(d->preview().text(3, 0), QStringLiteral("C"));
        typeLetter(*d, 5, 'C');
        d->RzSpinStart->setValue(2);
        d->RzSpinEnd->setValue(4);
        saveShot(d.get(), QStringLiteral("TFrmDExcel"));
        d->BtnImport->click();

        QVERIFY(script.texts.isEmpty());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->importedRows(), 3);
        QCOMPARE(d->ProgressBar1->maximum(), 3);
        QCOMPARE(d->ProgressBar1->value(), 3);
        QVERIFY(!main->ProgressBars->isVisible());
        QCOMPARE(sheet().rowCount(), rowsBefore + 3);
        QCOMPARE(sheet().text(Col::Name, 1), QStringLiteral("第一行"));
        const QStringList formulas{QStringLiteral("12.5*4"), QStringLiteral("3+4*2"), QStringLiteral("(2+3)*1.5")};
        const QStringList quantities{QStringLiteral("50"), QStringLiteral("11"), QStringLiteral("7.5")};
        for (int i = 0; i < 3; ++i) {
            const int r = 2 + i;
            QCOMPARE(sheet().text(Col::Formula, r), formulas[i]);
            QCOMPARE(sheet().text(Col::Quantity, r), quantities[i]);
            for (int c : {int(Col::Code), int(Col::Name), int(Col::Part), int(Col::Variable), int(Col::Unit), int(Col::Remark)})
                QVERIFY2(sheet().text(c, r).isEmpty(), qPrintable(QStringLiteral("column %1 row %2").arg(c).arg(r)));
        }
        QCOMPARE(sheet().text(Col::Name, 5), QStringLiteral("第二行"));
        // The whole sheet was recalculated, the row above the inserted ones too.
        QCOMPARE(sheet().text(Col::Quantity, 1), QStringLiteral("6"));
        QCOMPARE(child->document().modified, 1);
        // Earlier inputs cannot be undone into rows that have moved.
        QCOMPARE(child->EGrid->commandHistory()->count(), 0);
    }

    // An end row beyond the worksheet stops at its last row; every mapped field is filled.
    void endRowBeyondTheWorksheet()
    {
        auto d = dialog();
        QVERIFY(showActive(*d));
        QVERIFY(d->loadFile(kImportXls));
        typeLetter(*d, 2, 'A'); // 项目名称
        typeLetter(*d, 5, 'C'); // 计算公式
        typeLetter(*d, 6, 'B'); // 单位
        typeLetter(*d, 7, 'D'); // 备注
        d->RzSpinStart->setValue(5);
        d->RzSpinEnd->setValue(30000);
        d->BtnImport->click();
        QCOMPARE(d->importedRows(), 2);
        // Below the current row, row 1 of the new sheet.
        QCOMPARE(sheet().text(Col::Name, 2), QStringLiteral("数字"));
        QCOMPARE(sheet().text(Col::Unit, 2), QStringLiteral("个"));
        QCOMPARE(sheet().text(Col::Quantity, 2), QStringLiteral("42"));
        QCOMPARE(sheet().text(Col::Name, 3), QStringLiteral("小数"));
        QCOMPARE(sheet().text(Col::Quantity, 3), QStringLiteral("0.1"));
        QCOMPARE(sheet().text(Col::Remark, 3), QStringLiteral("1234.5678"));
        QVERIFY(sheet().text(Col::Formula, 4).isEmpty());
    }

    // The preview stops at the largest end row the dialog takes: rows an import could never reach
    // are not read. A failed load after it empties the preview.
    void previewStopsAtTheLargestEndRow()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("long.xlsx"));
        Sheet rows(2, TFrmDExcel::kMaxEndRow + 6);
        for (int r = 0; r < rows.rowCount(); ++r)
            rows.setText(1, r, QString::number(r + 1));
        QString error;
        QVERIFY2(WorkbookFile::write(rows, QStringLiteral("Sheet1"), book, &error), qPrintable(error));
        auto d = dialog();
        d->show();
        QVERIFY(d->loadFile(book));
        QCOMPARE(d->preview().rowCount() - 1, TFrmDExcel::kMaxEndRow);
        QCOMPARE(d->preview().text(2, TFrmDExcel::kMaxEndRow), QString::number(TFrmDExcel::kMaxEndRow));
        QCOMPARE(d->RzSpinEnd->value(), TFrmDExcel::kMaxEndRow);
        QVERIFY(d->ExcelGrid->verticalScrollBar()->maximum() > 1000); // the grid was told of the rows

        QVERIFY(!d->loadFile(dir.filePath(QStringLiteral("missing.xlsx"))));
        QCOMPARE(script.texts.size(), 1);
        QVERIFY(d->preview().rowCount() <= 1);
        QCOMPARE(d->ExcelGrid->verticalScrollBar()->maximum(), 0);
    }

    // A cell of several lines shows all of them in the preview: its row grows, the others keep the
    // default height.
    void previewRowsShowEveryLine()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("lines.xlsx"));
        Sheet rows(3, 4);
        rows.setText(1, 1, QStringLiteral("挖基础土方"));
        rows.setText(2, 1, QStringLiteral("第一行\n第二行\n第三行"));
        rows.setText(1, 2, QStringLiteral("回填土"));
        QString error;
        QVERIFY2(WorkbookFile::write(rows, QStringLiteral("Sheet1"), book, &error), qPrintable(error));
        auto d = dialog();
        d->show();
        QVERIFY(d->loadFile(book));
        QCOMPARE(d->preview().text(3, 2), QStringLiteral("第一行\n第二行\n第三行"));
        const int single = d->preview().rowHeight(3);
        QCOMPARE(single, d->preview().defaultRowHeight());
        QVERIFY2(d->preview().rowHeight(2) >= 3 * QFontMetrics(QFont(QStringLiteral("宋体"), 9)).lineSpacing(),
                 qPrintable(QString::number(d->preview().rowHeight(2))));
        saveShot(d.get(), QStringLiteral("import-preview-lines"));
    }

    // Another worksheet reloads the file and resets the end row; a missing one is reported and leaves
    // nothing to import.
    void chooseWorksheet()
    {
        auto d = dialog();
        d->show();
        QCOMPARE(d->CBoxSheet->count(), 10);
        QCOMPARE(d->CBoxSheet->currentText(), QStringLiteral("Sheet1"));
        d->CBoxSheet->setCurrentIndex(1); // no file yet: nothing happens
        QVERIFY(script.texts.isEmpty());

        const QString two = QStringLiteral(CALVEX_TEST_DATA "/excel/two-sheets.xls");
        d->CBoxSheet->setCurrentIndex(0);
        QVERIFY(d->loadFile(two));
        const QString first = d->preview().text(1, 1);
        d->CBoxSheet->setCurrentIndex(1);
        QVERIFY(script.texts.isEmpty());
        QVERIFY(d->preview().text(1, 1) != first);
        QCOMPARE(d->RzSpinEnd->value(), d->preview().rowCount() - 1);

        d->CBoxSheet->setCurrentIndex(4);
        QCOMPARE(script.texts, QStringList{QStringLiteral("工作簿中没有第5个工作表。")});
        QVERIFY(d->preview().rowCount() <= 1);
        QCOMPARE(d->RzSpinEnd->value(), 1);
    }

    // "打开文件" asks for a workbook, loads it with the chosen worksheet and shows its name.
    void openFileButton()
    {
        auto d = dialog();
        QVERIFY(showActive(*d));
        QStringList filters;
        onModal<QFileDialog>([&](QFileDialog *f) {
            filters = f->nameFilters();
            auto *name = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(kImportXls);
            static_cast<QDialog *>(f)->accept();
            if (f->isVisible())
                f->reject();
        });
        d->BtnOpenFile->click();
        QCOMPARE(filters.first(), QStringLiteral("Excel文件(*.xls *.xlsx)"));
        QCOMPARE(d->fileName(), kImportXls);
        QCOMPARE(d->TxtFileName->text(), QDir::toNativeSeparators(kImportXls));
        QVERIFY(d->TxtFileName->isReadOnly());
        QCOMPARE(d->RzSpinEnd->value(), 6);
        QCOMPARE(d->preview().text(1, 2), QStringLiteral("平整场地"));
        QVERIFY(script.texts.isEmpty());
    }

    // The context menu item opens the dialog on the document window.
    void contextMenuOpensTheDialog()
    {
        QVERIFY(child->PmenDExcel);
        QCOMPARE(child->PmenDExcel->text(), QStringLiteral("导入Excel(&E)"));
        QString title;
        onModal<TFrmDExcel>([&](TFrmDExcel *d) {
            title = d->windowTitle();
            d->reject();
        });
        child->PmenDExcel->trigger();
        QCOMPARE(title, QStringLiteral("导入EXCEL"));
    }

    // The export writes the sheet as printed: the column titles in the first row, no row-kind
    // column, the rows below; the reader reads it back. PGrid is emptied afterwards.
    void exportReadsBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "draft.xls";
        QTest::newRow("xlsx") << "draft.xlsx";
    }
    void exportReadsBack()
    {
        QFETCH(QString, name);
        sheet().setText(Col::Name, 1, QStringLiteral("挖土方"));
        sheet().setText(Col::Formula, 1, QStringLiteral("3+4*2"));
        sheet().setText(Col::Unit, 1, QStringLiteral("m3"));
        sheet().setText(Col::Name, 2, QStringLiteral("小计"));
        sheet().setText(Col::Kind, 2, QStringLiteral("SUB"));
        child->EGrid->setCurrentCell(Col::Formula, 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(ExcelExportCommand::exportTo(child, path));
        QVERIFY(script.texts.isEmpty());
        QCOMPARE(child->EGrid->currentCol(), int(Col::Code));
        QCOMPARE(child->EGrid->currentRow(), 1);
        QCOMPARE(child->reportSheet().rowCount(), 0);

        Sheet read;
        QString error;
        QVERIFY2(WorkbookFile::read(path, 0, read, &error), qPrintable(error));
        // Worksheet A1 is preview cell (1, 1): the 序号 column is A, the titles are row 1.
        for (int c = 0; c < Col::Kind; ++c)
            QCOMPARE(read.text(c + 1, 1), sheet().text(c, 0));
        // The row-kind column is gone: neither the row kinds nor the project header string it holds.
        for (int r = 0; r < read.rowCount(); ++r)
            for (int c = 0; c < read.colCount(); ++c)
                QVERIFY2(read.text(c, r) != QLatin1String("SUB") && !read.text(c, r).contains(u'|'),
                         qPrintable(read.text(c, r)));
        QCOMPARE(read.text(1 + Col::Name, 2), QStringLiteral("挖土方"));
        QCOMPARE(read.text(1 + Col::Unit, 2), QStringLiteral("m3"));
        QCOMPARE(read.text(1 + Col::Name, 3), QStringLiteral("小计"));
    }

    // MenExcelOut asks with the save dialog in the working folder (FilePath); a cancel writes nothing.
    void exportThroughTheMenu()
    {
        sheet().setText(Col::Name, 1, QStringLiteral("挖土方"));
        QAction *menu = main->action(QStringLiteral("MenExcelOut"));
        QVERIFY(menu && menu->isEnabled());

        onModal<QFileDialog>([](QFileDialog *d) { d->reject(); });
        menu->trigger();
        const QString working = Settings::running().filePath;
        QVERIFY(QDir(working).entryList({QStringLiteral("*.xls*")}, QDir::Files).isEmpty());

        QString title, folder, suffix;
        QStringList filters;
        onModal<QFileDialog>([&](QFileDialog *d) {
            title = d->windowTitle();
            folder = d->directory().absolutePath();
            suffix = d->defaultSuffix();
            filters = d->nameFilters();
            // Typed into the name field (selectFile leaves a focused field alone).
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("计算稿"));
            static_cast<QDialog *>(d)->accept(); // the file dialog's own accept checks the name
            if (d->isVisible())
                d->reject();
        });
        menu->trigger();
        QCOMPARE(title, QStringLiteral("导出到EXCEL"));
        QCOMPARE(folder, QDir(working).absolutePath());
        QVERIFY(folder != QDir(programFolder()).absolutePath());
        QCOMPARE(suffix, QStringLiteral("xls"));
        QCOMPARE(filters, (QStringList{QStringLiteral("Excel文件(*.xls)"), QStringLiteral("Excel文件(*.xlsx)")}));
        const QString path = QDir(working).filePath(QStringLiteral("计算稿.xls"));
        Sheet read;
        QString error;
        QVERIFY2(WorkbookFile::read(path, 0, read, &error), qPrintable(error));
        QCOMPARE(read.text(1 + Col::Name, 2), QStringLiteral("挖土方"));
        QVERIFY(script.texts.isEmpty());
        QFile::remove(path);
    }

    // A file that cannot be written is reported once.
    void exportFailureIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(!ExcelExportCommand::exportTo(child, dir.filePath(QStringLiteral("no/such/folder/x.xls"))));
        QCOMPARE(script.texts.size(), 1);
        QCOMPARE(child->reportSheet().rowCount(), 0);
    }
};

CALVEX_TEST(ExcelWindowsTest)
#include "ExcelWindowsTest.moc"
