/*
 * Converts a record to and from its packed bytes: flags, type, colour, two dates, title, note,
 * then the members that VaultRecordLayout lists for the type. Flag bits tell which strings are
 * present, so empty ones take no space. unpack fills the record with views into the plaintext,
 * which must outlive it. pack goes over the fields twice, first for flags and size, then to write
 * them.
 */
#include "vault/VaultPackedRecord.h"

#include "vault/VaultPackReader.h"
#include "vault/VaultPackWriter.h"

#include <cstring>

namespace {

// Flags 4, type 4, colour 4 and two dates of 8 each; the second flag word is optional and counted
// apart.
constexpr std::size_t kHeaderSize = 28;

std::size_t index(VaultRecordField field)
{
    return std::size_t(field);
}

} // namespace

bool VaultPackedRecord::unpack(const std::uint8_t *plain, std::size_t size)
{
    VaultPackReader reader(plain, size);
    std::uint32_t flags[2] = {0, 0};
    // The order is that of the bytes. Each optional part passes when its flag is clear and is read
    // otherwise, and the first failed read ends the chain. A record may be partly filled when the
    // answer is false.
    bool parsed = reader.getUInt32(flags[0])
                  && (!(flags[0] & VaultRecordFlagHasFlags2) || reader.getUInt32(flags[1]))
                  && reader.getInt32(recordType) && reader.getInt32(color)
                  && reader.getDouble(creationDate) && reader.getDouble(modifiedDate)
                  && (!(flags[0] & VaultRecordFlagTitle) || reader.getBytes(title))
                  && (!(flags[0] & VaultRecordFlagNote) || reader.getBytes(note));
    // The type has to be read by now, as it decides which members follow.
    for (const VaultRecordMember &member : VaultRecordLayout::membersOfType(recordType)) {
        if (!parsed)
            break;
        switch (member.kind) {
        case VaultRecordMember::String:
            // Without a second flag word flags[1] is still 0, so the strings it would announce
            // count as absent. An absent string leaves its field as it was, so unpack needs a
            // fresh record.
            if (flags[member.flagWord] & member.bit)
                parsed = reader.getBytes(strings[index(member.field)]);
            break;
        case VaultRecordMember::CardType: parsed = reader.getInt32(creditCardType); break;
        case VaultRecordMember::ExpiryMonth: parsed = reader.getUInt32(creditCardExpiryMonth); break;
        case VaultRecordMember::ExpiryYear: parsed = reader.getUInt32(creditCardExpiryYear); break;
        }
    }
    return parsed;
}

bool VaultPackedRecord::pack(VaultBytes &packed) const
{
    std::uint32_t flags[2] = {0, 0};
    // The size must match the writes below exactly or exceed them, else the buffer moves while it
    // fills. A title of 4 bytes adds 5 with its zero: 28 + 5 = 33.
    std::size_t size = kHeaderSize;
    if (!title.empty()) {
        flags[0] |= VaultRecordFlagTitle;
        size += title.size() + 1;
    }
    if (!note.empty()) {
        flags[0] |= VaultRecordFlagNote;
        size += note.size() + 1;
    }
    const auto members = VaultRecordLayout::membersOfType(recordType);
    for (const VaultRecordMember &member : members) {
        // Numbers have no flag: a type that lists them stores them even when they are 0.
        if (member.kind != VaultRecordMember::String) {
            size += 4;
        } else if (const std::string_view value = strings[index(member.field)]; !value.empty()) {
            flags[member.flagWord] |= member.bit;
            size += value.size() + 1;
        }
    }
    // Known only after all members are seen, and needed before flags[0] is written. With that
    // title, a string of 3 bytes flagged in the second word gives 33 + 4 + 4 = 41.
    if (flags[1] != 0) {
        flags[0] |= VaultRecordFlagHasFlags2;
        size += 4;
    }
    VaultPackWriter writer;
    // On failure packed is still untouched.
    if (!writer.reserve(size))
        return false;
    writer.putUInt32(flags[0]);
    if (flags[0] & VaultRecordFlagHasFlags2)
        writer.putUInt32(flags[1]);
    writer.putInt32(recordType);
    writer.putInt32(color);
    writer.putDouble(creationDate);
    writer.putDouble(modifiedDate);
    if (flags[0] & VaultRecordFlagTitle)
        writer.putString(title);
    if (flags[0] & VaultRecordFlagNote)
        writer.putString(note);
    for (const VaultRecordMember &member : members) {
        switch (member.kind) {
        case VaultRecordMember::String:
            // The same test as in the first pass; if the two differed, flags and bytes would
            // disagree and unpack would misread what follows.
            if (const std::string_view value = strings[index(member.field)]; !value.empty())
                writer.putString(value);
            break;
        case VaultRecordMember::CardType: writer.putInt32(creditCardType); break;
        case VaultRecordMember::ExpiryMonth: writer.putUInt32(creditCardExpiryMonth); break;
        case VaultRecordMember::ExpiryYear: writer.putUInt32(creditCardExpiryYear); break;
        }
    }
    packed = writer.takeBytes();
    return true;
}

// Clears only the views, not the bytes behind them. A cleared string counts as absent, so a later
// pack leaves it out.
void VaultPackedRecord::dropInvalidStrings()
{
    for (std::string_view *value : {&title, &note})
        if (!isValidUTF8(*value))
            *value = {};
    for (std::string_view &value : strings)
        if (!isValidUTF8(value))
            value = {};
}

// Takes one character per turn: the first byte gives the length and the range of the second byte,
// and the rest must be continuation bytes. Empty input is valid.
bool isValidUTF8(std::string_view bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // ASCII, the usual case, eight bytes at a time.
        if (n - i >= 8) {
            // memcpy allows any alignment. The mask tests the top bit of all eight bytes, so byte
            // order does not matter; one set bit sends the turn to the path for single characters.
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        // C0 and C1 could only start overlong forms of ASCII, and 80 to BF are continuation bytes,
        // so none of them may come first.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // overlong below
            else if (c == 0xED)
                high = 0x9F; // surrogates above
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            // A second byte below 90 would encode a value under U+10000, which fits in three
            // bytes.
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        // The length is tested first, so that a character cut off at the end is refused before its
        // missing bytes are read. E2 82 AC passes; ED A0 80, a surrogate, fails because A0 is
        // above 9F.
        if (n - i < length || s[i + 1] < low || s[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}
