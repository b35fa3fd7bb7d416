#pragma once

#include "vault/VaultFileResult.h"

#include <QString>

#include <zip.h>

#include <cstdint>
#include <string>

// What the parts of VaultZIPFile (opening and closing, adding, extracting) share: paths in
// the file system's encoding and the archive's, and the mapping of libzip's errors.
namespace VaultZIPFileHelpers {

// A path in the file system's encoding, and back for display.
std::string fsPath(const QString &path);
QString displayPath(const std::string &path);

// Whether `s` ends in "/", the one separator of both the file system and the archive (a "\\"
// is part of a name).
bool endsWithSeparator(const std::string &s);
// The last "/"-separated component, ignoring trailing slashes ("/a/b/" gives "b").
std::string lastPathComponent(const std::string &path);
// `base` with `component` appended as a path component ("" + "a" = "a", "/" + "a" = "/a").
std::string appendPathComponent(const std::string &base, const std::string &component);

// The VaultFileResult of a libzip error (an invalid argument without one).
VaultFileResult mappedError(zip_error_t *error);
uint32_t clampToUInt32(uint64_t value);

} // namespace VaultZIPFileHelpers
