#pragma once

#include <QColor>
#include <QPointer>
#include <QTableView>

#include <functional>

// A table whose selected rows are painted as blocks: each run of adjacent selected rows gets a
// 1-pixel line in the darker colour along its top and, below it, a vertical gradient from the
// lighter colour to the darker one. Blue while the table has the focus in the active window;
// grey-blue otherwise, unless drawsAltColorWhenDeselected is off. Cells draw no highlight of
// their own (see GradientSelectionItemDelegate).
//
// The Backspace and Delete keys, whatever the modifiers, go to the delete-key action when one
// is set; every other key gets the table's normal handling.
//
// A table that allows no empty selection keeps its selected row against the user: a click
// below the rows, a Ctrl+click or Ctrl+Space on the selected row leave it selected. Only the
// program (clearSelection(), a model reset) empties it.
class GradientSelectionTableView : public QTableView
{
    Q_OBJECT
public:
    using DeleteKeyAction = std::function<void(GradientSelectionTableView *table)>;

    struct SelectionColors
    {
        QColor lighter;
        QColor darker;
    };

    explicit GradientSelectionTableView(QWidget *parent = nullptr);

    bool allowsEmptySelection() const { return _allowsEmptySelection; }
    void setAllowsEmptySelection(bool allows) { _allowsEmptySelection = allows; }

    bool drawsAltColorWhenDeselected() const { return _drawsAltColorWhenDeselected; }
    void setDrawsAltColorWhenDeselected(bool draws);

    // The action runs with this table; target only tells whether it is still there (a destroyed
    // target counts as none). Either may be null to clear.
    void setDeleteKeyTarget(QObject *target, DeleteKeyAction action);
    QObject *deleteKeyTarget() const { return _deleteKeyTarget; }

    // The focus rule: the window is active and its focus widget is the table or inside it.
    bool hasSelectionFocus() const;
    SelectionColors selectionColors() const;
    // Rows of the runs of adjacent selected rows, as (first, last) pairs, in order.
    QList<QPair<int, int>> selectedRowRuns() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;

private:
    bool _allowsEmptySelection = true;
    bool _drawsAltColorWhenDeselected = true;
    QPointer<QObject> _deleteKeyTarget;
    DeleteKeyAction _deleteKeyAction;
};
