#pragma once

#include "app/TLCategoryPaneInterface.h"
#include "mainwindow/TLMainWindowPaneDelegates.h"

#include <QWidget>

class GradientSelectionTableView;
class HUDTexturedButton;
class TLEditRecordControllerInterface;
class TLGripView;
class TLMainWindowCategoryTableController;

// The left pane of the main window: the categories of the open vault with their item counts,
// over a toolbar with the add and remove buttons and the divider's grip. Selecting a row
// tells the delegate (the item pane) which category to show. Its own geometry is unflipped.
class TLMainWindowCategoryView : public QWidget,
                                 public TLCategoryPaneInterface,
                                 public TLMainWindowListContainerViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 160;
    static constexpr int kMaximumWidth = 200;
    static constexpr int kHeaderHeight = 16;

    explicit TLMainWindowCategoryView(QWidget *parent = nullptr);
    ~TLMainWindowCategoryView() override;

    TLMainWindowCategoryViewDelegate *delegate() const { return _delegate; }
    void setDelegate(TLMainWindowCategoryViewDelegate *delegate) { _delegate = delegate; }
    // Told when a category was removed, so that its category choice follows; not owned.
    void setEditRecordController(TLEditRecordControllerInterface *inspector) { _inspector = inspector; }

    TLMainWindowCategoryTableController *categoryTableController() const { return _categoryTableController; }
    GradientSelectionTableView *tableView() const { return _tableView; }
    TLGripView *gripView() const { return _gripView; }
    QWidget *removeCategoryButton() const;

    void addCategoryButtonClick();
    void removeCategoryButtonClick();
    // Delete in the table: beeps without a removable row selected.
    void categoryTableDeleteKeyPressed();

    // --- TLCategoryPaneInterface ---
    int indexOfSelectedCategoryItem() const override;
    int indexOfAllCategoryItem() const override;
    int indexOfCategoryItemWithFlags(std::uint32_t flags, std::int64_t rowID) const override;
    int indexOfCategoryItemWithRowID(std::int64_t rowID) const override;
    std::int64_t rowIDForCategoryItem(int index) const override;
    QString nameOfCategoryItem(int index) const override;
    bool isDefaultCategoryName(const QString &name) const override;
    void selectCategoryItemAtIndex(int index) override;
    // Rebuilds the rows from the vault and selects All; a list that cannot be read (a closed
    // vault) leaves the rows as they are.
    void loadAllCategoriesFromDatabase() override;
    // Recounts every row with one grouped query.
    void updateCategoryTableItemCounters() override;
    void removeSelectedCategory() override;
    void removeCategoryWithRowID(std::int64_t rowID) override;
    void remoteControlScrollUp() override;
    void remoteControlScrollDown() override;

    void mainWindowListContainerViewDidDeleteItems() override { updateCategoryTableItemCounters(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void layoutSubviews();
    void mainWindowCategoryTableSelectionChanged();

    TLMainWindowCategoryViewDelegate *_delegate = nullptr;
    TLEditRecordControllerInterface *_inspector = nullptr;
    TLGripView *_gripView = nullptr;
    HUDTexturedButton *_addCategoryButton = nullptr;
    HUDTexturedButton *_removeCategoryButton = nullptr;
    TLMainWindowCategoryTableController *_categoryTableController = nullptr;
    GradientSelectionTableView *_tableView = nullptr;
};
