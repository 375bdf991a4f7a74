// The Windows file association: the registry's classes, written for the current user under
// HKEY_CURRENT_USER\Software\Classes (no administrator rights needed) and read through
// HKEY_CLASSES_ROOT, the merged view the shell itself uses:
//   .<ext>                              default = type name, "Content Type" = content type
//   <type name>                         default = description
//   <type name>\shell\open\command      default = open command
//   <type name>\DefaultIcon             default = icon ("program,index")
#include "app/shell/FileAssociation.h"

#ifdef Q_OS_WIN

#include <qt_windows.h>
#include <shlobj.h>

#include <string>

namespace calvex {

namespace {

std::wstring wide(const QString &s)
{
    return s.toStdWString();
}

QString extensionKey(const QString &extension)
{
    QString e = extension.trimmed().toLower();
    if (e.isEmpty() || e == QLatin1String("."))
        return {};
    return e.startsWith(QLatin1Char('.')) ? e : QLatin1Char('.') + e;
}

bool keyExists(HKEY root, const QString &key)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, wide(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// A string value (name empty: the key's default value); empty when the key or value is absent.
QString readString(HKEY root, const QString &key, const QString &name = {})
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, wide(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return {};
    const std::wstring valueName = wide(name);
    const wchar_t *n = name.isEmpty() ? nullptr : valueName.c_str();
    DWORD type = 0, size = 0;
    QString value;
    if (RegQueryValueExW(h, n, nullptr, &type, nullptr, &size) == ERROR_SUCCESS
        && (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
        std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(h, n, nullptr, &type, reinterpret_cast<BYTE *>(buffer.data()), &size) == ERROR_SUCCESS)
            value = QString::fromWCharArray(buffer.c_str()); // up to the terminating zero
    }
    RegCloseKey(h);
    return value;
}

// Creates HKCU\Software\Classes\<key> when missing and sets one string value.
bool writeString(const QString &key, const QString &name, const QString &value)
{
    HKEY h = nullptr;
    const std::wstring path = wide(QStringLiteral("Software\\Classes\\") + key);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring data = wide(value);
    const std::wstring valueName = wide(name);
    const LONG result = RegSetValueExW(h, name.isEmpty() ? nullptr : valueName.c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE *>(data.c_str()),
                                       DWORD((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    return result == ERROR_SUCCESS;
}

} // namespace

FileAssociationInfo ReadFileAssociation(const QString &extension)
{
    FileAssociationInfo info;
    const QString key = extensionKey(extension);
    if (key.isEmpty())
        return info;
    info.typeName = readString(HKEY_CLASSES_ROOT, key);
    info.contentType = readString(HKEY_CLASSES_ROOT, key, QStringLiteral("Content Type"));
    if (!info.typeName.isEmpty() && keyExists(HKEY_CLASSES_ROOT, info.typeName)) {
        info.description = readString(HKEY_CLASSES_ROOT, info.typeName);
        info.command = readString(HKEY_CLASSES_ROOT, info.typeName + QStringLiteral("\\shell\\open\\command"));
    }
    return info;
}

bool WriteFileAssociation(const QString &extension, const QString &typeName, const QString &description,
                          const QString &icon, const QString &command, const QString &contentType)
{
    const QString key = extensionKey(extension);
    if (key.isEmpty() || command.isEmpty())
        return false;
    bool ok = writeString(key, {}, typeName);
    if (!contentType.isEmpty())
        ok = writeString(key, QStringLiteral("Content Type"), contentType) && ok;
    ok = writeString(typeName, {}, description) && ok;
    ok = writeString(typeName + QStringLiteral("\\shell\\open\\command"), {}, command) && ok;
    if (!icon.isEmpty())
        ok = writeString(typeName + QStringLiteral("\\DefaultIcon"), {}, icon) && ok;
    return ok;
}

void NotifyAssociationsChanged()
{
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

} // namespace calvex

#endif // Q_OS_WIN
