#pragma once
// TFrmRecover: the dialog "文档恢复", shown at start-up before anything else when runs that did not
// end normally left recovery snapshots. It lists them (file name, original path, time of the
// snapshot), each with a check box, all checked at first.
//
// 恢复 closes the dialog with the checked snapshots as its choice, to be opened in windows; 放弃 asks
// for confirmation and deletes the checked snapshots. Snapshots left unchecked, or all of them when
// the dialog is closed otherwise, stay for the next start.
#include "engine/recovery/LeftSnapshots.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace calvex {

class TFrmRecover : public QDialog {
    Q_OBJECT
public:
    TFrmRecover(LeftSnapshots &left, QWidget *parent = nullptr);

    // Shows the dialog when `left` holds anything; returns the snapshots to open.
    static QList<LeftSnapshot> askAtStart(LeftSnapshots &left);
    static QString discardQuestion();

    QLabel *LblInfo = nullptr;
    QTreeWidget *LBxFiles = nullptr;
    QPushButton *BtnRecover = nullptr, *BtnDiscard = nullptr;

    // The snapshots chosen by 恢复 (empty otherwise).
    QList<LeftSnapshot> chosen() const { return m_chosen; }

    void BtnRecoverClick();
    void BtnDiscardClick();

private:
    QList<LeftSnapshot> checkedEntries() const;
    void updateButtons();

    LeftSnapshots &m_left;
    QList<LeftSnapshot> m_shown;
    QList<LeftSnapshot> m_chosen;
};

} // namespace calvex
