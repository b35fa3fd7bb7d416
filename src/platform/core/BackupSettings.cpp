/*
 * Looks up the backup tool and passes it to a replaceable launcher, which is shared by the whole
 * process.
 */
#include "platform/core/BackupSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

BackupSettings::Launcher &launcher()
{
    // Set up on first use, with a real detached start as the default.
    static BackupSettings::Launcher current = [](const QString &program, const QStringList &args) {
        return QProcess::startDetached(program, args);
    };
    return current;
}

} // namespace

namespace BackupSettings {

QString program() { return QStandardPaths::findExecutable(QStringLiteral("deja-dup")); }

QStringList arguments() { return {QStringLiteral("--preferences")}; }

bool open()
{
    const QString tool = program();
    // Calling an empty std::function would throw, so an empty launcher counts as a failure.
    if (tool.isEmpty() || !launcher())
        return false;
    return launcher()(tool, arguments());
}

Launcher setLauncher(Launcher replacement)
{
    Launcher before = std::move(launcher());
    launcher() = std::move(replacement);
    return before;
}

} // namespace BackupSettings
