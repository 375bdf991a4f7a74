// The Windows desktop shortcut: a shell link saved through the shell's link interface.
#include "app/shell/DesktopShortcut.h"

#ifdef Q_OS_WIN

#include <QDir>
#include <QFileInfo>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

namespace calvex {

namespace {

// COM for the calling thread for as long as it lives; the GUI thread already has it (Qt initialises
// OLE there), in which case this adds a reference that it gives back.
class ComScope {
public:
    ComScope() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    bool usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

template<typename T>
void release(T *&p)
{
    if (p)
        p->Release();
    p = nullptr;
}

} // namespace

QString desktopFolder()
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path)))
        return QDir::homePath() + QStringLiteral("/Desktop");
    return QDir::fromNativeSeparators(QString::fromWCharArray(path));
}

QString CreateDesktopShortcut(const QString &exePath, const QString &name)
{
    const ComScope com;
    if (!com.usable())
        return QString();
    const QString path = desktopFolder() + QLatin1Char('/') + name + QStringLiteral(".lnk");
    const QFileInfo exe(exePath);
    const std::wstring target = QDir::toNativeSeparators(exe.absoluteFilePath()).toStdWString();
    const std::wstring folder = QDir::toNativeSeparators(exe.absolutePath()).toStdWString();
    const std::wstring description = QStringLiteral("工程量、钢筋计算").toStdWString();
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();

    IShellLinkW *link = nullptr;
    IPersistFile *persist = nullptr;
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                         reinterpret_cast<void **>(&link)))
        && SUCCEEDED(link->SetPath(target.c_str()))
        && SUCCEEDED(link->SetWorkingDirectory(folder.c_str()))
        && SUCCEEDED(link->SetDescription(description.c_str()))
        && SUCCEEDED(link->SetIconLocation(target.c_str(), 0))
        && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist)))
        && SUCCEEDED(persist->Save(file.c_str(), TRUE)); // replaces a file of that name
    release(persist);
    release(link);
    return ok ? path : QString();
}

} // namespace calvex

#endif // Q_OS_WIN
