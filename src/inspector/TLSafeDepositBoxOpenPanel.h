#pragma once

#include <QStringList>

#include <functional>

class QWidget;

// The open panel of the box form, as a window-modal sheet on a window: files and folders
// together (several at once) to add, or one folder to extract into. It is our own file dialog
// (not the desktop's), so that one panel can choose files and folders alike. Tests replace
// the runner.
namespace TLSafeDepositBoxOpenPanel {

enum class Kind { FilesAndFolders, OneFolder };

// Told the chosen paths once the panel has closed; empty when the user cancelled.
using Completion = std::function<void(const QStringList &paths)>;
using Runner = std::function<void(QWidget *parent, Kind kind, Completion done)>;

// Opens the panel on `parent` and returns; `done` is called when it closes.
void run(QWidget *parent, Kind kind, Completion done);

// Replaces the panel; an empty runner puts the file dialog back. Returns the one before.
Runner setRunner(Runner runner);

} // namespace TLSafeDepositBoxOpenPanel
