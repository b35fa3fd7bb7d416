/*
 * Builds the form from its interface file with an empty field table.
 */
#include "inspector/TLNoRecordFormController.h"

#include "ui_NoRecordForm.h"

TLNoRecordFormController::TLNoRecordFormController()
    : TLEditRecordFormController(registeredNib<Ui::NoRecordForm>(QStringLiteral("NoRecordForm")), {})
{
}
