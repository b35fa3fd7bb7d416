#pragma once

#include <Qt>
#include <QString>

#include <functional>

class QDrag;

// Drags a promised file out to a file browser by the X Direct Save protocol (XdndDirectSave0):
// the drag offers only that type, with the proposed file name on the window that owns the
// drag's selection; a target that accepts it writes back where the file is to go and asks us
// to save it there. We answer at once and leave the writing to the caller, which does it after
// the drag (on a worker of its own). Where the protocol is not available (not on X11, or no
// target answers), nothing is written.
namespace DirectSaveDrag {

// The type offered and the property that carries the name and the destination.
inline constexpr const char *kAtomName = "XdndDirectSave0";

// Where a target asked the file to go: an existing local folder and the file name in it.
struct Destination
{
    QString folder;
    QString fileName;
    bool isValid() const { return !folder.isEmpty() && !fileName.isEmpty(); }
};

// The destination a target wrote back: a file:// address of this machine (no host,
// "localhost" or this host's name) whose folder exists. Anything else is invalid.
Destination destinationFromUri(const QByteArray &uri);

// Whether drags can offer direct saves here (the X11 platform).
bool isAvailable();

// Told where a target wants the file; answers whether it will be written there.
using DestinationHandler = std::function<bool(const Destination &destination)>;

// Runs `drag` (its pixmap and hot spot set, no mime data yet) offering `fileName`. When a
// target names a usable destination, `onDestination` is called once on the main thread:
// during the drag or soon after it has ended, as targets ask after the drop. Answers false
// when the drag could not be offered. Main thread only; it returns once the drag has ended.
bool exec(QDrag *drag, const QString &fileName, DestinationHandler onDestination);

} // namespace DirectSaveDrag
