#pragma once

#include <QString>

#include <cstdint>

// Names of the folders a box is extracted into.
namespace TLSafeDepositBoxFolderName {

// The longest file name the file system takes, in bytes.
constexpr int kMaximumNameBytes = 255;

// A box title as one path component: every "/" becomes "-", a title that is then empty, "."
// or ".." becomes the localized "Untitled", and the name is cut at a character boundary to
// at most 255 bytes of UTF-8.
QString componentForTitle(const QString &title);

// `name` for n = 1, else "name n" ("%@ %u"), with `name` cut further where the number would
// take the whole past 255 bytes.
QString numberedName(const QString &name, std::uint32_t n);

// `text` cut at a character boundary to at most `maxBytes` bytes of UTF-8.
QString truncatedToUtf8Bytes(const QString &text, int maxBytes);

} // namespace TLSafeDepositBoxFolderName
