#pragma once
// 构件算量: a modeless, single-instance tool window. The components on the left; the chosen one's
// sketch, fields and location on the right; its results below, recomputed at every keystroke. A field
// that cannot be used is marked red with the reason under the fields, and no result is shown.
// 写入计算稿 writes the results as rows of the active sheet (one undo step).
#include "app/calc/ActiveSheetLink.h"
#include "engine/calculators/ToolForm.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;

namespace calvex {

class ComponentPicture;
class DraftButton;

class TFrmGjGcl : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmGjGcl(QWidget *parent = nullptr);

    static void showCalculator(QWidget *mainWindow, const ActiveSheetLink &link = {});
    static TFrmGjGcl *instance();
    void setSheetLink(const ActiveSheetLink &link);

    // The field of the chosen component with key, or nullptr.
    QLineEdit *field(const QString &key) const;
    // The shown value of result i ("" while none is shown).
    QString resultText(int i) const;
    ToolOutcome outcome() const;

    QListWidget *LstComponent = nullptr;
    ComponentPicture *ImgComponent = nullptr;
    QLineEdit *TxtPart = nullptr;
    QComboBox *CBoxThickness = nullptr; // 砖墙's thickness presets
    QLabel *LblHint = nullptr;
    DraftButton *BtnDraft = nullptr;

private:
    void chooseComponent(int index);
    void recalc();
    void BtnDraftClick();

    QString m_component;
    QFormLayout *m_fieldsLayout = nullptr;
    QGridLayout *m_resultsLayout = nullptr;
    QWidget *m_fieldsBox = nullptr;
    QWidget *m_resultsBox = nullptr;
    QVector<QPair<QString, QLineEdit *>> m_fields;
    QVector<QLabel *> m_resultValues;
    QHash<QString, QHash<QString, QString>> m_typed; // field texts kept per component

    static QPointer<TFrmGjGcl> s_instance;
};

} // namespace calvex
