#pragma once
// Crash tests run this same test executable again as a child that works until it is killed. The
// child is told what to do by environment variables; sizes and counts can be raised the same way.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <functional>
#include <utility>

namespace calvex::test {

// The positive integer in environment variable `name`, else `fallback`.
inline int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Starts this executable running only `testClass`, with `variables` added to the environment.
inline bool startSelf(QProcess &child, const QString &testClass, const QList<std::pair<QString, QString>> &variables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : variables)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {testClass});
    return child.waitForStarted();
}

// Waits (at most a minute) until `done` holds or the child ends; true when the child still runs.
inline bool waitWhileRunning(const QProcess &child, const std::function<bool()> &done)
{
    QElapsedTimer wait;
    wait.start();
    while (!done() && wait.elapsed() < 60000 && child.state() == QProcess::Running)
        QThread::msleep(2);
    return child.state() == QProcess::Running;
}

} // namespace calvex::test
