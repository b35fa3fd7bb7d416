#pragma once

#include "inspector/TLEditRecordFormController.h"
#include "inspector/TLPopUpDatePicker.h"

#include <QMenu>

class QPushButton;

// A form with an expiry date field "expiryTextField" and a button "expiryDatePickerButton"
// beside it that opens the date pop-up on that field.
class TLDateFormController : public TLEditRecordFormController, public TLPopUpDatePickerDelegate
{
    Q_OBJECT
public:
    ~TLDateFormController() override;

    void windowWillHide() override { _datePicker->hide(); }

    void showDatePicker();
    void popUpDatePickerDidModifyTextFieldString(TLPopUpDatePicker *picker) override;

    TLPopUpDatePicker &datePicker() { return *_datePicker; }

protected:
    TLDateFormController(const QString &nibName, std::span<const TLRecordFormField> fields);
    void willDetach() override { _datePicker->hide(); }

private:
    std::unique_ptr<TLPopUpDatePicker> _datePicker;
    QLineEdit *_expiryTextField;
    QPushButton *_expiryDatePickerButton;
};

// Frequent-flyer membership; the program field offers the programs its interface file lists.
class TLFreqFlyerFormController : public TLDateFormController
{
    Q_OBJECT
public:
    TLFreqFlyerFormController();

private:
    QMenu _programMenu;
};

class TLInsuranceInfoFormController : public TLDateFormController
{
    Q_OBJECT
public:
    TLInsuranceInfoFormController();
};
