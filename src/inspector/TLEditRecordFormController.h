#pragma once

#include "app/TLBundle.h"
#include "inspector/TLEditRecordEditingForm.h"
#include "vault/VaultRecordLayout.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <span>
#include <stdexcept>

class HUDPlatedTextView;
class QComboBox;
class QLineEdit;
class VaultRecord;

// One text field of a form and the item member it shows.
struct TLRecordFormField
{
    const char *objectName; // the field's name in the interface file
    VaultRecordField field;
};

// What every record form shares. The form's view comes from its interface file; its title
// field "titleTextField", colour pop-up "colorPopupButton" and note "noteScrollView" (each
// optional) and the table of its text fields are loaded from and saved into the item through
// a short-lived VaultRecord. Only the user's edits dirty the form (loading runs under a
// guard), and each edit is reported to the inspector: title and colour as changes the item
// list shows, everything else as plain edits. Forms with more controls override the hooks.
class TLEditRecordFormController : public QObject, public TLEditRecordEditingForm
{
    Q_OBJECT
public:
    ~TLEditRecordFormController() override;

    TLEditRecordEditingFormDelegate *delegate() const override { return _delegate; }
    void setDelegate(TLEditRecordEditingFormDelegate *delegate) override { _delegate = delegate; }
    QSize sizeOfFormView() const override;
    QSize minSizeOfFormView() const override { return _designSize; }
    void attachToSuperview(QWidget *superview) override;
    void detachFromSuperview() override;
    void windowWillHide() override {}
    QWidget *firstResponder() const override;
    bool isRecordDataDirty() const override { return _recordDataIsDirty; }
    void loadRecordData(TLEditRecordRowRef row) override;
    bool saveRecordData(TLEditRecordRowRef row) override;
    void markRecordDataClean() override { _recordDataIsDirty = false; }
    void safeDepositBoxContentsChanged() override {}

    QWidget *formView() const { return _formView.get(); }
    QLineEdit *titleTextField() const { return _titleTextField; }
    QComboBox *colorPopupButton() const { return _colorPopupButton; }
    HUDPlatedTextView *noteScrollView() const { return _noteScrollView; }

    // The control of the interface file named `name`; raises std::runtime_error when the
    // file has none of that kind.
    template <typename T>
    T *control(const char *name) const
    {
        T *found = _formView->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("The form has no control ") + name);
        return found;
    }

    // Registers the compiled interface file `Form` under `name` (once) and answers the name,
    // for the constructors of the forms.
    template <typename Form>
    static QString registeredNib(const QString &name)
    {
        TLBundle::ensureUiNib<Form, QWidget>(name);
        return name;
    }

    // Gives every label inside `root` the width its text needs.
    static void fitLabels(QWidget *root);

protected:
    // Loads the interface file `nibName` (raising "Error loading <name> NIB" when it does not
    // load) and finds the common controls and those of `fields`.
    TLEditRecordFormController(const QString &nibName, std::span<const TLRecordFormField> fields);

    // Hooks of forms with more controls. Loading calls didLoadRecord() after the table's
    // fields, the title, colour and note (still under the loading guard); saving calls
    // willSaveRecord() after the table's fields.
    virtual void didLoadRecord(const VaultRecord &) {}
    virtual void willSaveRecord(VaultRecord &) {}
    // After every user edit of any text field of the form (the dirty flag set and reported).
    virtual void controlTextDidChange(QLineEdit *) {}
    // After an edit the item list shows was reported (which the inspector saves at once).
    virtual void didReportVisibleChange() {}
    // After the form view was attached, and before it is detached.
    virtual void didAttach() {}
    virtual void willDetach() {}

    // A user edit: marks the form dirty and reports it, unless the form is loading.
    void noteEdit(bool visibleChange);
    bool isLoading() const { return _loading; }
    // Watches a text field of the form for the user's edits (the table's are watched).
    void watchTextField(QLineEdit *field, bool visibleChange);
    // Empties every text field and the note, overwriting the fields' old texts (the note's
    // document is Qt's to free). Not an edit.
    void wipeFields();
    // Places `popUp` below `button`, its right edge at the button's.
    static void placePopUpBelowButton(QWidget *popUp, const QWidget *button);

private:
    void selectColor(int index);
    void setTitleColor(int colorIndex);

    std::unique_ptr<QWidget> _formView;
    QSize _designSize;
    TLEditRecordEditingFormDelegate *_delegate = nullptr;
    bool _recordDataIsDirty = false;
    bool _loading = false;
    std::span<const TLRecordFormField> _fields;
    std::vector<QLineEdit *> _fieldControls;
    QLineEdit *_titleTextField = nullptr;
    QString _titleBaseStyleSheet;
    QComboBox *_colorPopupButton = nullptr;
    HUDPlatedTextView *_noteScrollView = nullptr;
};
