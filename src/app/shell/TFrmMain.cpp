#include "app/shell/TFrmMain.h"

#include "app/about/HelpLinks.h"
#include "app/about/TAboutBox.h"
#include "app/about/TFrmAdvice.h"
#include "app/about/TFrmHelp.h"
#include "app/calc/ActiveSheetLink.h"
#include "app/calc/TFrmGKeyboard.h"
#include "app/calc/TFrmSign.h"
#include "app/calc/TFrmVarSum.h"
#include "app/calc/TFrmWorkCheck.h"
#include "app/calculators/TFrmEarthwork.h"
#include "app/calculators/TFrmPeg.h"
#include "app/calculators/TFrmSZCalc.h"
#include "app/calculators/TFrmScale.h"
#include "app/about/TFrmUpdate.h"
#include "app/calc/TFrmCustomFun.h"
#include "app/calculators/TFrmTSf.h"
#include "app/drafting/TFrmDoor.h"
#include "app/quota/TFrmDekMake.h"
#include "app/reports/TFrmCompare.h"
#include "app/reports/TFrmProjectSum.h"
#include "app/reports/TFrmSysFun.h"
#include "app/drafting/TFrmGjGcl.h"
#include "app/drafting/TFrmHeat.h"
#include "app/quota/QuotaLibraryPanel.h"
#include "app/reports/ActiveDocumentLink.h"
#include "app/reports/ExcelExportCommand.h"
#include "app/reports/TFrmChapter.h"
#include "app/reports/TFrmFiltrate.h"
#include "app/reports/PrintController.h"
#include "app/reports/TFrmTotal.h"
#include "app/reports/TFrmTotalSort.h"
#include "app/reports/TFrmTotalVar.h"
#include "app/settings/TFrmPro.h"
#include "app/settings/TFrmShortkey.h"
#include "app/settings/TFrmsysset.h"
#include "app/sheet/SheetCommands.h"
#include "app/sheet/SelectionFormat.h"
#include "app/sheet/TFrmChild.h"
#include "app/sheet/TFrmFind.h"
#include "app/sheet/TFrmFormat.h"
#include "app/sheet/TFrmFormatTool.h"
#include "app/sheet/TFrmViewZoom.h"
#include "app/shell/AppIcons.h"
#include "app/shell/AppInfo.h"
#include "app/shell/DesktopShortcut.h"
#include "app/shell/FileAssociation.h"
#include "app/shell/DocumentLifecycle.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/MnemonicMenu.h"
#include "app/shell/RecoveryController.h"
#include "app/shell/ToolWindows.h"
#include "engine/calc/SheetCalculator.h"
#include "engine/config/IniFile.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/RecentFiles.h"
#include "engine/config/Settings.h"
#include "engine/config/ShortcutCode.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QCloseEvent>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#if defined(__GLIBC__)
#include <malloc.h> // malloc_trim
#elif defined(Q_OS_WIN)
#include <qt_windows.h> // SetProcessWorkingSetSize
#endif

namespace calvex {

namespace {

enum class Menu { File, Edit, Tools, Data, Window, Help, Symbols };

// The command table: item name, caption and built-in shortcut, in the order of their menus.
// A null name is a separator.
struct Command {
    const char *name;
    const char *caption;
    const char *shortcut;
    Menu menu;
};

const Command kCommands[] = {
    {"MenNew", "新建(&N)", "Ctrl+N", Menu::File},
    {"MenOpen", "打开(&O)", "Ctrl+O", Menu::File},
    {"MenClose", "关闭(&C)", "", Menu::File},
    {nullptr, nullptr, nullptr, Menu::File},
    {"MenSave", "保存(&S)", "Ctrl+S", Menu::File},
    {"MenSaveAs", "另存为(&A)...", "", Menu::File},
    {"MenExcelOut", "导出Excel(&E)", "", Menu::File},
    {nullptr, nullptr, nullptr, Menu::File},
    {"MenPageSet", "页面设置(&U)", "", Menu::File},
    {"MenPreview", "打印预览(&V)", "", Menu::File},
    {"MenPrint", "打印(&P)", "Ctrl+P", Menu::File},
    {"MenExportPdf", "导出PDF(&D)", "", Menu::File}, // beside the table: the report as a PDF file
    // the recent-file entries and their two separators come here
    {"MenExit", "退出(&X)", "", Menu::File},

    {"MenUndo", "撤消(&U)", "Ctrl+Z", Menu::Edit},
    {"MenRedo", "重做(&R)", "Ctrl+Y", Menu::Edit},
    {nullptr, nullptr, nullptr, Menu::Edit},
    {"MenCut", "剪切(&X)", "Ctrl+X", Menu::Edit},
    {"MenCopy", "复制(&C)", "Ctrl+C", Menu::Edit},
    {"MenPause", "粘贴(&P)", "Ctrl+V", Menu::Edit},
    {nullptr, nullptr, nullptr, Menu::Edit},
    {"MenNewRow", "添加行(&N)", "Ctrl+J", Menu::Edit},
    {"MenInsertRow", "插入行(&I)", "Ctrl+I", Menu::Edit},
    {"MenNewMulRow", "新增多行(&M)", "", Menu::Edit},
    {"MenDelRow", "删除行(&D)", "Ctrl+D", Menu::Edit},
    {"MenCopyPauseRow", "复制并粘贴行(&A)", "F11", Menu::Edit},
    {nullptr, nullptr, nullptr, Menu::Edit},
    {"MenEditCell", "编辑单元格(&E)", "", Menu::Edit},
    {"MenClear", "清除(&Y)", "", Menu::Edit},
    {"MenRefurbish", "刷新(&R)", "F9", Menu::Edit},
    {nullptr, nullptr, nullptr, Menu::Edit},
    {"MenFindText", "查找(&F)", "Ctrl+F", Menu::Edit},
    {"MenReplace", "替换(&E)", "Ctrl+H", Menu::Edit},
    {nullptr, nullptr, nullptr, Menu::Edit},
    {"MenFormat", "设置单元格格式(&F)", "", Menu::Edit},
    {"MenFormatTool", "格式工具栏(&L)", "", Menu::Edit},
    {nullptr, nullptr, nullptr, Menu::Edit},
    {"MenSign", "符号(&S)", "", Menu::Edit},
    {"MenVarList", "变量列表(&V)", "", Menu::Edit},
    {"MenChapter", "章节索引(&C)", "Ctrl+Q", Menu::Edit},
    {nullptr, nullptr, nullptr, Menu::Edit},
    {"MenProperties", "工程属性(&Z)", "", Menu::Edit},

    {"MenDek", "定额库(&D)", "", Menu::Tools},
    {"MenKeyBorard", "模拟小键盘(&K)", "", Menu::Tools},
    {"MenCheckWork", "文档检查(&C)", "", Menu::Tools},
    {"MenFiltrate", "自动筛选(&F)", "Ctrl+F3", Menu::Tools},
    {nullptr, nullptr, nullptr, Menu::Tools},
    {"MenSumTotal", "分类汇总(&O)", "Ctrl+F1", Menu::Tools},
    {"MenVarSum", "变量汇总(&R)", "Ctrl+F2", Menu::Tools},
    {"MenZjf", "直接费剖析(&T)", "", Menu::Tools},
    {nullptr, nullptr, nullptr, Menu::Tools},
    {"MenEarthwork", "土方计算(&E)", "", Menu::Tools},
    {"MenPeg", "打桩计算(&Z)", "", Menu::Tools},
    {"MenTheory", "五金手册(&V)", "", Menu::Tools},
    {"MenTSF", "土石方体积折算(&Z)", "", Menu::Tools},
    {"MenSZCalc", "市政计算工具(&S)", "", Menu::Tools},
    {nullptr, nullptr, nullptr, Menu::Tools},
    {"MenGjGcl", "构件算量(&G)", "", Menu::Tools},
    {"MenDoor", "门窗表(&W)", "", Menu::Tools},
    {"MenHeat", "保温刷油计算(&H)", "", Menu::Tools},
    {"MenSysFun", "工程变量明细(&F)", "", Menu::Tools},
    {"MenCustomFun", "自定义变量(&V)", "", Menu::Tools},
    {"MenDekMake", "定额库维护(&D)", "", Menu::Tools},
    {nullptr, nullptr, nullptr, Menu::Tools},
    {"MenShort", "桌面快捷方式(&S)", "", Menu::Tools},
    {"MenStayOnTop", "程序前端显示(&A)", "", Menu::Tools},

    {"MenAddSub", "添加工程量汇总(&B)", "F1", Menu::Data},
    {nullptr, nullptr, nullptr, Menu::Data},
    // Across drafts: not in the original menu.
    {"MenCompare", "审核对比(&C)…", "", Menu::Data},
    {"MenProjectSum", "工程汇总(&P)…", "", Menu::Data},
    {nullptr, nullptr, nullptr, Menu::Data},
    {"MenOption", "选项(&O)", "", Menu::Data},
    {"PMenShortKey", "自定义快捷键(&S)", "", Menu::Data},

    {"MenViewZoom", "显示比例(&O)", "", Menu::Window},
    {"MenFreezeGrid", "冻结窗口(&F)", "", Menu::Window},
    {nullptr, nullptr, nullptr, Menu::Window},
    {"MenHorizontal", "水平平铺(&W)", "", Menu::Window},
    {"MenVertical", "垂直平铺(&X)", "", Menu::Window},
    {"MenCascade", "窗口层叠(&Y)", "", Menu::Window},
    {"MenArrange", "重排窗口(&Z)", "", Menu::Window},

    {"MenHelp", "帮助(&H)", "", Menu::Help},
    {nullptr, nullptr, nullptr, Menu::Help},
    {"MenWeb", "软件主页(&W)", "", Menu::Help},
    {"MenAdvice", "意见反馈(&A)", "", Menu::Help},
    {"QQContent", "QQ 咨询(&Q)", "", Menu::Help},
    {"MenUpdate", "在线升级(&U)", "", Menu::Help},
    {nullptr, nullptr, nullptr, Menu::Help},
    {"MenAbout", "关于(&A)", "", Menu::Help},

    // The hidden symbol menu S1: its items exist only for their shortcuts.
    {"MenSUJ", "SUJ", "F12", Menu::Symbols},
    {"MenSUN", "SUN", "F2", Menu::Symbols},
    {"MenXkhL", "(", "F3", Menu::Symbols},
    {"MenXkhR", ")", "F4", Menu::Symbols},
    {"MenXkh", "()", "F5", Menu::Symbols},
    {"MenXkhS", "(-)", "F6", Menu::Symbols},
    {"MenZkh", "[]", "F7", Menu::Symbols},
    {"MenZkhS", "[-]", "F8", Menu::Symbols},
    {"MenDKHS", "{}", "F10", Menu::Symbols},
    {"MenPlus", "+", "", Menu::Symbols},
    {"MenSubj", "―", "", Menu::Symbols},
    {"MenMul", "*", "", Menu::Symbols},
    {"MenDiv", "/", "", Menu::Symbols},
    {"MenM", "m", "Ctrl+1", Menu::Symbols},
    {"MenM2", "m2", "Ctrl+2", Menu::Symbols},
    {"MenM3", "m3", "Ctrl+3", Menu::Symbols},
    {"MenKg", "kg", "Ctrl+4", Menu::Symbols},
    {"MenT", "t", "Ctrl+5", Menu::Symbols},
    {"Mencm", "cm", "Ctrl+6", Menu::Symbols},
    {"MenHMmm", "mm", "Ctrl+7", Menu::Symbols},
};

// Tool bar TBarOrd, left to right: button name, the menu item whose handler it runs, its hint and
// its picture. A null name is a separator.
struct Button {
    const char *name;
    const char *command;
    const char *hint;
    const char *glyph; // text drawn as the picture; null = the command's own picture
};

const Button kButtons[] = {
    {"TBBtnNew", "MenNew", "新建(Ctrl+N)", nullptr},
    {"TBBtnOpen", "MenOpen", "打开(Ctrl+O)", nullptr},
    {"TBBtnSave", "MenSave", "保存(Ctrl+S)", nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {"TBBtnPreview", "MenPreview", "打印预览", nullptr},
    {"TBbtnPrint", "MenPrint", "打印(Ctrl+P)", nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {"TBbtnCut", "MenCut", "剪切", nullptr},
    {"TBbtnCopy", "MenCopy", "复制", nullptr},
    {"TBbtnPause", "MenPause", "粘贴", nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {"TbarUndo", "MenUndo", "撤消(Ctrl+Z)", nullptr},
    {"TbarRedo", "MenRedo", "重做(Ctrl+Y)", nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {"TBbtnDek", "MenDek", "定额库", nullptr},
    {"TBbtnPro", "MenProperties", "工程属性", nullptr},
    {"TBbtnGjGcl", "MenGjGcl", "构件算量", nullptr},
    {"TBbarRefurbish", "MenRefurbish", "刷新(F9)", nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {"TbtnAddRow", "MenNewRow", "添加行(Ctrl+J)", nullptr},
    {"TbtnInsRow", "MenInsertRow", "插入行(Ctrl+I)", nullptr},
    {"TbtnDelRow", "MenDelRow", "删除行(Ctrl+D)", nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {"BtnBold", "BtnBold", "加粗", "B"},
    {"BtnItalic", "BtnItalic", "斜体", "I"},
    {"BtnFontColor", "BtnFontColor", "", "A"},
    {"BtnBgColor", "BtnBgColor", "单元格背景颜色", "▇"},
    {nullptr, nullptr, nullptr, nullptr},
    {"TBBtnExit", "MenExit", "退出(Ctrl+X)", nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {"TBtnXkh", "MenXkh", "小括号(F5)", "()"},
    {"TBtnXkhL", "MenXkhL", "左括号(F3)", "("},
    {"TBtnXkhR", "MenXkhR", "右括号(F4)", ")"},
    {"TBtnZkh", "MenZkh", "中括号(F7)", "[]"},
    {"TBtnDKHS", "MenDKHS", "大括号(F10)", "{}"},
    {nullptr, nullptr, nullptr, nullptr},
    {"TBtnPlus", "MenPlus", "加号", "+"},
    {"TBtnSubj", "MenSubj", "减号", "-"},
    {"TBtnMul", "MenMul", "乘号", "×"},
    {"TBtnDiv", "MenDiv", "除号", "÷"},
    {nullptr, nullptr, nullptr, nullptr},
    {"TBtnM", "MenM", "米(CTRL+1)", "m"},
    {"TBtnM2", "MenM2", "平米(CTRL+2)", "m²"},
    {"TBtnM3", "MenM3", "立米(CTRL+3)", "m³"},
    {"TBtnKg", "MenKg", "千克(CTRL+4)", "kg"},
    {"TBtnT", "MenT", "吨(Ctrl+F5)", "t"},
    {"TBtnCm", "Mencm", "厘米(CTRL+6)", "cm"},
    {"TBtnMm", "MenHMmm", "毫米(CTRL+7)", "mm"},
};

// The document commands of UpdateCommandStates, exactly these.
const char *const kDocumentItems[] = {
    "MenClose", "MenSave", "MenSaveAs", "MenExcelOut", "MenPageSet", "MenPreview", "MenPrint", "MenCut",
    "MenCopy", "MenPause", "MenNewRow", "MenInsertRow", "MenDelRow", "MenCopyPauseRow", "MenEditCell",
    "MenClear", "MenRefurbish", "MenFindText", "MenAddSub", "MenFormat", "MenSign", "MenVarList",
    "MenViewZoom", "MenProperties", "MenDek", "MenGjGcl", "MenZjf", "MenKeyBorard", "MenFiltrate",
    "MenCheckWork", "MenSumTotal", "MenVarSum", "MenDoor", "MenHeat", "MenSysFun", "MenHorizontal",
    "MenVertical", "MenCascade", "MenArrange", "MenUndo", "MenRedo", "MenChapter", "MenReplace",
    "MenFreezeGrid", "MenNewMulRow",
    "MenExportPdf", // not in the original list: it prints the active sheet like MenPrint
};
const char *const kDocumentButtons[] = {
    "TBBtnSave", "TBBtnPreview", "TBbtnPrint", "TBbtnCut", "TBbtnCopy", "TBbtnPause", "TBbtnDek", "TBbtnPro",
    "TBbtnGjGcl", "TBbarRefurbish", "TbtnAddRow", "TbtnInsRow", "TbtnDelRow", "TbarUndo", "TbarRedo",
    "BtnBold", "BtnItalic", "BtnFontColor", "BtnBgColor",
    // the sixteen formula-symbol buttons
    "TBtnXkh", "TBtnXkhL", "TBtnXkhR", "TBtnZkh", "TBtnDKHS", "TBtnPlus", "TBtnSubj", "TBtnMul", "TBtnDiv",
    "TBtnM", "TBtnM2", "TBtnM3", "TBtnKg", "TBtnT", "TBtnCm", "TBtnMm",
};

const int kPanelWidths[5] = {200, 260, 180, 300, 200};

} // namespace

const QString &TFrmMain::notAvailableText()
{
    static const QString text = QStringLiteral("此功能在本版本中不可用。");
    return text;
}

TFrmMain::TFrmMain(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_arguments(arguments)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowIcon(AppIcons::programIcon());
    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(palette().brush(QPalette::Dark)); // the application workspace colour
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MdiArea);
    createMenus();
    createToolBar();
    createStatusBar();
    FormCreate();
    m_recovery = new RecoveryController(*this);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this] { showActivePosition(); });
    ToolWindows::installWindowManagerHints();
}

TFrmMain::~TFrmMain()
{
    // The workspace activates the remaining document windows while the widgets go; by then this
    // window is no TFrmMain any more.
    disconnect(MdiArea, nullptr, this, nullptr);
}

// Building the window ----------------------------------------------------------------------------

void TFrmMain::createMenus()
{
    QMenuBar *bar = menuBar();
    auto addMenu = [this, bar](const QString &title) {
        auto *menu = new MnemonicMenu(title, this);
        bar->addMenu(menu);
        return menu;
    };
    MenItemFile = addMenu(QStringLiteral("文件(&F)"));
    MenItemEdit = addMenu(QStringLiteral("编辑(&E)"));
    MenItemTools = addMenu(QStringLiteral("工具(&T)"));
    MenItemData = addMenu(QStringLiteral("数据(&D)"));
    MenItemWin = addMenu(QStringLiteral("窗口(&W)"));
    MenItemHelp = addMenu(QStringLiteral("帮助(&H)"));
    MenItemWin->setObjectName(QStringLiteral("MenItemWin"));
    // The symbol menu is never shown; its items are added to the window so their shortcuts work.
    S1 = new QMenu(QStringLiteral("符号(&S)"), this);
    S1->setObjectName(QStringLiteral("S1"));
    QMenu *menus[] = {MenItemFile, MenItemEdit, MenItemTools, MenItemData, MenItemWin, MenItemHelp, S1};

    for (const Command &c : kCommands) {
        QMenu *menu = menus[int(c.menu)];
        if (!c.name) {
            menu->addSeparator();
            continue;
        }
        if (QLatin1String(c.name) == QLatin1String("MenExit")) {
            m_recentTop = menu->addSeparator();
            m_recentBottom = menu->addSeparator();
            m_recentTop->setVisible(false);
        }
        auto *a = new QAction(QString::fromUtf8(c.caption), this);
        a->setObjectName(QString::fromUtf8(c.name));
        if (*c.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
        menu->addAction(a);
        if (c.menu == Menu::Symbols)
            addAction(a);
        m_actions.insert(a->objectName(), a);
        m_menuOrder << a->objectName();
        const QString name = a->objectName();
        connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
    }
    action(QStringLiteral("MenStayOnTop"))->setCheckable(true);
    connect(MenItemWin, &QMenu::aboutToShow, this, &TFrmMain::rebuildWindowMenu);

    bind(QStringLiteral("MenNew"), [this] { MenNewClick(); });
    bind(QStringLiteral("MenOpen"), [this] { OpenDocument(); });
    bind(QStringLiteral("MenSave"), [this] { SaveDocument(); });
    bind(QStringLiteral("MenSaveAs"), [this] { SaveDocumentAs(); });
    bind(QStringLiteral("MenClose"), [this] { MenCloseClick(); });
    bind(QStringLiteral("MenExit"), [this] { MenExitClick(); });
    bind(QStringLiteral("MenUndo"), [this] { MenUndoClick(); });
    bind(QStringLiteral("MenRedo"), [this] { MenRedoClick(); });
    bind(QStringLiteral("MenCut"), [this] { MenCutClick(); });
    bind(QStringLiteral("MenCopy"), [this] { MenCopyClick(); });
    bind(QStringLiteral("MenPause"), [this] { MenPauseClick(); });
    bind(QStringLiteral("MenEditCell"), [this] { MenEditCellClick(); });
    bind(QStringLiteral("MenRefurbish"), [this] { MenRefurbishClick(); });
    bind(QStringLiteral("MenEarthwork"), [this] { MenEarthworkClick(); });
    bind(QStringLiteral("MenPeg"), [this] { MenPegClick(); });
    bind(QStringLiteral("MenTheory"), [this] { MenTheoryClick(); });
    bind(QStringLiteral("MenTSF"), [this] { MenTSFClick(); });
    bind(QStringLiteral("MenSZCalc"), [this] { MenSZCalcClick(); });
    bind(QStringLiteral("MenGjGcl"), [this] { TFrmGjGcl::showCalculator(this, sheetLink()); });
    bind(QStringLiteral("MenDoor"), [this] { TFrmDoor::showCalculator(this, sheetLink()); });
    bind(QStringLiteral("MenHeat"), [this] { TFrmHeat::showCalculator(this, sheetLink()); });
    bind(QStringLiteral("MenCustomFun"), [this] { TFrmCustomFun::execute(this); });
    bind(QStringLiteral("MenSysFun"), [this] { TFrmSysFun::showFor(this, documentLink()); });
    bind(QStringLiteral("MenUpdate"), [this] { TFrmUpdate::execute(this); });
    bind(QStringLiteral("MenDekMake"), [this] {
        TFrmDekMake::execute(this, [this](const QString &path) {
            // The saved library becomes the default and loads at once into the open windows' panels.
            IniFile(configFilePath()).writeString(systemSectionWrite(), QStringLiteral("DEK"), path);
            Settings::running().dek = path;
            for (TFrmChild *child : documentWindows())
                child->Quota->reloadLibrary(path);
        });
    });
    bind(QStringLiteral("MenShort"), [this] { MenShortClick(); });
    bind(QStringLiteral("MenStayOnTop"), [this] { MenStayOnTopClick(); });
    bind(QStringLiteral("MenHorizontal"), [this] { MenHorizontalClick(); });
    bind(QStringLiteral("MenVertical"), [this] { MenVerticalClick(); });
    bind(QStringLiteral("MenCascade"), [this] { MenCascadeClick(); });
    bind(QStringLiteral("MenArrange"), [this] { MenArrangeClick(); });
    bind(QStringLiteral("MenPageSet"), [this] { PrintController::pageSetup(this); });
    bind(QStringLiteral("MenExcelOut"), [this] { ExcelExportCommand::run(activeChild()); });
    bind(QStringLiteral("MenPreview"), [this] {
        if (TFrmChild *c = activeChild())
            PrintController::preview(c);
    });
    bind(QStringLiteral("MenPrint"), [this] {
        if (TFrmChild *c = activeChild())
            PrintController::print(c);
    });
    bind(QStringLiteral("MenExportPdf"), [this] {
        if (TFrmChild *c = activeChild())
            PrintController::exportPdf(c);
    });
    bind(QStringLiteral("MenZjf"), [this] { TFrmTotal::showFor(this, documentLink()); });
    bind(QStringLiteral("MenCompare"), [this] { TFrmCompare::showFor(this, draftsLink()); });
    bind(QStringLiteral("MenProjectSum"), [this] { TFrmProjectSum::showFor(this, draftsLink()); });
    bind(QStringLiteral("MenSumTotal"), [this] { TFrmTotalSort::showFor(this, documentLink()); });
    bind(QStringLiteral("MenVarSum"), [this] { TFrmTotalVar::showFor(this, documentLink()); });
    bind(QStringLiteral("MenChapter"), [this] { TFrmChapter::showFor(this, documentLink()); });
    bind(QStringLiteral("MenFiltrate"), [this] { TFrmFiltrate::showFor(this, documentLink()); });
    bind(QStringLiteral("MenSign"), [this] { TFrmSign::showFor(this, sheetLink()); });
    bind(QStringLiteral("MenKeyBorard"), [this] { TFrmGKeyboard::showFor(this, sheetLink()); });
    bind(QStringLiteral("MenVarList"), [this] { TFrmVarSum::showFor(this, sheetLink()); });
    bind(QStringLiteral("MenCheckWork"), [this] { TFrmWorkCheck::showFor(this, sheetLink()); });
    bind(QStringLiteral("MenOption"), [this] { MenOptionClick(); });
    bind(QStringLiteral("PMenShortKey"), [this] { TFrmShortkey::execute(this); });
    bind(QStringLiteral("MenProperties"), [this] { MenPropertiesClick(); });
    bind(QStringLiteral("MenDek"), [this] { MenDekClick(); });
    bind(QStringLiteral("MenHelp"), [this] { TFrmHelp::showHelp(this); });
    bind(QStringLiteral("MenAdvice"), [this] { TFrmAdvice::execute(this); });
    bind(QStringLiteral("MenAbout"), [this] { TAboutBox::execute(this); });
    bind(QStringLiteral("MenWeb"), [this] { MenWebClick(); });
    bind(QStringLiteral("QQContent"), [this] { QQContentClick(); });
    // Cell format, zoom, freeze, find and replace on the active document window.
    auto childGrid = [this] { return activeChild() ? activeChild()->EGrid : nullptr; };
    auto childDocument = [this] { return activeChild() ? &activeChild()->document() : nullptr; };
    bind(QStringLiteral("MenFormat"), [=, this] { TFrmFormat::execute(childDocument(), childGrid(), this); });
    bind(QStringLiteral("MenFormatTool"), [this] { TFrmFormatTool::showFor(this, sheetLink()); });
    bind(QStringLiteral("MenViewZoom"), [=, this] { TFrmViewZoom::execute(childGrid(), this); });
    bind(QStringLiteral("MenFreezeGrid"), [=, this] {
        SelectionFormat::toggleFreeze(action(QStringLiteral("MenFreezeGrid")), childGrid());
    });
    bind(QStringLiteral("BtnBold"), [=] { if (childGrid()) SelectionFormat::toggleBold(*childDocument(), childGrid()); });
    bind(QStringLiteral("BtnItalic"), [=] { if (childGrid()) SelectionFormat::toggleItalic(*childDocument(), childGrid()); });
    bind(QStringLiteral("BtnFontColor"), [=, this] { SelectionFormat::chooseFontColor(this, childDocument(), childGrid()); });
    bind(QStringLiteral("BtnBgColor"), [=, this] { SelectionFormat::chooseBackground(this, childDocument(), childGrid()); });
    bind(QStringLiteral("MenFindText"), [this] { TFrmFind::showFor(this, sheetLink(), TFrmFind::FindTag); });
    bind(QStringLiteral("MenReplace"), [this] { TFrmFind::showFor(this, sheetLink(), TFrmFind::ReplaceTag); });
    for (const auto &[name, handler] : SheetCommands::mainCommands(*this))
        bind(name, handler);
}

void TFrmMain::createToolBar()
{
    TBarOrd = new QToolBar(QStringLiteral("TBarOrd"), this);
    TBarOrd->setObjectName(QStringLiteral("TBarOrd"));
    TBarOrd->setIconSize(QSize(18, 18));
    TBarOrd->setMovable(false);
    addToolBar(Qt::TopToolBarArea, TBarOrd);
    for (const Button &b : kButtons) {
        if (!b.name) {
            TBarOrd->addSeparator();
            continue;
        }
        const QString name = QString::fromUtf8(b.name);
        const QString command = QString::fromUtf8(b.command);
        const QString hint = QString::fromUtf8(b.hint);
        QIcon icon;
        if (b.glyph) {
            const QString glyph = QString::fromUtf8(b.glyph);
            icon = name == QLatin1String("BtnBold") ? AppIcons::textIcon(glyph, true)
                 : name == QLatin1String("BtnItalic") ? AppIcons::textIcon(glyph, false, true)
                 : name == QLatin1String("BtnFontColor") ? AppIcons::textIcon(glyph, true, false, Qt::red)
                 : name == QLatin1String("BtnBgColor") ? AppIcons::textIcon(glyph, false, false, QColor(230, 190, 0))
                                                       : AppIcons::textIcon(glyph);
        } else {
            icon = AppIcons::commandIcon(command);
        }
        // BtnFontColor carries the caption "字体颜色" and no hint.
        const QString caption = name == QLatin1String("BtnFontColor") ? QStringLiteral("字体颜色") : hint;
        auto *a = new QAction(icon, caption, this);
        a->setObjectName(name);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        TBarOrd->addAction(a);
        if (QWidget *w = TBarOrd->widgetForAction(a)) {
            w->setFixedSize(25, 25);
            w->setObjectName(name);
            if (hint.isEmpty())
                w->installEventFilter(this); // swallows the tool tip the caption would give
        }
        m_buttons.insert(name, a);
        m_buttonOrder << name;
        connect(a, &QAction::triggered, this, [this, command] { runCommand(command); });
    }
}

void TFrmMain::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(2, 0, 2, 0);
        if (i < 4)
            label->setFixedWidth(kPanelWidths[i]);
        else
            label->setMinimumWidth(kPanelWidths[i]);
        if (i == 4) {
            label->setLayoutDirection(Qt::RightToLeft); // right-to-left reading
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        bar->addWidget(label, i == 4 ? 1 : 0);
        m_panels[i] = label;
    }
    ProgressBars = new QProgressBar(bar);
    ProgressBars->setObjectName(QStringLiteral("ProgressBars"));
    ProgressBars->setFixedSize(199, 18);
    ProgressBars->setRange(0, 100);
    ProgressBars->setTextVisible(false);
    ProgressBars->hide();
    bar->installEventFilter(this);
    placeProgressBar();
}

void TFrmMain::placeProgressBar()
{
    // Over the left end of the status bar, kept at its bottom.
    QStatusBar *bar = statusBar();
    ProgressBars->move(0, std::max(0, bar->height() - ProgressBars->height() - 1));
    ProgressBars->raise();
}

void TFrmMain::bind(const QString &name, const std::function<void()> &handler)
{
    m_handlers.insert(name, handler);
}

void TFrmMain::runCommand(const QString &name)
{
    const auto it = m_handlers.constFind(name);
    if (it != m_handlers.constEnd())
        (*it)();
    else
        NotAvailable();
}

QAction *TFrmMain::action(const QString &name) const
{
    if (QAction *a = m_actions.value(name))
        return a;
    return m_buttons.value(name);
}

QStringList TFrmMain::menuItemNames() const
{
    return m_menuOrder;
}

QStringList TFrmMain::toolButtonNames() const
{
    return m_buttonOrder;
}

QLabel *TFrmMain::statusPanel(int panel) const
{
    return panel >= 0 && panel < 5 ? m_panels[panel] : nullptr;
}

// Form handlers -----------------------------------------------------------------------------------

void TFrmMain::FormCreate()
{
    setWindowTitle(mainCaption());
    LoadRecentFiles();
    LoadSettings(Settings::running(), configFilePath());
    setStatusText(4, QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy年MM月dd日")));
    setStatusText(0, QStringLiteral("就绪"));
    LoadShortcuts();
}

void TFrmMain::FormShow()
{
    DocumentLifecycle::openFromCommandLine(*this, m_arguments);
    if (CheckFileAssociation(QCoreApplication::applicationFilePath()))
        NotifyAssociationsChanged();
    UpdateCommandStates();
}

void TFrmMain::FormActivate()
{
    UpdateCommandStates();
}

bool TFrmMain::FormCloseQuery()
{
    // Every document window is asked first (each asks about its own unsaved changes).
    for (TFrmChild *child : documentWindows())
        if (!child->FormCloseQuery())
            return false;
    if (!documentWindows().isEmpty())
        return true;
    return MessageBoxes::question(this, QStringLiteral("你真的要退出\"Calvex工程量计算稿\"吗?"));
}

void TFrmMain::FormClose()
{
    SaveRecentFiles();
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closing = true;
    FormClose();
    // The document windows have answered already; close them without asking again.
    for (QMdiSubWindow *w : MdiArea->subWindowList())
        if (auto *child = qobject_cast<TFrmChild *>(w->widget()))
            child->setCloseQueryAnswered(true);
    MdiArea->closeAllSubWindows();
    event->accept();
}

bool TFrmMain::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StatusTip: {
        // Hints show in panel 0 while the mouse is over a control; the state word comes back after.
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        if (!tip.isEmpty()) {
            if (!m_showingHint)
                m_stateWord = m_panels[0]->text();
            m_showingHint = true;
            m_panels[0]->setText(tip);
        } else if (m_showingHint) {
            m_showingHint = false;
            m_panels[0]->setText(m_stateWord);
        }
        return true;
    }
    case QEvent::WindowActivate:
        if (!m_closing)
            FormActivate();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == statusBar() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeProgressBar();
    if (event->type() == QEvent::ToolTip && watched->objectName() == QLatin1String("BtnFontColor"))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// Operations ---------------------------------------------------------------------------------------

void TFrmMain::UpdateCommandStates(bool closing)
{
    const int count = int(documentWindows().size());
    const bool open = closing ? count >= 2 : count >= 1;
    for (const char *name : kDocumentItems)
        if (QAction *a = m_actions.value(QString::fromLatin1(name)))
            a->setEnabled(open);
    for (const char *name : kDocumentButtons)
        if (QAction *a = m_buttons.value(QString::fromLatin1(name)))
            a->setEnabled(open);
    TrimWorkingSet();
}

void TFrmMain::PlayProgress(int milliseconds)
{
    // Deliberately busy: no events are processed while the bar runs.
    ProgressBars->setValue(0);
    placeProgressBar();
    ProgressBars->show();
    ProgressBars->repaint();
    QElapsedTimer timer;
    timer.start();
    const qint64 total = std::max(1, milliseconds);
    for (qint64 elapsed = timer.elapsed(); elapsed < total; elapsed = timer.elapsed()) {
        const int position = int(elapsed * 100 / total);
        if (position != ProgressBars->value()) {
            ProgressBars->setValue(position);
            ProgressBars->repaint();
        }
    }
    ProgressBars->hide();
}

void TFrmMain::TrimWorkingSet()
{
#if defined(__GLIBC__)
    malloc_trim(0); // hands freed heap pages back to the system; other C libraries have no such call
#elif defined(Q_OS_WIN)
    SetProcessWorkingSetSize(GetCurrentProcess(), SIZE_T(-1), SIZE_T(-1)); // pages out what is not in use
#endif
    QCoreApplication::processEvents();
}

void TFrmMain::setStatusText(int panel, const QString &text)
{
    if (panel < 0 || panel >= 5)
        return;
    if (panel == 0 && m_showingHint) {
        m_stateWord = text;
        return;
    }
    m_panels[panel]->setText(text);
}

void TFrmMain::showActivePosition()
{
    if (TFrmChild *c = activeChild()) {
        c->showPosition();
    } else if (documentWindows().isEmpty()) {
        setStatusText(1, QString());
        setStatusText(3, QString());
    }
}

QString TFrmMain::statusText(int panel) const
{
    if (panel < 0 || panel >= 5)
        return QString();
    if (panel == 0 && m_showingHint)
        return m_stateWord;
    return m_panels[panel]->text();
}

void TFrmMain::progressBegin(int maximum)
{
    ProgressBars->setRange(0, std::max(1, maximum));
    ProgressBars->setValue(0);
    placeProgressBar();
    ProgressBars->show();
    ProgressBars->repaint();
}

void TFrmMain::progressStep(int position)
{
    ProgressBars->setValue(position);
    ProgressBars->repaint();
}

void TFrmMain::progressEnd()
{
    ProgressBars->hide();
    ProgressBars->setRange(0, 100);
}

void TFrmMain::message(const QString &text)
{
    MessageBoxes::information(this, text);
}

bool TFrmMain::question(const QString &text)
{
    return MessageBoxes::question(this, text);
}

void TFrmMain::repaintNow()
{
    statusBar()->repaint();
}

void TFrmMain::setCurrentCell(int col, int row)
{
    if (TFrmChild *c = activeChild())
        c->EGrid->setCurrentCell(col, row);
}

ActiveSheetLink TFrmMain::sheetLink()
{
    ActiveSheetLink link;
    link.activeSheet = [this]() -> ActiveSheet {
        TFrmChild *c = activeChild();
        return c ? ActiveSheet{&c->document(), c->EGrid} : ActiveSheet{};
    };
    return link;
}

ActiveDocumentLink TFrmMain::documentLink()
{
    ActiveDocumentLink link;
    link.activeDocument = [this]() -> SheetDocument * {
        TFrmChild *c = activeChild();
        return c ? &c->document() : nullptr;
    };
    link.showCell = [this](int col, int row) { setCurrentCell(col, row); };
    link.host = this;
    return link;
}

DraftWindowsLink TFrmMain::draftsLink()
{
    DraftWindowsLink link;
    link.openDrafts = [this] {
        QVector<DraftWindowsLink::OpenDraft> drafts;
        for (TFrmChild *c : documentWindows()) {
            c->EGrid->commitEditor(); // what is typed in an open editor counts
            drafts.append({c->caption(), &c->document(), c->isDamaged()});
        }
        return drafts;
    };
    link.activeCaption = [this] { return activeChild() ? activeChild()->caption() : QString(); };
    link.showRow = [this](const QString &caption, int row) {
        TFrmChild *c = DocumentLifecycle::findOpen(*this, caption);
        if (!c && QFileInfo(caption).isFile())
            c = DocumentLifecycle::openPath(*this, caption, 0);
        if (!c)
            return false;
        for (QMdiSubWindow *w : MdiArea->subWindowList())
            if (w->widget() == c)
                MdiArea->setActiveSubWindow(w);
        c->EGrid->setCurrentCell(Col::Formula, row);
        c->EGrid->ensureVisible(Col::Formula, row);
        activateWindow();
        raise();
        return true;
    };
    link.host = this;
    return link;
}

TFrmChild *TFrmMain::activeChild() const
{
    QMdiSubWindow *w = MdiArea->currentSubWindow();
    if (!w)
        w = MdiArea->activeSubWindow();
    auto *child = w ? qobject_cast<TFrmChild *>(w->widget()) : nullptr;
    return child && !child->isClosing() ? child : nullptr;
}

QList<TFrmChild *> TFrmMain::documentWindows() const
{
    QList<TFrmChild *> list;
    for (QMdiSubWindow *w : MdiArea->subWindowList())
        if (auto *child = qobject_cast<TFrmChild *>(w->widget()); child && !child->isClosing())
            list << child;
    return list;
}

QMdiSubWindow *TFrmMain::addDocumentWindow(TFrmChild *child)
{
    QMdiSubWindow *sub = MdiArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(AppIcons::documentIcon());
    child->showMaximized();
    sub->showMaximized();
    MdiArea->setActiveSubWindow(sub);
    return sub;
}

TFrmChild *TFrmMain::NewDocument()
{
    ++untitledCount;
    auto *child = new TFrmChild(this);
    child->document().applyNewSheetTemplate();
    child->SetRichFormulaCells();
    child->EGrid->setCurrentCell(1, 1);
    child->setCaption(QStringLiteral("未命名文件") + QString::number(untitledCount));
    addDocumentWindow(child);
    child->EGridCurrentChanged(child->EGrid->currentCol(), child->EGrid->currentRow());
    UpdateCommandStates();
    return child;
}

void TFrmMain::LoadShortcuts()
{
    TFrmShortkey::applyShortcuts(this, calvex::LoadShortcuts(configFilePath()));
}

void TFrmMain::LoadRecentFiles()
{
    const QList<RecentFile> files = calvex::LoadRecentFiles(configFilePath());
    QStringList paths;
    for (const RecentFile &f : files)
        paths << f.path;
    setRecentFiles(paths);
    // Until the list next changes, an entry is numbered by its key in the file.
    for (int i = 0; i < files.size() && i < m_recentActions.size(); ++i)
        m_recentActions[i]->setText(recentFileCaption(files[i].key, files[i].path));
}

void TFrmMain::SaveRecentFiles()
{
    if (!m_recentFiles.isEmpty())
        calvex::SaveRecentFiles(m_recentFiles, configFilePath());
}

void TFrmMain::setRecentFiles(const QStringList &paths)
{
    m_recentFiles = paths.mid(0, RecentFileLimit);
    for (QAction *a : m_recentActions) {
        MenItemFile->removeAction(a);
        a->deleteLater();
    }
    m_recentActions.clear();
    for (int i = 0; i < m_recentFiles.size(); ++i) {
        auto *a = new QAction(recentFileCaption(i, m_recentFiles[i]), this);
        MenItemFile->insertAction(m_recentBottom, a);
        connect(a, &QAction::triggered, this, [this, a] { DocumentLifecycle::RecentFileClick(*this, a->text()); });
        m_recentActions << a;
    }
    m_recentTop->setVisible(!m_recentActions.isEmpty());
}

void TFrmMain::rebuildWindowMenu()
{
    for (QAction *a : m_windowListActions) {
        MenItemWin->removeAction(a);
        a->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = MdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    m_windowListActions << MenItemWin->addSeparator();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *w = windows[i];
        auto *a = MenItemWin->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w->widget()->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == MdiArea->currentSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { MdiArea->setActiveSubWindow(w); });
        m_windowListActions << a;
    }
}

// Command handlers ---------------------------------------------------------------------------------

void TFrmMain::NotAvailable()
{
    MessageBoxes::information(this, notAvailableText());
}

void TFrmMain::MenNewClick()
{
    NewDocument();
}

void TFrmMain::OpenDocument()
{
    DocumentLifecycle::OpenDocument(*this);
}

bool TFrmMain::SaveDocument()
{
    return DocumentLifecycle::SaveDocument(*this);
}

bool TFrmMain::SaveDocumentAs()
{
    return DocumentLifecycle::SaveDocumentAs(*this);
}

void TFrmMain::MenCloseClick()
{
    MdiArea->closeActiveSubWindow();
}

void TFrmMain::MenExitClick()
{
    close();
}

void TFrmMain::MenUndoClick()
{
    if (TFrmChild *c = activeChild())
        c->EGrid->undo();
}

void TFrmMain::MenRedoClick()
{
    if (TFrmChild *c = activeChild())
        c->EGrid->redo();
}

void TFrmMain::MenCutClick()
{
    if (TFrmChild *c = activeChild())
        SheetCommands::PmenCutClick(*c);
}

void TFrmMain::MenCopyClick()
{
    if (TFrmChild *c = activeChild())
        SheetCommands::PmenCopyClick(*c);
}

void TFrmMain::MenPauseClick()
{
    if (TFrmChild *c = activeChild())
        SheetCommands::PmenPauseClick(*c);
}

void TFrmMain::MenEditCellClick()
{
    if (TFrmChild *c = activeChild()) {
        c->EGrid->setFocus();
        c->EGrid->openEditor();
    }
}

void TFrmMain::MenRefurbishClick()
{
    if (TFrmChild *c = activeChild())
        c->calculator().FullRecalc();
}

void TFrmMain::MenEarthworkClick()
{
    TFrmEarthwork::showCalculator(this, sheetLink());
}

void TFrmMain::MenPegClick()
{
    TFrmPeg::showCalculator(this, sheetLink());
}

void TFrmMain::MenTheoryClick()
{
    TFrmScale::showCalculator(this, sheetLink());
}

void TFrmMain::MenTSFClick()
{
    TFrmTSf::showCalculator(this, sheetLink());
}

void TFrmMain::MenSZCalcClick()
{
    TFrmSZCalc::showCalculator(this, sheetLink());
}

void TFrmMain::MenShortClick()
{
    const QString name = mainCaption();
    if (CreateDesktopShortcut(QCoreApplication::applicationFilePath(), name).isEmpty()) {
        MessageBoxes::information(this, QStringLiteral("桌面快捷方式创建失败。"));
        return;
    }
    MessageBoxes::information(this, QStringLiteral("新快捷方式“") + name + QStringLiteral("”已创建至桌面。"));
}

void TFrmMain::MenStayOnTopClick()
{
    const QRect geometry = this->geometry();
    const Qt::WindowStates state = windowState();
    const bool onTop = m_stayOnTopTag != 1;
    m_stayOnTopTag = onTop ? 1 : 0;
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    action(QStringLiteral("MenStayOnTop"))->setChecked(onTop);
    setWindowState(state);
    if (!(state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setGeometry(geometry);
    show();
}

void TFrmMain::tile(bool horizontal)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : MdiArea->subWindowList())
        if (!w->isMinimized() && w->isVisible())
            windows << w;
    if (windows.isEmpty())
        return;
    const QRect area = MdiArea->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = windows[i];
        w->showNormal();
        if (horizontal) // one above the other, each the full width
            w->setGeometry(0, area.height() * i / n, area.width(), area.height() * (i + 1) / n - area.height() * i / n);
        else // side by side, each the full height
            w->setGeometry(area.width() * i / n, 0, area.width() * (i + 1) / n - area.width() * i / n, area.height());
    }
}

void TFrmMain::MenHorizontalClick()
{
    tile(true);
}

void TFrmMain::MenVerticalClick()
{
    tile(false);
}

void TFrmMain::MenCascadeClick()
{
    MdiArea->cascadeSubWindows();
}

void TFrmMain::MenArrangeClick()
{
    // Minimised windows line up along the bottom edge, left to right.
    int x = 0;
    const int bottom = MdiArea->viewport()->height();
    for (QMdiSubWindow *w : MdiArea->subWindowList()) {
        if (!w->isMinimized())
            continue;
        const QSize s = w->size();
        w->move(x, bottom - s.height());
        x += s.width();
    }
}

void TFrmMain::MenWebClick()
{
    HelpLinks::openHomePage();
}

void TFrmMain::QQContentClick()
{
    HelpLinks::openChat();
}

void TFrmMain::MenOptionClick()
{
    TFrmsysset::ApplyToActiveSheet apply;
    if (activeChild()) {
        apply = [this](const TFrmsysset::SheetLook &look) {
            if (TFrmChild *c = activeChild()) {
                TFrmsysset::applyToGrid(*c->EGrid, look);
                TFrmsysset::applyToGrid(*c->PGrid, look);
            }
        };
    }
    const QString libraryBefore = Settings::running().dek;
    if (!TFrmsysset::execute(this, apply))
        return;
    // A new default quota library is what every open window's panel shows from now on.
    if (const QString library = Settings::running().dek; library != libraryBefore)
        for (TFrmChild *c : documentWindows())
            c->Quota->reloadLibrary(library);
}

void TFrmMain::MenPropertiesClick()
{
    if (TFrmChild *c = activeChild())
        TFrmPro::execute(this, c->document(), c->calculator());
}

void TFrmMain::MenDekClick()
{
    QuotaLibraryPanel::MenDekClick(activeChild(), {action(QStringLiteral("MenDek")), action(QStringLiteral("TBbtnDek"))});
}

} // namespace calvex
