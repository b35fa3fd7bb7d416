#pragma once

#include <QFile>
#include <QString>

#include <memory>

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

// Whether the disk that holds `path` (or the nearest folder of it that exists) has no room,
// or no room for another file, left for this user.
bool isOnFullDisk(const QString &path);

// Puts a new, empty file at `path` that only its owner may read or write (0600, whatever
// the umask), in place of any file there: whoever had the old one open keeps the old one.
// Answers it open for writing; whatever is written goes into this one file, even when
// another name is put at `path` meanwhile. Null when it cannot be made (never through a
// link); a file that was there may then be gone.
std::unique_ptr<QFile> createEmptyPrivateFile(const QString &path);

} // namespace Paths
