// calvex: the desktop program.
#include "grid/FontSubstitutes.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    calvex::installFontSubstitutes();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Calvex工程量计算稿"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
