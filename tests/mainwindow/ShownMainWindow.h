#pragma once

// The real main window with the real inspector on the shared vault, shown, for the tests that
// drive both on an X server; and where to click an item of its list.

#include "ListTestSupport.h"

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "inspector/TLEditRecordController.h"
#include "mainwindow/TLMainWindowCategoryTableController.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "mainwindow/TLMainWindowController.h"
#include "mainwindow/TLMainWindowListContainerView.h"
#include "mainwindow/TLMainWindowUnlockedView.h"

// A point on the item's icon where it is opaque: a click there hits the item.
inline QPoint pointOnIcon(const TLMainWindowListView &list, int index)
{
    const ListViewItem &item = list.items()[std::size_t(index)];
    for (int dy = 0; dy < int(item.frame.height()); dy += 2)
        for (int dx = 0; dx < int(item.frame.width()); dx += 2)
            if (list.isPointInItemIcon(QPointF(dx, dy), item.iconID)
                && list.isPointInItemIcon(QPointF(dx + 4, dy + 4), item.iconID))
                return (item.frame.topLeft() + QPointF(dx + 4, dy + 4)).toPoint();
    return item.frame.center().toPoint();
}

// The real main window on the shared vault, shown, with the panes the tests drive.
struct ShownMainWindow
{
    // Set before the window is made: full effects, the first theme, removals without asking.
    static bool setPreferences()
    {
        TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
        prefs.setVisualEffectsQualityLevel(2);
        prefs.setVaultTheme(0);
        prefs.setAlertEnabled(AppAlertRemoveItems, false);
        prefs.setAlertEnabled(AppAlertRemoveCategory, false);
        return true;
    }

    const bool preferencesSet = setPreferences();
    TLEditRecordController &inspector = TLEditRecordController::defaultController();
    TLMainWindowController main{&inspector};
    TLMainWindowListContainerView *pane = nullptr;
    TLMainWindowCategoryView *categories = nullptr;
    TLMainWindowCategoryTableController *rows = nullptr;

    ShownMainWindow()
    {
        TLAppController::getInstance().setMainWindowController(&main);
        main.loadContentsFromDatabase();
        main.showWindow();
        main.window()->resize(1000, 640);
        pane = qobject_cast<TLMainWindowListContainerView *>(main.unlockedView()->listContainerView());
        categories = main.unlockedView()->categoryView();
        rows = categories->categoryTableController();
    }
    ~ShownMainWindow()
    {
        TLAppController::getInstance().setMainWindowController(nullptr);
        inspector.loadNoRecord();
    }
    bool isUp() const { return QTest::qWaitForWindowExposed(main.window()) && pane && categories && rows; }
};
