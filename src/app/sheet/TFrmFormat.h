#pragma once
// TFrmFormat: the cell format dialog "单元格格式" with the pages "字体" and "综合". It is filled from
// the current cell; the preview label LblFont is its working value (font name, size, colour and
// style), which the box reactions change and OK applies to the whole selection together with the
// alignment, background, wrap and lock choices of the second page.
//
// On showing, the font box shows "宋体" while the preview keeps the cell's font name, so the cell's
// font stays unless the user picks one. The style is rebuilt from the boxes: a bold italic cell shows
// "倾斜" and comes back italic only.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace calvex {

class ColorBox;
class FontNameBox;
class SheetDocument;
class SheetGrid;

class TFrmFormat : public QDialog {
    Q_OBJECT
public:
    TFrmFormat(SheetDocument &document, SheetGrid *grid, QWidget *parent = nullptr);

    // The command: the dialog on the grid's current cell, modal; nothing without a grid.
    static void execute(SheetDocument *document, SheetGrid *grid, QWidget *parent);

    static const QStringList &sizeItems();

    QTabWidget *PageControl1 = nullptr;
    FontNameBox *RzFontComboBox = nullptr;
    QComboBox *CBoxForm = nullptr;
    QComboBox *CBoxSize = nullptr;
    QComboBox *CBoxLine = nullptr;
    ColorBox *NxColor = nullptr;
    QCheckBox *CkBoxStdFont = nullptr;
    QLabel *LblFont = nullptr;
    QComboBox *CBoxLevel = nullptr;
    QComboBox *CBoxUpr = nullptr;
    ColorBox *NxBjColor = nullptr;
    QCheckBox *CkBoxWrap = nullptr;
    QCheckBox *CkBoxLock = nullptr;
    QLabel *LblFontSet = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnClose = nullptr;

    // The working value shown by LblFont.
    QString previewFontName() const { return m_fontName; }
    int previewSize() const { return m_size; }
    quint32 previewColor() const { return m_color; }
    quint8 previewStyle() const { return m_style; }

    // Handlers
    void FormShow();
    void RzFontComboBoxChange(const QString &name);
    void NxColorChange(quint32 color);
    void CBoxSizeSelect(const QString &text);
    void CBoxFormChange();
    void CBoxLineChange();
    void CkBoxStdFontClick();
    void CBoxLevelChange();
    void CBoxUprChange();
    void NxBjColorChange(quint32 color);
    void BtnOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildFontPage(QWidget *page);
    void buildGeneralPage(QWidget *page);
    void loadFromCurrentCell();
    void updateFontPreview();

    SheetDocument &m_document;
    SheetGrid *m_grid;
    QString m_fontName;
    int m_size = 9;
    quint32 m_color = 0;
    quint8 m_style = 0;
    bool m_shown = false;
};

} // namespace calvex
