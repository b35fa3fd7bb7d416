#pragma once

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
// The members of `recordType` in packing order; none for type 6 and for unknown types.
std::span<const VaultRecordMember> membersOfType(std::int32_t recordType);
// The record type a string member belongs to.
std::int32_t typeOfField(VaultRecordField field);
} // namespace VaultRecordLayout
