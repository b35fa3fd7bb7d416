#pragma once

#include <QString>

#include <functional>

// Shows a file or folder in the desktop's file browser: the FileManager1 service over the
// session bus (ShowItems, the path passed as an argument), and where no file browser answers,
// the folder opened with the desktop's default handler instead. Nothing waits for the answer.
// Main thread only; tests replace the handler.
namespace FileBrowserReveal {

using Handler = std::function<void(const QString &path)>;

// Replaces the handler; an empty one puts the desktop's back. Returns the one before (empty
// while the desktop's is in place).
Handler setHandler(Handler handler);

// Hands `path` (absolute) to the handler; nothing for an empty path.
void reveal(const QString &path);

// The desktop's way, used when no handler is set.
void revealWithFileManager(const QString &path);

} // namespace FileBrowserReveal
