#pragma once

#include <cstdint>

class QMenuBar;
class QWidget;
class TLCategoryPaneInterface;
class TLItemListInterface;

// What the application controller and delegate need of the main window. The main window
// library implements it; src/main.cpp makes the one object and hands it to the application
// delegate, which passes it on to the application controller. Main thread only.
class TLMainWindowControllerInterface
{
public:
    virtual ~TLMainWindowControllerInterface() = default;

    // The window, parent of the sheets the application opens on it.
    virtual QWidget *window() const = 0;
    // The main menu shows at the top of the window.
    virtual void setMenuBar(QMenuBar *menuBar) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    // Reloads the panes from the vault (after an unlock, and after a lock once it is closed).
    virtual void loadContentsFromDatabase() = 0;
    // Redraws everything, after a change of look in Preferences.
    virtual void redrawAllWindowSubviews() = 0;
    virtual void updateListViewShimmerForSelectedItem() = 0;
    // The once-per-user notice about backups, as a sheet on the window.
    virtual void openTimeMachineNoticeSheet() = 0;
    // Prints the selected items, or the category on show when none is selected.
    virtual void print() = 0;
    // Shows a newly stored item in the list and recounts the categories; 0 is ignored.
    virtual void recordWasCreated(std::int64_t rowID) = 0;

    // The panes; null when the window has none (yet).
    virtual TLCategoryPaneInterface *categoryPane() const = 0;
    virtual TLItemListInterface *itemList() const = 0;
};
