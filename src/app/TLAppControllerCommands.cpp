// The command side of the application controller: the menu and options-menu commands, the
// category and item sheets and their results, new items, and the inspector's reports.
#include "app/TLAppController.h"

#include "app/TLAppPrefs.h"
#include "app/TLCategoryPaneInterface.h"
#include "app/TLCategorySheetControllers.h"
#include "app/TLEditRecordControllerInterface.h"
#include "app/TLItemListInterface.h"
#include "app/TLItemSheetControllers.h"
#include "app/TLMainWindowControllerInterface.h"
#include "platform/core/L10n.h"
#include "platform/gui/Alert.h"
#include "vault/VaultCategory.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "widgets/MenuItemText.h"

#include "app/TLSheetWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <stdexcept>

namespace {

// Asked again when a sheet reports back and not only when it opens, since its result is useful
// only with an open database.
bool vaultOpen() { return VaultDatabase::getInstance()->isDatabaseOpen(); }

// The options menu's actions, by the command each runs.
constexpr const char *kDeleteItems = "deleteListViewItems:";
constexpr const char *kSelectAll = "selectAllListViewItems:";
constexpr const char *kPrint = "print:";
constexpr const char *kPreferences = "applicationPreferences:";
constexpr const char *kShowHideInspector = "showHideItemInspector:";

} // namespace

// This and the two accessors below go through the main window controller at each call and give
// null until one is set, so callers check the pane and the list before use.
TLCategoryPaneInterface *TLAppController::categoryPane() const
{
    return _mainWindowController ? _mainWindowController->categoryPane() : nullptr;
}

TLItemListInterface *TLAppController::itemList() const
{
    return _mainWindowController ? _mainWindowController->itemList() : nullptr;
}

QWidget *TLAppController::mainWindow() const
{
    return _mainWindowController ? _mainWindowController->window() : nullptr;
}

// --- Categories ---

void TLAppController::createCategory()
{
    // The delegate is set before the sheet opens so that its reports arrive here. The sheet is not
    // kept in a member: addCategorySheetDidClose receives it again and disposes of it.
    TLAddCategorySheetController *sheet = TLAddCategorySheetController::sheetControllerForParent(mainWindow());
    sheet->setDelegate(this);
    sheet->openSheet();
}

// True lets the sheet close, false keeps it open. The name is checked only for button 1 with a
// pane and an open vault; otherwise there is nothing to create and the sheet may go.
bool TLAppController::addCategorySheetWillClose(TLAddCategorySheetController &sheet, int button,
                                                const AddCategorySheetValues &values)
{
    TLCategoryPaneInterface *pane = categoryPane();
    if (button != 1 || !pane || !vaultOpen())
        return true;
    bool taken = pane->isDefaultCategoryName(values.name);
    try {
        // The database is asked only when the name is not already one of the pane's default names.
        taken = taken || VaultDatabase::getInstance()->categoryExistsWithName(values.name);
    } catch (const std::runtime_error &) {
        // A damaged category row: the name check cannot tell; let the new one be made.
    }
    if (!taken)
        return true;
    // The alert goes on the sheet itself, which stays open: the modal mode holds throughout,
    // and the user finds the name and colour again when the alert goes.
    AlertSpec alert;
    alert.style = AlertSpec::Style::Informational;
    alert.message = L10n::localized(QStringLiteral("Category Name Taken"));
    alert.informativeText = L10n::localizedFormat(
        QStringLiteral("The category %@ already exists. Please choose a different name."), values.name);
    alert.buttons = {L10n::localized(QStringLiteral("OK"))};
    // The alert's callback runs later, when the sheet may be gone. QPointer turns null once the
    // sheet is destroyed, and the focus is then left alone.
    QPointer<TLAddCategorySheetController> opened(&sheet);
    Alerts::beginSheet(alert, sheet.sheetWindow(), [opened](int) {
        if (opened && opened->nameField())
            opened->nameField()->setFocus();
    });
    return false;
}

void TLAppController::addCategorySheetDidClose(TLAddCategorySheetController &sheet, int button,
                                               const AddCategorySheetValues &values)
{
    // No further reports from this sheet are wanted. Its deletion waits for the event loop, so the
    // reference stays valid in this method.
    sheet.setDelegate(nullptr);
    sheet.deleteLater();
    TLCategoryPaneInterface *pane = categoryPane();
    if (button != 1 || !pane || !vaultOpen())
        return;
    // Stays 0 unless flush succeeds, so a refused write and an exception both end as nothing
    // stored.
    std::int64_t rowID = 0;
    try {
        auto category = VaultCategory::initNewCategoryWithDatabase(VaultDatabase::getInstance());
        category->setName(values.name);
        // Clamped while still signed: -1 becomes 0, and a value above MaxColor becomes MaxColor.
        // Converted first, -1 would turn into a huge unsigned number.
        category->setColor(std::uint32_t(std::clamp<std::int32_t>(values.color, 0, VaultCategory::MaxColor)));
        if (category->flush())
            rowID = category->rowID();
    } catch (const std::exception &) {
        rowID = 0;
    }
    // The reload has to come before the lookup, since the pane can find the new row only once it
    // has read it. It also runs after a failed store, and then no row is selected.
    pane->loadAllCategoriesFromDatabase();
    const int index = rowID ? pane->indexOfCategoryItemWithRowID(rowID) : -1;
    if (index != -1)
        pane->selectCategoryItemAtIndex(index);
    if (_editRecordController)
        _editRecordController->categoriesDidChange();
}

void TLAppController::removeCategory()
{
    TLCategoryPaneInterface *pane = categoryPane();
    if (!pane || !vaultOpen())
        return;
    const int selected = pane->indexOfSelectedCategoryItem();
    const std::int64_t rowID = pane->rowIDForCategoryItem(selected);
    // Row id 0 names no stored category, so a pane entry with that id cannot be removed.
    if (selected < 0 || rowID == 0)
        return;
    if (!TLAppPrefs::defaultPrefs().alertEnabled(AppAlertRemoveCategory)) {
        pane->removeCategoryWithRowID(rowID);
        return;
    }
    TLRemoveCategorySheetController *sheet = TLRemoveCategorySheetController::sheetControllerForParent(mainWindow());
    sheet->setDelegate(this);
    // The sheet carries the row id, so the answer applies to the category selected at opening,
    // even if the selection moves meanwhile.
    sheet->setCategoryRowID(rowID);
    sheet->openSheetWithCategoryName(pane->nameOfCategoryItem(selected));
}

void TLAppController::removeCategorySheetDidEnd(TLRemoveCategorySheetController &sheet, int button,
                                                bool dontShowAlertAgain)
{
    sheet.setDelegate(nullptr);
    // Deletion is only scheduled here, so categoryRowID() can still be read from the sheet below.
    sheet.deleteLater();
    if (button != 1)
        return;
    if (TLCategoryPaneInterface *pane = categoryPane())
        pane->removeCategoryWithRowID(sheet.categoryRowID());
    // Reached only when the removal was confirmed: ticking the box and then cancelling leaves the
    // question switched on.
    TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertRemoveCategory, !dontShowAlertAgain);
}

// --- Items ---

void TLAppController::createItem()
{
    TLAddItemSheetController *sheet = TLAddItemSheetController::sheetControllerForParent(mainWindow());
    sheet->setDelegate(this);
    sheet->openSheet();
}

void TLAppController::addItemSheetDidClose(TLAddItemSheetController &sheet, int button, int recordType)
{
    sheet.setDelegate(nullptr);
    sheet.deleteLater();
    if (button == 1)
        createNewRecordWithType(recordType, true);
}

std::int64_t TLAppController::createNewRecordWithType(std::int32_t type, bool showItemInspector)
{
    VaultDatabase *database = VaultDatabase::getInstance();
    // Type -1 is turned away like a closed vault, before a record is made.
    if (!database->isDatabaseOpen() || type == -1)
        return 0;
    // Remains 0, meaning Unfiled, when there is no list to ask for its category.
    std::int64_t categoryRowID = 0;
    if (TLItemListInterface *list = itemList())
        list->categoryFlagsAndRowID(&categoryRowID);
    std::int64_t rowID = 0;
    try {
        auto record = VaultRecord::initNewRecordWithDatabase(database, type);
        record->setCategoryRowID(categoryRowID);
        // The row id is taken only after a successful flush; a failed write leaves 0, which the
        // check below turns into an early return.
        if (record->flush())
            rowID = record->rowID();
    } catch (const std::exception &) {
        rowID = 0;
    }
    if (rowID == 0)
        return 0; // nothing was stored
    // The main window takes up the new item before the inspector is shown and given the focus.
    if (_mainWindowController)
        _mainWindowController->recordWasCreated(rowID);
    if (showItemInspector) {
        // The parameter of the same name hides the method, so the call needs this-> to compile.
        this->showItemInspector();
        if (_editRecordController)
            _editRecordController->bringFocusToWindow();
    }
    return rowID;
}

void TLAppController::openRemoveItemSheet(std::vector<std::int64_t> rowIDs)
{
    // Worked out before the vector is moved into the sheet, when its size can still be relied on.
    // One id gives 0, two or more give kSeveralItems.
    const unsigned flags = rowIDs.size() > 1 ? TLRemoveItemSheetController::kSeveralItems : 0;
    TLRemoveItemSheetController *sheet = TLRemoveItemSheetController::sheetControllerForParent(mainWindow());
    sheet->setDelegate(this);
    sheet->setRowIDs(std::move(rowIDs));
    sheet->openSheetWithFlags(flags);
}

void TLAppController::removeSelectedListViewItems()
{
    TLItemListInterface *list = itemList();
    if (!list || !vaultOpen())
        return;
    std::vector<std::int64_t> selected = list->visibleSelectedRowIDs();
    if (selected.empty())
        return;
    // With the confirmation off the items go at once. Otherwise the same list call is made from
    // removeItemSheetDidEnd, after button 1.
    if (!TLAppPrefs::defaultPrefs().alertEnabled(AppAlertRemoveItems)) {
        list->removeListViewItemsWithRowIDs(selected);
        return;
    }
    openRemoveItemSheet(std::move(selected));
}

void TLAppController::removeListViewItemWithRowID(std::int64_t rowID)
{
    TLItemListInterface *list = itemList();
    // Row id 0 stands for no stored item, as in the result of createNewRecordWithType.
    if (!list || !vaultOpen() || rowID == 0)
        return;
    if (!TLAppPrefs::defaultPrefs().alertEnabled(AppAlertRemoveItems)) {
        list->removeListViewItemsWithRowIDs({rowID});
        return;
    }
    openRemoveItemSheet({rowID});
}

void TLAppController::removeItemSheetDidEnd(TLRemoveItemSheetController &sheet, int button, bool dontShowAlertAgain)
{
    sheet.setDelegate(nullptr);
    sheet.deleteLater();
    if (button != 1)
        return;
    // The ids come from the sheet, and the list is fetched anew because the main window could have
    // changed since the sheet opened.
    if (TLItemListInterface *list = itemList())
        list->removeListViewItemsWithRowIDs(sheet.rowIDs());
    TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertRemoveItems, !dontShowAlertAgain);
}

void TLAppController::selectAllListViewItems()
{
    if (TLItemListInterface *list = itemList())
        list->selectAllItems();
}

void TLAppController::print()
{
    if (_mainWindowController)
        _mainWindowController->print();
}

// --- The options menu ---

QMenu *TLAppController::createListViewOptionsMenu()
{
    auto *menu = new QMenu(QStringLiteral(""));
    TLAppController &app = getInstance();
    const auto add = [&](const char *command, const char *title, void (TLAppController::*run)()) {
        QAction *action = MenuItemText::addItem(*menu, L10n::localized(QString::fromLatin1(title)));
        action->setObjectName(QString::fromLatin1(command));
        connect(action, &QAction::triggered, &app, [&app, run] { (app.*run)(); });
    };
    add(kDeleteItems, "", &TLAppController::deleteListViewItems);
    add(kSelectAll, "Select All", &TLAppController::selectAllListViewItems);
    menu->addSeparator();
    add(kPrint, "Print...", &TLAppController::print);
    add(kPreferences, "Preferences...", &TLAppController::openPreferencesSheet);
    menu->addSeparator();
    add(kShowHideInspector, "", &TLAppController::showHideItemInspector);
    connect(menu, &QMenu::aboutToShow, menu, [menu, &app] {
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                action->setEnabled(app.validateMenuItem(action));
    });
    return menu;
}

bool TLAppController::validateMenuItem(QAction *action) const
{
    const QString command = action->objectName();
    if (command == QLatin1String(kDeleteItems)) {
        TLItemListInterface *list = itemList();
        if (!list)
            return false;
        const std::size_t selected = list->visibleSelectedRowIDs().size();
        action->setText(MenuItemText::escaped(L10n::localized(selected < 2 ? QStringLiteral("Delete Item") : QStringLiteral("Delete Items"))));
        action->setVisible(selected > 0);
        return true;
    }
    if (command == QLatin1String(kShowHideInspector)) {
        const bool shown = _editRecordController && _editRecordController->isWindowVisible();
        action->setText(MenuItemText::escaped(L10n::localized(shown ? QStringLiteral("Hide Item Inspector") : QStringLiteral("Show Item Inspector"))));
        return true;
    }
    return vaultOpen();
}

// --- The inspector's reports ---

void TLAppController::editRecordItemSavedWithRowID(qint64 rowID, bool makeVisible)
{
    TLItemListInterface *list = itemList();
    if (!list)
        return;
    // The list entry is refreshed on each save, but the list scrolls to the selection only when
    // the inspector asks for it.
    list->reloadItemWithRowID(rowID);
    if (makeVisible)
        list->makeSelectionVisibleAndAnimate(true);
}

void TLAppController::editRecordItemCategoryDidChangeToRowID(qint64 categoryRowID)
{
    TLCategoryPaneInterface *pane = categoryPane();
    if (!pane)
        return;
    const int all = pane->indexOfAllCategoryItem();
    // While All is selected the item stays in view wherever it is filed, so the selection is kept.
    // In a single category it would drop out of the list, so the pane follows it to its new
    // category.
    if (pane->indexOfSelectedCategoryItem() != all || all < 0) {
        // Category id 0 is looked up with flag 0x2, while an id such as 7 is looked up with flags
        // 0 and the id itself. If no entry matches, the selection falls back to All.
        int row = pane->indexOfCategoryItemWithFlags(categoryRowID == 0 ? 0x2u : 0u, categoryRowID);
        if (row == -1)
            row = all;
        pane->selectCategoryItemAtIndex(row);
        if (TLItemListInterface *list = itemList())
            list->makeSelectionVisibleAndAnimate(true);
    }
    // Needed even when the selection stays, because the move changes how many items two categories
    // hold.
    pane->updateCategoryTableItemCounters();
}
