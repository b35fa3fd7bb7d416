#include "mainwindow/TLMainWindowController.h"

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "app/TLEditRecordControllerInterface.h"
#include "app/TLItemListInterface.h"
#include "app/TLPreferencesSheetController.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "mainwindow/TLMainWindowListContainerView.h"
#include "mainwindow/TLMainWindowListView.h"
#include "platform/core/Clock.h"
#include "platform/gui/QuitCoordinator.h"
#include "platform/gui/RemoteControlSource.h"
#include "vault/VaultDatabase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Closing the main window is a request to quit; the window itself stays until the quit.
class MainWindow final : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        QuitCoordinator::instance().requestQuit();
    }
};

constexpr std::uint32_t kMoves = RemoteControlSource::Plus | RemoteControlSource::PlusHold |
                                 RemoteControlSource::Minus | RemoteControlSource::MinusHold |
                                 RemoteControlSource::Right | RemoteControlSource::RightHold |
                                 RemoteControlSource::Left | RemoteControlSource::LeftHold;

} // namespace

TLMainWindowController::TLMainWindowController(TLEditRecordControllerInterface *inspector)
    : _inspector(inspector), _window(new MainWindow), _remoteControl(std::make_unique<RemoteControlSource>())
{
    _window->setObjectName(QStringLiteral("MainWindow"));
    _window->setWindowTitle(QStringLiteral("Tessaloom"));
    _window->setMinimumSize(500, 300);
    auto *layout = new QVBoxLayout(_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _unlockedView = new TLMainWindowUnlockedView(_window);
    _unlockedView->setDelegate(this);
    _unlockedView->categoryView()->setEditRecordController(inspector);
    if (auto *listPane = qobject_cast<TLMainWindowListContainerView *>(_unlockedView->listContainerView()))
        listPane->setEditRecordController(inspector);
    layout->addWidget(_unlockedView);
    windowDidLoad();

    _remoteControl->setHandler(
        [this](std::uint32_t code, bool pressedDown, int) { remoteButtonReport(code, pressedDown); });
    _remoteControl->startListening();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            _remoteControl->startListening();
        else
            _remoteControl->stopListening();
    });
}

TLMainWindowController::~TLMainWindowController()
{
    // The timer and the remote hold callbacks that use this object, so both stop first. The sheet
    // goes before the window it was opened on; for a null pointer delete does nothing.
    stopRepeatingRCETimer();
    _remoteControl->stopListening();
    delete _timeMachineNoticeSheet.data();
    delete _window.data();
}

QWidget *TLMainWindowController::window() const { return _window.data(); }

void TLMainWindowController::setMenuBar(QMenuBar *menuBar)
{
    if (_window)
        _window->layout()->setMenuBar(menuBar);
}

// --- Frame ---

QRect TLMainWindowController::defaultFrameForVisibleFrame(const QRect &v)
{
    // Leaves a twelfth of the width free at each side and a twentieth of the height above and
    // below. A screen area of 1200 by 800 at the origin gives a frame at (100, 40) of 1000 by 720.
    const double dx = v.width() / 12.0, dy = v.height() / 20.0;
    return QRect(int(v.x() + dx), int(v.y() + dy), int(v.width() - 2 * dx), int(v.height() - 2 * dy));
}

QRect TLMainWindowController::minimumFrameForVisibleFrame(const QRect &v)
{
    // 350 and 250 are half of 700 and 500, so the frame is centred: 1200 by 800 at the origin
    // gives x = 250, y = 150. A smaller area than the frame puts its corner outside of that area.
    return QRect(int(v.x() + v.width() * 0.5 - 350), int(v.y() + v.height() * 0.5 - 250), 700, 500);
}

void TLMainWindowController::windowDidLoad()
{
    TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
    const QByteArray saved = prefs.savedWindowFrame(QString::fromLatin1(kFrameAutosaveName));
    // restoreGeometry returns false for data it cannot read, which then counts like having no
    // saved frame. The first screen's free area decides the default; with no screen at all the
    // result is exactly 700 by 500 at the origin.
    if (saved.isEmpty() || !_window->restoreGeometry(saved)) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (!screens.isEmpty())
            _window->setGeometry(defaultFrameForVisibleFrame(screens.first()->availableGeometry()));
        else
            _window->setGeometry(minimumFrameForVisibleFrame(QRect(0, 0, 700, 500)));
    }
    // From now on every move and resize is kept.
    _frameSettled = true;
    // Installed after the frame is set, so the placement above is not written back as if the user
    // had chosen it.
    _window->installEventFilter(this);
}

bool TLMainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Moves of a hidden window are not saved, and the event goes on to the window in either case.
    if (watched == _window && _frameSettled && _window->isVisible() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        TLAppPrefs::defaultPrefs().setSavedWindowFrame(QString::fromLatin1(kFrameAutosaveName),
                                                       _window->saveGeometry());
    return QObject::eventFilter(watched, event);
}

// --- Showing and loading ---

void TLMainWindowController::showWindow()
{
    if (!_window)
        return;
    if (!_window->isVisible()) {
        // The inspector comes up before the main window, so that raising and activating below
        // leave the main window in front. A window that is already visible is just brought
        // forward.
        if (TLAppPrefs::defaultPrefs().isItemInspectorShown() && _inspector)
            _inspector->showHUDWindow();
        _window->show();
        _unlockedView->setFocus();
    }
    _window->raise();
    _window->activateWindow();
}

void TLMainWindowController::hideWindow()
{
    if (_inspector && _inspector->isWindowVisible())
        _inspector->hideHUDWindow();
    if (_window)
        _window->hide();
}

void TLMainWindowController::loadContentsFromDatabase()
{
    // Categories go first: their load selects a row, which tells the item pane its category before
    // the items are read.
    _unlockedView->categoryView()->loadAllCategoriesFromDatabase();
    if (TLItemListInterface *list = itemList())
        list->loadAllItemsFromDatabase();
}

void TLMainWindowController::redrawAllWindowSubviews()
{
    if (!_window)
        return;
    _window->update();
    for (QWidget *child : _window->findChildren<QWidget *>())
        child->update();
}

void TLMainWindowController::updateListViewShimmerForSelectedItem()
{
    if (TLItemListInterface *list = itemList())
        list->updateShimmerForSelectedItem();
}

void TLMainWindowController::recordWasCreated(std::int64_t rowID)
{
    if (rowID == 0)
        return;
    if (TLItemListInterface *list = itemList())
        list->showCreatedItemWithRowID(rowID);
    _unlockedView->categoryView()->updateCategoryTableItemCounters();
}

TLCategoryPaneInterface *TLMainWindowController::categoryPane() const { return _unlockedView->categoryView(); }

TLItemListInterface *TLMainWindowController::itemList() const { return _unlockedView->itemList(); }

void TLMainWindowController::mainWindowUnlockedViewDidPerformAnAction(QWidget *)
{
    if (VaultDatabase::getInstance()->isDatabaseOpen())
        TLAppController::getInstance().resetAutolockTimer();
}

void TLMainWindowController::openTimeMachineNoticeSheet()
{
    if (!_window || _timeMachineNoticeSheet)
        return;
    _timeMachineNoticeSheet = TLTimeMachineNoticeSheetController::sheetControllerWithModalWindow(_window);
    // The delegate is set before opening so that the close is reported, which is what clears the
    // pointer and lets the next sheet open.
    _timeMachineNoticeSheet->setDelegate(this);
    _timeMachineNoticeSheet->openSheet();
}

void TLMainWindowController::timeMachineNoticeSheetDidClose(TLTimeMachineNoticeSheetController &sheet)
{
    // Called from inside the sheet's own button handler.
    sheet.deleteLater();
    _timeMachineNoticeSheet = nullptr;
}

// --- Remote control ---

void TLMainWindowController::remoteButtonReport(std::uint32_t code, bool pressedDown)
{
    // A held button starts repeating and a release ends it. The press itself also goes on to
    // remoteButtonEvent at once, so the timer supplies just the repeats; a release is dropped
    // there.
    if (pressedDown && (code & RemoteControlSource::kHeldMask))
        enqueueRepeatingRemoteControlEvent(code);
    else if (!pressedDown && isRepeatingRemoteControlEventEnqueued())
        dequeueRepeatingRemoteControlEvent();
    remoteButtonEvent(code, pressedDown);
}

void TLMainWindowController::remoteButtonEvent(std::uint32_t code, bool pressedDown)
{
    if (!pressedDown)
        return;
    // The buttons act on the open vault's window only.
    if (!VaultDatabase::getInstance()->isDatabaseOpen() || !_window || !_window->isVisible())
        return;
    TLAppController &app = TLAppController::getInstance();
    if (app.inModalMode()) {
        // A sheet is open: nothing moves behind it, and Menu only closes Preferences.
        if (code & kMoves)
            return;
        if (code == RemoteControlSource::Menu) {
            if (app.preferencesSheetController().isSheetOpen())
                app.toggleDisplayOfPreferencesSheet();
            return;
        }
    }
    TLMainWindowCategoryView *categories = _unlockedView->categoryView();
    TLItemListInterface *list = itemList();
    switch (code) {
    case RemoteControlSource::Plus:
    case RemoteControlSource::PlusHold:
        categories->remoteControlScrollUp();
        break;
    case RemoteControlSource::Minus:
    case RemoteControlSource::MinusHold:
        categories->remoteControlScrollDown();
        break;
    case RemoteControlSource::Menu:
        app.toggleDisplayOfPreferencesSheet();
        break;
    case RemoteControlSource::Play:
    case RemoteControlSource::PlayHold:
        app.showHideItemInspector();
        break;
    case RemoteControlSource::Right:
    case RemoteControlSource::RightHold:
        if (list)
            list->remoteControlScrollDown();
        break;
    case RemoteControlSource::Left:
    case RemoteControlSource::LeftHold:
        if (list)
            list->remoteControlScrollUp();
        break;
    default:
        break;
    }
}

void TLMainWindowController::enqueueRepeatingRemoteControlEvent(std::uint32_t code)
{
    // The timer reads this member on each tick, so a second held button while it runs changes what
    // is repeated without a restart.
    _repeatingRCEvent = code;
    startRepeatingRCETimer();
}

void TLMainWindowController::dequeueRepeatingRemoteControlEvent()
{
    // Stopped before the code is cleared, so no tick can run with code 0.
    stopRepeatingRCETimer();
    _repeatingRCEvent = 0;
}

void TLMainWindowController::startRepeatingRCETimer()
{
    if (_repeatingRCETimer)
        return;
    _repeatingRCETimer = Clock::current().makeTimer();
    // Each tick passes through the checks of remoteButtonEvent again, so holding a button has no
    // effect once the vault closes or the window hides.
    _repeatingRCETimer->start(kRepeatSeconds, true, [this] { remoteButtonEvent(_repeatingRCEvent, true); });
}

void TLMainWindowController::stopRepeatingRCETimer()
{
    if (!_repeatingRCETimer)
        return;
    _repeatingRCETimer->stop();
    _repeatingRCETimer.reset();
}

void TLMainWindowController::print()
{
    auto *pane = _unlockedView
        ? dynamic_cast<TLMainWindowListContainerView *>(_unlockedView->listContainerView())
        : nullptr;
    TLMainWindowListView *list = pane ? pane->listView() : nullptr;
    if (!list || !_window || _printJob) // one job at a time: its panel is window-modal
        return;
    std::int64_t rowID = 0;
    const std::uint32_t flags = list->categoryFlagsAndRowID(&rowID);
    const std::uint32_t selected = list->numSelectedItems();
    auto job = std::make_unique<TLPrintJobController>();
    job->setDelegate(this);
    job->setCategoryDesc({flags, rowID});
    // With three records selected just those three are printed; with none selected the category
    // shown in the list is.
    job->setMode(selected > 0 ? TLPrintJobController::PrintRecordArray
                              : TLPrintJobController::PrintCategory);
    if (selected > 0)
        job->setRecordArray(list->selectedRecordsArray());
    // Kept before the panel opens: a panel may end (and report) before the call returns.
    TLPrintJobController *started = job.get();
    _printJob = std::move(job);
    // The pointer comparison skips the reset if printJobDidRun has already taken the job out of
    // the member during the call.
    if (!started->printWithMainWindow(_window) && _printJob.get() == started)
        _printJob.reset(); // nothing to print: the job just goes, nothing is reported
}

// release() empties the member without deleting, so the callback can return into a live job and a
// new print can begin before the old one is gone.
void TLMainWindowController::printJobDidRun(TLPrintJobController &job, bool)
{
    // Called from inside the job's own panel callback.
    if (_printJob.get() == &job)
        _printJob.release()->deleteLater();
}
