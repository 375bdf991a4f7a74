// [File], [PageInfo] and [ReportFormat].
#include "engine/config/IniFile.h"
#include "engine/config/PageInfo.h"
#include "engine/config/RecentFiles.h"
#include "engine/config/ReportFormat.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

class ReportSectionsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_path;

private Q_SLOTS:
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("ZorqConfig.ini"));
        QFile::remove(m_path);
    }

    void recentFiles()
    {
        QVERIFY(LoadRecentFiles(m_path).isEmpty());
        QVERIFY(SaveRecentFiles({}, m_path));
        QVERIFY(!QFile::exists(m_path));   // an empty list writes nothing

        IniFile ini(m_path);
        ini.writeString("File", "File0", "/a/工程一.Fac");
        ini.writeString("File", "File2", "/a/c.Fac");
        ini.writeString("File", "File9", "/a/j.Fac");
        ini.writeString("File", "File10", "/a/ignored.Fac");
        const QList<RecentFile> files = LoadRecentFiles(m_path);
        QCOMPARE(files.size(), 3);
        QCOMPARE(files[0].key, 0);
        QCOMPARE(files[0].path, QStringLiteral("/a/工程一.Fac"));
        QCOMPARE(files[1].key, 2);
        QCOMPARE(files[2].key, 9);
        QCOMPARE(recentFileCaption(files[2].key, files[2].path), QStringLiteral("0 /a/j.Fac"));
        QCOMPARE(recentFileCaption(0, "/x.Fac"), QStringLiteral("1 /x.Fac"));

        // Saving two entries writes File0 and File1; File2 and File9 keep what they held.
        QVERIFY(SaveRecentFiles({"/b/1.Fac", "/b/2.Fac"}, m_path));
        QCOMPARE(ini.readString("file", "file0"), QStringLiteral("/b/1.Fac"));
        QCOMPARE(ini.readString("file", "file1"), QStringLiteral("/b/2.Fac"));
        QCOMPARE(ini.readString("file", "file2"), QStringLiteral("/a/c.Fac"));
        QCOMPARE(ini.readString("file", "file9"), QStringLiteral("/a/j.Fac"));
    }

    void addRecentFileRule()
    {
        QStringList list;
        for (int i = 1; i <= 11; ++i)
            addRecentFile(list, QStringLiteral("/f%1.Fac").arg(i));
        QCOMPARE(list.size(), 10);
        QCOMPARE(list.first(), QStringLiteral("/f11.Fac"));
        QCOMPARE(list.last(), QStringLiteral("/f2.Fac"));   // the oldest went out
        addRecentFile(list, QStringLiteral("/f5.Fac"));
        QCOMPARE(list.size(), 10);
        QCOMPARE(list.first(), QStringLiteral("/f5.Fac"));
        QCOMPARE(list.count(QStringLiteral("/f5.Fac")), 1);
        addRecentFile(list, QStringLiteral("/F5.Fac"));   // letter case counts
        QCOMPARE(list.first(), QStringLiteral("/F5.Fac"));
        QCOMPARE(list.size(), 10);
        QCOMPARE(list.at(1), QStringLiteral("/f5.Fac"));
    }

    void pageInfo()
    {
        PageInfo info = PageInfo::read(m_path);
        QCOMPARE(info.up, 10);
        QCOMPARE(info.down, 6);
        QCOMPARE(info.left, 13);
        QCOMPARE(info.right, 13);
        QCOMPARE(info.header, 13);
        QCOMPARE(info.footer, 6);
        QCOMPARE(info.centerHorzAlign, 0);
        QCOMPARE(info.centerVertAlign, 0);
        QVERIFY(!info.portrait());
        QCOMPARE(info.bordersLine, 1);
        QCOMPARE(info.extendPrint, 1);
        QCOMPARE(info.lineTwips, 4);

        info.up = 20;
        info.orientation = 1;
        info.centerHorzAlign = 1;
        info.lineTwips = 0;   // the dialog stores 1 for a width below 1
        QVERIFY(info.write(m_path));
        const PageInfo back = PageInfo::read(m_path);
        QCOMPARE(back.up, 20);
        QVERIFY(back.portrait());
        QCOMPARE(back.centerHorzAlign, 1);
        QCOMPARE(back.lineTwips, 1);
        QCOMPARE(IniFile(m_path).readSectionKeys("pageinfo").size(), 12);

        IniFile ini(m_path);
        ini.writeString("PageInfo", "Orientation", "2");
        ini.writeString("PageInfo", "LineTwips", "0");     // kept: means "leave the window's width"
        ini.writeString("PageInfo", "Left", "-5");
        ini.writeString("PageInfo", "Right", "1000000000");
        ini.writeString("PageInfo", "Footer", "abc");
        ini.writeString("PageInfo", "Header", "100");
        const PageInfo odd = PageInfo::read(m_path);
        QVERIFY(!odd.portrait());
        QCOMPARE(odd.lineTwips, 0);
        QCOMPARE(odd.left, 13);
        QCOMPARE(odd.right, 13);
        QCOMPARE(odd.footer, 6);
        QCOMPARE(odd.header, 100);
        ini.writeString("PageInfo", "LineTwips", "101");
        QCOMPARE(PageInfo::read(m_path).lineTwips, 4);
    }

    void reportFormat()
    {
        ReportFormat f = ReportFormat::read(m_path);
        QCOMPARE(f.captionFont, QStringLiteral("黑体"));
        QCOMPARE(f.captionSize, 14.0);
        QCOMPARE(f.contentFont, QStringLiteral("宋体"));
        QCOMPARE(f.contentSize, 10.0);
        QCOMPARE(f.headFont, QStringLiteral("宋体"));
        QCOMPARE(f.headSize, 10.0);
        QCOMPARE(f.headRowHeight, 21);
        QCOMPARE(f.contentHeight, 20);

        f.captionFont = QStringLiteral("楷体");
        f.contentSize = 10.5;
        f.headRowHeight = 30;
        QVERIFY(f.write(m_path));
        IniFile ini(m_path);
        QCOMPARE(ini.readString("reportformat", "ContentSize"), QStringLiteral("10.5"));
        QCOMPARE(ini.readString("reportformat", "CaptionSize"), QStringLiteral("14"));
        const ReportFormat back = ReportFormat::read(m_path);
        QCOMPARE(back.captionFont, QStringLiteral("楷体"));
        QCOMPARE(back.contentSize, 10.5);
        QCOMPARE(back.headRowHeight, 30);

        ini.writeString("ReportFormat", "CaptionSize", "-3");
        ini.writeString("ReportFormat", "HeadSize", "大");
        ini.writeString("ReportFormat", "ContentHeight", "1000000000");
        ini.writeString("ReportFormat", "HeadFont", "");
        const ReportFormat odd = ReportFormat::read(m_path);
        QCOMPARE(odd.captionSize, 14.0);
        QCOMPARE(odd.headSize, 10.0);
        QCOMPARE(odd.contentHeight, 20);
        QCOMPARE(odd.headFont, QStringLiteral("宋体"));
    }
};

CALVEX_TEST(ReportSectionsTest)
#include "ReportSectionsTest.moc"
