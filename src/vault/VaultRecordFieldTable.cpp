/*
 * Builds, at compile time, one list of shown values per record type and hands out a view of the
 * list for a type code. Two small helpers make the rows, the per-type arrays hold them in order,
 * and kFields gathers the arrays by type code, so a lookup is a range-checked index. The data is
 * constant and static, so a returned span stays valid for the whole run.
 */
#include "vault/VaultRecordFieldTable.h"

namespace {

using F = VaultRecordField;
using S = VaultRecordShownField;

constexpr S text(F field, const char *label, bool searched = true)
{
    return S{S::Text, field, label, searched};
}
constexpr S other(S::Value value, const char *label, bool searched)
{
    // The field is only a filler here, since the struct needs some value; check `value` before
    // reading `field`, or a card's type would pass for a user name.
    return S{value, F::PasswdUsername, label, searched};
}

constexpr S kPassword[] = {text(F::PasswdUsername, "Username"), text(F::PasswdPassword, "Password"),
                           text(F::PasswdURL, "URL")};
// The month row carries the label for the whole expiry line; the year row has a null label so that
// it is not printed twice, yet a search still looks through it.
constexpr S kCreditCard[] = {
    other(S::CardType, "Type", false),
    text(F::CreditCardNumber, "Number"),
    other(S::ExpiryMonth, "Expiration", true),
    other(S::ExpiryYear, nullptr, true),
    text(F::CreditCardMemberSince, "Member Since"),
    text(F::CreditCardName, "Name"),
    text(F::CreditCardPIN, "PIN/CID"),
    text(F::CreditCardCustServicePhoneNumber, "Customer Service Phone #"),
    text(F::CreditCardCustServiceIntlPhoneNumber, "Customer Service Phone # (Int'l)"),
    text(F::CreditCardBank, "Bank"),
};
constexpr S kCallingCard[] = {text(F::CallingCardAccessPhoneNumber, "Access Phone #"),
                              text(F::CallingCardPIN, "PIN")};
constexpr S kFreqFlyer[] = {text(F::FreqFlyerProgramName, "Program Name"), text(F::FreqFlyerName, "Name"),
                            text(F::FreqFlyerNumber, "Number"), text(F::FreqFlyerExpiry, "Expiration")};
constexpr S kInsurance[] = {text(F::InsurancePolicyNumber, "Policy #"),
                            text(F::InsuranceGroupNumber, "Group #"),
                            text(F::InsuranceInsured, "Insured"),
                            text(F::InsurancePhoneNumber, "Phone #"),
                            text(F::InsuranceExpiry, "Expiration")};
constexpr S kBankAcct[] = {text(F::BankAcctNumber, "Account #"), text(F::BankAcctPIN, "Account PIN"),
                           text(F::BankAcctName, "Name of Account Holder"),
                           text(F::BankAcctBranch, "Branch"),
                           text(F::BankAcctPhoneNumber, "Branch Phone #")};
// The container row is written out in full because neither helper fits: it needs a real field
// together with a value kind other than Text.
constexpr S kSafeDepositBox[] = {other(S::CreationDate, "Created", false),
                                 other(S::ModifiedDate, "Last Modified", false),
                                 S{S::ContainerFile, F::SafeDepositBoxFilename, "Size (Compressed)", false}};
constexpr S kSerialNum[] = {text(F::SerialNumProductName, "Product Name", false),
                            text(F::SerialNumOwnerName, "Owner Name", false),
                            text(F::SerialNumEmail, "E-mail Address", false),
                            text(F::SerialNumOrganization, "Organization", false),
                            text(F::SerialNumSerial, "Serial Number", false)};
constexpr S kWirelessKey[] = {text(F::WirelessKeySecurity, "Security", false),
                              text(F::WirelessKeySSID, "SSID", false),
                              text(F::WirelessKeyKey, "Key", false)};

// The position is the type code, so the empty entry at 6 must stay: without it type 7 would get
// the serial number rows and type 9 would silently be left with an empty list.
constexpr VaultRecordLayout::ListsByType<S> kFields = {
    kPassword, kCreditCard, kCallingCard, kFreqFlyer, kInsurance, kBankAcct,
    {}, // a secure note shows its title and note alone
    kSafeDepositBox, kSerialNum, kWirelessKey,
};

} // namespace

namespace VaultRecordFieldTable {

std::span<const VaultRecordShownField> fieldsOfType(std::int32_t recordType)
{
    // Type 7 gives the three box rows; -1 or 10 gives an empty span, so callers can loop without a
    // check.
    return VaultRecordLayout::listOfType(kFields, recordType);
}

} // namespace VaultRecordFieldTable
