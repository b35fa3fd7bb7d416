#include "mainwindow/TLMainWindowListContainerView.h"

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "app/TLEditRecordControllerInterface.h"
#include "mainwindow/TLListPaneServices.h"
#include "mainwindow/TLMainWindowListView.h"
#include "mainwindow/TLPaneDrawing.h"
#include "platform/core/L10n.h"
#include "platform/gui/Canvas.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecordType.h"
#include "widgets/BHDropDownButton.h"
#include "widgets/HUDTexturedButton.h"

#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>

namespace {

// The options drop-down in the toolbar buttons' look.
class OptionsDropDownButton final : public BHDropDownButton
{
public:
    using BHDropDownButton::BHDropDownButton;

protected:
    // The base class's own painting is replaced, not extended: what shows of the button comes from
    // the shared bezel painter.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        HUDTexturedButton::paintBezel(painter, *this);
    }
};

void setUpToolbarButton(QPushButton *button, const char *objectName, const char *image, const char *toolTip)
{
    button->setObjectName(QString::fromLatin1(objectName));
    button->setCheckable(false);
    button->setAutoRepeat(false);
    const Image icon = Image::named(QString::fromLatin1(image));
    button->setIcon(QIcon(QPixmap::fromImage(icon.qImage())));
    // Without an explicit size Qt would fit the icon to the style's default icon size and could
    // shrink it.
    button->setIconSize(icon.size().toSize());
    button->setToolTip(L10n::localized(QString::fromLatin1(toolTip)));
}

} // namespace

TLMainWindowListContainerView::TLMainWindowListContainerView(QWidget *parent, TLListPaneCommands *commands)
    : QWidget(parent), _commands(commands ? *commands : TLListPaneCommands::application())
{
    setObjectName(QStringLiteral("ListContainerView"));

    _listView = new TLMainWindowListView;
    _listView->setObjectName(QStringLiteral("ListView"));
    _listView->setDelegate(this);

    // No background of its own, a scroller only when needed, no border.
    _listScrollView = new QScrollArea(this);
    _listScrollView->setObjectName(QStringLiteral("ListScrollView"));
    _listScrollView->setFrameShape(QFrame::NoFrame);
    _listScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _listScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *scroller = new TLMainWindowListScroller;
    scroller->setDelegate(this);
    _listScrollView->setVerticalScrollBar(scroller);
    _listScrollView->setWidget(_listView);
    _listScrollView->viewport()->setAutoFillBackground(false);
    _listScrollView->setAutoFillBackground(false);
    _listView->setAutoFillBackground(false);
    _listView->setScrollView(_listScrollView);

    _addItemButton = new HUDTexturedButton(this);
    setUpToolbarButton(_addItemButton, "addItemButton", "add.tiff", "Add an item");
    connect(_addItemButton, &QPushButton::clicked, this, [this] { addItemButtonClick(); });

    _optionsButton = new OptionsDropDownButton(this);
    setUpToolbarButton(_optionsButton, "optionsButton", "options.png", "Commonly used actions");
    QMenu *menu = TLAppController::createListViewOptionsMenu();
    menu->setParent(this, menu->windowFlags());
    _optionsButton->setMenu(menu);

    _searchField = new QLineEdit(this);
    _searchField->setObjectName(QStringLiteral("searchField"));
    _searchField->setClearButtonEnabled(true);
    _searchField->setStyleSheet(QStringLiteral(
        "QLineEdit#searchField { color: white; background: rgba(0, 0, 0, 90); border: 1px solid rgba(255, 255, 255, 90);"
        " border-radius: 10px; padding: 0 8px; selection-background-color: rgb(48, 110, 190); }"
        "QLineEdit#searchField:focus { border: 1px solid rgb(120, 170, 240); }"));
    // Only the user's edits search: text put back in the field starts nothing.
    connect(_searchField, &QLineEdit::textEdited, this, [this](const QString &text) { searchFieldTextEdited(text); });
    // Ctrl+F anywhere in the window goes to the search; Escape there ends it, as the field's
    // clear button does.
    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        _searchField->setFocus(Qt::ShortcutFocusReason);
        _searchField->selectAll();
    });
    auto *endSearch = new QShortcut(QKeySequence(Qt::Key_Escape), _searchField);
    endSearch->setContext(Qt::WidgetShortcut);
    connect(endSearch, &QShortcut::activated, this, [this] {
        if (_searchField->text().isEmpty())
            return;
        _searchField->clear();
        searchFieldTextEdited(QString());
    });

    setFocusProxy(_listView);
    relayout();
}

TLMainWindowListContainerView::~TLMainWindowListContainerView()
{
    // The list is a child widget and is destroyed only after this body has run, so it is cut off
    // here and cannot call back into a half-destroyed pane.
    _listView->setDelegate(nullptr);
}

// ---- layout and drawing -----------------------------------------------------------------

void TLMainWindowListContainerView::relayout()
{
    // Frames in the pane's own coordinates, y up from the bottom edge.
    const ViewCoordinates pane = ViewCoordinates::unflipped(height());
    // In a pane of 400 x 500 the scroll area gets the 466 points above the toolbar, and the search
    // field runs from x = 248 to 388, 12 points short of the right edge. The controls are 22 high
    // with 6 below and above, which fills the 34 of the toolbar. The field stays clear of the
    // options button, which ends at x = 82, while the pane is at least 234 wide. A pane lower than
    // the toolbar gives the list height 0, not a negative one.
    const qreal W = width(), H = height();
    _listScrollView->setGeometry(pane.rect(0, kToolbarHeight, W, std::max<qreal>(0, H - kToolbarHeight)).toRect());
    _addItemButton->setGeometry(pane.rect(6, 6, 30, 22).toRect());
    _optionsButton->setGeometry(pane.rect(42, 6, 40, 22).toRect());
    _searchField->setGeometry(pane.rect(W - 152, 6, 140, 22).toRect());
    // The list comes last, so that it meets a scroll area that already has its new size.
    _listView->updateFrameSize();
    _listView->repositionAllItems();
}

void TLMainWindowListContainerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No QLayout manages the children, so each resize has to place them by hand.
    relayout();
}

void TLMainWindowListContainerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    // A non-zero theme halves both values passed on: 0.5 and 0.18 in place of 1 and 0.36.
    const float f = TLAppPrefs::defaultPrefs().vaultTheme() != 0 ? 0.5f : 1.0f;
    const QRectF bounds(0, 0, width(), height());
    TLPaneDrawing::drawBackground(canvas, bounds, QStringLiteral("darkInnerShadow"), 160, f, 0.36f * f);
    // Drawn after the background, because it covers the lower part of the same area.
    TLPaneDrawing::drawToolbar(canvas, bounds);
}

// ---- actions ----------------------------------------------------------------------------

void TLMainWindowListContainerView::notifyPerformedAnAction()
{
    if (_activityDelegate)
        _activityDelegate->mainWindowListContainerViewDidPerformAnAction(this);
}

void TLMainWindowListContainerView::addItemButtonClick()
{
    // The sheet it opens does its own part for the lock timer.
    _commands.createItem();
}

void TLMainWindowListContainerView::searchFieldTextEdited(const QString &text)
{
    _listView->performSearch(text);
    notifyPerformedAnAction();
}

void TLMainWindowListContainerView::scrollerTrackingDidMove(TLMainWindowListScroller &)
{
    // The scroller reports before it handles the mouse event itself, so on a press the list hears
    // of it while the scroll bar still has its old value.
    _listView->notifyListDidScroll();
    notifyPerformedAnAction();
}

void TLMainWindowListContainerView::mainWindowListViewMouseDidClick(TLMainWindowListView &)
{
    notifyPerformedAnAction();
}

void TLMainWindowListContainerView::mainWindowListViewSelectionDidChange(TLMainWindowListView &list)
{
    if (_inspector) {
        const int selected = list.indexOfSelectedItem();
        if (selected < 0)
            _inspector->loadNoRecord();
        else
            _inspector->loadRecordWithDatabase(VaultDatabase::getInstance(),
                                               list.rowIDOfItemAtIndex(std::uint32_t(selected)));
    }
    notifyPerformedAnAction();
}

void TLMainWindowListContainerView::mainWindowListViewItemDoubleClicked(TLMainWindowListView &)
{
    _commands.showItemInspector();
}

void TLMainWindowListContainerView::mainWindowListViewDeleteKeyPressed(TLMainWindowListView &)
{
    // The key asks the application's commands and does not call removeSelectedListViewItems()
    // directly.
    _commands.removeSelectedListViewItems();
    notifyPerformedAnAction();
}

void TLMainWindowListContainerView::mainWindowListViewEnterKeyPressed(TLMainWindowListView &)
{
    _commands.showItemInspector();
    notifyPerformedAnAction();
}

void TLMainWindowListContainerView::mainWindowListViewCmdPlusAKeyPressed(TLMainWindowListView &list)
{
    list.selectAllItems();
    notifyPerformedAnAction();
}

void TLMainWindowListContainerView::mainWindowCategoryViewAddCategoryButtonClicked()
{
    _commands.createCategory();
    notifyPerformedAnAction();
}

void TLMainWindowListContainerView::mainWindowCategoryViewRemoveCategoryButtonClicked()
{
    _commands.removeCategory();
    notifyPerformedAnAction();
}

void TLMainWindowListContainerView::mainWindowCategoryViewDidChangeCategoryToFlags(std::uint32_t flags,
                                                                                  std::int64_t rowID,
                                                                                  const QString &)
{
    // A real change of category also makes the list send its selection message, so the activity
    // delegate is then called twice; choosing the category already on show calls it once.
    _listView->setCategoryFlags(flags, rowID);
    notifyPerformedAnAction();
}

// ---- file drops -------------------------------------------------------------------------

void TLMainWindowListContainerView::mainWindowListViewDidReceiveDragWithFilenames(const QStringList &files)
{
    // Comes before the checks, so a refused drop counts as a user action too.
    notifyPerformedAnAction();
    // One box operation at a time: _boxOperation is set from a successful start until the
    // operation reports its end.
    if (_commands.inModalMode() || _boxOperation) {
        _commands.beep();
        return;
    }
    // A row id of 0 means that no record was made, and there is nothing to put the files into.
    const std::int64_t rowID = _commands.createNewRecordWithType(VaultRecordTypeSafeDepositBox, false);
    if (rowID == 0)
        return;
    std::unique_ptr<TLListPaneBoxOperation> operation = TLListPaneBoxOperation::make();
    if (!operation)
        return; // the new, empty box item stays
    // The report may come when the pane is already gone; the QPointer is null by then and the
    // callback does nothing.
    QPointer<TLMainWindowListContainerView> self(this);
    const bool started = operation->startAddFilesOperation(
        VaultDatabase::getInstance(), rowID, files, window(), [self] {
            if (self)
                self->safeDepositBoxOperationWillEnd();
        });
    // An operation that did not start is deleted on return, and the pane stays ready for the next
    // drop.
    if (started)
        _boxOperation = std::move(operation);
}

void TLMainWindowListContainerView::safeDepositBoxOperationWillEnd()
{
    if (_commands.isApplicationActive()) {
        _commands.showItemInspector();
        if (_inspector)
            _inspector->bringFocusToWindow();
    }
    if (_inspector)
        _inspector->notifySafeDepositBoxContentsChanged();
    // The operation is reporting from inside itself: it goes once its report returns.
    if (TLListPaneBoxOperation *ending = _boxOperation.release())
        QTimer::singleShot(0, [ending] { delete ending; });
    notifyPerformedAnAction();
}

// ---- the list for the window and the application ----------------------------------------

std::uint32_t TLMainWindowListContainerView::categoryFlagsAndRowID(std::int64_t *rowID) const
{
    return _listView->categoryFlagsAndRowID(rowID);
}

std::vector<std::int64_t> TLMainWindowListContainerView::visibleSelectedRowIDs() const
{
    // Returns a copy of the ids, so later changes to the selection do not touch the caller's
    // vector.
    return _listView->createVisibleSelectionSnapshot()->rowIDs;
}

void TLMainWindowListContainerView::selectAllItems()
{
    _listView->selectAllItems();
}

void TLMainWindowListContainerView::loadAllItemsFromDatabase()
{
    // The plain reload: unlike a change of category, it does not carry the selection and the glow
    // over to the new items.
    _listView->reloadAllItems();
}

void TLMainWindowListContainerView::reloadItemWithRowID(std::int64_t rowID)
{
    _listView->reloadItemWithRowID(rowID);
}

void TLMainWindowListContainerView::showCreatedItemWithRowID(std::int64_t rowID)
{
    if (rowID == 0)
        return;
    // Adding only appends the item. It has to be sorted and placed before the list can scroll to
    // it.
    _listView->addItemFromDatabaseRowID(rowID);
    _listView->sortAllItems();
    _listView->repositionAllItems();
    _listView->selectItemWithRowID(rowID);
    _listView->makeSelectionVisibleAndAnimate(true);
    // The position is looked up after the sort, which may have moved the item from the end to
    // anywhere in the list. It is -1 if the row could not be read and nothing was added.
    const int index = _listView->indexOfItemWithRowID(rowID);
    if (index >= 0)
        _listView->startShimmerForItemAtIndex(std::uint32_t(index));
}

void TLMainWindowListContainerView::makeSelectionVisibleAndAnimate(bool animate)
{
    _listView->makeSelectionVisibleAndAnimate(animate);
}

void TLMainWindowListContainerView::updateShimmerForSelectedItem()
{
    _listView->updateShimmerForSelectedItem();
}

void TLMainWindowListContainerView::remoteControlScrollUp()
{
    _listView->remoteControlScrollUp();
}

void TLMainWindowListContainerView::remoteControlScrollDown()
{
    _listView->remoteControlScrollDown();
}

void TLMainWindowListContainerView::removeListViewItemsWithRowIDs(const std::vector<std::int64_t> &rowIDs)
{
    // An empty request ends here, without a message to the delegate.
    if (rowIDs.empty())
        return;
    ListViewSnapshot asked;
    asked.rowIDs = rowIDs;
    // The count does not follow the vector by itself and has to be set whenever the ids are filled
    // in.
    asked.count = std::uint32_t(rowIDs.size());
    // The whole request is deselected before any row is deleted, including rows that then turn out
    // to stay.
    _listView->deselectItemsWithSnapshot(&asked);
    // Each row on its own: one that cannot be deleted stays in the vault and in the list.
    ListViewSnapshot deleted;
    VaultDatabase *database = VaultDatabase::getInstance();
    for (std::int64_t rowID : rowIDs) {
        bool gone = false;
        try {
            // A false result and an exception count the same, and the loop goes on. Asked for 4, 7
            // and 9 with 7 failing, `deleted` ends with 4 and 9, and 7 keeps its place in the
            // list.
            gone = database->deleteRecordWithRowID(rowID);
        } catch (const std::exception &) {
            gone = false;
        }
        if (gone)
            deleted.rowIDs.push_back(rowID);
    }
    deleted.count = std::uint32_t(deleted.rowIDs.size());
    _listView->removeItemsWithSnapshot(&deleted);
    if (_delegate)
        _delegate->mainWindowListContainerViewDidDeleteItems();
}

void TLMainWindowListContainerView::removeSelectedListViewItems()
{
    // The ids are collected in full first, because the removal itself changes the selection they
    // are read from.
    removeListViewItemsWithRowIDs(visibleSelectedRowIDs());
}

void TLMainWindowListContainerView::removeListViewItemWithRowID(std::int64_t rowID)
{
    removeListViewItemsWithRowIDs({rowID});
}
