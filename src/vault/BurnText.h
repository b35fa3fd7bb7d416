#pragma once

#include <QByteArray>
#include <QString>

// Qt's strings share their buffers, so a string can be wiped only by the buffer's last owner:
// these overwrite the whole buffer (spare room included) with zeros when nothing else shares
// it, and then empty the string. A buffer still shared elsewhere is only let go; a literal's
// is never written.
void burnAndRelease(QString &text) noexcept;
void burnAndRelease(QByteArray &bytes) noexcept;

// Puts `value` in `slot`, wiping what the slot held before when it was the last owner. The
// slot itself as the value, or a string that shares its buffer, leaves the text whole.
void burnAndReplace(QString &slot, const QString &value) noexcept;
