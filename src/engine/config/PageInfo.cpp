#include "engine/config/PageInfo.h"

#include "engine/config/IniFile.h"

namespace calvex {

namespace {

struct Field {
    const char *key;
    int PageInfo::*member;
};

constexpr Field kFields[] = {
    {"Up", &PageInfo::up},
    {"Down", &PageInfo::down},
    {"Left", &PageInfo::left},
    {"Right", &PageInfo::right},
    {"Header", &PageInfo::header},
    {"Footer", &PageInfo::footer},
    {"CenterHorzAlign", &PageInfo::centerHorzAlign},
    {"CenterVertAlign", &PageInfo::centerVertAlign},
    {"Orientation", &PageInfo::orientation},
    {"BordersLine", &PageInfo::bordersLine},
    {"ExtendPrint", &PageInfo::extendPrint},
    {"LineTwips", &PageInfo::lineTwips},
};

bool isMargin(int PageInfo::*member)
{
    return member == &PageInfo::up || member == &PageInfo::down || member == &PageInfo::left
        || member == &PageInfo::right || member == &PageInfo::header || member == &PageInfo::footer;
}

} // namespace

PageInfo PageInfo::read(const QString &iniPath)
{
    const PageInfo defaults;
    PageInfo info;
    const IniFile ini(iniPath);
    for (const Field &field : kFields) {
        const int fallback = defaults.*field.member;
        int value = ini.readInteger(pageInfoSection(), QString::fromLatin1(field.key), fallback);
        if (isMargin(field.member) && (value < 0 || value > MaxMargin))
            value = fallback;
        if (field.member == &PageInfo::lineTwips && value > MaxLineTwips)
            value = fallback;
        info.*field.member = value;
    }
    return info;
}

bool PageInfo::write(const QString &iniPath) const
{
    IniFile ini(iniPath);
    bool ok = true;
    for (const Field &field : kFields) {
        int value = this->*field.member;
        if (field.member == &PageInfo::lineTwips && value < 1)
            value = 1;
        ok = ini.writeInteger(pageInfoSection(), QString::fromLatin1(field.key), value) && ok;
    }
    return ok;
}

} // namespace calvex
