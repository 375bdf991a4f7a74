// calvex-export-icons FOLDER: writes the program icon and the document icon, as the program draws
// them, into FOLDER in the freedesktop icon-theme layout (hicolor/<n>x<n>/apps/... and .../mimetypes/...)
// for installation. Runs at build time without a display (offscreen platform).
#include "app/shell/AppIcons.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: calvex-export-icons FOLDER\n";
        return 2;
    }
    const QString root = args[1] + QStringLiteral("/hicolor/");
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir = root + QStringLiteral("%1x%1/").arg(size);
        if (!calvex::AppIcons::writePng(calvex::AppIcons::programIcon(), dir + QStringLiteral("apps/calvex.png"), size)
            || !calvex::AppIcons::writePng(calvex::AppIcons::documentIcon(),
                                           dir + QStringLiteral("mimetypes/application-x-calvex-fac.png"), size)) {
            QTextStream(stderr) << "cannot write icons into " << dir << '\n';
            return 1;
        }
    }
    return 0;
}
