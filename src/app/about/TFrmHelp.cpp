#include "app/about/TFrmHelp.h"

#include "app/about/HelpTexts.h"
#include "app/about/PlainTextPrinter.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/ToolWindows.h"
#include "engine/config/Settings.h"
#include "grid/GridPrinter.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace calvex {

QPointer<TFrmHelp> TFrmHelp::s_instance;

namespace {

QPlainTextEdit *memo(QWidget *parent, const QString &text)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setPlainText(text);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return edit;
}

} // namespace

void TFrmHelp::showHelp(QWidget *mainWindow)
{
    if (!s_instance) {
        s_instance = new TFrmHelp(mainWindow);
        s_instance->setAttribute(Qt::WA_DeleteOnClose);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = s_instance->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            s_instance->move(frame.topLeft());
        }
    }
    s_instance->showNormal();
    s_instance->raise();
    s_instance->activateWindow();
}

TFrmHelp *TFrmHelp::instance()
{
    return s_instance;
}

TFrmHelp::TFrmHelp(QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags())
{
    setWindowTitle(QStringLiteral("帮助"));
    resize(640, 520);

    LabelHint = new QLabel(QStringLiteral("可用PageUP和PageDowm、鼠标滚轮进行上下翻页。"), this);
    PageControl1 = new QTabWidget(this);
    MemoHelp = memo(PageControl1, HelpTexts::guide());
    MemoRule = memo(PageControl1, HelpTexts::calculationRules());
    MemoUpdate = memo(PageControl1, HelpTexts::releaseNotes());
    PageControl1->addTab(MemoHelp, QStringLiteral("帮助(&H)"));
    PageControl1->addTab(MemoRule, QStringLiteral("约定计算规则(&S)"));
    PageControl1->addTab(MemoUpdate, QStringLiteral("更新说明(&U)"));

    BtnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    BtnOK = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(LabelHint);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(BtnPrint, &QPushButton::clicked, this, &TFrmHelp::BtnPrintClick);
    connect(BtnOK, &QPushButton::clicked, this, &QWidget::close);
}

QStringList TFrmHelp::activeLines() const
{
    const auto *edit = qobject_cast<const QPlainTextEdit *>(PageControl1->currentWidget());
    return edit ? edit->toPlainText().split(u'\n') : QStringList();
}

bool TFrmHelp::hasPrinter() const
{
    return GridPrinter::printerInstalled();
}

QString TFrmHelp::choosePdfFile()
{
    const QString start = QDir(Settings::running().filePath).filePath(QStringLiteral("帮助.pdf"));
    return QFileDialog::getSaveFileName(this, QStringLiteral("没有安装打印机，打印到PDF文件"), start,
                                        QStringLiteral("PDF文件(*.pdf)"));
}

void TFrmHelp::BtnPrintClick()
{
    const QStringList lines = activeLines();
    bool ok = false;
    QString cause;
    if (hasPrinter()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(windowTitle());
        ok = PlainTextPrinter::print(printer, lines);
    } else {
        QString path = choosePdfFile();
        if (path.isEmpty())
            return;
        if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            path += QLatin1String(".pdf");
        ok = PlainTextPrinter::printToPdf(path, lines, windowTitle(), &cause);
    }
    // The cause, when the file was the problem, on a line of its own.
    if (!ok)
        MessageBoxes::information(this, QStringLiteral("打印失败，请检查打印机或文件是否可以写入。")
                                            + (cause.isEmpty() ? QString() : u'\n' + cause));
}

} // namespace calvex
