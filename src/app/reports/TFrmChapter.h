#pragma once
// TFrmChapter: the chapter index "章节索引", a modeless single-instance tool window placed near the
// right edge of the screen. It lists the chapter heading rows, the SUB rows or the SUN rows of the
// active document by item name, in sheet order; double-clicking an entry makes the first qualifying
// row of that name current (column 项目名称) and scrolls it into view. The list is built when the
// window is created and at each radio button click, never by sheet edits or by restoring the window.
#include "app/reports/ActiveDocumentLink.h"
#include "engine/reports/ChapterIndex.h"

#include <QPointer>
#include <QWidget>

class QRadioButton;
class QTreeWidget;

namespace calvex {

class TFrmChapter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRightGap = 20;
    static constexpr int kTop = 74;

    TFrmChapter(const ActiveDocumentLink &link, QWidget *parent = nullptr);

    // MenChapter: restores the window when it exists, otherwise creates, builds and shows it.
    static TFrmChapter *showFor(QWidget *mainWindow, const ActiveDocumentLink &link);
    static TFrmChapter *instance() { return s_instance; }

    QRadioButton *RadioBtnFB = nullptr;
    QRadioButton *RadioBtnSUB = nullptr;
    QRadioButton *RadioBtnSUN = nullptr;
    QTreeWidget *TreeViewIndex = nullptr;

    void RadioBtnFBClick();
    void RadioBtnSUBClick();
    void RadioBtnSUNClick();
    void TreeViewIndexDblClick();

    // The index kind of the selected radio button.
    ChapterIndex::Kind kind() const;

private:
    void build(ChapterIndex::Kind kind);

    ActiveDocumentLink m_link;
    static QPointer<TFrmChapter> s_instance;
};

} // namespace calvex
