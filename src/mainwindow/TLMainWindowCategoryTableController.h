#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class GradientSelectionTableView;

// One row of the category pane.
struct CategoryTableItem {
    std::int32_t iconID = -1;
    QString name;
    std::uint32_t flags = 0;
    std::int64_t rowID = 0; // 0 for All and Unfiled
    std::uint32_t numItems = 0;
};

// The category pane's rows, in display order, as the model of its table; row lookups and the
// selection. Indexes are display rows; -1 means none. Main thread only.
class TLMainWindowCategoryTableController : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 38;
    // Extra roles of the cells.
    enum Role { IconNameRole = Qt::UserRole + 1, NumItemsRole };

    explicit TLMainWindowCategoryTableController(QObject *parent = nullptr);

    // Told after the table's selection changed.
    std::function<void()> selectionChanged;

    GradientSelectionTableView *tableView() const;
    void setTableView(GradientSelectionTableView *tableView);

    // The icon id of a row: the built-in names (as shown) take 0 All, 1 Unfiled, 2 Personal,
    // 3 Work; every other row 4 + its colour. An unknown id has no image (empty name).
    static std::int32_t iconIDForCategoryName(const QString &name, std::uint32_t color);
    static QString imageNameForCategoryIconID(std::int32_t iconID);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // --- Lookups ---
    int indexOfAllCategoryItem() const { return indexOfCategoryItemWithFlags(0x1u); }
    int indexOfUnfiledCategoryItem() const { return indexOfCategoryItemWithFlags(0x2u); }
    int indexOfSelectedCategoryItem() const;
    // With non-zero flags the first row sharing a flag, else the first row with the row id.
    int indexOfCategoryItemWithFlags(std::uint32_t flags, std::int64_t rowID) const;
    int indexOfCategoryItemWithFlags(std::uint32_t flags) const;
    int indexOfCategoryItemWithRowID(std::int64_t rowID) const;
    static bool isDefaultCategoryName(const QString &name);

    // --- Rows ---
    std::uint32_t numCategoryItems() const { return std::uint32_t(_items.size()); }
    std::uint32_t flagsForCategoryItem(int index) const;
    std::int64_t rowIDForCategoryItem(int index) const;
    QString nameOfCategoryItem(int index) const;
    std::uint32_t numItemsOfCategoryItem(int index) const;
    const CategoryTableItem *categoryItemAtIndex(int index) const;
    void setCategoryItemAtIndex(int index, std::uint32_t numRows);

    // --- Selection ---
    // -1 deselects; another index scrolls to the row and selects it alone.
    void selectCategoryItemAtIndex(int index);
    void remoteControlScrollUp();
    void remoteControlScrollDown();

    // --- Changes ---
    void insertCategoryItem(const CategoryTableItem &item, std::uint32_t index);
    // Adds a row just before Unfiled (at the end while there is no Unfiled row).
    void addCategoryItemWithName(const QString &name, std::uint32_t flags, std::int64_t rowID,
                                 std::uint32_t numRows, std::uint32_t color);
    void removeCategoryItemAtIndex(std::uint32_t index);
    // Replaces every row at once (a load), leaving no row selected.
    void setAllCategoryItems(std::vector<CategoryTableItem> items);
    void removeAllCategoryItems();

private:
    void remoteMove(int step);

    QPointer<GradientSelectionTableView> _tableView;
    std::vector<CategoryTableItem> _items;
};
