/*
 * Describes, as constant tables, which members each record type packs, in what order and under
 * which presence bit. The arrays are gathered by type code in kMembers; membersOfType indexes that
 * table, and typeOfField searches the same lists backwards from a field to its type. Order and
 * bits are the format of stored rows, so changing either would make existing records unpack
 * wrongly.
 */
#include "vault/VaultRecordLayout.h"

#include "vault/VaultRecordType.h"

namespace {

using F = VaultRecordField;
using M = VaultRecordMember;

constexpr M str(F field, std::uint32_t bit, int flagWord = 0)
{
    return M{M::String, field, flagWord, bit};
}
// A member that is always written: its bit is 0 because no presence bit exists for it, and its
// field is a filler.
constexpr M fixed(M::Kind kind)
{
    return M{kind, F::PasswdUsername, 0, 0};
}

// Bits begin at 0x4 because 0x1 and 0x2 mark the title and the note.
constexpr M kPassword[] = {str(F::PasswdUsername, 0x4), str(F::PasswdPassword, 0x8),
                           str(F::PasswdURL, 0x10)};
constexpr M kCreditCard[] = {
    fixed(M::CardType),
    str(F::CreditCardNumber, 0x20),
    fixed(M::ExpiryMonth),
    fixed(M::ExpiryYear),
    str(F::CreditCardMemberSince, 0x40),
    str(F::CreditCardName, 0x80),
    str(F::CreditCardPIN, 0x100),
    str(F::CreditCardCustServicePhoneNumber, 0x200),
    str(F::CreditCardCustServiceIntlPhoneNumber, 0x400),
    str(F::CreditCardBank, 0x800),
};
constexpr M kCallingCard[] = {str(F::CallingCardAccessPhoneNumber, 0x1000),
                              str(F::CallingCardPIN, 0x2000)};
constexpr M kFreqFlyer[] = {str(F::FreqFlyerProgramName, 0x4000), str(F::FreqFlyerName, 0x8000),
                            str(F::FreqFlyerNumber, 0x10000), str(F::FreqFlyerExpiry, 0x20000)};
constexpr M kInsurance[] = {str(F::InsurancePolicyNumber, 0x40000),
                            str(F::InsuranceGroupNumber, 0x80000),
                            str(F::InsuranceInsured, 0x100000),
                            str(F::InsurancePhoneNumber, 0x200000),
                            str(F::InsuranceExpiry, 0x400000)};
constexpr M kBankAcct[] = {str(F::BankAcctNumber, 0x800000), str(F::BankAcctPIN, 0x1000000),
                           str(F::BankAcctName, 0x2000000), str(F::BankAcctBranch, 0x4000000),
                           str(F::BankAcctPhoneNumber, 0x8000000)};
constexpr M kSafeDepositBox[] = {str(F::SafeDepositBoxFilename, 0x10000000)};
// Bits start again at 0x1 in the second word, so a bit means nothing without its flagWord: 0x4 is
// the e-mail here but the user name in word 0.
constexpr M kSerialNum[] = {str(F::SerialNumProductName, 0x1, 1), str(F::SerialNumOwnerName, 0x2, 1),
                            str(F::SerialNumEmail, 0x4, 1), str(F::SerialNumOrganization, 0x8, 1),
                            str(F::SerialNumSerial, 0x10, 1)};
constexpr M kWirelessKey[] = {str(F::WirelessKeySecurity, 0x20, 1), str(F::WirelessKeySSID, 0x40, 1),
                              str(F::WirelessKeyKey, 0x80, 1)};

// Indexed by type code; the empty entry keeps the box at 7 and the types after it in place.
constexpr VaultRecordLayout::ListsByType<M> kMembers = {
    kPassword, kCreditCard, kCallingCard, kFreqFlyer, kInsurance, kBankAcct,
    {}, // a secure note has no members of its own
    kSafeDepositBox, kSerialNum, kWirelessKey,
};

} // namespace

namespace VaultRecordLayout {

std::span<const VaultRecordMember> membersOfType(std::int32_t recordType)
{
    return listOfType(kMembers, recordType);
}

std::int32_t typeOfField(VaultRecordField field)
{
    for (std::int32_t type = VaultRecordTypePassword; type <= VaultRecordTypeWirelessKey; ++type) {
        for (const VaultRecordMember &member : membersOfType(type)) {
            // The kind is tested first because fixed members carry a filler field that must not
            // count as a match. BankAcctPIN, for example, matches nothing in lists 0 to 4 and
            // gives 5.
            if (member.kind == VaultRecordMember::String && member.field == field)
                return type;
        }
    }
    // Every enumerator stands in one list, so only a value outside the enum gets here.
    return VaultRecordTypeNone;
}

} // namespace VaultRecordLayout
