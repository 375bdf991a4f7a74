#include "app/calc/TFrmWorkCheck.h"

#include "app/shell/ToolWindows.h"
#include "engine/calc/DocumentCheck.h"
#include "engine/sheet/SheetDocument.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace calvex {

QPointer<TFrmWorkCheck> TFrmWorkCheck::s_instance;

TFrmWorkCheck::TFrmWorkCheck(QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags())
{
    setObjectName(QStringLiteral("FrmWorkCheck"));
    setWindowTitle(QStringLiteral("文档检查"));
    resize(380, 300);
    RichEditInfo = new QTextEdit(this);
    RichEditInfo->setObjectName(QStringLiteral("RichEditInfo"));
    RichEditInfo->setReadOnly(true);
    BtnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(RichEditInfo, 1);
    layout->addLayout(buttons);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

TFrmWorkCheck *TFrmWorkCheck::showFor(QWidget *mainWindow, const ActiveSheetLink &link)
{
    if (s_instance) {
        s_instance->showNormal();
        s_instance->raise();
        s_instance->activateWindow();
        return s_instance;
    }
    const ActiveSheet active = link.active();
    if (!active.isValid())
        return nullptr;
    auto *window = new TFrmWorkCheck(mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    s_instance = window;
    window->show();
    window->writeReport(active.document->sheet());
    return window;
}

void TFrmWorkCheck::writeReport(const Sheet &sheet)
{
    const QColor plain = RichEditInfo->palette().color(QPalette::Text);
    for (const DocumentCheck::Line &line : DocumentCheck::count(sheet).lines()) {
        QColor colour = plain;
        switch (line.colour) {
        case DocumentCheck::Colour::Blue: colour = QColor(0, 0, 255); break;
        case DocumentCheck::Colour::Green: colour = QColor(0, 128, 0); break;
        case DocumentCheck::Colour::Red: colour = QColor(255, 0, 0); break;
        case DocumentCheck::Colour::Default: break;
        }
        // Each line its own paragraph, as appending lines to the box does; an empty box takes the first
        // line in its first paragraph.
        QTextCursor cursor(RichEditInfo->document());
        cursor.movePosition(QTextCursor::End);
        if (!RichEditInfo->document()->isEmpty() || m_appended)
            cursor.insertBlock();
        QTextCharFormat format;
        format.setForeground(colour);
        cursor.setBlockCharFormat(format);
        cursor.insertText(line.text, format);
        m_appended = true;
    }
}

void TFrmWorkCheck::closeEvent(QCloseEvent *event)
{
    if (s_instance == this)
        s_instance = nullptr;
    QWidget::closeEvent(event);
}

} // namespace calvex
