#include "engine/gridfile/TZcWorkbookGlobals.h"
#include "engine/gridfile/TZcError.h"
#include "engine/gridfile/TZcNumberFormats.h"
#include "engine/gridfile/TZcReader.h"
#include "engine/sheet/Sheet.h"

namespace calvex {

namespace {
[[noreturn]] void tooMany(const char *what)
{
    throw TZcError(QStringLiteral("文档的%1超过 65535 个，无法保存").arg(QString::fromUtf8(what)));
}
} // namespace

quint16 TZcWorkbookGlobals::addFont(const CellStyle &fontOf)
{
    const TZcFontRecord font = TZcFontRecord::fromStyle(fontOf);
    const QByteArray key = font.payload();
    const auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return *it;
    if (fonts.size() > 0xFFFF)
        tooMany("字体");
    const quint16 index = quint16(fonts.size());
    fonts.push_back(font);
    m_fontIndex.insert(key, index);
    return index;
}

quint16 TZcWorkbookGlobals::formatNumber(const CellStyle &style)
{
    // The stored number follows from the text: a built-in text keeps its built-in number, any other
    // text gets the next user number. An empty text with a built-in number names that built-in.
    int n = 0;
    if (!style.numberFormat.isEmpty()) {
        n = TZcNumberFormats::builtInNumber(style.numberFormat);
        if (n < 0) {
            const auto it = m_userFormats.constFind(style.numberFormat);
            if (it != m_userFormats.constEnd()) {
                n = *it;
            } else {
                n = std::max<int>(TZcNumberFormats::FirstUserNumber, int(formats.size()));
                if (n > 0xFFFF)
                    tooMany("数字格式");
                m_userFormats.insert(style.numberFormat, quint16(n));
            }
        }
    } else if (style.numberFormatIndex < TZcNumberFormats::BuiltInCount) {
        n = style.numberFormatIndex;
    }
    if (size_t(n) >= formats.size())
        formats.resize(size_t(n) + 1);
    if (!formats[size_t(n)]) {
        const QString text = n < TZcNumberFormats::BuiltInCount ? TZcNumberFormats::builtIn(n) : style.numberFormat;
        formats[size_t(n)] = TZcFormatRecord{quint16(n), text};
    }
    return quint16(n);
}

quint16 TZcWorkbookGlobals::addStyle(const CellStyle &style, quint16 font, quint32 fontColor)
{
    const TZcXFRecord xf = TZcXFRecord::fromStyle(style, font, formatNumber(style), fontColor);
    const QByteArray key = xf.payload();
    const auto it = m_styleIndex.constFind(key);
    if (it != m_styleIndex.constEnd())
        return *it;
    if (styles.size() > 0xFFFF)
        tooMany("样式");
    const quint16 index = quint16(styles.size());
    styles.push_back(xf);
    m_styleIndex.insert(key, index);
    return index;
}

int TZcWorkbookGlobals::addPicture(const SheetPicture &picture)
{
    m_pictureData.push_back(picture);
    m_pictureUsed.push_back(false);
    pictures.push_back(TZcImageRecord::fromPicture(picture, false));
    return int(pictures.size()) - 1;
}

void TZcWorkbookGlobals::usePicture(int index)
{
    if (index < 0 || size_t(index) >= pictures.size() || m_pictureUsed[size_t(index)])
        return;
    m_pictureUsed[size_t(index)] = true;
    pictures[size_t(index)] = TZcImageRecord::fromPicture(m_pictureData[size_t(index)], true);
}

QString TZcWorkbookGlobals::formatText(int number) const
{
    if (number < 0 || size_t(number) >= formats.size() || !formats[size_t(number)])
        return QString();
    return formats[size_t(number)]->text;
}

void TZcWorkbookGlobals::write(TZcByteWriter &w) const
{
    bof.write(w);
    for (const TZcFontRecord &f : fonts)
        f.write(w);
    for (const TZcXFRecord &x : styles)
        x.write(w);
    for (const TZcImageRecord &p : pictures)
        p.write(w);
    for (const TZcBoundSheetRecord &s : sheets)
        s.write(w);
    for (const auto &f : formats)
        if (f)
            f->write(w);
    strings.write(w);
    TZcEOFRecord::write(w);
}

void TZcWorkbookGlobals::read(TZcReader &reader)
{
    for (;;) {
        const TZcDataRecord r = reader.next();
        switch (r.id) {
        case TZcId::EndOfFile:
            return;
        case TZcId::Font:
            fonts.push_back(TZcFontRecord::read(r));
            break;
        case TZcId::XF:
            styles.push_back(TZcXFRecord::read(r));
            break;
        case TZcId::Image:
            pictures.push_back(TZcImageRecord::read(r));
            break;
        case TZcId::BoundSheet:
            sheets.push_back(TZcBoundSheetRecord::read(r));
            break;
        case TZcId::Format: {
            TZcFormatRecord f = TZcFormatRecord::read(r);
            if (size_t(f.number) >= formats.size())
                formats.resize(size_t(f.number) + 1);
            formats[f.number] = std::move(f);
            break;
        }
        case TZcId::ShareString:
            strings.add(r.reader().text16(0));
            break;
        default:
            break;
        }
    }
}

std::optional<CellStyle> TZcWorkbookGlobals::decodeStyle(int index, const CellStyle &base, bool *fontApplied) const
{
    if (fontApplied)
        *fontApplied = false;
    if (index <= 0 || size_t(index) >= styles.size())
        return std::nullopt;
    const TZcXFRecord &x = styles[size_t(index)];
    CellStyle s = base;
    s.borderColor = x.borderColor;
    s.borderStyle = x.borderStyle;
    s.horzAlign = HorzAlign(x.horzAlign);
    s.vertAlign = VertAlign(x.vertAlign);
    s.options = quint8(x.options);
    s.keptValue = x.keptValue;
    s.background = x.background;
    s.numberFormatIndex = x.format;
    if (x.format > 48) {
        s.numberFormat = formatText(x.format);
        if (s.numberFormat.isEmpty())
            s.numberFormatIndex = 0; // a missing format record is the general format
    } else {
        s.numberFormat = TZcNumberFormats::builtIn(x.format);
    }
    s.fontColor = x.fontColor;
    bool applied = false;
    if (x.font != 0 && x.font < fonts.size()) {
        fonts[x.font].applyTo(s);
        applied = true;
    }
    if (version() >= 0x0900)
        s.imageAlign = x.imageAlign & 0x7F;
    s.mask = x.mask;
    if (version() <= 0x0900 && applied)
        s.mask |= StyleMask::Font;
    if (fontApplied)
        *fontApplied = applied;
    return s;
}

} // namespace calvex
