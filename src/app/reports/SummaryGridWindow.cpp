#include "app/reports/SummaryGridWindow.h"

#include "app/reports/ExcelExportCommand.h"
#include "app/reports/PrintController.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/ToolWindows.h"
#include "engine/excel/ExcelExport.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"
#include "grid/SheetGrid.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace calvex {

namespace {

constexpr quint32 kCyan = 0x00FFFF00; // Windows colour 0x00BBGGRR: red 0, green 255, blue 255
constexpr quint32 kLime = 0x0000FF00; // red 0, green 255, blue 0
constexpr quint32 kNoColor = 0xFFFFFFFF;

// The tool-bar glyphs, drawn here so that no image files need shipping.
enum class Glyph { Preview, Print, Excel, Exit };

QIcon glyphIcon(Glyph glyph)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor(60, 60, 60), 1.2);
    switch (glyph) {
    case Glyph::Preview: {
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 2.5, 13, 17));
        p.setPen(QPen(QColor(150, 150, 150), 1));
        for (int y = 6; y <= 14; y += 3)
            p.drawLine(QPointF(6, y), QPointF(14, y));
        p.setPen(QPen(QColor(30, 60, 140), 2));
        p.setBrush(QColor(200, 225, 255, 200));
        p.drawEllipse(QPointF(14, 13), 4.5, 4.5);
        p.drawLine(QPointF(17.5, 16.5), QPointF(21.5, 20.5));
        break;
    }
    case Glyph::Print: {
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 2.5, 9, 7));
        p.setBrush(QColor(190, 190, 190));
        p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 14.5, 11, 7));
        p.setBrush(QColor(40, 170, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(18.5, 12), 1, 1);
        break;
    }
    case Glyph::Excel: {
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8.5, 3.5, 13, 17));
        p.setPen(QPen(QColor(150, 150, 150), 1));
        for (int y = 7; y <= 17; y += 4)
            p.drawLine(QPointF(9, y), QPointF(21, y));
        p.drawLine(QPointF(15, 4), QPointF(15, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 120, 60));
        p.drawRect(QRectF(2, 6, 11, 12));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(4.5, 8.5), QPointF(10.5, 15.5));
        p.drawLine(QPointF(10.5, 8.5), QPointF(4.5, 15.5));
        break;
    }
    case Glyph::Exit: {
        p.setPen(outline);
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(QRectF(4.5, 2.5, 10, 19));
        p.setPen(QPen(QColor(180, 30, 30), 2.2));
        p.drawLine(QPointF(11, 12), QPointF(21, 12));
        QPainterPath head;
        head.moveTo(17, 8);
        head.lineTo(21.5, 12);
        head.lineTo(17, 16);
        p.setBrush(Qt::NoBrush);
        p.drawPath(head);
        break;
    }
    }
    return QIcon(pm);
}

QFont gridFont(const Sheet &sheet)
{
    return QFont(sheet.defaultStyle().fontName, sheet.defaultStyle().fontPointSize());
}

} // namespace

SummaryGridWindow::SummaryGridWindow(const ActiveDocumentLink &link, const PrintLayout &layout, bool limeSummaryRows,
                                     QWidget *parent)
    : QDialog(parent), m_link(link), m_layout(layout), m_lime(limeSummaryRows)
{
    setWindowFlags(ToolWindows::ownedFlags());

    ToolBar1 = new QToolBar(this);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto addButton = [&](Glyph glyph, const QString &hint) {
        QAction *a = ToolBar1->addAction(glyphIcon(glyph), hint);
        a->setToolTip(hint);
        return a;
    };
    TBbtnPreview = addButton(Glyph::Preview, QStringLiteral("打印预览"));
    TBbtnPrint = addButton(Glyph::Print, QStringLiteral("打印"));
    TBbtnExcel = addButton(Glyph::Excel, QStringLiteral("导出EXCEL"));
    ToolBar1->addSeparator();
    TBbtnExit = addButton(Glyph::Exit, QStringLiteral("退出"));
    connect(TBbtnPreview, &QAction::triggered, this, &SummaryGridWindow::TBbtnPreviewClick);
    connect(TBbtnPrint, &QAction::triggered, this, &SummaryGridWindow::TBbtnPrintClick);
    connect(TBbtnExcel, &QAction::triggered, this, &SummaryGridWindow::TBbtnExcelClick);
    connect(TBbtnExit, &QAction::triggered, this, &QWidget::close);

    SumGrid = new SheetGrid(this);
    SumGrid->setEventHandler(this);
    SumGrid->setAutoRowHeight(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(ToolBar1);
    m_controls = new QVBoxLayout;
    m_controls->setContentsMargins(8, 4, 8, 4);
    outer->addLayout(m_controls);
    outer->addWidget(SumGrid, 1);

    layout.apply(EjunGridPrinter1, &m_report);
}

SummaryGridWindow::~SummaryGridWindow()
{
    SumGrid->setEventHandler(nullptr);
    SumGrid->setSheet(nullptr);
}

void SummaryGridWindow::showReport(Sheet report, const Sheet *source)
{
    m_sourceHeader = source ? source->text(ProjectHeader::kCol, ProjectHeader::kRow) : QString();
    SumGrid->setSheet(nullptr);
    m_report = std::move(report);
    SumGrid->setSheet(&m_report);
    SumGrid->setColumnWordWrap(2, true);
    SumGrid->autoSizeRows(1, m_report.rowCount() - 1);
    SumGrid->viewport()->update();
}

quint32 SummaryGridWindow::rowColor(int row) const
{
    if (row < 1 || row >= m_report.rowCount())
        return kNoColor;
    const QString code = m_report.text(1, row);
    if (code == QLatin1String("*"))
        return kCyan;
    if (m_lime && code == QLatin1String("!"))
        return kLime;
    return kNoColor;
}

void SummaryGridWindow::cellGetColor(int col, int row, quint32 &color)
{
    if (col == 0)
        return;
    const quint32 c = rowColor(row);
    if (c != kNoColor)
        color = c;
}

void SummaryGridWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SummaryGridWindow::message(const QString &text)
{
    if (m_link.host)
        m_link.host->message(text);
    else
        MessageBoxes::information(this, text);
}

void SummaryGridWindow::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = frameGeometry().size().expandedTo(size());
    move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

void SummaryGridWindow::setupPreviewItems()
{
    // The active document's project header string; with none open, that of the report's source.
    const SheetDocument *doc = activeDocument();
    const QString text = doc ? doc->sheet().text(ProjectHeader::kCol, ProjectHeader::kRow) : m_sourceHeader;
    const QStringList fields = text.split(u'|');
    const auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
    const QFont font = gridFont(m_report);

    EjunGridPrinter1.settings().fitToPageWidth = true;
    QList<GridPageItem> &header = EjunGridPrinter1.pageHeader();
    header.clear();
    header.append({m_printHeader.isEmpty() ? QStringLiteral("工程名称：") + field(0) : m_printHeader, 4, 0,
                   Qt::AlignLeft, font});
    header.append({QStringLiteral("第&[Page]页 共&[Pages]页"), 4, 1, Qt::AlignRight, font});

    if (m_layout.dateColumn < 0)
        return; // the footer stays as the layout left it: empty
    QList<GridPageItem> &footer = EjunGridPrinter1.pageFooter();
    footer.clear();
    if (field(5) == QLatin1String("1"))
        footer.append({QStringLiteral("编制人：") + field(2), 1, 0, Qt::AlignLeft, font});
    if (field(6) == QLatin1String("1"))
        footer.append({QStringLiteral("编制日期:&[date]"), 1, m_layout.dateColumn, Qt::AlignRight, font});
}

void SummaryGridWindow::setPrintHeader(const QString &text)
{
    m_printHeader = text;
    setupPreviewItems();
}

void SummaryGridWindow::setPrintTitle(const QString &title)
{
    m_layout.title = title;
    m_layout.apply(EjunGridPrinter1, &m_report);
    setupPreviewItems(); // apply resets what the preview set up
}

void SummaryGridWindow::TBbtnPreviewClick()
{
    setupPreviewItems();
    GridPrinter::PreviewCommands commands;
    commands.print = [this](QWidget *dialogParent) { printReport(dialogParent); };
    EjunGridPrinter1.preview(this, commands);
}

void SummaryGridWindow::TBbtnPrintClick()
{
    printReport(this);
}

void SummaryGridWindow::printReport(QWidget *dialogParent)
{
    if (!GridPrinter::printerInstalled()) {
        MessageBoxes::warning(dialogParent, PrintController::noPrinterText(), PrintController::noPrinterCaption());
        return;
    }
    EjunGridPrinter1.print(dialogParent);
}

void SummaryGridWindow::TBbtnExcelClick()
{
    // The same save dialog as the sheet's export.
    const QString path = ExcelExportCommand::askFileName(this);
    if (!path.isEmpty())
        exportTo(path);
}

void SummaryGridWindow::addPdfButton()
{
    TBbtnPdf = new QAction(QStringLiteral("导出PDF"), this);
    TBbtnPdf->setToolTip(QStringLiteral("导出PDF"));
    ToolBar1->insertAction(TBbtnExit, TBbtnPdf);
    connect(TBbtnPdf, &QAction::triggered, this, [this] {
        const QString path = FileDialogs::save(this, QStringLiteral("导出PDF"),
                                               QDir(suggestedFolder()).filePath(m_layout.title + QStringLiteral(".pdf")),
                                               QStringLiteral("PDF文件(*.pdf)|*.pdf"), QStringLiteral("pdf"));
        if (!path.isEmpty())
            exportPdfTo(path);
    });
}

bool SummaryGridWindow::exportPdfTo(const QString &path)
{
    setupPreviewItems();
    QString error;
    if (EjunGridPrinter1.exportPdf(path, &error))
        return true;
    message(error.isEmpty() ? QStringLiteral("文件“%1”无法写入。").arg(path) : error);
    return false;
}

bool SummaryGridWindow::exportTo(const QString &path)
{
    QString error;
    if (ExcelExport::writeReport(m_report, m_layout.title, path, &error))
        return true;
    message(error.isEmpty() ? QStringLiteral("文件“%1”无法写入。").arg(path) : error);
    return false;
}

} // namespace calvex
