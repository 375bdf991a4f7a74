#include "app/calculators/TFrmPeg.h"

#include "app/calculators/CalcWidgets.h"
#include "app/calculators/DraftButton.h"
#include "app/calculators/PilePicture.h"
#include "engine/calculators/CalcFormat.h"
#include "engine/calculators/PileCalc.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace calvex {

namespace {

QLineEdit *addField(QGridLayout *grid, int row, const QString &label, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setFixedWidth(68);
    QString name = label;
    edit->setAccessibleName(name.remove(QStringLiteral("：")));
    grid->addWidget(new QLabel(label, parent), row, 0, Qt::AlignRight);
    grid->addWidget(edit, row, 1);
    return edit;
}

// Two overlapping sheets: the copy button's picture.
QIcon copyIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 9, 10);
    p.drawRect(5, 4, 9, 10);
    p.drawLine(7, 7, 12, 7);
    p.drawLine(7, 9, 12, 9);
    p.drawLine(7, 11, 12, 11);
    return QIcon(pm);
}

} // namespace

TFrmPeg::TFrmPeg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("桩"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(410, 475);

    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("打桩计算"));

    auto *pileGroup = new QGroupBox(QStringLiteral("桩参数"), page);
    auto *pileGrid = new QGridLayout(pileGroup);
    TxtZS = addField(pileGrid, 0, QStringLiteral("桩数(根)："), pileGroup);
    TxtZD = addField(pileGrid, 1, QStringLiteral("桩径(m)："), pileGroup);
    TxtZYXC = addField(pileGrid, 2, QStringLiteral("有效桩长(m)："), pileGroup);
    TxtZZCD = addField(pileGrid, 3, QStringLiteral("加灌长度(m)："), pileGroup);
    TxytZRYC = addField(pileGrid, 4, QStringLiteral("入岩桩长度(m)："), pileGroup);
    TxtZSD = addField(pileGrid, 5, QStringLiteral("桩孔填土深度(m)："), pileGroup);
    TxtZSD->setReadOnly(true);
    CalcWidgets::setInfoTip(TxtZSD);

    auto *levelGroup = new QGroupBox(QStringLiteral("标高"), page);
    auto *levelGrid = new QGridLayout(levelGroup);
    TxtZDBG = addField(levelGrid, 0, QStringLiteral("桩顶标高(m)："), levelGroup);
    TXTZRBG = addField(levelGrid, 1, QStringLiteral("自然地坪标高(m)："), levelGroup);

    auto *resultGroup = new QGroupBox(QStringLiteral("工程量"), page);
    auto *resultGrid = new QGridLayout(resultGroup);
    TxtRFL = addField(resultGrid, 0, QStringLiteral("打钻孔桩方量(m3)："), resultGroup);
    TxtRGZL = addField(resultGrid, 1, QStringLiteral("桩芯砼灌注量(m3)："), resultGroup);
    TxtRTTL = addField(resultGrid, 2, QStringLiteral("桩孔填土量(m3)："), resultGroup);
    TxtRZJL = addField(resultGrid, 3, QStringLiteral("入岩桩增加费(m3)："), resultGroup);
    const QIcon icon = copyIcon();
    QToolButton **buttons[] = {&BtnCopyRFL, &BtnCopyRGZL, &BtnCopyRTTL, &BtnCopyRZJL};
    QLineEdit *results[] = {TxtRFL, TxtRGZL, TxtRTTL, TxtRZJL};
    for (int i = 0; i < 4; ++i) {
        results[i]->setReadOnly(true);
        CalcWidgets::setInfoTip(results[i]);
        auto *button = new QToolButton(resultGroup);
        button->setAutoRaise(true);
        button->setFixedSize(22, 22);
        button->setIcon(icon);
        button->setToolTip(QStringLiteral("将当前行结果复制到剪贴板中"));
        resultGrid->addWidget(button, i, 2);
        QLineEdit *edit = results[i];
        connect(button, &QToolButton::clicked, this, [edit] { copyResult(edit); });
        *buttons[i] = button;
    }
    for (QGridLayout *grid : {pileGrid, levelGrid, resultGrid}) {
        grid->setContentsMargins(6, 4, 4, 4);
        grid->setVerticalSpacing(3);
        grid->setHorizontalSpacing(2);
        grid->setColumnStretch(0, 1);
    }
    // The copy buttons' column, kept in every group so the fields line up.
    pileGrid->setColumnMinimumWidth(2, 22);
    levelGrid->setColumnMinimumWidth(2, 22);

    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(pileGroup);
    left->addWidget(levelGroup);
    left->addWidget(resultGroup);
    LblHint = CalcWidgets::hintLabel(page);
    LblHint->setWordWrap(true);
    left->addWidget(LblHint);
    BtnDraft = new DraftButton(page);
    left->addWidget(BtnDraft, 0, Qt::AlignRight);
    left->addStretch();

    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    pageLayout->setSpacing(4);
    pageLayout->addLayout(left, 1);
    pageLayout->addWidget(new PilePicture(page));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs);

    for (QLineEdit *input : {TxtZS, TxtZD, TxtZYXC, TxtZZCD, TxytZRYC, TxtZDBG, TXTZRBG})
        input->installEventFilter(this);
    connect(TxtZSD, &QLineEdit::textChanged, this, &TFrmPeg::TxtZSDChange);
    connect(BtnDraft, &QPushButton::clicked, this, &TFrmPeg::BtnDraftClick);
}

void TFrmPeg::showCalculator(QWidget *mainWindow, const ActiveSheetLink &link)
{
    TFrmPeg dialog(mainWindow);
    dialog.setSheetLink(link);
    CalcWidgets::centreOnScreen(&dialog);
    dialog.exec();
}

bool TFrmPeg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        checkInputs();
        if (watched == TxtZS || watched == TxtZD) {
            calcBored();
            calcCore();
            calcBackfill();
            calcRock();
        } else if (watched == TxtZYXC) {
            calcBored();
            calcCore();
        } else if (watched == TxtZZCD) {
            calcHf();
            calcBored();
            calcCore();
        } else if (watched == TxytZRYC) {
            calcRock();
        } else if (watched == TxtZDBG || watched == TXTZRBG) {
            calcHf();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPeg::setSheetLink(const ActiveSheetLink &link)
{
    BtnDraft->setSheetLink(link);
}

void TFrmPeg::BtnDraftClick()
{
    // Bring every result up to the fields as they stand (a paste with the mouse recomputes nothing),
    // so that the sheet gets what the window shows.
    checkInputs();
    calcHf();
    calcBored();
    calcCore();
    calcBackfill();
    calcRock();
    if (!LblHint->text().isEmpty())
        return;
    BtnDraft->write(PileCalc::draftRows({TxtZS->text(), TxtZD->text(), TxtZYXC->text(), TxtZZCD->text(),
                                         TxytZRYC->text(), TxtZDBG->text(), TXTZRBG->text()}));
}

void TFrmPeg::checkInputs()
{
    // Count, diameter and lengths cannot be negative; elevations can.
    QString problem = CalcWidgets::checkFields({TxtZS, TxtZD, TxtZYXC, TxtZZCD, TxytZRYC}, false);
    const QString levels = CalcWidgets::checkFields({TxtZDBG, TXTZRBG}, true);
    if (problem.isEmpty())
        problem = levels;
    // A fill depth below zero means the pile top lies above the ground: the hole has no empty part
    // to fill, and volumes with it would be meaningless.
    if (problem.isEmpty() && CalcFormat::readNumber(TxtZSD->text()) < 0)
        problem = QStringLiteral("桩孔填土深度为负数：请检查桩顶标高、自然地坪标高和加灌长度");
    LblHint->setText(problem);
}

bool TFrmPeg::usable(std::initializer_list<const QLineEdit *> fields)
{
    for (const QLineEdit *edit : fields)
        if (CalcWidgets::hasProblem(edit))
            return false;
    return true;
}

bool TFrmPeg::fillDepthUsable() const
{
    return usable({TxtZDBG, TXTZRBG, TxtZZCD}) && CalcFormat::readNumber(TxtZSD->text()) >= 0;
}

void TFrmPeg::calcHf()
{
    if (!usable({TxtZDBG, TXTZRBG, TxtZZCD})) {
        TxtZSD->clear();
        return;
    }
    TxtZSD->setText(PileCalc::fillDepth(TxtZDBG->text(), TXTZRBG->text(), TxtZZCD->text()));
}

void TFrmPeg::calcBored()
{
    if (!usable({TxtZS, TxtZD, TxtZYXC}) || !fillDepthUsable()) {
        TxtRFL->clear();
        return;
    }
    TxtRFL->setText(
        PileCalc::boredVolume(TxtZS->text(), TxtZD->text(), TxtZYXC->text(), TxtZZCD->text(), TxtZSD->text()));
}

void TFrmPeg::calcCore()
{
    if (!usable({TxtZS, TxtZD, TxtZYXC, TxtZZCD})) {
        TxtRGZL->clear();
        return;
    }
    TxtRGZL->setText(PileCalc::coreConcrete(TxtZS->text(), TxtZD->text(), TxtZYXC->text(), TxtZZCD->text()));
}

void TFrmPeg::calcBackfill()
{
    if (!usable({TxtZS, TxtZD}) || !fillDepthUsable()) {
        TxtRTTL->clear();
        return;
    }
    TxtRTTL->setText(PileCalc::backfill(TxtZS->text(), TxtZD->text(), TxtZSD->text()));
}

void TFrmPeg::calcRock()
{
    if (!usable({TxtZS, TxtZD, TxytZRYC})) {
        TxtRZJL->clear();
        return;
    }
    TxtRZJL->setText(PileCalc::rockSocket(TxtZS->text(), TxtZD->text(), TxytZRYC->text()));
}

void TFrmPeg::TxtZSDChange()
{
    checkInputs();
    calcBored();
    calcBackfill();
}

void TFrmPeg::copyResult(QLineEdit *edit)
{
    edit->selectAll();
    edit->copy();
}

} // namespace calvex
