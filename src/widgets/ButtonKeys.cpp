/*
 * Recognises Return and Enter and turns them into a button click; auto-repeats are accepted
 * without clicking, and a disabled button leaves the event to others.
 */
#include "widgets/ButtonKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace ButtonKeys {

bool isReturn(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
           && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool clickOnReturn(QAbstractButton &button, QKeyEvent &event)
{
    if (!isReturn(event) || !button.isEnabled())
        return false;
    event.accept();
    if (!event.isAutoRepeat())
        button.click();
    return true;
}

} // namespace ButtonKeys
