// The README's calvex-cli tour cannot drift: every command block marked <!-- readme-test --> is run
// as shown, in README order, in one scratch folder with the built calvex-cli first on PATH, and must
// print exactly the output the README shows under it (stdout and stderr together).
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kMarker = QStringLiteral("<!-- readme-test -->");

struct Step {
    int line = 0;
    QString command;
    QString output;
};

// The steps of the marked blocks: a line "$ command" starts a step, the lines after it are its output.
// A ```console block without the marker is an error, so that no shown command escapes the test.
QList<Step> readmeSteps(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read ") + path;
        return {};
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QList<Step> steps;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("```console")))
            continue;
        if (i == 0 || lines[i - 1].trimmed() != kMarker) {
            *error = QStringLiteral("README line %1: console block without %2").arg(i + 1).arg(kMarker);
            return {};
        }
        for (++i; i < lines.size() && !lines[i].startsWith(QLatin1String("```")); ++i) {
            if (lines[i].startsWith(QLatin1String("$ "))) {
                steps.append({i + 1, lines[i].mid(2), QString()});
            } else if (!steps.isEmpty()) {
                steps.last().output += lines[i] + QLatin1Char('\n');
            }
        }
    }
    return steps;
}

} // namespace

class ReadmeTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void shownCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");
        QString error;
        const QList<Step> steps = readmeSteps(QStringLiteral(CALVEX_TEST_DATA "/../../README.md"), &error);
        if (error.isEmpty() && steps.size() < 6)
            error = QStringLiteral("the README's command tour is missing");
        if (!error.isEmpty()) {
            QTest::newRow("README") << QString() << QString() << error;
            return;
        }
        for (const Step &s : steps)
            QTest::addRow("README line %d: %s", s.line, qPrintable(s.command)) << s.command << s.output << QString();
    }

    // Rows run in README order in the same folder, so later commands see the files earlier ones made.
    void shownCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        if (!error.isEmpty())
            QFAIL(qPrintable(error));
        QVERIFY(m_dir.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(CALVEX_CLI_PATH)).absolutePath()
                                               + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        // As on a desktop session: Qt's PDF output warns on stderr without a runtime folder.
        const QString runtime = m_dir.filePath(QStringLiteral(".runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("CALVEX_HOME"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(120000));
        // Compared as a terminal shows it: a CRLF line end (CSV files) looks like LF, and a CSV's
        // byte-order mark shows nothing.
        QString output = QString::fromUtf8(p.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        output.remove(QChar(0xFEFF));
        if (output != expected)
            QFAIL(qPrintable(QStringLiteral("README shows:\n%1\ncalvex-cli printed:\n%2").arg(expected, output)));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

CALVEX_TEST(ReadmeTest)
#include "ReadmeTest.moc"
