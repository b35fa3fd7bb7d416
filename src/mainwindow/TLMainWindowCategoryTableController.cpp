#include "mainwindow/TLMainWindowCategoryTableController.h"

#include "platform/core/L10n.h"
#include "vault/BurnText.h"
#include "vault/VaultDatabase.h"
#include "widgets/GradientSelectionTableView.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The name is the untranslated text; it is localized at each comparison.
struct SpecialCategory {
    const char *name;
    std::int32_t iconID;
};
constexpr std::array<SpecialCategory, 4> kSpecialCategories = {{
    {"All", 0}, {"Unfiled", 1}, {"Personal", 2}, {"Work", 3},
}};

// Indexed by icon id: 0 to 3 are the special categories, 4 to 10 the colours 0 to 6.
constexpr std::array<const char *, 11> kIconFileNames = {
    "allCategoryIcon.png", "unfiledCategoryIcon.png", "personalCategoryIcon.png", "workCategoryIcon.png",
    "category_manila.png", "category_red.png",        "category_yellow.png",      "category_orange.png",
    "category_green.png",  "category_blue.png",       "category_lavender.png",
};

} // namespace

TLMainWindowCategoryTableController::TLMainWindowCategoryTableController(QObject *parent)
    : QAbstractListModel(parent)
{
}

// A special name wins over the colour. Any other name gets 4 plus its colour: colour 2 gives id 6,
// the yellow image.
std::int32_t TLMainWindowCategoryTableController::iconIDForCategoryName(const QString &name, std::uint32_t color)
{
    for (const SpecialCategory &special : kSpecialCategories)
        if (name == L10n::localized(QString::fromLatin1(special.name)))
            return special.iconID;
    return 4 + std::int32_t(color);
}

QString TLMainWindowCategoryTableController::imageNameForCategoryIconID(std::int32_t iconID)
{
    // Colour 7 would give id 11, one past the table; such ids get a null name instead of a read
    // out of bounds.
    if (iconID < 0 || std::size_t(iconID) >= kIconFileNames.size())
        return QString();
    return QString::fromLatin1(kIconFileNames[std::size_t(iconID)]);
}

GradientSelectionTableView *TLMainWindowCategoryTableController::tableView() const { return _tableView.data(); }

void TLMainWindowCategoryTableController::setTableView(GradientSelectionTableView *tableView)
{
    _tableView = tableView;
    if (!tableView)
        return;
    tableView->setModel(this);
    // The user cannot empty the selection; only selectCategoryItemAtIndex(-1) deselects.
    tableView->setAllowsEmptySelection(false);
    connect(tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (selectionChanged)
            selectionChanged();
    });
}

int TLMainWindowCategoryTableController::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant TLMainWindowCategoryTableController::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, which the lookup answers with null.
    const CategoryTableItem *item = categoryItemAtIndex(index.row());
    if (!item)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return item->name;
    case IconNameRole:
        return imageNameForCategoryIconID(item->iconID);
    case NumItemsRole:
        return item->numItems;
    case Qt::SizeHintRole:
        return QSize(0, kRowHeight);
    default:
        return QVariant();
    }
}

Qt::ItemFlags TLMainWindowCategoryTableController::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// --- Lookups ---

int TLMainWindowCategoryTableController::indexOfSelectedCategoryItem() const
{
    // Without a view, or before it has a selection model, nothing counts as selected.
    if (!_tableView || !_tableView->selectionModel())
        return -1;
    const QModelIndexList rows = _tableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int TLMainWindowCategoryTableController::indexOfCategoryItemWithFlags(std::uint32_t flags, std::int64_t rowID) const
{
    // The row id is looked at just when no flags are given.
    return flags != 0 ? indexOfCategoryItemWithFlags(flags) : indexOfCategoryItemWithRowID(rowID);
}

int TLMainWindowCategoryTableController::indexOfCategoryItemWithFlags(std::uint32_t flags) const
{
    // One shared bit is enough, and the first such row wins: flags 0x3 match a row with 0x1 as
    // well as one with 0x2.
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].flags & flags)
            return int(i);
    return -1;
}

int TLMainWindowCategoryTableController::indexOfCategoryItemWithRowID(std::int64_t rowID) const
{
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].rowID == rowID)
            return int(i);
    return -1;
}

bool TLMainWindowCategoryTableController::isDefaultCategoryName(const QString &name)
{
    // In Qt a null string compares equal to an empty one, so null is turned away before the
    // comparisons.
    if (name.isNull())
        return false;
    return name == VaultDatabase::localizedNameOfAllCategory() ||
           name == VaultDatabase::localizedNameOfUnfiledCategory();
}

// --- Rows ---

const CategoryTableItem *TLMainWindowCategoryTableController::categoryItemAtIndex(int index) const
{
    if (index < 0 || std::size_t(index) >= _items.size())
        return nullptr;
    // Points into _items, so it must not be kept across a call that adds, removes or replaces
    // rows.
    return &_items[std::size_t(index)];
}

std::uint32_t TLMainWindowCategoryTableController::flagsForCategoryItem(int index) const
{
    const CategoryTableItem *item = categoryItemAtIndex(index);
    return item ? item->flags : 0;
}

std::int64_t TLMainWindowCategoryTableController::rowIDForCategoryItem(int index) const
{
    const CategoryTableItem *item = categoryItemAtIndex(index);
    return item ? item->rowID : 0;
}

QString TLMainWindowCategoryTableController::nameOfCategoryItem(int index) const
{
    const CategoryTableItem *item = categoryItemAtIndex(index);
    // Empty but not null, unlike a default QString, which matters to code that tests isNull().
    return item ? item->name : QStringLiteral("");
}

std::uint32_t TLMainWindowCategoryTableController::numItemsOfCategoryItem(int index) const
{
    const CategoryTableItem *item = categoryItemAtIndex(index);
    return item ? item->numItems : 0;
}

void TLMainWindowCategoryTableController::setCategoryItemAtIndex(int index, std::uint32_t numRows)
{
    if (index < 0 || std::size_t(index) >= _items.size())
        return;
    // An unchanged count sends no signal, which spares the view a repaint.
    if (_items[std::size_t(index)].numItems == numRows)
        return;
    _items[std::size_t(index)].numItems = numRows;
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed, {NumItemsRole});
}

// --- Selection ---

void TLMainWindowCategoryTableController::selectCategoryItemAtIndex(int index)
{
    if (!_tableView || !_tableView->selectionModel())
        return;
    QItemSelectionModel *selection = _tableView->selectionModel();
    if (index < 0 || std::size_t(index) >= _items.size()) {
        if (index == -1)
            selection->clearSelection();
        return;
    }
    const QModelIndex row = this->index(index);
    _tableView->scrollTo(row);
    selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TLMainWindowCategoryTableController::remoteMove(int step)
{
    int start = indexOfSelectedCategoryItem();
    // With nothing selected, the step counts from the All row.
    if (start < 0)
        start = indexOfAllCategoryItem();
    if (start < 0)
        return;
    const int last = int(_items.size()) - 1;
    // A start row was found, so last is at least 0, as std::clamp needs its upper bound not to lie
    // below the lower. There is no wrapping: a step of -1 from row 0 stays at 0.
    selectCategoryItemAtIndex(std::clamp(start + step, 0, last));
}

void TLMainWindowCategoryTableController::remoteControlScrollUp() { remoteMove(-1); }

void TLMainWindowCategoryTableController::remoteControlScrollDown() { remoteMove(1); }

// --- Changes ---

void TLMainWindowCategoryTableController::insertCategoryItem(const CategoryTableItem &item, std::uint32_t index)
{
    // An index past the end appends. The clamp comes first because beginInsertRows must name the
    // row where the item really goes, and must run before _items changes.
    const std::uint32_t at = std::min(index, numCategoryItems());
    beginInsertRows(QModelIndex(), int(at), int(at));
    _items.insert(_items.begin() + at, item);
    endInsertRows();
}

// Puts the new row just before Unfiled: with All, Home and Unfiled it gets index 2 and Unfiled
// moves to 3. A null name adds nothing.
void TLMainWindowCategoryTableController::addCategoryItemWithName(const QString &name, std::uint32_t flags,
                                                                 std::int64_t rowID, std::uint32_t numRows,
                                                                 std::uint32_t color)
{
    if (name.isNull())
        return;
    CategoryTableItem item;
    item.iconID = iconIDForCategoryName(name, color);
    item.name = name;
    item.flags = flags;
    item.rowID = rowID;
    item.numItems = numRows;
    // -1 read as unsigned: past the end, clamped to the row count.
    insertCategoryItem(item, std::uint32_t(indexOfUnfiledCategoryItem()));
}

void TLMainWindowCategoryTableController::removeCategoryItemAtIndex(std::uint32_t index)
{
    if (index >= numCategoryItems())
        return;
    // Read before the removal, which can itself change the selection.
    const int selected = indexOfSelectedCategoryItem();
    beginRemoveRows(QModelIndex(), int(index), int(index));
    _items.erase(_items.begin() + index);
    endRemoveRows();
    // Selects one row above the earlier selection: 3 becomes 2, while 0 stays 0. An emptied list
    // has its selection cleared, and with no earlier selection nothing is selected.
    if (_items.empty())
        selectCategoryItemAtIndex(-1);
    else if (selected >= 0)
        selectCategoryItemAtIndex(selected > 0 ? selected - 1 : selected);
}

void TLMainWindowCategoryTableController::setAllCategoryItems(std::vector<CategoryTableItem> items)
{
    beginResetModel();
    std::vector<CategoryTableItem> old = std::exchange(_items, std::move(items));
    endResetModel();
    for (CategoryTableItem &row : old)
        burnAndRelease(row.name);
}

void TLMainWindowCategoryTableController::removeAllCategoryItems() { setAllCategoryItems({}); }
