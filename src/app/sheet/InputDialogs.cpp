#include "app/sheet/InputDialogs.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace calvex {

namespace {

InputDialogs::Script *g_script = nullptr;

QFont dialogFont()
{
    return QFont(QStringLiteral("宋体"), 9);
}

// a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c)
{
    const qint64 p = qint64(a) * b;
    return int((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

} // namespace

QSize InputDialogs::dialogUnits()
{
    const QFontMetrics fm(dialogFont());
    QString letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += QLatin1Char(c);
    for (char c = 'a'; c <= 'z'; ++c)
        letters += QLatin1Char(c);
    const int width = fm.horizontalAdvance(letters);
    return QSize((width / 26 + 1) / 2, fm.height());
}

QDialog *InputDialogs::create(Kind kind, QWidget *parent, const QString &title, const QString &prompt,
                              const QString &text)
{
    auto *dialog = new QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                           | Qt::WindowCloseButtonHint);
    dialog->setObjectName(QStringLiteral("InputDialog"));
    dialog->setWindowTitle(title);
    dialog->setFont(dialogFont());
    const QSize du = dialogUnits();
    const int x = du.width(), y = du.height();
    const int left = mulDiv(8, x, 4);
    const int innerWidth = mulDiv(164, x, 4);

    auto *label = new QLabel(kind == Kind::Line ? prompt + QStringLiteral("：") : prompt, dialog);
    label->setObjectName(QStringLiteral("Prompt"));
    label->setWordWrap(true);
    label->setFixedWidth(innerWidth);
    label->adjustSize();
    label->move(left, mulDiv(8, y, 8));
    int bottom = label->y() + label->height();

    QWidget *edit = nullptr;
    if (kind == Kind::Line) {
        auto *line = new QLineEdit(text, dialog);
        line->setMaxLength(255);
        line->selectAll();
        edit = line;
        edit->setGeometry(left, bottom + 5, innerWidth, line->sizeHint().height());
    } else {
        auto *memo = new QPlainTextEdit(dialog);
        memo->setPlainText(text);
        memo->selectAll();
        edit = memo;
        edit->setGeometry(left, bottom + 5, innerWidth, 160);
    }
    edit->setObjectName(QStringLiteral("Edit"));
    bottom = edit->y() + edit->height();

    if (kind == Kind::ColumnTitle) {
        auto *alignLabel = new QLabel(QStringLiteral("列文本对齐："), dialog);
        alignLabel->setObjectName(QStringLiteral("AlignLabel"));
        alignLabel->adjustSize();
        alignLabel->move(left, bottom + 8);
        auto *group = new QButtonGroup(dialog);
        group->setObjectName(QStringLiteral("AlignGroup"));
        const char *names[] = {"AlignLeft", "AlignCenter", "AlignRight"};
        const QString captions[] = {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")};
        int rx = alignLabel->x() + alignLabel->width() + mulDiv(2, x, 4);
        int rowBottom = alignLabel->y() + alignLabel->height();
        for (int i = 0; i < 3; ++i) {
            auto *radio = new QRadioButton(captions[i], dialog);
            radio->setObjectName(QString::fromLatin1(names[i]));
            radio->adjustSize();
            radio->move(rx, alignLabel->y() + (alignLabel->height() - radio->height()) / 2);
            rx += radio->width() + mulDiv(4, x, 4);
            rowBottom = std::max(rowBottom, radio->y() + radio->height());
            group->addButton(radio, i + 1);
        }
        group->button(1)->setChecked(true);
        bottom = rowBottom;
    }

    const int buttonTop = bottom + 15;
    const int buttonWidth = mulDiv(50, x, 4);
    const int buttonHeight = std::max(mulDiv(14, y, 8), QFontMetrics(dialogFont()).height() + 8);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), dialog);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok->setGeometry(mulDiv(38, x, 4), buttonTop, buttonWidth, buttonHeight);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), dialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setGeometry(mulDiv(92, x, 4), buttonTop, buttonWidth, buttonHeight);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    dialog->setFixedSize(mulDiv(180, x, 4), buttonTop + buttonHeight + 13);
    if (QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog->move(frame.topLeft());
    }
    edit->setFocus();
    return dialog;
}

bool InputDialogs::run(Kind kind, QWidget *parent, const QString &title, const QString &prompt, QString &text,
                       int *alignment)
{
    if (g_script) {
        g_script->titles << title;
        g_script->prompts << prompt;
        g_script->texts << text;
        if (g_script->answers.isEmpty())
            return false;
        const Answer answer = g_script->answers.takeFirst();
        if (!answer.ok)
            return false;
        text = answer.text;
        if (alignment)
            *alignment = answer.alignment;
        return true;
    }
    QDialog *dialog = create(kind, parent, title, prompt, text);
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (ok) {
        if (auto *line = dialog->findChild<QLineEdit *>(QStringLiteral("Edit")))
            text = line->text();
        else if (auto *memo = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Edit")))
            text = memo->toPlainText();
        if (alignment)
            if (auto *group = dialog->findChild<QButtonGroup *>(QStringLiteral("AlignGroup")))
                *alignment = std::max(1, group->checkedId());
    }
    delete dialog;
    return ok;
}

bool InputDialogs::InputLine(QWidget *parent, const QString &title, const QString &prompt, QString &text)
{
    return run(Kind::Line, parent, title, prompt, text, nullptr);
}

bool InputDialogs::InputMemo(QWidget *parent, const QString &title, const QString &prompt, QString &text)
{
    return run(Kind::Memo, parent, title, prompt, text, nullptr);
}

bool InputDialogs::InputColumnTitle(QWidget *parent, const QString &title, const QString &prompt, QString &text,
                                    int &alignment)
{
    return run(Kind::ColumnTitle, parent, title, prompt, text, &alignment);
}

void InputDialogs::setScript(Script *script)
{
    g_script = script;
}

InputDialogs::Script *InputDialogs::script()
{
    return g_script;
}

} // namespace calvex
