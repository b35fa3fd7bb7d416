#include "inspector/TLEditRecordController.h"

#include "app/TLEditRecordDelegate.h"

#include <QWidget>

TLEditRecordController::TLEditRecordController() : _window(new QWidget(nullptr, Qt::Tool))
{
    _window->setObjectName(QStringLiteral("ItemInspector"));
    _window->setWindowTitle(QStringLiteral("Item Inspector"));
    _window->resize(320, 420);
}

TLEditRecordController::~TLEditRecordController() { delete _window.data(); }

QWidget *TLEditRecordController::window() const { return _window.data(); }

bool TLEditRecordController::isWindowVisible() const { return _window && _window->isVisible(); }

void TLEditRecordController::showHUDWindow()
{
    if (!_window || _window->isVisible())
        return;
    _window->show();
    reportVisibility(true);
}

void TLEditRecordController::hideHUDWindow()
{
    if (!_window || !_window->isVisible())
        return;
    _window->hide();
    reportVisibility(false);
}

void TLEditRecordController::bringFocusToWindow()
{
    if (!_window || !_window->isVisible())
        return;
    _window->raise();
    _window->activateWindow();
}

void TLEditRecordController::reportVisibility(bool visible)
{
    if (_delegate)
        _delegate->editRecordWindowVisibilityDidChange(visible);
}
