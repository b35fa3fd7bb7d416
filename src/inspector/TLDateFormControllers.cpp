/*
 * Gives two record forms, frequent flyer and insurance, an expiry field that can be typed in or
 * filled from a date pop-up. The button attaches the shared picker to the field and shows it; the
 * picker reports a change back through the delegate call, which notes an edit. The field tables
 * tie the text fields, expiry included, to the record.
 */
#include "inspector/TLDateFormControllers.h"

#include "widgets/HUDBlkTextFieldCB.h"
#include "widgets/MenuItemText.h"

#include "ui_FreqFlyerForm.h"
#include "ui_InsuranceInfoForm.h"

#include <QPushButton>

namespace {
using F = VaultRecordField;
constexpr TLRecordFormField kFreqFlyerFields[] = {
    {"programNameTextField", F::FreqFlyerProgramName},
    {"nameTextField", F::FreqFlyerName},
    {"numberTextField", F::FreqFlyerNumber},
    {"expiryTextField", F::FreqFlyerExpiry},
};
constexpr TLRecordFormField kInsuranceFields[] = {
    {"policyNumberTextField", F::InsurancePolicyNumber},
    {"groupNumberTextField", F::InsuranceGroupNumber},
    {"insuredTextField", F::InsuranceInsured},
    {"phoneNumberTextField", F::InsurancePhoneNumber},
    {"expiryTextField", F::InsuranceExpiry},
};
} // namespace

TLDateFormController::TLDateFormController(const QString &nibName,
                                           std::span<const TLRecordFormField> fields)
    : TLEditRecordFormController(nibName, fields),
      _datePicker(std::make_unique<TLPopUpDatePicker>()),
      _expiryTextField(control<QLineEdit>("expiryTextField")),
      _expiryDatePickerButton(control<QPushButton>("expiryDatePickerButton"))
{
    _datePicker->setDelegate(this);
    connect(_expiryDatePickerButton, &QPushButton::clicked, this, [this] { showDatePicker(); });
}

// The picker is destroyed only after this body has run, so the delegate is cleared first and
// nothing in its teardown can call back here.
TLDateFormController::~TLDateFormController() { _datePicker->setDelegate(nullptr); }

void TLDateFormController::showDatePicker()
{
    // Detaching first makes each opening a fresh attachment, even if the picker is still tied to
    // the field from an earlier click. It is placed before being shown, so that it appears
    // directly at the button.
    _datePicker->detachFromTextField();
    _datePicker->attachToTextField(_expiryTextField);
    placePopUpBelowButton(_datePicker->window(), _expiryDatePickerButton);
    _datePicker->show();
}

void TLDateFormController::popUpDatePickerDidModifyTextFieldString(TLPopUpDatePicker *) { noteEdit(false); }

TLFreqFlyerFormController::TLFreqFlyerFormController()
    : TLDateFormController(registeredNib<Ui::FreqFlyerForm>(QStringLiteral("FreqFlyerForm")),
                           kFreqFlyerFields)
{
    auto *program = control<HUDBlkTextFieldCB>("programNameTextField");
    // The names come from a property set on the field in the form; without it the list is empty
    // and the menu has no items.
    for (const QString &name : program->property("programNames").toStringList())
        MenuItemText::addItem(_programMenu, name);
    program->setMenu(&_programMenu);
}

TLInsuranceInfoFormController::TLInsuranceInfoFormController()
    : TLDateFormController(registeredNib<Ui::InsuranceInfoForm>(QStringLiteral("InsuranceInfoForm")),
                           kInsuranceFields)
{
}
