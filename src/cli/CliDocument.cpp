#include "cli/CliDocument.h"

#include "engine/sheet/DocumentFiles.h"
#include "engine/sheet/ProjectHeader.h"

#include <QFileInfo>

namespace calvex::cli {

CliDocument::CliDocument(Io &io, bool answer)
    : io(io), host(io, answer), doc(&host, &settings), calc(doc)
{
}

bool CliDocument::loadConfig(const QString &path)
{
    if (path.isEmpty())
        return true;
    if (!QFileInfo(path).isFile()) {
        io.err << "configuration file not found: " << path << '\n';
        return false;
    }
    LoadSettings(settings, path);
    return true;
}

void CliDocument::newSheet()
{
    doc.applyNewSheetTemplate();
    doc.quantityFormat = QStringLiteral("0.######");
    doc.modified = 0;
}

TZcLoadResult::Status CliDocument::open(const QString &path)
{
    Sheet &sheet = doc.sheet();
    const TZcLoadResult result = TZcGridFile(sheet).LoadFromFile(path, 0, false);
    if (!result.ok() && !result.message.isEmpty())
        printMessage(io, result.message);
    if (result.status == TZcLoadResult::Failed)
        return result.status;
    DocumentFiles::SetRichFormulaCells(sheet);
    doc.quantityFormat = ProjectHeader::read(sheet).quantityFormat;
    doc.modified = 0;
    return result.status;
}

bool CliDocument::saveAs(const QString &path)
{
    TZcGridFile file(doc.sheet());
    if (!file.SaveToFile(path, true)) {
        printMessage(io, DocumentFiles::saveFailedMessage(DocumentFiles::saveFailedCause(file)));
        return false;
    }
    doc.modified = 0;
    return true;
}

bool CliDocument::saveInPlace(const QString &path)
{
    const bool saved = DocumentFiles::SaveGridToFile(doc.sheet(), path, settings, &host);
    DocumentFiles::removeCompanion(path);
    if (saved)
        doc.modified = 0;
    return saved;
}

void CliDocument::dump(QTextStream &out) const
{
    const Sheet &s = doc.sheet();
    for (int r = 0; r < s.rowCount(); ++r) {
        QString line;
        for (int c = 0; c < s.colCount(); ++c) {
            if (c)
                line += u'\t';
            line += escapeText(s.text(c, r));
        }
        out << line << '\n';
    }
    out.flush();
}

bool readAnswer(const Args &args, bool &answer)
{
    const QString value = args.value(QStringLiteral("--answer"), QStringLiteral("yes"));
    if (value != QLatin1String("yes") && value != QLatin1String("no"))
        return false;
    answer = value == QLatin1String("yes");
    return true;
}

} // namespace calvex::cli
