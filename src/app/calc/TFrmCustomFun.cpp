#include "app/calc/TFrmCustomFun.h"

#include "app/shell/MessageBoxes.h"
#include "engine/config/ProgramFolder.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace calvex {

TFrmCustomFun::TFrmCustomFun(const QString &path, QWidget *parent)
    : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("FrmCustomFun"));
    setWindowTitle(QStringLiteral("自定义变量"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    GridFun = new QTableWidget(0, 4, this);
    GridFun->setHorizontalHeaderLabels({QStringLiteral("变量名"), QStringLiteral("项目名称"), QStringLiteral("计算公式"),
                                        QStringLiteral("说明")});
    GridFun->horizontalHeader()->setStretchLastSection(true);
    GridFun->setColumnWidth(0, 70);
    GridFun->setColumnWidth(1, 130);
    GridFun->setColumnWidth(2, 220);
    GridFun->verticalHeader()->setDefaultSectionSize(24);
    GridFun->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridFun->setSelectionMode(QAbstractItemView::SingleSelection);
    LblHint = new QLabel(this);
    LblHint->setStyleSheet(QStringLiteral("color: #c00000"));
    LblHint->setWordWrap(true);

    BtnAdd = new QPushButton(QStringLiteral("添加(&A)"), this);
    BtnDelete = new QPushButton(QStringLiteral("删除(&D)"), this);
    BtnUp = new QPushButton(QStringLiteral("上移(&U)"), this);
    BtnDown = new QPushButton(QStringLiteral("下移(&N)"), this);
    BtnDefault = new QPushButton(QStringLiteral("恢复系统默认(&R)"), this);
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {BtnAdd, BtnDelete, BtnUp, BtnDown, BtnDefault}) {
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    side->addStretch();
    side->addWidget(BtnSave);
    side->addWidget(close);
    auto *body = new QHBoxLayout;
    body->addWidget(GridFun, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(new QLabel(QStringLiteral("计算公式中可用字母表示参数，在“说明”中写明各字母的含义，如：J:角度,R:半径"), this));
    layout->addWidget(LblHint);

    connect(BtnAdd, &QPushButton::clicked, this, [this] {
        const int row = GridFun->rowCount();
        GridFun->insertRow(row);
        for (int c = 0; c < 4; ++c)
            GridFun->setItem(row, c, new QTableWidgetItem);
        GridFun->setCurrentCell(row, 0);
        GridFun->editItem(GridFun->item(row, 0));
    });
    connect(BtnDelete, &QPushButton::clicked, this, [this] {
        if (GridFun->currentRow() >= 0)
            GridFun->removeRow(GridFun->currentRow());
    });
    connect(BtnUp, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(BtnDown, &QPushButton::clicked, this, [this] { moveRow(1); });
    connect(BtnDefault, &QPushButton::clicked, this, [this] { setEntries(CustomFormulas::builtIn()); });
    connect(BtnSave, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    setEntries(CustomFormulas::read(path));
    m_saved = entries();
    resize(720, 420);
}

void TFrmCustomFun::execute(QWidget *parent)
{
    TFrmCustomFun dialog(programFile(QStringLiteral("Formula.dat")), parent);
    dialog.exec();
}

QVector<CustomFormulas::Entry> TFrmCustomFun::entries() const
{
    QVector<CustomFormulas::Entry> out;
    for (int r = 0; r < GridFun->rowCount(); ++r) {
        auto text = [&](int c) { return GridFun->item(r, c) ? GridFun->item(r, c)->text().trimmed() : QString(); };
        // A line left entirely empty is no entry.
        if (text(0).isEmpty() && text(1).isEmpty() && text(2).isEmpty() && text(3).isEmpty())
            continue;
        out.append({text(0), text(1), text(2), text(3)});
    }
    return out;
}

void TFrmCustomFun::setEntries(const QVector<CustomFormulas::Entry> &entries)
{
    GridFun->setRowCount(0);
    for (const CustomFormulas::Entry &e : entries) {
        const int row = GridFun->rowCount();
        GridFun->insertRow(row);
        const QString texts[4] = {e.code, e.name, e.formula, e.legend};
        for (int c = 0; c < 4; ++c)
            GridFun->setItem(row, c, new QTableWidgetItem(texts[c]));
    }
    LblHint->clear();
}

void TFrmCustomFun::moveRow(int step)
{
    const int row = GridFun->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= GridFun->rowCount())
        return;
    for (int c = 0; c < 4; ++c) {
        QTableWidgetItem *a = GridFun->takeItem(row, c);
        QTableWidgetItem *b = GridFun->takeItem(to, c);
        GridFun->setItem(row, c, b);
        GridFun->setItem(to, c, a);
    }
    GridFun->setCurrentCell(to, GridFun->currentColumn());
}

bool TFrmCustomFun::isModified() const
{
    const QVector<CustomFormulas::Entry> now = entries();
    if (now.size() != m_saved.size())
        return true;
    for (int i = 0; i < now.size(); ++i) {
        const CustomFormulas::Entry &a = now[i], &b = m_saved[i];
        if (a.code != b.code || a.name != b.name || a.formula != b.formula || a.legend != b.legend)
            return true;
    }
    return false;
}

void TFrmCustomFun::reject()
{
    if (isModified()) {
        switch (MessageBoxes::questionYesNoCancel(this, QStringLiteral("自定义变量已修改，是否保存？"))) {
        case QMessageBox::Yes:
            if (!save())
                return; // the problem is shown; the window stays
            break;
        case QMessageBox::No:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

bool TFrmCustomFun::save()
{
    const QVector<CustomFormulas::Entry> list = entries();
    QString error;
    if (CustomFormulas::write(m_path, list, &error)) {
        LblHint->clear();
        m_saved = list;
        return true;
    }
    LblHint->setText(error);
    // The entry at fault is selected ("第n条…").
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^第(\\d+)条")).match(error);
    if (m.hasMatch()) {
        int wanted = m.captured(1).toInt(), seen = 0;
        for (int r = 0; r < GridFun->rowCount(); ++r) {
            bool empty = true;
            for (int c = 0; c < 4; ++c)
                empty = empty && (!GridFun->item(r, c) || GridFun->item(r, c)->text().trimmed().isEmpty());
            if (!empty && ++seen == wanted)
                GridFun->selectRow(r);
        }
    }
    return false;
}

} // namespace calvex
