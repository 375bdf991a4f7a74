// The Windows shell pieces against the real registry and shell of the system they run on (Wine in
// the cross build): the document type written for the current user and read back through the merged
// classes view, and the desktop shortcut read back through the shell's link interface.
#include "app/shell/DesktopShortcut.h"
#include "app/shell/FileAssociation.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <objbase.h>
#include <objidl.h>
#include <qt_windows.h>
#include <shlobj.h>
#include <shobjidl.h>

using namespace calvex;

namespace {

const QString kExt = QStringLiteral(".calvextest");
const QString kType = QStringLiteral("Calvex测试文档");

// A value under HKEY_CURRENT_USER\Software\Classes, read directly (not through the code under test).
QString userClassValue(const QString &key, const QString &name = {})
{
    wchar_t buffer[1024] = {};
    DWORD size = sizeof buffer;
    const std::wstring k = (QStringLiteral("Software\\Classes\\") + key).toStdWString();
    const std::wstring n = name.toStdWString();
    if (RegGetValueW(HKEY_CURRENT_USER, k.c_str(), name.isEmpty() ? nullptr : n.c_str(), RRF_RT_REG_SZ, nullptr,
                     buffer, &size) != ERROR_SUCCESS)
        return QStringLiteral("<absent>");
    return QString::fromWCharArray(buffer);
}

void removeUserClass(const QString &key)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, (QStringLiteral("Software\\Classes\\") + key).toStdWString().c_str());
}

} // namespace

class ShellIntegrationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void cleanupTestCase() { CoUninitialize(); }

    void init()
    {
        removeUserClass(kExt);
        removeUserClass(kType);
    }
    void cleanup() { init(); }

    void associationRoundTrip()
    {
        const QString command = QStringLiteral("\"C:\\程序\\calvex.exe\" \"%1\"");
        QVERIFY(WriteFileAssociation(kExt, kType, QStringLiteral("说明"), QStringLiteral("C:\\程序\\calvex.exe,1"),
                                     command, QStringLiteral("fac文档")));
        QCOMPARE(userClassValue(kExt), kType);
        QCOMPARE(userClassValue(kExt, QStringLiteral("Content Type")), QStringLiteral("fac文档"));
        QCOMPARE(userClassValue(kType), QStringLiteral("说明"));
        QCOMPARE(userClassValue(kType + QStringLiteral("\\shell\\open\\command")), command);
        QCOMPARE(userClassValue(kType + QStringLiteral("\\DefaultIcon")), QStringLiteral("C:\\程序\\calvex.exe,1"));

        const FileAssociationInfo info = ReadFileAssociation(kExt.toUpper());
        QCOMPARE(info.typeName, kType);
        QCOMPARE(info.contentType, QStringLiteral("fac文档"));
        QCOMPARE(info.description, QStringLiteral("说明"));
        QCOMPARE(info.command, command);
    }

    void nothingWrittenWithoutExtensionOrCommand()
    {
        QVERIFY(!WriteFileAssociation(QString(), kType, QStringLiteral("d"), QString(), QStringLiteral("c"), QString()));
        QVERIFY(!WriteFileAssociation(kExt, kType, QStringLiteral("d"), QString(), QString(), QString()));
        QCOMPARE(userClassValue(kExt), QStringLiteral("<absent>"));
        QCOMPARE(userClassValue(kType), QStringLiteral("<absent>"));
        // Optional values stay absent when empty.
        QVERIFY(WriteFileAssociation(kExt, kType, QStringLiteral("d"), QString(), QStringLiteral("c"), QString()));
        QCOMPARE(userClassValue(kExt, QStringLiteral("Content Type")), QStringLiteral("<absent>"));
        QCOMPARE(userClassValue(kType + QStringLiteral("\\DefaultIcon")), QStringLiteral("<absent>"));
        QCOMPARE(ReadFileAssociation(QStringLiteral(".calvexnone")).typeName, QString());
    }

    void startupCheckWritesOnce()
    {
        removeUserClass(QStringLiteral(".fac"));
        removeUserClass(QStringLiteral("Calvex计算稿文档"));
        const QString exe = QStringLiteral("C:/Calvex/bin/calvex.exe");
        QVERIFY(CheckFileAssociation(exe));
        QCOMPARE(userClassValue(QStringLiteral("Calvex计算稿文档\\shell\\open\\command")),
                 QStringLiteral("\"C:\\Calvex\\bin\\calvex.exe\" \"%1\""));
        QCOMPARE(userClassValue(QStringLiteral(".fac"), QStringLiteral("Content Type")), QStringLiteral("fac文档"));
        QCOMPARE(userClassValue(QStringLiteral("Calvex计算稿文档\\DefaultIcon")), QStringLiteral("C:/Calvex/bin/calvex.exe,1"));
        // The same program again (the comparison ignores case): nothing to write.
        QVERIFY(!CheckFileAssociation(QStringLiteral("c:/calvex/BIN/calvex.exe")));
        removeUserClass(QStringLiteral(".fac"));
        removeUserClass(QStringLiteral("Calvex计算稿文档"));
    }

    void desktopShortcutIsAShellLink()
    {
        const QString exe = QCoreApplication::applicationFilePath();
        const QString path = CreateDesktopShortcut(exe, QStringLiteral("Calvex测试快捷方式"));
        QVERIFY(!path.isEmpty());
        QCOMPARE(path, desktopFolder() + QStringLiteral("/Calvex测试快捷方式.lnk"));
        QVERIFY(QFile::exists(path));

        IShellLinkW *link = nullptr;
        IPersistFile *file = nullptr;
        QVERIFY(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                           reinterpret_cast<void **>(&link))));
        QVERIFY(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))));
        QVERIFY(SUCCEEDED(file->Load(QDir::toNativeSeparators(path).toStdWString().c_str(), STGM_READ)));
        wchar_t text[MAX_PATH] = {};
        int icon = -1;
        QVERIFY(SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, 0)));
        const QString target = QString::fromWCharArray(text);
        QVERIFY(SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH)));
        const QString folder = QString::fromWCharArray(text);
        QVERIFY(SUCCEEDED(link->GetDescription(text, MAX_PATH)));
        const QString description = QString::fromWCharArray(text);
        QVERIFY(SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &icon)));
        file->Release();
        link->Release();
        QCOMPARE(QDir::fromNativeSeparators(target).toLower(), exe.toLower());
        QCOMPARE(QDir::fromNativeSeparators(folder).toLower(), QCoreApplication::applicationDirPath().toLower());
        QCOMPARE(description, QStringLiteral("工程量、钢筋计算"));
        QCOMPARE(icon, 0);

        // A second shortcut of the same name replaces the first.
        QCOMPARE(CreateDesktopShortcut(exe, QStringLiteral("Calvex测试快捷方式")), path);
        QVERIFY(QFile::remove(path));
    }
};

CALVEX_TEST(ShellIntegrationTest)
#include "ShellIntegrationTest.moc"
