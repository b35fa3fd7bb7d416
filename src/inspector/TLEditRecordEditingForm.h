#pragma once

#include <QSize>
#include <QtGlobal>

class QWidget;
class VaultDatabase;

// The item a form shows: the open database (lent) and the item's row id.
struct TLEditRecordRowRef
{
    VaultDatabase *database = nullptr;
    qint64 rowID = 0;
};

// What a form tells the inspector: its data changed. `visible` is true for a change the
// item list shows (title text, colour, card type), which the inspector saves at once.
class TLEditRecordEditingFormDelegate
{
public:
    virtual ~TLEditRecordEditingFormDelegate() = default;
    virtual void editingFormVisibleContentsDidChange(bool visible) = 0;
};

// One form of the inspector, shown for the items of one record type. The inspector makes the
// form, sets its delegate, reads its sizes, attaches it and then, while it is current, loads
// each item of its type that is shown and asks it to save at each save trigger. When another
// type is shown it reads the size, detaches the form and destroys it. Main thread only.
class TLEditRecordEditingForm
{
public:
    virtual ~TLEditRecordEditingForm() = default;

    // Not owned; null for none.
    virtual TLEditRecordEditingFormDelegate *delegate() const = 0;
    virtual void setDelegate(TLEditRecordEditingFormDelegate *delegate) = 0;

    // The form view's current size, and the smallest size the form may take (the size its
    // interface file gives it).
    virtual QSize sizeOfFormView() const = 0;
    virtual QSize minSizeOfFormView() const = 0;

    // The form view fills `superview` (and follows its size) until it is detached; detaching
    // closes the form's pop-ups.
    virtual void attachToSuperview(QWidget *superview) = 0;
    virtual void detachFromSuperview() = 0;
    // The inspector is about to fade out: the form's pop-ups close.
    virtual void windowWillHide() = 0;

    // The control that takes the focus when the window is focused; null for none.
    virtual QWidget *firstResponder() const = 0;

    // Whether the user edited a field since the last load.
    virtual bool isRecordDataDirty() const = 0;
    // Fills the controls from the item and makes the form clean. Loading never dirties it.
    virtual void loadRecordData(TLEditRecordRowRef row) = 0;
    // Writes every field of the form into the item; true when the item was written. The dirty
    // flag stays as it is either way: the inspector clears it once the whole item is written.
    virtual bool saveRecordData(TLEditRecordRowRef row) = 0;
    // Makes the form clean: what it shows is now what the item holds.
    virtual void markRecordDataClean() = 0;

    // The box's contents changed (only a box form acts on it).
    virtual void safeDepositBoxContentsChanged() = 0;
};
