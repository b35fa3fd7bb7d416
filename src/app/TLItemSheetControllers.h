#pragma once

#include "app/TLItemSheetDelegates.h"
#include "app/TLRemovalSheetController.h"
#include "app/TLSheetController.h"
#include "widgets/BHGridViewDelegate.h"

#include <QFont>
#include <QStyledItemDelegate>

#include <cstdint>
#include <vector>

class BHGridView;
class GradientSelectionTableView;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QSplitter;
class QStandardItemModel;

// The group list's cells: the group's name, white and bold on a shadow when selected.
class TLAddItemSheetGroupTableCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Bold for the selected group.
    static QFont nameFont(bool selected);
    // The width a cell needs to show `name` whole in the selected group's bold.
    static int widthToShow(const QString &name);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Lets the user choose the record type of a new item: groups on the left, their types as
// icons on the right, the chosen type's description below. Interface file "AddItem".
class TLAddItemSheetController : public TLSheetController,
                                 private BHGridViewDelegate,
                                 private BHGridViewEnterKeyDelegate
{
    Q_OBJECT
public:
    static constexpr int kGroupRowHeight = 22;
    static constexpr int kMinimumGroupWidth = 80;
    static constexpr int kMaximumGroupWidth = 200;

    static TLAddItemSheetController *sheetControllerForParent(QWidget *parent);

    void setDelegate(TLAddItemSheetDelegate *delegate) { _delegate = delegate; }
    void openSheet() { beginSheet(); }
    void okButtonClick() { closeSheetWithButtonClick(1); }
    void cancelButtonClick() { closeSheetWithButtonClick(0); }
    void closeSheetWithButtonClick(int button);

    // The chosen record type; -1 without a group or a type chosen.
    int chosenRecordType() const;
    void populateItemTypeGridView();
    void updateItemTypeDescriptionTextField();

    GradientSelectionTableView *groupTableView() const { return _groupTableView; }
    BHGridView *itemTypeGridView() const { return _itemTypeGridView; }
    QLabel *descriptionField() const { return _sheetDescriptionTextField; }
    QSplitter *splitView() const { return _sheetSplitView; }
    QAbstractButton *okButton() const { return _okButton; }

protected:
    void setUpWindow(TLSheetWindow *window) override;
    QWidget *initialFirstResponder() const override;
    void closeRequested() override { cancelButtonClick(); }

private:
    explicit TLAddItemSheetController(QWidget *parent) : TLSheetController(parent) {}
    int selectedGroup() const;
    // The description and OK follow the chosen type: OK only while there is one.
    void chosenTypeDidChange();
    // The group list's width at the start: as the splitter proposes, or wider where the
    // longest group name needs it in bold, within the pane's limits.
    int groupListWidth(int proposed) const;
    // Makes the panes tall enough that the group with the most types shows them all, at any
    // width of the group list.
    void fitTallestGroup(TLSheetWindow *window, QScrollArea *scroll);

    void gridViewSelectionDidChange(BHGridView *gridView) override;
    void gridViewDidSelectAndDoubleClick(BHGridView *gridView, int selection) override;
    bool gridViewEnterKeyPressed(BHGridView *gridView) override;

    TLAddItemSheetDelegate *_delegate = nullptr;
    QSplitter *_sheetSplitView = nullptr;
    QStandardItemModel *_groups = nullptr;
    GradientSelectionTableView *_groupTableView = nullptr;
    BHGridView *_itemTypeGridView = nullptr;
    QLabel *_sheetDescriptionTextField = nullptr;
    QAbstractButton *_okButton = nullptr;
};

// Asks before items are deleted, in the singular or the plural. It keeps its opener's context
// (what to delete) for it, and never reads it. Interface file "RemoveItem".
class TLRemoveItemSheetController : public TLRemovalSheetController
{
    Q_OBJECT
public:
    // Bit 0 of the flags: several items.
    static constexpr unsigned kSeveralItems = 0x1;

    static TLRemoveItemSheetController *sheetControllerForParent(QWidget *parent);

    void setDelegate(TLRemoveItemSheetDelegate *delegate) { _delegate = delegate; }
    void openSheetWithFlags(unsigned flags);
    // The opener's context: the row ids to delete, fixed when the sheet opened.
    void setRowIDs(std::vector<std::int64_t> rowIDs) { _rowIDs = std::move(rowIDs); }
    const std::vector<std::int64_t> &rowIDs() const { return _rowIDs; }

    QLabel *captionField() const { return _sheetCaptionTextField; }

protected:
    void setUpWindow(TLSheetWindow *window) override;
    void removalSheetDidEnd(int button, bool dontShowAgain) override;

private:
    explicit TLRemoveItemSheetController(QWidget *parent) : TLRemovalSheetController(parent) {}

    TLRemoveItemSheetDelegate *_delegate = nullptr;
    std::vector<std::int64_t> _rowIDs;
    QLabel *_sheetCaptionTextField = nullptr;
};
