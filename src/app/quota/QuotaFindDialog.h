#pragma once
// QuotaFindDialog: the small modeless find dialog of the quota panel (FindDialog1). It asks for the
// text to search for in the library's item names and reports "查找" through find(); the panel closes
// it once the search is done.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace calvex {

class QuotaFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuotaFindDialog(QWidget *parent = nullptr);

    QString findText() const;
    void setFindText(const QString &text);

    QLineEdit *EdtFind = nullptr;
    QPushButton *BtnFind = nullptr;
    QPushButton *BtnCancel = nullptr;

Q_SIGNALS:
    void find(const QString &text);
};

} // namespace calvex
