#pragma once

#include <QString>

// Where the program keeps its files on a Linux desktop.
namespace Paths {

// $XDG_DATA_HOME/Tessaloom (default ~/.local/share/Tessaloom). Not created.
QString applicationDataFolder();

// The first version kept its vault in the user's documents folder: <documents>/Tessaloom.
QString firstVersionFolder();

// What makePrivateFolder found. The numbers are the ones the vault reports for its folders.
enum class FolderResult : int {
    Ready = 0,        // the folder is there, mode 0700
    NotAFolder = 1,   // the path, or one on the way to it, exists but is not a folder
    CannotCreate = 2, // anything else: no rights, no room, a name too long, no path
};

// Creates `path` with its parents; the folder itself gets mode 0700 (also when it existed).
FolderResult makePrivateFolder(const QString &path);

} // namespace Paths
