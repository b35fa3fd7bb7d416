#pragma once

#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

// Stand-in for the main window until the real one is built: it shows an empty window titled
// "Tessaloom" and does nothing else. Its operations are the ones the application controller
// and delegate call; all but showing and hiding the window do nothing. Closing the window asks
// the program to quit, as closing the main window does. Main thread only.
class TLMainWindowController : public QObject
{
    Q_OBJECT
public:
    TLMainWindowController();
    ~TLMainWindowController() override;

    QWidget *window() const;
    // The main menu shows at the top of the window.
    void setMenuBar(QMenuBar *menuBar);
    void showWindow();
    void hideWindow();

    // Nothing to load or draw in the stand-in.
    void loadContentsFromDatabase() {}
    void redrawAllWindowSubviews() {}
    void updateListViewShimmerForSelectedItem() {}
    void openTimeMachineNoticeSheet() {}
    void print() {}

private:
    QPointer<QWidget> _window;
};
