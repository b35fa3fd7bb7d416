#pragma once

// Finding the sheets and windows a test opened, and their controls, without ever ending the
// test program: a missing one comes back as nullptr (or false), and the test checks that
// (QVERIFY) before it goes on, so that one fault fails its own case and not every case after.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace OpenedWindows {

// The visible top-level window named `name` (a sheet's is its interface file's name).
inline QWidget *visibleWindow(const char *name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == QLatin1String(name))
            return window;
    return nullptr;
}

// The control `name` of `window`; nullptr when there is no window or no such control.
template <typename T>
T *child(QWidget *window, const char *name)
{
    return window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// Clicks the button `button` of `window` and lets go of what the click closed; false, and no
// click, when the window or the button is missing.
[[nodiscard]] inline bool click(QWidget *window, const char *button)
{
    QAbstractButton *found = child<QAbstractButton>(window, button);
    if (!found)
        return false;
    found->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

} // namespace OpenedWindows
