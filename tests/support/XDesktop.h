#pragma once
// XDesktop: driving the program as a user does on an X display with a window manager, for the tests
// run through support/with-window-manager.sh. Clicks and keys go through xdotool to the X server, so
// they reach the windows the way a user's do: through the window manager's focus and activation.
// A test calls skipReason() first and skips with it when the display has no window manager.
#include <QDir>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <optional>

namespace calvex::test::XDesktop {

// Empty when the tests can drive real windows; otherwise the one line a test skips with.
inline QString skipReason()
{
    const QString told = qEnvironmentVariable("CALVEX_NO_WINDOW_MANAGER");
    if (!told.isEmpty())
        return QStringLiteral("no window manager: ") + told;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("not on an X display with a window manager (run through support/with-window-manager.sh)");
    return QString();
}

// Runs a tool to its end; its standard output, or nothing when it failed.
inline std::optional<QString> run(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool xdotool(const QStringList &args)
{
    return run(QStringLiteral("xdotool"), args).has_value();
}

// A click (or `count` clicks) of `button` at a point of the screen; events then run for a moment.
inline bool click(const QPoint &global, int count = 1, int button = 1)
{
    const bool ok = xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                             QString::number(global.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                             QString::number(count), QStringLiteral("--delay"), QStringLiteral("80"),
                             QString::number(button)});
    QTest::qWait(250);
    return ok;
}

// Keys as xdotool names them ("equal", "ctrl+Tab", "Return"), to the window that has the focus.
inline bool key(const QString &keys)
{
    const bool ok = xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
    QTest::qWait(250);
    return ok;
}

// ASCII text typed key by key.
inline bool type(const QString &text)
{
    const bool ok = xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    QTest::qWait(250);
    return ok;
}

// An X property of a window as xprop prints it (empty when it has none).
inline QString property(quintptr window, const QString &name)
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), name}).value_or(QString());
}

// With CALVEX_SCREENSHOT_DIR set, the whole screen as the user sees it goes to <name>.png there.
inline void screenshot(const QString &name)
{
    const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return;
    QTest::qWait(200);
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), dir + u'/' + name + QStringLiteral(".png")});
}

} // namespace calvex::test::XDesktop
