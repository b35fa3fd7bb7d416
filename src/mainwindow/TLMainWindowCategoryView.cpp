#include "mainwindow/TLMainWindowCategoryView.h"

#include "app/TLAppPrefs.h"
#include "app/TLEditRecordControllerInterface.h"
#include "app/TLPreloadedObjects.h"
#include "mainwindow/TLGripView.h"
#include "mainwindow/TLMainWindowCategoryTableCell.h"
#include "mainwindow/TLMainWindowCategoryTableController.h"
#include "mainwindow/TLPaneDrawing.h"
#include "platform/core/L10n.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Image.h"
#include "vault/VaultDatabase.h"
#include "widgets/GradientSelectionTableView.h"
#include "widgets/HUDBlkScroller.h"
#include "widgets/HUDTexturedButton.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>

namespace {

// The tool tip text doubles as the key for its translation, so rewording it here also changes what
// is looked up.
HUDTexturedButton *makeToolbarButton(QWidget *parent, const char *objectName, const char *image,
                                     const char *toolTip)
{
    auto *button = new HUDTexturedButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    const Image icon = Image::named(QString::fromLatin1(image));
    button->setIcon(QIcon(QPixmap::fromImage(icon.qImage())));
    button->setIconSize(icon.size().toSize());
    button->setToolTip(L10n::localized(QString::fromLatin1(toolTip)));
    return button;
}

} // namespace

// Wires the children before any rows exist, so the first load already reaches the selection
// callback. layoutSubviews uses the grip, both buttons and the table, and so has to come last.
TLMainWindowCategoryView::TLMainWindowCategoryView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CategoryView"));
    setMinimumWidth(kMinimumWidth);
    setMaximumWidth(kMaximumWidth);
    setFocusPolicy(Qt::StrongFocus);

    _gripView = new TLGripView(this);
    _addCategoryButton = makeToolbarButton(this, "addCategoryButton", "add.tiff", "Add a new category");
    connect(_addCategoryButton, &QPushButton::clicked, this, [this] { addCategoryButtonClick(); });
    _removeCategoryButton =
        makeToolbarButton(this, "removeCategoryButton", "remove.tif", "Remove the selected category");
    connect(_removeCategoryButton, &QPushButton::clicked, this, [this] { removeCategoryButtonClick(); });

    _categoryTableController = new TLMainWindowCategoryTableController(this);
    _categoryTableController->selectionChanged = [this] { mainWindowCategoryTableSelectionChanged(); };

    _tableView = new GradientSelectionTableView(this);
    _tableView->setObjectName(QStringLiteral("categoryTable"));
    _tableView->setVerticalScrollBar(new HUDBlkScroller(Qt::Vertical, _tableView));
    _tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _tableView->setFrameShape(QFrame::NoFrame);
    _tableView->setShowGrid(false);
    // Neither the table nor its viewport fills itself, and the base colour is transparent too, so
    // that what paintEvent draws shows through behind the rows.
    _tableView->viewport()->setAutoFillBackground(false);
    _tableView->setAutoFillBackground(false);
    QPalette clear = _tableView->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    _tableView->setPalette(clear);
    _tableView->horizontalHeader()->hide();
    _tableView->verticalHeader()->hide();
    _tableView->horizontalHeader()->setStretchLastSection(true);
    _tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _tableView->verticalHeader()->setDefaultSectionSize(TLMainWindowCategoryTableController::kRowHeight);
    _tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableView->setItemDelegate(new TLMainWindowCategoryTableCell(_tableView));
    _tableView->setDeleteKeyTarget(this, [this](GradientSelectionTableView *) { categoryTableDeleteKeyPressed(); });
    _tableView->setTabKeyNavigation(false); // Tab leaves the table for the buttons
    _categoryTableController->setTableView(_tableView);
    // Focus given to the pane lands in the table, from where Tab goes to the add button and then
    // to the remove button.
    setFocusProxy(_tableView);
    setTabOrder(_tableView, _addCategoryButton);
    setTabOrder(_addCategoryButton, _removeCategoryButton);

    layoutSubviews();
}

TLMainWindowCategoryView::~TLMainWindowCategoryView() = default;

// Defined here because the header merely declares the button class, and converting to QWidget
// needs its full definition.
QWidget *TLMainWindowCategoryView::removeCategoryButton() const { return _removeCategoryButton; }

// Places the children with y measured from the bottom edge. In a pane 200 wide the grip spans x
// 188 to 198, leaving 2 free at the right. Where the toolbar and header take up more than the
// height, the table gets height 0 instead of a negative one.
void TLMainWindowCategoryView::layoutSubviews()
{
    const ViewCoordinates view = ViewCoordinates::unflipped(height());
    const qreal w = width(), h = height();
    _gripView->setGeometry(view.rect(w - 12, 6, 10, 22).toRect());
    _addCategoryButton->setGeometry(view.rect(6, 6, 30, 22).toRect());
    _removeCategoryButton->setGeometry(view.rect(42, 6, 30, 22).toRect());
    _tableView->setGeometry(view.rect(0, TLPaneDrawing::kToolbarHeight, w,
                                      std::max<qreal>(0, h - TLPaneDrawing::kToolbarHeight - kHeaderHeight))
                                .toRect());
}

void TLMainWindowCategoryView::resizeEvent(QResizeEvent *) { layoutSubviews(); }

void TLMainWindowCategoryView::focusInEvent(QFocusEvent *) { _tableView->setFocus(); }

// --- Buttons and keys ---

void TLMainWindowCategoryView::addCategoryButtonClick()
{
    if (_delegate)
        _delegate->mainWindowCategoryViewAddCategoryButtonClicked();
}

void TLMainWindowCategoryView::removeCategoryButtonClick()
{
    if (_delegate)
        _delegate->mainWindowCategoryViewRemoveCategoryButtonClicked();
}

void TLMainWindowCategoryView::categoryTableDeleteKeyPressed()
{
    const int selected = indexOfSelectedCategoryItem();
    const std::uint32_t flags = _categoryTableController->flagsForCategoryItem(selected);
    // All and Unfiled are refused here as well as by the disabled button, because the key does not
    // pass through the button.
    if (selected < 0 || (flags & (VaultCategoryFlagAll | VaultCategoryFlagUnfiled))) {
        QApplication::beep();
        return;
    }
    removeCategoryButtonClick();
}

// --- Rows ---

int TLMainWindowCategoryView::indexOfSelectedCategoryItem() const
{
    return _categoryTableController->indexOfSelectedCategoryItem();
}

int TLMainWindowCategoryView::indexOfAllCategoryItem() const { return _categoryTableController->indexOfAllCategoryItem(); }

int TLMainWindowCategoryView::indexOfCategoryItemWithFlags(std::uint32_t flags, std::int64_t rowID) const
{
    return _categoryTableController->indexOfCategoryItemWithFlags(flags, rowID);
}

int TLMainWindowCategoryView::indexOfCategoryItemWithRowID(std::int64_t rowID) const
{
    return _categoryTableController->indexOfCategoryItemWithRowID(rowID);
}

std::int64_t TLMainWindowCategoryView::rowIDForCategoryItem(int index) const
{
    return _categoryTableController->rowIDForCategoryItem(index);
}

QString TLMainWindowCategoryView::nameOfCategoryItem(int index) const
{
    return _categoryTableController->nameOfCategoryItem(index);
}

bool TLMainWindowCategoryView::isDefaultCategoryName(const QString &name) const
{
    return TLMainWindowCategoryTableController::isDefaultCategoryName(name);
}

void TLMainWindowCategoryView::selectCategoryItemAtIndex(int index)
{
    _categoryTableController->selectCategoryItemAtIndex(index);
}

void TLMainWindowCategoryView::remoteControlScrollUp() { _categoryTableController->remoteControlScrollUp(); }

void TLMainWindowCategoryView::remoteControlScrollDown() { _categoryTableController->remoteControlScrollDown(); }

void TLMainWindowCategoryView::loadAllCategoriesFromDatabase()
{
    const std::unique_ptr<VaultCategoryList> list =
        VaultDatabase::getInstance()->createCategoryList(VaultCategoryListWithCounts);
    if (!list) {
        // Locked: the vault's categories and their counts do not stay behind.
        if (!VaultDatabase::getInstance()->isDatabaseOpen())
            _categoryTableController->removeAllCategoryItems();
        return;
    }
    std::vector<CategoryTableItem> rows;
    rows.reserve(list->items.size());
    for (const VaultCategoryListItem &entry : list->items) {
        CategoryTableItem row;
        row.iconID = TLMainWindowCategoryTableController::iconIDForCategoryName(entry.name, entry.color);
        row.name = entry.name;
        row.flags = entry.flags;
        row.rowID = entry.rowID;
        row.numItems = entry.recordCount;
        rows.push_back(std::move(row));
    }
    _categoryTableController->setAllCategoryItems(std::move(rows));
    _categoryTableController->selectCategoryItemAtIndex(0);
}

void TLMainWindowCategoryView::updateCategoryTableItemCounters()
{
    VaultDatabase *database = VaultDatabase::getInstance();
    if (!database->isDatabaseOpen())
        return;
    const VaultCategoryCounts counts = database->recordCountsByCategory();
    for (std::uint32_t i = 0; i < _categoryTableController->numCategoryItems(); ++i) {
        const int row = int(i);
        // Flags go along with the row id because All and Unfiled both have id 0 and can be told
        // apart by their flags alone.
        _categoryTableController->setCategoryItemAtIndex(
            row, counts.countFor(_categoryTableController->flagsForCategoryItem(row),
                                 _categoryTableController->rowIDForCategoryItem(row)));
    }
}

void TLMainWindowCategoryView::removeSelectedCategory()
{
    const int selected = indexOfSelectedCategoryItem();
    if (selected < 0)
        return;
    removeCategoryWithRowID(_categoryTableController->rowIDForCategoryItem(selected));
}

// Deletes in the vault first, then rebuilds the rows, picks a neighbour and informs the inspector.
// The index is looked up before the deletion, as the reload drops the row and its place would be
// lost. Row id 0 is refused along with the flags, because the built-in rows share it.
void TLMainWindowCategoryView::removeCategoryWithRowID(std::int64_t rowID)
{
    VaultDatabase *database = VaultDatabase::getInstance();
    const int s = _categoryTableController->indexOfCategoryItemWithRowID(rowID);
    const std::uint32_t flags = _categoryTableController->flagsForCategoryItem(s);
    if (!database || s < 0 || rowID == 0 || (flags & (VaultCategoryFlagAll | VaultCategoryFlagUnfiled)))
        return;
    if (!database->deleteCategoryWithRowID(rowID))
        return;
    // The reload selects row 0 by itself, so the delegate may hear of that row before the
    // neighbour chosen below.
    loadAllCategoriesFromDatabase();
    const int n = int(_categoryTableController->numCategoryItems());
    // n counts the rows left. Of five rows, removing index 2 leaves n = 4 and selects 1, the row
    // above; removing index 4, the last, gives s >= n and selects 3. Removing index 0 keeps 0, now
    // the row that followed it.
    const int next = (n > 0 && s >= n) ? n - 1 : (s > 0 ? s - 1 : s);
    _categoryTableController->selectCategoryItemAtIndex(next);
    if (_inspector)
        _inspector->categoriesDidChange();
}

// Runs after the table's selection changed, by the user or by code. With nothing selected, as in
// the middle of a reload, the button keeps its state and the delegate is not sent an empty choice.
void TLMainWindowCategoryView::mainWindowCategoryTableSelectionChanged()
{
    const int selected = indexOfSelectedCategoryItem();
    if (selected < 0)
        return;
    const std::uint32_t flags = _categoryTableController->flagsForCategoryItem(selected);
    _removeCategoryButton->setEnabled(!(flags & (VaultCategoryFlagAll | VaultCategoryFlagUnfiled)));
    if (_delegate)
        _delegate->mainWindowCategoryViewDidChangeCategoryToFlags(
            flags, _categoryTableController->rowIDForCategoryItem(selected),
            _categoryTableController->nameOfCategoryItem(selected));
}

// --- Drawing ---

void TLMainWindowCategoryView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    const QRectF b(0, 0, width(), height());
    // Any theme but 0 is drawn with 0.75, and the last argument shrinks with it: 0.36 * 0.75 =
    // 0.27, against 0.36 for theme 0.
    const float f = TLAppPrefs::defaultPrefs().vaultTheme() != 0 ? 0.75f : 1.0f;
    TLPaneDrawing::drawBackground(canvas, b, QStringLiteral("darkInnerShadow2"), 80, f, 0.36f * f);

    // The header with its title.
    const qreal w = b.width(), h = b.height();
    const Image header = TLPreloadedObjects::getInstance().copyImageByFilename(QStringLiteral("viewHeader.png"));
    header.drawTiledInRect(canvas, QRectF(0, h - kHeaderHeight, w, kHeaderHeight), CompositingOperationCopy, 1.0f);
    const QString title = L10n::localized(QStringLiteral("Categories"));
    const QFont font = Fonts::systemFont(9);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(title), metrics.height());
    // Centres the title across the pane and 1 above the middle of the header. With h = 500 the
    // header runs from 484 to 500, its middle is 492, and a title 12 high starts at 492 - 6 + 1 =
    // 487.
    const QRectF titleRect(w / 2 - size.width() / 2, h - kHeaderHeight + 8 - size.height() / 2 + 1, size.width(),
                           size.height());
    painter.setFont(font);
    painter.setPen(Qt::white);
    // This text goes straight to the painter, not through the canvas, so its rectangle has to be
    // converted to Qt's downward y first.
    painter.drawText(canvas.coordinates().rect(titleRect), Qt::AlignCenter, title);

    TLPaneDrawing::drawToolbar(canvas, b);
}
