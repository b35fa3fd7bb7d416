#pragma once

#include "inspector/TLEditRecordFormController.h"

// The forms that are their interface file and field table alone.

class TLCallingCardFormController : public TLEditRecordFormController
{
    Q_OBJECT
public:
    TLCallingCardFormController();
};

class TLBankAcctFormController : public TLEditRecordFormController
{
    Q_OBJECT
public:
    TLBankAcctFormController();
};

// Title, colour and the note pad.
class TLNoteFormController : public TLEditRecordFormController
{
    Q_OBJECT
public:
    TLNoteFormController();
};

class TLSerialNumFormController : public TLEditRecordFormController
{
    Q_OBJECT
public:
    TLSerialNumFormController();
};

class TLWirelessKeyFormController : public TLEditRecordFormController
{
    Q_OBJECT
public:
    TLWirelessKeyFormController();
};
