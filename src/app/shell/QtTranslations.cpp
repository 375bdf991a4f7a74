#include "app/shell/QtTranslations.h"

#include "app/shell/QtDialogTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace calvex {

namespace {

struct OwnText {
    const char *context;
    const char *source;
    const char *chinese;
};

// Texts of Qt's dialogs that its Chinese catalogue lacks or words oddly ("标准 (Normal)").
const OwnText kOwnTexts[] = {
    {"QFontDatabase", "Normal", "常规"},
    {"QFontDatabase", "Regular", "常规"},
    {"QFontDatabase", "Bold", "粗体"},
    {"QFontDatabase", "Italic", "斜体"},
    {"QFontDatabase", "Oblique", "倾斜"},
    {"QFontDatabase", "Bold Italic", "粗斜体"},
    {"QFontDatabase", "Light", "细体"},
    {"QFontDatabase", "Medium", "中等"},
    {"QFontDatabase", "Demi Bold", "半粗体"},
    {"QFontDatabase", "Black", "特粗体"},
    {"QAbstractFileIconProvider", "Folder", "文件夹"},
    {"QAbstractFileIconProvider", "File", "文件"},
    {"QAbstractFileIconProvider", "Drive", "驱动器"},
};

// Asked before Qt's catalogue (the last translator installed is asked first); silent for the rest.
class OwnQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (!context || !source)
            return QString();
        for (const OwnText &t : kOwnTexts)
            if (qstrcmp(context, t.context) == 0 && qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.chinese);
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool installQtTranslations()
{
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    const QString name = QStringLiteral("qtbase_zh_CN");
    const bool loaded = t->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || t->load(name, QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
    if (loaded)
        QCoreApplication::installTranslator(t);
    else
        delete t;
    // Ours come after the catalogue so that they are asked first; they stand without it too.
    static OwnQtTexts *own = nullptr;
    if (!own) {
        own = new OwnQtTexts(QCoreApplication::instance());
        QCoreApplication::installTranslator(own);
        installDialogTexts();
    }
    if (loaded)
        translator = t;
    return loaded;
}

} // namespace calvex
