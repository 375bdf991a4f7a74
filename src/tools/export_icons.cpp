// calvex-export-icons FOLDER: writes the program icon and the document icon, as the program draws
// them, into FOLDER in the freedesktop icon-theme layout (hicolor/<n>x<n>/apps/... and .../mimetypes/...)
// for installation.
// calvex-export-icons --ico FOLDER: writes them as Windows icon files, calvex.ico and
// calvex-document.ico (each size a PNG image inside the icon file), for the executables' resources
// and the installer.
// Runs at build time without a display (offscreen platform).
#include "app/shell/AppIcons.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QtEndian>

namespace {

const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

void put16(QByteArray &b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

void put32(QByteArray &b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

// An icon file: the 6-byte header, a 16-byte directory entry per image, then the PNG images.
QByteArray icoFile(const QIcon &icon)
{
    QList<QByteArray> images;
    for (int size : kSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!icon.pixmap(size, size).save(&buffer, "PNG"))
            return {};
        images << png;
    }
    QByteArray out;
    put16(out, 0);                   // reserved
    put16(out, 1);                   // type: icon
    put16(out, quint16(images.size()));
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = kSizes[i];
        out.append(char(size >= 256 ? 0 : size)); // 0 stands for 256
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0));         // no palette
        out.append(char(0));         // reserved
        put16(out, 1);               // colour planes
        put16(out, 32);              // bits per pixel
        put32(out, quint32(images[i].size()));
        put32(out, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &png : images)
        out += png;
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return !bytes.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--ico")) {
        const QString dir = args[2] + QLatin1Char('/');
        QDir().mkpath(dir);
        if (!writeFile(dir + QStringLiteral("calvex.ico"), icoFile(calvex::AppIcons::programIcon()))
            || !writeFile(dir + QStringLiteral("calvex-document.ico"), icoFile(calvex::AppIcons::documentIcon()))) {
            QTextStream(stderr) << "cannot write icons into " << dir << '\n';
            return 1;
        }
        return 0;
    }
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: calvex-export-icons FOLDER | --ico FOLDER\n";
        return 2;
    }
    const QString root = args[1] + QStringLiteral("/hicolor/");
    for (int size : kSizes) {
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
