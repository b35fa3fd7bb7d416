#pragma once

#include "vault/VaultRecordType.h"

#include <array>
#include <cstdint>
#include <span>

// The string members of the record types, one per getter/setter pair of VaultRecord.
enum class VaultRecordField : int {
    PasswdUsername, PasswdPassword, PasswdURL,
    CreditCardNumber, CreditCardMemberSince, CreditCardName, CreditCardPIN,
    CreditCardCustServicePhoneNumber, CreditCardCustServiceIntlPhoneNumber, CreditCardBank,
    CallingCardAccessPhoneNumber, CallingCardPIN,
    FreqFlyerProgramName, FreqFlyerName, FreqFlyerNumber, FreqFlyerExpiry,
    InsurancePolicyNumber, InsuranceGroupNumber, InsuranceInsured, InsurancePhoneNumber,
    InsuranceExpiry,
    BankAcctNumber, BankAcctPIN, BankAcctName, BankAcctBranch, BankAcctPhoneNumber,
    SafeDepositBoxFilename,
    SerialNumProductName, SerialNumOwnerName, SerialNumEmail, SerialNumOrganization, SerialNumSerial,
    WirelessKeySecurity, WirelessKeySSID, WirelessKeyKey,
};
inline constexpr int VaultRecordFieldCount = int(VaultRecordField::WirelessKeyKey) + 1;

// One member of a record type's group, in packing order.
struct VaultRecordMember
{
    enum Kind { String, CardType, ExpiryMonth, ExpiryYear };
    Kind kind;
    VaultRecordField field; // String only
    int flagWord;           // String only: 0 = flags, 1 = flags2
    std::uint32_t bit;      // String only: its presence bit
};

// The packed layout of the record types' own members.
namespace VaultRecordLayout {
// A table of one list per record type, Password to Wireless Key in type order (the secure
// note's empty).
template <typename T>
using ListsByType = std::array<std::span<const T>, VaultRecordTypeWirelessKey + 1>;
// The list of `recordType` in `lists`; none for a type outside them.
template <typename T>
constexpr std::span<const T> listOfType(const ListsByType<T> &lists, std::int32_t recordType)
{
    if (recordType < 0 || recordType >= std::int32_t(lists.size()))
        return {};
    return lists[std::size_t(recordType)];
}

// The members of `recordType` in packing order; none for type 6 and for unknown types.
std::span<const VaultRecordMember> membersOfType(std::int32_t recordType);
// The record type a string member belongs to.
std::int32_t typeOfField(VaultRecordField field);
} // namespace VaultRecordLayout
