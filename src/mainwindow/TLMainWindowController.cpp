#include "mainwindow/TLMainWindowController.h"

#include "platform/gui/QuitCoordinator.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Closing the main window is a request to quit; the window itself stays until the quit.
class EmptyMainWindow final : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        QuitCoordinator::instance().requestQuit();
    }
};

} // namespace

TLMainWindowController::TLMainWindowController() : _window(new EmptyMainWindow)
{
    _window->setObjectName(QStringLiteral("MainWindow"));
    _window->setWindowTitle(QStringLiteral("Tessaloom"));
    _window->resize(800, 500);
    auto *layout = new QVBoxLayout(_window);
    layout->setContentsMargins(0, 0, 0, 0);
}

TLMainWindowController::~TLMainWindowController()
{
    delete _timeMachineNoticeSheet.data();
    delete _window.data();
}

void TLMainWindowController::setMenuBar(QMenuBar *menuBar)
{
    if (_window)
        _window->layout()->setMenuBar(menuBar);
}

QWidget *TLMainWindowController::window() const { return _window.data(); }

void TLMainWindowController::showWindow()
{
    if (!_window)
        return;
    _window->show();
    _window->raise();
    _window->activateWindow();
}

void TLMainWindowController::hideWindow()
{
    if (_window)
        _window->hide();
}

void TLMainWindowController::openTimeMachineNoticeSheet()
{
    if (!_window || _timeMachineNoticeSheet)
        return;
    _timeMachineNoticeSheet = TLTimeMachineNoticeSheetController::sheetControllerWithModalWindow(_window);
    _timeMachineNoticeSheet->setDelegate(this);
    _timeMachineNoticeSheet->openSheet();
}

void TLMainWindowController::timeMachineNoticeSheetDidClose(TLTimeMachineNoticeSheetController &sheet)
{
    // Called from inside the sheet's own button handler.
    sheet.deleteLater();
    _timeMachineNoticeSheet = nullptr;
}
