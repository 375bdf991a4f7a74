// calvex: the desktop program. Start-up order: the application and its title; Qt's own texts in
// Chinese; an installed program's first configuration (the demo quota library); the dialog 文档恢复
// when a run that did not end normally left recovery snapshots; the splash picture
// for about half a second unless the first argument names an existing file; the main window
// (FormCreate), shown maximised (FormShow), then the chosen snapshots in windows; then the event loop.
#include "app/shell/AppIcons.h"
#include "app/shell/AppInfo.h"
#include "app/shell/QtTranslations.h"
#include "app/shell/RecoveryController.h"
#include "app/shell/TFrmRecover.h"
#include "app/shell/TFrmMain.h"
#include "app/shell/TFrmSplash.h"
#include "engine/config/ProgramFolder.h"
#include "grid/FontSubstitutes.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // No application display name: the platform would append it to every window's caption, and the
    // captions are the program's own ("提示", "显示比例", "Calvex工程量计算稿V2.69 - [file]").
    QApplication::setApplicationName(QStringLiteral("Calvex"));
    QApplication::setDesktopFileName(QStringLiteral("example.calvex.Calvex"));
    QApplication::setWindowIcon(calvex::AppIcons::programIcon());
    calvex::installFontSubstitutes();
    calvex::installQtTranslations();
    calvex::writeFirstStartConfig(calvex::configFilePath(),
                                  calvex::installedDataFolder(calvex::executableFolder()));

    // Snapshots left by a run that did not end normally are offered before anything else.
    auto left = std::make_unique<calvex::LeftSnapshots>();
    const QList<calvex::LeftSnapshot> recovered = calvex::TFrmRecover::askAtStart(*left);

    const QStringList arguments = QApplication::arguments().mid(1);
    const QString first = arguments.value(0);
    calvex::TFrmSplash *splash = nullptr;
    if (first.isEmpty() || !QFileInfo(first).isFile()) {
        splash = new calvex::TFrmSplash;
        splash->show();
        while (splash->waiting())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    calvex::TFrmMain main(arguments);
    delete splash;
    // Without a window manager a maximised window keeps its size: give it the screen's first.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    main.recovery().restore(recovered);
    left.reset(); // what was neither restored nor discarded is offered again next time
    return app.exec();
}
