#pragma once

#include <QFile>
#include <QPointer>
#include <QString>

#include <unistd.h>

// Small helpers shared by the box controller's files: its state and entry points, its worker
// and its main-thread side.
namespace TLSafeDepositBoxControllerSupport {

inline void removeFile(const QString &path) { ::unlink(QFile::encodeName(path).constData()); }

// Lets go of a sheet controller that may be inside its own callback.
template <typename Sheet> void releaseSheet(QPointer<Sheet> &sheet)
{
    if (sheet)
        sheet->deleteLater();
    sheet = nullptr;
}

} // namespace TLSafeDepositBoxControllerSupport
