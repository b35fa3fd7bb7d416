/*
 * Implements two sheets, one for picking the type of a new item and one for confirming a removal.
 * In the first, the group list on the left drives the icon grid on the right: a new group refills
 * the grid and selects its first type, and a change of type refreshes the description and the OK
 * button. The chosen type is not stored; it is looked up again from the selected row and the key
 * of the selected grid item. The removal sheet puts the singular or plural word into its texts
 * before it opens. Both hand their outcome to a delegate.
 */
#include "app/TLItemSheetControllers.h"

#include "app/TLAddItemSheetPredefinedData.h"
#include "app/TLSheetWindow.h"
#include "platform/core/L10n.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Image.h"
#include "platform/gui/Shadow.h"
#include "platform/gui/ShadowPainter.h"
#include "widgets/BHGridView.h"
#include "widgets/GradientSelectionTableView.h"
#include "widgets/HUDBlkScroller.h"

#include "ui_AddItem.h"
#include "ui_RemoveItem.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Fills `pane` with `child`, resizing with it.
void fill(QWidget *pane, QWidget *child)
{
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

} // namespace

// --- Group cells ---

QFont TLAddItemSheetGroupTableCell::nameFont(bool selected)
{
    return selected ? Fonts::boldSystemFont(12) : Fonts::systemFont(12);
}

// Measures in bold, the font of a selected row, so that a name does not get cut off when it is
// selected. The 16 is the 8 points paint() leaves on each side: an advance of 83.2 gives 84 + 16 =
// 100.
int TLAddItemSheetGroupTableCell::widthToShow(const QString &name)
{
    return int(std::ceil(QFontMetricsF(nameFont(true)).horizontalAdvance(name))) + 16;
}

void TLAddItemSheetGroupTableCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QFont font = nameFont(selected);
    const QFontMetricsF metrics(font);
    const QRectF frame = option.rect;
    const qreal th = metrics.height();
    // Insets the name by 8 points on each side and centres it, rounding the offset down to a whole
    // number: text 15 high in a row 24 high starts floor(12 - 7.5) = 4 below the row's top. A row
    // 150 wide leaves 134 for the name before it is elided.
    const QRectF text(frame.x() + 8, frame.y() + std::floor(frame.height() / 2 - th / 2), frame.width() - 16, th);
    const QString title = metrics.elidedText(index.data().toString(), Qt::ElideRight, text.width());
    const auto draw = [&](QPainter &p) {
        p.setFont(font);
        p.setPen(selected ? Qt::white : Qt::black);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, title);
    };
    painter->save();
    if (selected)
        ShadowPainter::paint(*painter, Shadow::shadowWithAngle(320, 0, 3, Qt::black), text, draw);
    else
        draw(*painter);
    painter->restore();
}

QSize TLAddItemSheetGroupTableCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Only the height matters here; the width can be 0 because the last column is stretched across
    // the view.
    return QSize(0, TLAddItemSheetController::kGroupRowHeight);
}

// --- Add Item ---

TLAddItemSheetController *TLAddItemSheetController::sheetControllerForParent(QWidget *parent)
{
    return new TLAddItemSheetController(parent);
}

void TLAddItemSheetController::setUpWindow(TLSheetWindow *window)
{
    Ui::AddItem form;
    loadInterface(form, window);
    _sheetSplitView = form.sheetSplitView;
    _sheetDescriptionTextField = form.sheetDescriptionTextField;
    _okButton = form.okButton;
    connect(form.okButton, &QAbstractButton::clicked, this, [this] { okButtonClick(); });
    connect(form.cancelButton, &QAbstractButton::clicked, this, [this] { cancelButtonClick(); });

    // The groups, on the left.
    _groups = new QStandardItemModel(this);
    // Rows are appended in the order of the predefined data, so a row number doubles as the group
    // index that the lookups below pass back. Sorting or filtering this model would break that.
    for (std::uint32_t i = 0; i < TLAddItemSheetPredefinedData::numGroups(); ++i) {
        auto *row = new QStandardItem(L10n::localized(QString::fromLatin1(TLAddItemSheetPredefinedData::groupAtIndex(i)->name)));
        row->setEditable(false);
        _groups->appendRow(row);
    }
    _groupTableView = new GradientSelectionTableView;
    _groupTableView->setObjectName(QStringLiteral("groupTable"));
    _groupTableView->setModel(_groups);
    _groupTableView->setItemDelegate(new TLAddItemSheetGroupTableCell(_groupTableView));
    _groupTableView->horizontalHeader()->hide();
    _groupTableView->verticalHeader()->hide();
    _groupTableView->horizontalHeader()->setStretchLastSection(true);
    _groupTableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _groupTableView->verticalHeader()->setDefaultSectionSize(kGroupRowHeight);
    _groupTableView->setShowGrid(false);
    _groupTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _groupTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _groupTableView->setAllowsEmptySelection(false);
    _groupTableView->setTabKeyNavigation(false); // Tab leaves the list for the types and buttons
    _groupTableView->setVerticalScrollBar(new HUDBlkScroller(Qt::Vertical, _groupTableView));
    _groupTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its black names sit on a table's own white, not on the application's dark base.
    QPalette light = _groupTableView->palette();
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    _groupTableView->setPalette(light);
    fill(form.groupPane, _groupTableView);
    // Connected after setModel(), which gives the view a new selection model, and before the
    // selectRow(0) at the end, whose signal fills the grid for the first time. The grid is filled
    // before chosenTypeDidChange() reads its selection; that explicit call also covers a group
    // that leaves the grid empty.
    connect(_groupTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        populateItemTypeGridView();
        chosenTypeDidChange();
    });

    // The types of the chosen group, on the right.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("itemTypeScrollView"));
    scroll->setFocusPolicy(Qt::NoFocus); // the grid inside takes the focus, not its frame
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBar(new HUDBlkScroller(Qt::Vertical, scroll));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Below the last row of icons the grid's own background goes on. A style sheet, as the
    // sheet's own would put back a palette's colour.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#itemTypeScrollView { background-color: white; }"));
    _itemTypeGridView = new BHGridView;
    _itemTypeGridView->setObjectName(QStringLiteral("itemTypeGrid"));
    _itemTypeGridView->setDrawsBackground(true);
    _itemTypeGridView->setDelegate(this);
    scroll->setWidget(_itemTypeGridView);
    _itemTypeGridView->setScrollView(scroll);
    fill(form.typePane, scroll);

    // The group pane keeps between 80 and 200 points.
    form.groupPane->setMinimumWidth(kMinimumGroupWidth);
    form.groupPane->setMaximumWidth(kMaximumGroupWidth);
    const int groupWidth = groupListWidth(150);
    // The two sizes need not add up exactly: QSplitter scales them to the room it has, so margins
    // and handle are not subtracted here.
    _sheetSplitView->setSizes({groupWidth, window->width() - groupWidth});
    // Pane 1, the types, takes the extra width when the window grows.
    _sheetSplitView->setStretchFactor(1, 1);
    fitTallestGroup(window, scroll);

    // No empty selection: the first group is chosen from the start.
    _groupTableView->selectRow(0);
}

// Gives the scroll area a minimum height that fits the largest group in the worst case, so that
// switching groups or dragging the splitter does not call for scrolling. It needs the window's
// final width and the grid already in place.
void TLAddItemSheetController::fitTallestGroup(TLSheetWindow *window, QScrollArea *scroll)
{
    // The types are narrowest with the group list at its widest; the splitter spans the
    // window's width inside its margins.
    const QMargins margins = window->layout()->contentsMargins();
    const int frame = 2 * scroll->frameWidth();
    // With a window 600 wide, margins of 20 on each side, a group list of 200, a handle of 1 and a
    // frame of 2 in all, 357 points remain for the icons.
    const int narrowest = window->width() - margins.left() - margins.right() - kMaximumGroupWidth
                          - _sheetSplitView->handleWidth() - frame;
    std::size_t most = 0;
    for (std::uint32_t i = 0; i < TLAddItemSheetPredefinedData::numGroups(); ++i)
        most = std::max(most, TLAddItemSheetPredefinedData::groupAtIndex(i)->types.size());
    // A window too narrow for the group list would make the width negative, hence the floor of 0.
    // The frame is added back because the minimum applies to the whole scroll area, not just its
    // viewport.
    scroll->setMinimumHeight(
        int(_itemTypeGridView->contentHeightForItems(quint32(most), std::max(0, narrowest))) + frame);
}

int TLAddItemSheetController::groupListWidth(int proposed) const
{
    // Starts at the proposed width and grows to the longest name plus the table's frame, then is
    // held to the pane's limits: from 150, a longest name of 180 with a frame of 1 gives 182,
    // while one of 230 is cut to 200.
    int width = proposed;
    for (int row = 0; row < _groups->rowCount(); ++row)
        width = std::max(width, TLAddItemSheetGroupTableCell::widthToShow(_groups->item(row)->text())
                                    + 2 * _groupTableView->frameWidth());
    return std::clamp(width, kMinimumGroupWidth, kMaximumGroupWidth);
}

// The grid already has its first type selected when the sheet opens, so Enter can accept it at
// once through gridViewEnterKeyPressed().
QWidget *TLAddItemSheetController::initialFirstResponder() const { return _itemTypeGridView; }

int TLAddItemSheetController::selectedGroup() const
{
    // -1 stands for no group, both before the window is built and when no row is selected.
    if (!_groupTableView)
        return -1;
    const QModelIndexList rows = _groupTableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TLAddItemSheetController::populateItemTypeGridView()
{
    // Emptied before the group is looked up, so that without a group the grid stays empty instead
    // of showing the previous types.
    _itemTypeGridView->removeAllItems();
    const int row = selectedGroup();
    // The sign is tested before the cast, as -1 would turn into 4294967295.
    const AddItemSheetGroup *group = row < 0 ? nullptr : TLAddItemSheetPredefinedData::groupAtIndex(std::uint32_t(row));
    if (!group)
        return;
    for (const AddItemSheetItemType &type : group->types)
        _itemTypeGridView->addItemWithIcon(Image::named(QString::fromLatin1(type.icon)).qImage(),
                                           L10n::localized(QString::fromLatin1(type.title)), type.key);
    // Sorting comes before the selection, so index 0 is the first type in sorted order. A grid
    // index therefore need not match the position in `group->types`, and later lookups go by key.
    _itemTypeGridView->sortAllItems();
    _itemTypeGridView->repositionAllItems();
    _itemTypeGridView->selectItemAtIndex(0);
}

int TLAddItemSheetController::chosenRecordType() const
{
    const int row = selectedGroup();
    const int item = _itemTypeGridView ? _itemTypeGridView->indexOfSelectedItem() : -1;
    // Callers test for a negative result, so -1 means nothing is chosen and 0 counts as a valid
    // record type.
    if (row < 0 || item < 0)
        return -1;
    const AddItemSheetItemType *type = TLAddItemSheetPredefinedData::itemTypeWithKey(
        _itemTypeGridView->keyOfItemAtIndex(std::uint32_t(item)), std::uint32_t(row));
    return type ? type->recordType : -1;
}

void TLAddItemSheetController::updateItemTypeDescriptionTextField()
{
    const int row = selectedGroup();
    const int item = _itemTypeGridView->indexOfSelectedItem();
    const AddItemSheetItemType *type =
        row < 0 || item < 0 ? nullptr
                            : TLAddItemSheetPredefinedData::itemTypeWithKey(
                                  _itemTypeGridView->keyOfItemAtIndex(std::uint32_t(item)), std::uint32_t(row));
    // A missing type and a type without a description both clear the field, so the text of an
    // earlier choice does not linger.
    _sheetDescriptionTextField->setText(type && type->description
                                            ? L10n::localized(QString::fromLatin1(type->description))
                                            : QStringLiteral(""));
}

void TLAddItemSheetController::chosenTypeDidChange()
{
    updateItemTypeDescriptionTextField();
    if (_okButton)
        _okButton->setEnabled(chosenRecordType() >= 0);
}

void TLAddItemSheetController::closeSheetWithButtonClick(int button)
{
    // Read before the sheet ends, while the selection is still there. The type is passed on
    // whatever the button, so the delegate has to go by `button` to tell whether it was accepted.
    const int recordType = chosenRecordType();
    endSheet(1);
    if (_delegate)
        _delegate->addItemSheetDidClose(*this, button, recordType);
}

void TLAddItemSheetController::gridViewSelectionDidChange(BHGridView *) { chosenTypeDidChange(); }

void TLAddItemSheetController::gridViewDidSelectAndDoubleClick(BHGridView *, int) { okButtonClick(); }

bool TLAddItemSheetController::gridViewEnterKeyPressed(BHGridView *grid)
{
    // With nothing selected the key is reported as not handled and the sheet stays open.
    if (grid->indexOfSelectedItem() < 0)
        return false;
    okButtonClick();
    return true;
}

// --- Remove Item ---

TLRemoveItemSheetController *TLRemoveItemSheetController::sheetControllerForParent(QWidget *parent)
{
    return new TLRemoveItemSheetController(parent);
}

void TLRemoveItemSheetController::setUpWindow(TLSheetWindow *window)
{
    Ui::RemoveItem form;
    loadInterface(form, window);
    _sheetCaptionTextField = form.sheetCaptionTextField;
    bindControls(form.sheetMessageTextField, form.sheetDontShowAgainButton, form.yesButton, form.noButton);
}

void TLRemoveItemSheetController::openSheetWithFlags(unsigned flags)
{
    // Has to come first: it provides the controls that setUpWindow() binds, and their texts are
    // used below as format strings.
    TLSheetWindow *window = sheetWindow();
    // Tests just this one bit of `flags`. It picks "Items" for title and caption and "items" for
    // the message, each localized as a separate key because of the capital.
    const bool several = flags & kSeveralItems;
    // The window's title says what the caption says.
    const QString captionWord = L10n::localized(several ? QStringLiteral("Items") : QStringLiteral("Item"));
    window->setWindowTitle(L10n::format(window->windowTitle(), captionWord));
    _sheetCaptionTextField->setText(L10n::format(_sheetCaptionTextField->text(), captionWord));
    messageField()->setText(L10n::format(
        messageField()->text(), L10n::localized(several ? QStringLiteral("items") : QStringLiteral("item"))));
    beginSheet();
}

void TLRemoveItemSheetController::removalSheetDidEnd(int button, bool dontShowAgain)
{
    // Passes the "don't show again" choice on without storing it; acting on it is left to the
    // delegate.
    if (_delegate)
        _delegate->removeItemSheetDidEnd(*this, button, dontShowAgain);
}
