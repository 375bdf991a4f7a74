#include "app/calc/TFrmGKeyboard.h"

#include "app/calc/EditorInsertion.h"
#include "app/shell/ToolWindows.h"
#include "grid/SheetGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace calvex {

QPointer<TFrmGKeyboard> TFrmGKeyboard::s_instance;

namespace {
constexpr int kKeySize = 40;
}

TFrmGKeyboard::TFrmGKeyboard(const ActiveSheetLink &link, QWidget *parent)
    : QWidget(parent, ToolWindows::paletteFlags(Qt::WindowDoesNotAcceptFocus)), m_link(link)
{
    setObjectName(QStringLiteral("FrmGKeyboard"));
    setWindowTitle(QStringLiteral("Calvex模拟小键盘"));
    setAttribute(Qt::WA_ShowWithoutActivating);

    for (int i = 0; i < 10; ++i)
        Btn[i] = key(QString::number(i));
    BtnDot = key(QStringLiteral("."));
    BtnPlus = key(QStringLiteral("+"));
    BtnMinus = key(QStringLiteral("-"));
    BtnMul = key(QStringLiteral("×"));
    BtnDiv = key(QStringLiteral("÷"));
    BtnLeftBracket = key(QStringLiteral("("));
    BtnRightBracket = key(QStringLiteral(")"));
    BtnRoundPair = key(QStringLiteral("( )"));
    BtnSquarePair = key(QStringLiteral("[ ]"));
    BtnSpace = key(QStringLiteral("空格"));
    BtnBackspace = key(QStringLiteral("←"), QStringLiteral("退格键"));
    BtnLeft = key(QStringLiteral("←"), QStringLiteral("向左键"));
    BtnRight = key(QStringLiteral("→"), QStringLiteral("向右键"));
    BtnEnter = key(QStringLiteral("Enter"), QStringLiteral("回车键"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    const QList<QList<QPushButton *>> rows{
        {Btn[7], Btn[8], Btn[9], BtnDiv, BtnBackspace},
        {Btn[4], Btn[5], Btn[6], BtnMul, BtnRoundPair},
        {Btn[1], Btn[2], Btn[3], BtnMinus, BtnSquarePair},
        {Btn[0], BtnDot, BtnPlus, BtnLeftBracket, BtnRightBracket},
    };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid->addWidget(rows[r][c], r, c);
    grid->addWidget(BtnLeft, 4, 0);
    grid->addWidget(BtnRight, 4, 1);
    grid->addWidget(BtnSpace, 4, 2, 1, 2);
    grid->addWidget(BtnEnter, 4, 4);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnBackspace, &QPushButton::clicked, this, [this] { sendKey(Qt::Key_Backspace); });
    connect(BtnLeft, &QPushButton::clicked, this, [this] { sendKey(Qt::Key_Left); });
    connect(BtnRight, &QPushButton::clicked, this, [this] { sendKey(Qt::Key_Right); });
    connect(BtnEnter, &QPushButton::clicked, this, [this] { sendKey(Qt::Key_Return); });
}

QPushButton *TFrmGKeyboard::key(const QString &caption, const QString &tip)
{
    auto *button = new QPushButton(caption, this);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(kKeySize, kKeySize);
    button->setToolTip(tip);
    const QString text = insertedText(caption);
    if (!text.isEmpty())
        connect(button, &QPushButton::clicked, this, [this, text] { insertKey(text); });
    return button;
}

QString TFrmGKeyboard::insertedText(const QString &caption)
{
    if (caption == QStringLiteral("×"))
        return QStringLiteral("*");
    if (caption == QStringLiteral("÷"))
        return QStringLiteral("/");
    if (caption == QStringLiteral("( )"))
        return QStringLiteral("()");
    if (caption == QStringLiteral("[ ]"))
        return QStringLiteral("[]");
    if (caption == QStringLiteral("空格"))
        return QStringLiteral(" ");
    static const QString plain = QStringLiteral("0123456789.+-()");
    if (caption.size() == 1 && plain.contains(caption))
        return caption;
    return QString();
}

TFrmGKeyboard *TFrmGKeyboard::showFor(QWidget *mainWindow, const ActiveSheetLink &link)
{
    if (s_instance) {
        ToolWindows::restore(s_instance, false); // it never takes the focus
        return s_instance;
    }
    auto *window = new TFrmGKeyboard(link, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    s_instance = window;
    window->adjustSize();
    window->place();
    window->show();
    window->place();
    return window;
}

void TFrmGKeyboard::place()
{
    const QWidget *owner = parentWidget();
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(placement(screen->geometry(), frameGeometry().size()));
}

bool TFrmGKeyboard::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The window manager adds its frame some time after the window is shown (then the frame and
    // the window's own geometry differ): the gaps are counted from the frame's edges.
    if (!m_framePlaced && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && frameGeometry() != geometry()) {
        m_framePlaced = true;
        place();
    }
    return handled;
}

QPoint TFrmGKeyboard::placement(const QRect &screen, const QSize &frameSize)
{
    return {screen.left() + screen.width() - frameSize.width() - kRightGap,
            screen.top() + screen.height() - frameSize.height() - kBottomGap};
}

void TFrmGKeyboard::insertKey(const QString &text)
{
    SheetGrid *grid = m_link.active().grid;
    if (!grid)
        return;
    if (!grid->isEditing() && !grid->openEditor())
        return;
    EditorInsertion::insertAtCaret(*grid, text);
}

void TFrmGKeyboard::sendKey(int key)
{
    SheetGrid *grid = m_link.active().grid;
    if (!grid)
        return;
    // Where the real key would go: the open editor (the grid hears it there too), else the grid.
    QWidget *target = grid->isEditing() && grid->editorLineEdit() ? static_cast<QWidget *>(grid->editorLineEdit()) : grid;
    const QString text = key == Qt::Key_Backspace ? QStringLiteral("\b") : key == Qt::Key_Return ? QStringLiteral("\r") : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void TFrmGKeyboard::closeEvent(QCloseEvent *event)
{
    if (s_instance == this)
        s_instance = nullptr;
    QWidget::closeEvent(event);
}

} // namespace calvex
