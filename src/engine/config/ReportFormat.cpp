#include "engine/config/ReportFormat.h"

#include "engine/config/IniFile.h"

namespace calvex {

namespace {

QString readFont(const IniFile &ini, const char *key, const QString &fallback)
{
    const QString name = ini.readString(reportFormatSection(), QString::fromLatin1(key), fallback);
    return name.isEmpty() ? fallback : name;
}

double readSize(const IniFile &ini, const char *key, double fallback)
{
    const QString text = ini.readString(reportFormatSection(), QString::fromLatin1(key));
    bool ok = false;
    const double size = text.toDouble(&ok);
    return ok && size > 0 && size <= ReportFormat::MaxFontSize ? size : fallback;
}

int readHeight(const IniFile &ini, const char *key, int fallback)
{
    const int height = ini.readInteger(reportFormatSection(), QString::fromLatin1(key), fallback);
    return height >= 1 && height <= ReportFormat::MaxRowHeight ? height : fallback;
}

} // namespace

ReportFormat ReportFormat::read(const QString &iniPath)
{
    const ReportFormat d;
    ReportFormat f;
    const IniFile ini(iniPath);
    f.captionFont = readFont(ini, "CaptionFont", d.captionFont);
    f.captionSize = readSize(ini, "CaptionSize", d.captionSize);
    f.contentFont = readFont(ini, "ContentFont", d.contentFont);
    f.contentSize = readSize(ini, "ContentSize", d.contentSize);
    f.headFont = readFont(ini, "HeadFont", d.headFont);
    f.headSize = readSize(ini, "HeadSize", d.headSize);
    f.headRowHeight = readHeight(ini, "HeadRowHeight", d.headRowHeight);
    f.contentHeight = readHeight(ini, "ContentHeight", d.contentHeight);
    return f;
}

QString ReportFormat::sizeText(double size)
{
    return QString::number(size, 'g', 6);
}

bool ReportFormat::write(const QString &iniPath) const
{
    IniFile ini(iniPath);
    const QString section = reportFormatSection();
    bool ok = true;
    const auto put = [&](const char *key, const QString &value) {
        ok = ini.writeString(section, QString::fromLatin1(key), value) && ok;
    };
    put("CaptionFont", captionFont);
    put("CaptionSize", sizeText(captionSize));
    put("ContentFont", contentFont);
    put("ContentSize", sizeText(contentSize));
    put("HeadFont", headFont);
    put("HeadSize", sizeText(headSize));
    put("HeadRowHeight", QString::number(headRowHeight));
    put("ContentHeight", QString::number(contentHeight));
    return ok;
}

} // namespace calvex
