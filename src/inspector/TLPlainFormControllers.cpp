/*
 * Sets up five record forms that differ only in their interface file and in which controls show
 * which record fields. Each constructor passes the base class two things, the form registered
 * under its name and a table of control and field pairs, and adds no behaviour of its own.
 */
#include "inspector/TLPlainFormControllers.h"

#include "ui_BankAcctForm.h"
#include "ui_CallingCardForm.h"
#include "ui_NoteForm.h"
#include "ui_SerialNumForm.h"
#include "ui_WirelessKeyForm.h"

namespace {
using F = VaultRecordField;

// The control names are plain strings, so the compiler does not check them against the interface
// file; renaming a control there means changing its row here.
constexpr TLRecordFormField kCallingCardFields[] = {
    {"accessPhoneNumberTextField", F::CallingCardAccessPhoneNumber},
    {"pinTextField", F::CallingCardPIN},
};
// "pinTextField" is also in the calling card table, for another record field. A table therefore
// only makes sense with the form its constructor pairs it with.
constexpr TLRecordFormField kBankAcctFields[] = {
    {"numberTextField", F::BankAcctNumber},     {"pinTextField", F::BankAcctPIN},
    {"nameTextField", F::BankAcctName},         {"branchTextField", F::BankAcctBranch},
    {"phoneNumberTextField", F::BankAcctPhoneNumber},
};
constexpr TLRecordFormField kSerialNumFields[] = {
    {"productNameTextField", F::SerialNumProductName},
    {"ownerNameTextField", F::SerialNumOwnerName},
    {"emailTextField", F::SerialNumEmail},
    {"organizationTextField", F::SerialNumOrganization},
    {"serialTextField", F::SerialNumSerial},
};
constexpr TLRecordFormField kWirelessKeyFields[] = {
    {"securityTextField", F::WirelessKeySecurity},
    {"ssidTextField", F::WirelessKeySSID},
    {"keyTextField", F::WirelessKeyKey},
};
} // namespace

TLCallingCardFormController::TLCallingCardFormController()
    : TLEditRecordFormController(registeredNib<Ui::CallingCardForm>(QStringLiteral("CallingCardForm")),
                                 kCallingCardFields)
{
}

TLBankAcctFormController::TLBankAcctFormController()
    : TLEditRecordFormController(registeredNib<Ui::BankAcctForm>(QStringLiteral("BankAcctForm")),
                                 kBankAcctFields)
{
}

// The empty table means this form adds no fields to those the base class handles itself.
TLNoteFormController::TLNoteFormController()
    : TLEditRecordFormController(registeredNib<Ui::NoteForm>(QStringLiteral("NoteForm")), {})
{
}

TLSerialNumFormController::TLSerialNumFormController()
    : TLEditRecordFormController(registeredNib<Ui::SerialNumForm>(QStringLiteral("SerialNumForm")),
                                 kSerialNumFields)
{
}

TLWirelessKeyFormController::TLWirelessKeyFormController()
    : TLEditRecordFormController(registeredNib<Ui::WirelessKeyForm>(QStringLiteral("WirelessKeyForm")),
                                 kWirelessKeyFields)
{
}
