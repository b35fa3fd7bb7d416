#pragma once

#include "app/TLMainWindowControllerInterface.h"
#include "mainwindow/TLTimeMachineNoticeSheetController.h"

#include <QPointer>

// Stand-in for the main window until its panes are built: it shows an empty window titled
// "Tessaloom" and does nothing else. Closing the window asks the program to quit, as closing
// the main window does. Main thread only.
class TLMainWindowController : public TLMainWindowControllerInterface,
                               private TLTimeMachineNoticeSheetDelegate
{
public:
    TLMainWindowController();
    ~TLMainWindowController() override;

    QWidget *window() const override;
    void setMenuBar(QMenuBar *menuBar) override;
    void showWindow() override;
    void hideWindow() override;

    // Nothing to load or draw in the stand-in.
    void loadContentsFromDatabase() override {}
    void redrawAllWindowSubviews() override {}
    void updateListViewShimmerForSelectedItem() override {}
    void openTimeMachineNoticeSheet() override;
    void print() override {}

    // The backup notice while it is open.
    TLTimeMachineNoticeSheetController *timeMachineNoticeSheet() const { return _timeMachineNoticeSheet; }

private:
    void timeMachineNoticeSheetDidClose(TLTimeMachineNoticeSheetController &sheet) override;

    QPointer<QWidget> _window;
    QPointer<TLTimeMachineNoticeSheetController> _timeMachineNoticeSheet;
};
