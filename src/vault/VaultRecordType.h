#pragma once

#include <cstdint>

// The record type code of an item.
enum VaultRecordType : std::int32_t {
    VaultRecordTypeNone = -1, // no record (the inspector's empty state)
    VaultRecordTypePassword = 0,
    VaultRecordTypeCreditCard = 1,
    VaultRecordTypeCallingCard = 2,
    VaultRecordTypeFrequentFlyer = 3,
    VaultRecordTypeInsurance = 4,
    VaultRecordTypeBankAccount = 5,
    VaultRecordTypeSecureNote = 6,
    VaultRecordTypeSafeDepositBox = 7,
    VaultRecordTypeSerialNumber = 8,
    VaultRecordTypeWirelessKey = 9,
};

// The first flag word of a packed record: title, note, then one presence bit per string
// member of types 0 to 7; VaultRecordFlagHasFlags2 says a second word follows, which holds
// the bits of types 8 and 9.
enum VaultRecordFieldFlags : std::uint32_t {
    VaultRecordFlagTitle = 0x1,
    VaultRecordFlagNote = 0x2,
    VaultRecordFlagHasFlags2 = 0x80000000u,
};
