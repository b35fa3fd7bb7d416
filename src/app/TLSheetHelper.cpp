/*
 * Toggles the enabled state of a window's direct child controls so that they repaint, passing over
 * containers and what they hold.
 */
#include "app/TLSheetHelper.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

bool TLSheetHelper::isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSlider *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QLabel *>(widget);
}

void TLSheetHelper::makeControlsAppearAliveForWindow(QWidget *window) const
{
    if (!window)
        return;
    QWidget *content = window;
    if (auto *main = qobject_cast<QMainWindow *>(window); main && main->centralWidget())
        content = main->centralWidget();
    const QObjectList children = content->children(); // a copy: redrawing may add children
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Dialogs and other top-level windows can be children too; they are left out.
        if (widget && !widget->isWindow() && isControl(widget))
            makeControlAppearAlive(widget);
    }
}

void TLSheetHelper::makeControlAppearAlive(QWidget *control) const
{
    // Without this return, a disabled control would come out of the toggle enabled.
    if (!control->isEnabled())
        return;
    // Disabling drops the control's keyboard focus, which is why beginSheet sets the focus once
    // more afterwards.
    control->setEnabled(false);
    control->setEnabled(true);
    control->update();
}
