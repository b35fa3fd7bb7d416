/*
 * Puts both reject() and a close event to the optional `shouldClose` callback before QDialog acts
 * on them, and offers focus moves to `moveFocus` ahead of Qt's own tab order.
 */
#include "app/TLControllerWindow.h"

#include <QCloseEvent>

TLControllerWindow::TLControllerWindow(QWidget *parent) : QDialog(parent) {}

void TLControllerWindow::reject()
{
    if (shouldClose && !shouldClose())
        return;
    QDialog::reject();
}

void TLControllerWindow::closeEvent(QCloseEvent *event)
{
    if (shouldClose && !shouldClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TLControllerWindow::focusNextPrevChild(bool next)
{
    if (moveFocus && moveFocus(next))
        return true;
    return QDialog::focusNextPrevChild(next);
}
