#pragma once

#include "widgets/HUDPlatedControl.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>

// Interface files by name. Each .ui file under resources/ui is compiled into the program
// (AUTOUIC); the code that owns one registers it here under its name, and windows, forms
// and pop-ups are then instantiated by that name. The top-level widget comes back owned by
// the caller; its controls are found by objectName, as outlets.
namespace TLBundle {

// Builds the interface file into a new top-level widget for `owner`; nullptr on failure.
using NibFactory = std::function<QWidget *(QObject *owner)>;

void registerNib(const QString &name, NibFactory factory);

// Makes every label of an interface file's window show its text as plain text: the labels
// show names, paths and messages from the vault and the disk, which are never markup.
void showLabelsAsPlainText(QWidget *window);

// Registers the uic form `Form` (Ui::<Name>) on a new `TopLevel` widget. After setupUi the
// labels inside show plain text and the dark controls get their set-up pass.
template <typename Form, typename TopLevel>
void registerUiNib(const QString &name)
{
    registerNib(name, [](QObject *) -> QWidget * {
        auto *top = new TopLevel;
        Form form;
        form.setupUi(top);
        showLabelsAsPlainText(top);
        HUDPlatedControl::awakeAllFromNib(top);
        return top;
    });
}

bool hasNib(const QString &name);

// registerUiNib once per form, unless a file of that name is registered already (a test's).
template <typename Form, typename TopLevel>
void ensureUiNib(const QString &name)
{
    static const bool registered = [&name] {
        if (!hasNib(name))
            registerUiNib<Form, TopLevel>(name);
        return true;
    }();
    Q_UNUSED(registered);
}

// The interface file's top-level widget, or nullptr when no file has that name or it
// cannot be instantiated.
std::unique_ptr<QWidget> loadWithTopLevelObjectsNibNamed(const QString &name, QObject *owner);

// The exception text of an interface file that will not load: "Error loading <name> NIB".
QString loadErrorReason(const QString &name);

// The control `name` of a window made from the interface file `nibName`; a missing one
// raises std::runtime_error with loadErrorReason(nibName), as an interface file that will
// not load does.
template <typename T>
T *outlet(QWidget *window, const char *name, const QString &nibName)
{
    T *found = window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!found)
        throw std::runtime_error(loadErrorReason(nibName).toStdString());
    return found;
}

// Looks the texts of an interface file's window up in the localization table: its title and
// the texts of its labels, buttons and pop-up items.
void localizeInterfaceTexts(QWidget *window);

// Makes every label of an interface file's window show its text as plain text: a sheet's
// labels show names, paths and messages from the vault and the disk, which are never markup.
void showLabelsAsPlainText(QWidget *window);


} // namespace TLBundle
