/*
 * Turns a record type number into a newly built form by searching a constant table. Both public
 * functions use the same lookup, so they cannot disagree about a type. A number without a row
 * yields the no-record form, so callers need no null check.
 */
#include "inspector/TLEditRecordFormTable.h"

#include "inspector/TLCreditCardFormController.h"
#include "inspector/TLDateFormControllers.h"
#include "inspector/TLNoRecordFormController.h"
#include "inspector/TLPasswordFormController.h"
#include "inspector/TLPlainFormControllers.h"
#include "inspector/TLSafeDepositBoxFormController.h"
#include "vault/VaultRecordType.h"

namespace {

struct FormEntry
{
    std::int32_t recordType;
    // A plain function pointer keeps the table constexpr, and no form is built until it is called.
    std::unique_ptr<TLEditRecordEditingForm> (*make)();
};

// Gives every form class the same signature, so one pointer type fits all rows. The class needs a
// public default constructor.
template <typename Form>
std::unique_ptr<TLEditRecordEditingForm> make()
{
    return std::make_unique<Form>();
}

// Add a record type's form here.
constexpr FormEntry kForms[] = {
    {VaultRecordTypePassword, make<TLPasswordFormController>},
    {VaultRecordTypeCreditCard, make<TLCreditCardFormController>},
    {VaultRecordTypeCallingCard, make<TLCallingCardFormController>},
    {VaultRecordTypeFrequentFlyer, make<TLFreqFlyerFormController>},
    {VaultRecordTypeInsurance, make<TLInsuranceInfoFormController>},
    {VaultRecordTypeBankAccount, make<TLBankAcctFormController>},
    {VaultRecordTypeSecureNote, make<TLNoteFormController>},
    {VaultRecordTypeSafeDepositBox, make<TLSafeDepositBoxFormController>},
    {VaultRecordTypeSerialNumber, make<TLSerialNumFormController>},
    {VaultRecordTypeWirelessKey, make<TLWirelessKeyFormController>},
};

// The first match wins, so a second row for the same type would never be used. The pointer leads
// into the static table and stays valid.
const FormEntry *entryFor(std::int32_t recordType)
{
    for (const FormEntry &entry : kForms) {
        if (entry.recordType == recordType)
            return &entry;
    }
    return nullptr;
}

} // namespace

namespace TLEditRecordFormTable {

std::unique_ptr<TLEditRecordEditingForm> makeFormForRecordType(std::int32_t recordType)
{
    if (const FormEntry *entry = entryFor(recordType))
        return entry->make();
    return std::make_unique<TLNoRecordFormController>();
}

bool hasFormForRecordType(std::int32_t recordType) { return entryFor(recordType) != nullptr; }

} // namespace TLEditRecordFormTable
