#pragma once

#include "app/TLMainWindowControllerInterface.h"
#include "app/TLPrintJobController.h"
#include "mainwindow/TLMainWindowUnlockedView.h"
#include "mainwindow/TLTimeMachineNoticeSheetController.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <memory>

class RemoteControlSource;
class Timer;
class TLEditRecordControllerInterface;

// The main window of the unlocked vault: the category pane and the item pane side by side.
// It keeps its frame under "MainWindowFrame", shows and hides around unlock and lock, reloads
// its panes from the vault, shows new items, turns every user action in it into a restart of
// the lock timer and the remote-control buttons into moves in its panes. Closing it asks the
// program to quit. One for the whole run; main thread only.
class TLMainWindowController : public QObject,
                               public TLMainWindowControllerInterface,
                               public TLMainWindowUnlockedViewDelegate,
                               private TLTimeMachineNoticeSheetDelegate,
                               private TLPrintJobControllerDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kFrameAutosaveName = "MainWindowFrame";
    static constexpr double kRepeatSeconds = 0.1;

    // `inspector` is the item inspector (not owned) that the window shows and hides with it.
    explicit TLMainWindowController(TLEditRecordControllerInterface *inspector);
    ~TLMainWindowController() override;

    // The frame of a first start: the visible frame inset by a twelfth of its width on the
    // left and right and a twentieth of its height at top and bottom.
    static QRect defaultFrameForVisibleFrame(const QRect &visibleFrame);
    // Without any screen: 700 x 500 centred on `visibleFrame`.
    static QRect minimumFrameForVisibleFrame(const QRect &visibleFrame);

    // --- TLMainWindowControllerInterface ---
    QWidget *window() const override;
    void setMenuBar(QMenuBar *menuBar) override;
    void showWindow() override;
    void hideWindow() override;
    void loadContentsFromDatabase() override;
    void redrawAllWindowSubviews() override;
    void updateListViewShimmerForSelectedItem() override;
    void openTimeMachineNoticeSheet() override;
    // The selected items when any are selected, else the category on show.
    void print() override;
    void recordWasCreated(std::int64_t rowID) override;
    TLCategoryPaneInterface *categoryPane() const override;
    TLItemListInterface *itemList() const override;

    TLMainWindowUnlockedView *unlockedView() const { return _unlockedView; }
    // The backup notice while it is open.
    TLTimeMachineNoticeSheetController *timeMachineNoticeSheet() const { return _timeMachineNoticeSheet; }
    // The print job while its panel is open.
    TLPrintJobController *printJob() const { return _printJob.get(); }
    // Restarts the lock timer while the vault is open.
    void mainWindowUnlockedViewDidPerformAnAction(QWidget *view) override;

    // --- Remote control ---
    RemoteControlSource &remoteControlSource() const { return *_remoteControl; }
    // One report of the source: the repeat rule, then the dispatch.
    void remoteButtonReport(std::uint32_t code, bool pressedDown);
    void remoteButtonEvent(std::uint32_t code, bool pressedDown);
    void enqueueRepeatingRemoteControlEvent(std::uint32_t code);
    void dequeueRepeatingRemoteControlEvent();
    bool isRepeatingRemoteControlEventEnqueued() const { return _repeatingRCEvent != 0; }

private:
    void timeMachineNoticeSheetDidClose(TLTimeMachineNoticeSheetController &sheet) override;
    void printJobDidRun(TLPrintJobController &job, bool success) override;
    void windowDidLoad();
    void startRepeatingRCETimer();
    void stopRepeatingRCETimer();
    bool eventFilter(QObject *watched, QEvent *event) override;

    TLEditRecordControllerInterface *_inspector = nullptr;
    QPointer<QWidget> _window;
    QPointer<TLTimeMachineNoticeSheetController> _timeMachineNoticeSheet;
    std::unique_ptr<TLPrintJobController> _printJob;
    TLMainWindowUnlockedView *_unlockedView = nullptr;
    std::unique_ptr<RemoteControlSource> _remoteControl;
    std::unique_ptr<Timer> _repeatingRCETimer;
    std::uint32_t _repeatingRCEvent = 0;
    bool _frameSettled = false;
};
