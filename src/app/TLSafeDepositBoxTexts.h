#pragma once

#include "vault/VaultFileFailure.h"

#include <QString>

#include <cstdint>

// How a box's size and an item's dates read, in the box form and on printed pages, and what
// the error sheet of a box operation says.
namespace TLSafeDepositBoxTexts {

// "1022 bytes", "1.0 KB", "1.5 MB", "2.0 GB": bytes up to 1022, then the next unit once a
// value reaches 1023 of the one below.
QString stringFromFileSize(std::uint64_t byteCount);

// The creation and modified dates of an item (seconds since 1970): the long date and the
// time with seconds, in the user's locale and time zone.
QString stringFromRecordDate(double secondsSince1970);

// The error sheet's words for a box operation that ended with `result`: the item that
// `failure` names and what was wrong with it (a pipe, socket or device added; a file that
// could not be read; a full disk, and what an extraction kept), else the general words; the
// result code follows as a detail.
QString failureMessage(int result, const VaultFileFailure &failure);

} // namespace TLSafeDepositBoxTexts
