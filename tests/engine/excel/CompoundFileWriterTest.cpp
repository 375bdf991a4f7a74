// The .xls container as our own reader and a peer (xlrd's compound-file reader) see it, at the sizes
// where the layout changes: a partial last sector, a second allocation-table sector, and files large
// enough to need one or two DIFAT sectors.
#include "support/TestRegistry.h"

#include "ExcelTestSupport.h"
#include "engine/excel/CompoundFile.h"
#include "engine/excel/CompoundFileWriter.h"
#include "support/LinuxTools.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace calvex;
using namespace calvex::test;

namespace {

// Bytes that differ from sector to sector, so a chain out of order shows.
QByteArray pattern(qsizetype size)
{
    QByteArray b(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 131 + i / 512) & 0xFF);
    return b;
}

// What xlrd's compound-document reader makes of the file: the stream's length and SHA-1, how many
// allocation-table and DIFAT sectors the table marks as such, whether every sector of the file is
// used, and anything it logged about inconsistencies.
QJsonObject peerRead(const QString &path, const QString &name, QString *failure)
{
    static const char *script = R"PY(
import hashlib, io, json, sys, xlrd.compdoc as compdoc
mem = open(sys.argv[1], 'rb').read()
log = io.StringIO()
d = compdoc.CompDoc(mem, logfile=log, DEBUG=1)
s = d.get_named_stream(sys.argv[2])
text = log.getvalue()
print(json.dumps({'size': len(s), 'sha1': hashlib.sha1(s).hexdigest(),
                  'fatMarked': d.SAT.count(-3), 'difatMarked': d.SAT.count(-4),
                  'allUsed': all(d.seen), 'complaints': '===>>>' in text or 'WARNING' in text.upper()}))
)PY";
    QProcess p;
    p.start(systemPython(), {QStringLiteral("-c"), QString::fromUtf8(script), path, name});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *failure = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

quint32 headerU32(const QByteArray &file, int at)
{
    return qFromLittleEndian<quint32>(file.constData() + at);
}

} // namespace

class CompoundFileWriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layouts_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("fatSectors");
        QTest::addColumn<int>("difatSectors");
        // 128 sector numbers per table sector; the header lists 109 table sectors, a DIFAT sector 127.
        QTest::newRow("the smallest stream kept out of the mini stream") << qint64(4096) << 1 << 0;
        QTest::newRow("a partial last sector") << qint64(4097) << 1 << 0;
        QTest::newRow("one table sector, full") << qint64(126 * 512) << 1 << 0;
        QTest::newRow("a second table sector") << qint64(126 * 512 + 1) << 2 << 0;
        QTest::newRow("109 table sectors, no DIFAT") << qint64((109 * 128 - 110) * 512) << 109 << 0;
        QTest::newRow("one DIFAT sector") << qint64((109 * 128 - 110) * 512 + 1) << 110 << 1;
        QTest::newRow("two DIFAT sectors") << qint64((236 * 128 - 238) * 512 + 1) << 237 << 2;
    }

    void layouts()
    {
        QFETCH(qint64, size);
        QFETCH(int, fatSectors);
        QFETCH(int, difatSectors);
        const QByteArray stream = pattern(size);
        const QByteArray file = CompoundFileWriter::singleStream(QStringLiteral("Workbook"), stream);
        QVERIFY(!file.isEmpty());
        QCOMPARE(file.size() % 512, 0);
        QCOMPARE(int(headerU32(file, 0x2C)), fatSectors);
        QCOMPARE(int(headerU32(file, 0x48)), difatSectors);

        QByteArray back;
        QVERIFY(CompoundFile::readStream(file, {QStringLiteral("Workbook")}, &back));
        QVERIFY(back == stream);

        CALVEX_NEEDS_LINUX_TOOL("python3-xlrd");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
        f.close();
        QString failure;
        const QJsonObject peer = peerRead(path, QStringLiteral("Workbook"), &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(peer[QStringLiteral("size")].toInteger(), size);
        QCOMPARE(peer[QStringLiteral("sha1")].toString(),
                 QString::fromLatin1(QCryptographicHash::hash(stream, QCryptographicHash::Sha1).toHex()));
        QCOMPARE(peer[QStringLiteral("fatMarked")].toInt(), fatSectors);
        QCOMPARE(peer[QStringLiteral("difatMarked")].toInt(), difatSectors);
        QVERIFY2(peer[QStringLiteral("allUsed")].toBool(), "sectors that nothing refers to");
        QVERIFY(!peer[QStringLiteral("complaints")].toBool());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::newRow("belongs in the mini stream") << QStringLiteral("Workbook") << qint64(4095);
        QTest::newRow("name of 32 units") << QString(32, QLatin1Char('n')) << qint64(4096);
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QVERIFY(CompoundFileWriter::singleStream(name, pattern(size)).isEmpty());
        QVERIFY(!CompoundFileWriter::singleStream(name.left(31), pattern(4096)).isEmpty());
    }
};

CALVEX_TEST(CompoundFileWriterTest)
#include "CompoundFileWriterTest.moc"
