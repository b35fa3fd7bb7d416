#pragma once

#include <QString>

#include <cstdint>

// How a box's size and an item's dates read, in the box form and on printed pages.
namespace TLSafeDepositBoxTexts {

// "1022 bytes", "1.0 KB", "1.5 MB", "2.0 GB": bytes up to 1022, then the next unit once a
// value reaches 1023 of the one below.
QString stringFromFileSize(std::uint64_t byteCount);

// The creation and modified dates of an item (seconds since 1970): the long date and the
// time with seconds, in the user's locale and time zone.
QString stringFromRecordDate(double secondsSince1970);

} // namespace TLSafeDepositBoxTexts
