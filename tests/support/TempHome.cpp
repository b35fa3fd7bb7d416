/*
 * Points the process's HOME and XDG variables into a temporary folder and puts the earlier values
 * back on destruction. One list of names drives the saving, and the destructor walks the saved
 * map.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {
const char *const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                  "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR"};
}

TempHome::TempHome()
{
    // All old values are read before the first one is overwritten.
    for (const char *name : kVariables)
        m_saved.insert(name, qgetenv(name));
    const QString root = m_dir.path();
    const auto set = [&](const char *name, const QString &sub) {
        const QString path = root + sub;
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    };
    set("HOME", QString());
    set("XDG_DATA_HOME", "/.local/share");
    set("XDG_CONFIG_HOME", "/.config");
    set("XDG_CACHE_HOME", "/.cache");
    set("XDG_DOCUMENTS_DIR", "/Documents");
    set("XDG_RUNTIME_DIR", "/runtime");
    // Qt expects the runtime folder to be open to its owner alone, while mkpath leaves the mode to
    // the umask.
    QFile::setPermissions(root + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TempHome::~TempHome()
{
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        // Null marks a variable that was not set, so it is removed instead of being left empty.
        if (it.value().isNull())
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
    }
}

QString TempHome::dataHome() const { return m_dir.path() + "/.local/share"; }
QString TempHome::configHome() const { return m_dir.path() + "/.config"; }
