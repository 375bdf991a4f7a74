#pragma once
// AppIcons: the program's pictures, drawn in code so that no image files need shipping: the program
// icon, the document icon (the file type's icon), the splash picture and the tool-bar glyphs.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace calvex {

class AppIcons {
public:
    static QIcon programIcon();
    static QIcon documentIcon();
    static QPixmap splashPicture(const QSize &size);
    // A tool-bar icon showing a short text (symbols, units, B, I).
    static QIcon textIcon(const QString &text, bool bold = false, bool italic = false, const QColor &color = Qt::black);
    // A tool-bar icon for a command name (MenNew, MenSave ...), from the style where one fits.
    static QIcon commandIcon(const QString &command);
    // Writes the icon as a PNG (for desktop entries); false when it cannot be written.
    static bool writePng(const QIcon &icon, const QString &path, int size = 64);
};

} // namespace calvex
