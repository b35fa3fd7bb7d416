#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The desktop's backup tool, opened at its settings. Only a fixed program with a fixed
// argument list is ever started, detached; no shell is involved.
namespace BackupSettings {

// The program and its arguments: the backup tool found on PATH at its preferences.
QString program();
QStringList arguments();

// Starts the backup tool's settings when it is installed; false when it is not or it would
// not start.
bool open();

// Starts a detached program; tests replace it. Returns the launcher before.
using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;
Launcher setLauncher(Launcher launcher);

} // namespace BackupSettings
