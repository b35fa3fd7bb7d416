#include "app/TLSheetWindow.h"

#include <QCloseEvent>

TLSheetWindow::TLSheetWindow(QWidget *parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
}

void TLSheetWindow::reject()
{
    if (_closeRequested)
        _closeRequested();
}

void TLSheetWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (_closeRequested && isVisible())
        _closeRequested();
}
