#pragma once
// Looking at an open print preview in GUI tests: the texts of its visible tool bar buttons, the text
// of its status bar, pressing a button by its text, and a picture of the pages shown.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStatusBar>
#include <QStringList>
#include <QTest>
#include <QToolBar>

namespace calvex::test {

inline QStringList previewButtons(QPrintPreviewDialog *preview)
{
    QStringList out;
    if (QToolBar *bar = preview->findChild<QToolBar *>())
        for (QAction *a : bar->actions())
            if (a->isVisible() && !a->isSeparator() && !a->text().isEmpty())
                out << a->text();
    return out;
}

inline QAction *previewAction(QPrintPreviewDialog *preview, const QString &text)
{
    if (QToolBar *bar = preview->findChild<QToolBar *>())
        for (QAction *a : bar->actions())
            if (a->text() == text)
                return a;
    return nullptr;
}

inline QString previewStatus(QPrintPreviewDialog *preview)
{
    QStringList texts;
    if (QStatusBar *bar = preview->findChild<QStatusBar *>())
        for (QLabel *l : bar->findChildren<QLabel *>())
            texts << l->text();
    return texts.join(u' ');
}

inline QImage previewPages(QPrintPreviewDialog *preview)
{
    QTest::qWait(50);
    return preview->findChild<QPrintPreviewWidget *>()->grab().toImage();
}

} // namespace calvex::test
