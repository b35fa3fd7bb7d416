#pragma once

#include "inspector/TLEditRecordFormController.h"

// What the inspector shows without an item: a centred label. It holds no data, is never
// dirty and takes no focus.
class TLNoRecordFormController : public TLEditRecordFormController
{
    Q_OBJECT
public:
    TLNoRecordFormController();

    void setDelegate(TLEditRecordEditingFormDelegate *) override {}
    QWidget *firstResponder() const override { return nullptr; }
    void loadRecordData(TLEditRecordRowRef) override {}
    bool saveRecordData(TLEditRecordRowRef) override { return false; }
};
