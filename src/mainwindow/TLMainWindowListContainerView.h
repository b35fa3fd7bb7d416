#pragma once

#include "app/TLItemListInterface.h"
#include "mainwindow/TLMainWindowListScroller.h"
#include "mainwindow/TLMainWindowListViewDelegate.h"
#include "mainwindow/TLMainWindowPaneDelegates.h"
#include "platform/gui/Image.h"

#include <QWidget>

#include <memory>

class BHDropDownButton;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TLListPaneBoxOperation;
class TLEditRecordControllerInterface;
class TLListPaneCommands;
class TLMainWindowListView;

// The right-hand pane of the main window: the item list in its scroll area above a 34-point
// toolbar with the add button, the options drop-down and the search field, on a textured
// background. It is the glue between the list and the rest of the program: the list's
// delegate, the category pane's delegate, its scroller's and its search field's, and the
// owner of the box operation a file drop starts. Every user action it sees goes to its
// activity delegate, which restarts the lock timer. Its own drawing is in unflipped (y up)
// coordinates. Main thread only.
class TLMainWindowListContainerView : public QWidget,
                                      public TLItemListInterface,
                                      public TLMainWindowCategoryViewDelegate,
                                      public TLMainWindowListViewDelegate,
                                      public TLMainWindowListViewDeleteKeyDelegate,
                                      public TLMainWindowListViewCmdPlusAKeyDelegate,
                                      public TLMainWindowListScrollerDelegate
{
    Q_OBJECT
public:
    static constexpr int kToolbarHeight = 34;

    // `commands`: what the buttons, keys and drops ask of the application (the application
    // controller unless given; not owned).
    explicit TLMainWindowListContainerView(QWidget *parent = nullptr, TLListPaneCommands *commands = nullptr);
    ~TLMainWindowListContainerView() override;

    void setDelegate(TLMainWindowListContainerViewDelegate *delegate) { _delegate = delegate; }
    TLMainWindowListContainerViewDelegate *delegate() const { return _delegate; }
    void setActivityDelegate(TLMainWindowListContainerViewActivityDelegate *delegate) { _activityDelegate = delegate; }
    TLMainWindowListContainerViewActivityDelegate *activityDelegate() const { return _activityDelegate; }
    // The inspector that shows the selected item (not owned; null for none).
    void setEditRecordController(TLEditRecordControllerInterface *inspector) { _inspector = inspector; }

    TLMainWindowListView *listView() const { return _listView; }
    QScrollArea *listScrollView() const { return _listScrollView; }
    QLineEdit *searchField() const { return _searchField; }
    QPushButton *addItemButton() const { return _addItemButton; }
    BHDropDownButton *optionsButton() const { return _optionsButton; }
    // Whether a drop's box operation runs.
    bool hasBoxOperation() const { return bool(_boxOperation); }

    // Deletes the selected items that the search shows: each from the vault, then from the
    // list those that are gone from the vault.
    void removeSelectedListViewItems();
    void removeListViewItemWithRowID(std::int64_t rowID);
    void notifyPerformedAnAction();

    // --- TLItemListInterface ---
    std::uint32_t categoryFlagsAndRowID(std::int64_t *rowID) const override;
    std::vector<std::int64_t> visibleSelectedRowIDs() const override;
    void selectAllItems() override;
    void loadAllItemsFromDatabase() override;
    void reloadItemWithRowID(std::int64_t rowID) override;
    void showCreatedItemWithRowID(std::int64_t rowID) override;
    void makeSelectionVisibleAndAnimate(bool animate) override;
    void updateShimmerForSelectedItem() override;
    void removeListViewItemsWithRowIDs(const std::vector<std::int64_t> &rowIDs) override;
    void remoteControlScrollUp() override;
    void remoteControlScrollDown() override;

    // --- the category pane ---
    void mainWindowCategoryViewAddCategoryButtonClicked() override;
    void mainWindowCategoryViewRemoveCategoryButtonClicked() override;
    void mainWindowCategoryViewDidChangeCategoryToFlags(std::uint32_t flags, std::int64_t rowID,
                                                        const QString &name) override;

    // --- the list ---
    void mainWindowListViewSelectionDidChange(TLMainWindowListView &list) override;
    void mainWindowListViewMouseDidClick(TLMainWindowListView &list) override;
    void mainWindowListViewItemDoubleClicked(TLMainWindowListView &list) override;
    void mainWindowListViewEnterKeyPressed(TLMainWindowListView &list) override;
    void mainWindowListViewDidReceiveDragWithFilenames(const QStringList &files) override;
    void mainWindowListViewDeleteKeyPressed(TLMainWindowListView &list) override;
    void mainWindowListViewCmdPlusAKeyPressed(TLMainWindowListView &list) override;

    // --- the scroller ---
    void scrollerTrackingDidMove(TLMainWindowListScroller &scroller) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addItemButtonClick();
    void searchFieldTextEdited(const QString &text);
    void relayout();
    void safeDepositBoxOperationWillEnd();

    TLListPaneCommands &_commands;
    TLMainWindowListContainerViewDelegate *_delegate = nullptr;
    TLMainWindowListContainerViewActivityDelegate *_activityDelegate = nullptr;
    TLEditRecordControllerInterface *_inspector = nullptr;
    TLMainWindowListView *_listView = nullptr;
    QScrollArea *_listScrollView = nullptr;
    QPushButton *_addItemButton = nullptr;
    BHDropDownButton *_optionsButton = nullptr;
    QLineEdit *_searchField = nullptr;
    std::unique_ptr<TLListPaneBoxOperation> _boxOperation;
};
