#pragma once

#include "vault/VaultBytes.h"
#include "vault/VaultRecordLayout.h"
#include "vault/VaultRecordType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The fields of a packed record with its strings as their stored UTF-8 bytes, without the
// zero byte (little-endian, no padding; strings are written only when not empty):
//   flags u32, [flags2 u32 when flags has 0x80000000], type i32, colour i32,
//   creation date f64, modified date f64, [title], [note], then the members of the type in
//   VaultRecordLayout order (strings when their presence bit is set, credit-card type, month
//   and year always).
// The strings are views: into the plaintext they were read from, or into the strings of the
// item being saved. VaultRecord loads and saves through it, and the master-password change
// carries a row from the old key to the new one with it, without making text of the strings.
struct VaultPackedRecord
{
    std::int32_t recordType = VaultRecordTypeNone;
    std::int32_t color = 0;
    double creationDate = 0;
    double modifiedDate = 0;
    std::string_view title; // empty: none
    std::string_view note;
    // The string members of recordType; the others stay empty.
    std::array<std::string_view, VaultRecordFieldCount> strings;
    std::int32_t creditCardType = 0;
    std::uint32_t creditCardExpiryMonth = 0;
    std::uint32_t creditCardExpiryYear = 0;

    // Reads the layout from `plain`, which must outlive the views. False when a header, a
    // fixed value or a string (with its zero byte) would run past the end.
    bool unpack(const std::uint8_t *plain, std::size_t size);
    // The layout of the fields, with presence bits for the strings that are not empty.
    // False when the buffer cannot be allocated.
    bool pack(VaultBytes &packed) const;
    // Empties every string that is not valid UTF-8: loading makes none of such a string.
    void dropInvalidStrings();
};

// Whether `bytes` are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short.
bool isValidUTF8(std::string_view bytes);
