#pragma once

#include <QString>

// Where the program keeps its files on a Linux desktop.
namespace Paths {

// $XDG_DATA_HOME/Tessaloom (default ~/.local/share/Tessaloom). Not created.
QString applicationDataFolder();

// The first version kept its vault in the user's documents folder: <documents>/Tessaloom.
QString firstVersionFolder();

// Creates `path` with its parents; the folder itself gets mode 0700 (also when it existed).
bool makePrivateFolder(const QString &path);

} // namespace Paths
