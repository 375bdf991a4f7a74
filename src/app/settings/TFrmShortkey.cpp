#include "app/settings/TFrmShortkey.h"

#include "app/shell/MessageBoxes.h"
#include "app/shell/ShortcutKeys.h"
#include "engine/config/ProgramFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace calvex {

namespace {

// The key column edits with a drop-down of key names that also takes typed text.
class PickListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(shortcutPickList());
        combo->setMaxVisibleItems(12);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        const QString text = index.data().toString();
        combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
        combo->setEditText(text);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText().trimmed());
    }
};

} // namespace

bool TFrmShortkey::execute(QWidget *mainWindow)
{
    TFrmShortkey dialog(mainWindow, configFilePath(), mainWindow);
    return dialog.exec() == QDialog::Accepted;
}

void TFrmShortkey::applyShortcuts(QObject *menuOwner, const std::array<int, ShortcutCount> &codes)
{
    if (!menuOwner)
        return;
    const QList<QAction *> actions = menuOwner->findChildren<QAction *>();
    const auto &table = shortcutTable();
    for (int i = 0; i < ShortcutCount; ++i) {
        if (codes[size_t(i)] == 0)
            continue;
        const QKeySequence key = shortcutToKeySequence(codes[size_t(i)]);
        if (key.isEmpty())
            continue;
        const QString name = QString::fromLatin1(table[size_t(i)].menuItem);
        QAction *target = nullptr;
        for (QAction *action : actions)
            if (action->objectName() == name)
                target = action;
        if (!target)
            continue;
        // Two actions with one key would leave the key with neither.
        for (QAction *action : actions) {
            if (action == target)
                continue;
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(key) > 0)
                action->setShortcuts(keys);
        }
        target->setShortcut(key);
    }
}

TFrmShortkey::TFrmShortkey(QWidget *parent, const QString &iniPath, QObject *menuOwner)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_iniPath(iniPath), m_menuOwner(menuOwner)
{
    setWindowTitle(QStringLiteral("自定义系统快捷键"));
    setFixedSize(397, 386);

    const auto &table = shortcutTable();
    GridKey = new QTableWidget(ShortcutCount, 2, this);
    GridKey->setHorizontalHeaderLabels({QStringLiteral("软件功能"), QStringLiteral("快捷键")});
    GridKey->verticalHeader()->setVisible(false);
    GridKey->verticalHeader()->setDefaultSectionSize(19);
    GridKey->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridKey->horizontalHeader()->setFixedHeight(22);
    GridKey->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridKey->setColumnWidth(0, 200);
    GridKey->setColumnWidth(1, 150);
    GridKey->setSelectionMode(QAbstractItemView::SingleSelection);
    GridKey->setEditTriggers(QAbstractItemView::AllEditTriggers);
    GridKey->setItemDelegateForColumn(1, new PickListDelegate(GridKey));
    const std::array<int, ShortcutCount> stored = LoadShortcuts(m_iniPath);
    for (int i = 0; i < ShortcutCount; ++i) {
        auto *function = new QTableWidgetItem(QString::fromUtf8(table[size_t(i)].command));
        function->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        GridKey->setItem(i, 0, function);
        // The built-in key as the pick list spells it, or the stored code's text form.
        QString key = shortcutToText(table[size_t(i)].builtIn).toUpper();
        if (stored[size_t(i)] != 0)
            key = shortcutToText(stored[size_t(i)]);
        GridKey->setItem(i, 1, new QTableWidgetItem(key));
    }
    GridKey->setCurrentCell(0, 1);
    for (int i = 0; i < ShortcutCount; ++i)
        m_keys << GridKey->item(i, 1)->text();
    connect(GridKey, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 1)
            keyChosen(item->row() + 1);
    });

    BtnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(GridKey, 1);
    layout->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &TFrmShortkey::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmShortkey::cellText(int row, int col) const
{
    if (row == 0) {
        const QTableWidgetItem *header = GridKey->horizontalHeaderItem(col);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem *item = GridKey->item(row - 1, col);
    return item ? item->text() : QString();
}

void TFrmShortkey::setCellText(int row, int col, const QString &text)
{
    if (row >= 1 && row <= ShortcutCount && GridKey->item(row - 1, col))
        GridKey->item(row - 1, col)->setText(text);
}

QString TFrmShortkey::holderOf(int row, int code) const
{
    if (code == 0)
        return QString();
    const auto &table = shortcutTable();
    for (int r = 1; r <= ShortcutCount; ++r)
        if (r != row && textToShortcut(cellText(r, 1).trimmed()) == code)
            return QString::fromUtf8(table[size_t(r - 1)].command);
    if (!m_menuOwner)
        return QString();
    // Menu items of the table count by what the table now says, not by the key they hold.
    QStringList tableItems;
    for (const auto &entry : table)
        tableItems << QString::fromLatin1(entry.menuItem);
    const QKeySequence key = shortcutToKeySequence(code);
    for (const QAction *action : m_menuOwner->findChildren<QAction *>()) {
        if (tableItems.contains(action->objectName()) || !action->shortcuts().contains(key))
            continue;
        QString caption = action->text();
        caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(u'&');
        return caption;
    }
    return QString();
}

void TFrmShortkey::keyChosen(int row)
{
    if (m_asking || row < 1 || row > ShortcutCount)
        return;
    const QString text = cellText(row, 1).trimmed();
    const int code = textToShortcut(text);
    const QString holder = holderOf(row, code);
    if (!holder.isEmpty()) {
        m_asking = true;
        const QString command = QString::fromUtf8(shortcutTable()[size_t(row - 1)].command);
        const bool take = MessageBoxes::question(
            this, QStringLiteral("快捷键“%1”已被“%2”使用，是否改为用于“%3”？").arg(text, holder, command));
        if (!take) {
            setCellText(row, 1, m_keys[row - 1]);
        } else {
            // Another row of the table gives the key up (empty: its command keeps no new key).
            for (int r = 1; r <= ShortcutCount; ++r)
                if (r != row && textToShortcut(cellText(r, 1).trimmed()) == code) {
                    setCellText(r, 1, QString());
                    m_keys[r - 1].clear();
                }
        }
        m_asking = false;
        if (!take)
            return;
    }
    m_keys[row - 1] = cellText(row, 1);
}

void TFrmShortkey::BtnOKClick()
{
    std::array<int, ShortcutCount> codes{};
    for (int i = 0; i < ShortcutCount; ++i)
        codes[size_t(i)] = textToShortcut(cellText(i + 1, 1).trimmed());
    if (!SaveShortcuts(codes, m_iniPath)) {
        MessageBoxes::information(this, QStringLiteral("快捷键无法写入配置文件“%1”。").arg(QDir::toNativeSeparators(m_iniPath)));
    }
    applyShortcuts(m_menuOwner, codes);
    accept();
}

} // namespace calvex
