/*
 * Runs a sheet from the making of its window to its closing signal. sheetWindow builds the window
 * once through the subclass's setUpWindow, beginSheet enters modal mode and opens it, and endSheet
 * hides it, leaves modal mode and emits sheetDidEnd. The _began flag links them: it marks that a
 * leaveModalMode is still owed.
 */
#include "app/TLSheetController.h"

#include "app/TLAppController.h"
#include "app/TLBundle.h"
#include "app/TLSheetHelper.h"
#include "app/TLSheetWindow.h"
#include "platform/gui/TabOrder.h"
#include "widgets/HUDPlatedControl.h"

#include <stdexcept>

TLSheetController::TLSheetController(QWidget *parent) : _parent(parent) {}

TLSheetController::~TLSheetController()
{
    if (_began) {
        // A sheet going away while open still gives modal mode back.
        _began = false;
        // An exception leaving a destructor would end the program.
        try {
            TLAppController::getInstance().leaveModalMode();
        } catch (const std::invalid_argument &) {
        }
    }
    delete _window;
}

void TLSheetController::setParent(QWidget *parent)
{
    _parent = parent;
    // Reparenting hides a widget, so an open sheet stays where it is; beginSheet attaches it to
    // the new parent next time.
    if (_window && !_began)
        attachToParent();
}

TLSheetWindow *TLSheetController::sheetWindow()
{
    if (!_window) {
        _window = new TLSheetWindow;
        _window->setCloseRequestHandler([this] { closeRequested(); });
        setUpWindow(_window);
        _window->keepDesignedSize();
        attachToParent();
    }
    return _window;
}

void TLSheetController::interfaceDidLoad(TLSheetWindow *window)
{
    TLBundle::localizeInterfaceTexts(window);
    TLBundle::showLabelsAsPlainText(window);
    HUDPlatedControl::awakeAllFromNib(window);
    TabOrder::orderAsShownWhenShown(window);
}

void TLSheetController::attachToParent()
{
    _window->setParent(_parent.data(), TLSheetWindow::sheetFlags());
    _window->setWindowModality(Qt::WindowModal);
}

bool TLSheetController::isSheetOpen() const { return _window && _window->isVisible(); }

void TLSheetController::beginSheet()
{
    TLSheetWindow *window = sheetWindow();
    if (_began)
        return;
    if (QWidget *first = initialFirstResponder())
        first->setFocus(Qt::OtherFocusReason);
    TLAppController::getInstance().enterModalMode();
    // Set only after enterModalMode has returned: if that throws, no leave is owed.
    _began = true;
    if (window->parentWidget() != _parent.data())
        attachToParent();
    window->placeOnParent();
    window->open();
    TLSheetHelper::getInstance().makeControlsAppearAliveForWindow(window);
    // Focus is set again because the call above disables and re-enables controls, and a disabled
    // control loses focus.
    if (QWidget *first = initialFirstResponder())
        first->setFocus(Qt::OtherFocusReason);
}

void TLSheetController::endSheet(int returnCode)
{
    if (!_began)
        return;
    // Cleared first, so a nested endSheet returns early and modal mode is left once.
    _began = false;
    if (_window)
        _window->hide();
    try {
        TLAppController::getInstance().leaveModalMode();
    } catch (const std::invalid_argument &) {
        // A programming error elsewhere; the sheet is closed either way.
    }
    emit sheetDidEnd(returnCode);
}
