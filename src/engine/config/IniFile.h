#pragma once
// IniFile: a Windows-style initialisation file (ZorqConfig.ini) read and written the way the
// private-profile functions do it. Section and key names are matched without regard to letter case;
// the first matching section and the first matching key win. Every read goes to the file and every
// write goes straight back to it, replacing only the one line it changes and keeping every other
// line (comments, unknown keys, malformed lines) byte for byte. A missing file, section or key gives
// the default.
//
// Text is GBK (code page 936). A file that starts with a UTF-8 byte-order mark is read and written as
// UTF-8 instead. A value whose bytes are not valid text in the file's encoding reads as missing, so
// the caller's default applies. Values are trimmed, and one pair of enclosing quotes is removed.
#include <QString>
#include <QStringList>

namespace calvex {

class IniFile {
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const;

    // The value of `key`, or `fallback` when the file, section or key is missing.
    QString readString(const QString &section, const QString &key, const QString &fallback = {}) const;
    // The value as a decimal integer (optional sign); anything else, or a missing key, gives `fallback`.
    int readInteger(const QString &section, const QString &key, int fallback) const;
    bool hasKey(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;
    // Key names of the section in file order (each name once).
    QStringList readSectionKeys(const QString &section) const;

    // Writes key=value into the section (created at the end of the file when missing; the file is
    // created when missing). Returns false and leaves the file unchanged when the file cannot be
    // written, when the value holds a line break, or when it has characters the file's encoding
    // cannot store.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);

    // The integer rule of readInteger: optional sign and decimal digits, within int range.
    static bool parseInteger(const QString &text, int *value);

private:
    QString m_path;
};

} // namespace calvex
