#pragma once

#include "vault/VaultRecordLayout.h"

#include <cstdint>
#include <span>

// One value an item shows besides its title and note: the label it is printed under and
// whether a search looks through it.
struct VaultRecordShownField
{
    enum Value {
        Text,          // a string member, as it is
        CardType,      // a card's type: printed by its name
        ExpiryMonth,   // a card's month: printed as the whole expiry line, searched by its name
        ExpiryYear,    // a card's year: searched as a number (printed with the month)
        CreationDate,  // the item's dates, from the record's header
        ModifiedDate,
        ContainerFile, // a box's container name: printed as the container's size
    };
    Value value;
    VaultRecordField field;   // Text and ContainerFile only
    const char *printedLabel; // its localization key; nullptr: not printed
    bool searched;
};

// The one table of what each record type shows, in the order its values stand in the packed
// record (the header's dates before the type's members). Printing and the item list's search
// walk it; the packing order and the forms' text fields are checked against it.
namespace VaultRecordFieldTable {
// None for a secure note and for unknown types.
std::span<const VaultRecordShownField> fieldsOfType(std::int32_t recordType);
} // namespace VaultRecordFieldTable
