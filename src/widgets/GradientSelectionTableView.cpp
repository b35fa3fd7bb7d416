/*
 * Paints the selection as gradient blocks under the cells and restricts which selection changes
 * the user can make. paintEvent() asks selectedRowRuns() for the blocks and selectionColors() for
 * their colours, fills them, then lets QTableView draw the cells on top. The palette's highlight
 * is transparent so that the blocks stay visible. Since the colours depend on focus and window
 * activation, and a block on all of its rows, the handlers for those changes repaint the whole
 * viewport.
 */
#include "widgets/GradientSelectionTableView.h"

#include "widgets/GradientSelectionItemDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

GradientSelectionTableView::GradientSelectionTableView(QWidget *parent)
    : QTableView(parent)
{
    setItemDelegate(new GradientSelectionItemDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    // The style's own row and cell highlight would cover the block.
    QPalette p = palette();
    p.setColor(QPalette::Highlight, Qt::transparent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(p);
}

void GradientSelectionTableView::setDrawsAltColorWhenDeselected(bool draws)
{
    if (draws == _drawsAltColorWhenDeselected)
        return;
    _drawsAltColorWhenDeselected = draws;
    viewport()->update();
}

void GradientSelectionTableView::setDeleteKeyTarget(QObject *target, DeleteKeyAction action)
{
    _deleteKeyTarget = target;
    _deleteKeyAction = std::move(action);
}

void GradientSelectionTableView::keyPressEvent(QKeyEvent *event)
{
    // By key code, not by the characters the key produces, so modifiers change nothing.
    const bool deleteKey = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (deleteKey && _deleteKeyTarget && _deleteKeyAction) {
        _deleteKeyAction(this);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags GradientSelectionTableView::selectionCommand(const QModelIndex &index,
                                                                               const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
    // With nothing selected yet there is nothing to keep, so every command passes and a first row
    // can be chosen.
    if (_allowsEmptySelection || !selectionModel() || !selectionModel()->hasSelection())
        return command;
    // What the user does here selects a row or changes nothing: a command that would clear
    // the selection without a row to select, or take the selected row away, is dropped.
    const bool clears = command & QItemSelectionModel::Clear;
    // A plain click on the selected row clears and selects in one command with a valid index, so
    // it passes. A toggle on a selected row is dropped even when other rows are selected too.
    const bool unselects = (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
                           && selectionModel()->isSelected(index);
    if ((clears && !index.isValid()) || unselects)
        return QItemSelectionModel::NoUpdate;
    return command;
}

bool GradientSelectionTableView::hasSelectionFocus() const
{
    // Needed besides the focus test below, because an inactive window still reports the widget
    // that last had its focus.
    if (!isActiveWindow())
        return false;
    const QWidget *focus = window()->focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

GradientSelectionTableView::SelectionColors GradientSelectionTableView::selectionColors() const
{
    if (hasSelectionFocus() || !_drawsAltColorWhenDeselected)
        return {QColor(88, 143, 211), QColor(24, 86, 172)};
    return {QColor(160, 176, 206), QColor(88, 102, 132)};
}

QList<QPair<int, int>> GradientSelectionTableView::selectedRowRuns() const
{
    QList<QPair<int, int>> runs;
    const QItemSelectionModel *selection = selectionModel();
    if (!model() || !selection)
        return runs;
    const int rows = model()->rowCount(rootIndex());
    int start = -1;
    // Goes one step past the last row, where selected is false, so that a run reaching the end is
    // closed too. Of 5 rows with 1, 2 and 4 selected, the result is (1, 2), (4, 4).
    for (int row = 0; row <= rows; ++row) {
        // A hidden row ends a run: with 1 to 3 selected and 2 hidden, the runs are (1, 1) and (3,
        // 3). isRowSelected() wants the entire row selected; a selected first column is enough as
        // well.
        const bool selected = row < rows && !isRowHidden(row)
                              && (selection->isRowSelected(row, rootIndex())
                                  || (model()->columnCount(rootIndex()) > 0
                                      && selection->isSelected(model()->index(row, 0, rootIndex()))));
        if (selected && start < 0)
            start = row;
        if (!selected && start >= 0) {
            runs.append({start, row - 1});
            start = -1;
        }
    }
    return runs;
}

void GradientSelectionTableView::paintEvent(QPaintEvent *event)
{
    const QList<QPair<int, int>> runs = selectedRowRuns();
    if (!runs.isEmpty()) {
        const SelectionColors colors = selectionColors();
        // Lives only inside this block: it must be gone before QTableView::paintEvent() opens its
        // own painter on the viewport.
        QPainter painter(viewport());
        for (const auto &run : runs) {
            const int top = rowViewportPosition(run.first);
            const int bottom = rowViewportPosition(run.second) + rowHeight(run.second);
            if (bottom <= 0 || top >= viewport()->height())
                continue;
            // Covers the entire run, including rows scrolled out of view, so the gradient does not
            // shift within the rows while scrolling. Three rows of 20 starting at -10 give a block
            // from -10 to 50.
            const QRect block(0, top, viewport()->width(), bottom - top);
            painter.fillRect(QRect(block.left(), block.top(), block.width(), 1), colors.darker);
            if (block.height() > 1) {
                const QRect body = block.adjusted(0, 1, 0, 0);
                // QRect::bottomLeft() is the last pixel inside the rectangle, so one more reaches
                // its lower edge.
                QLinearGradient gradient(body.topLeft(), body.bottomLeft() + QPoint(0, 1));
                gradient.setColorAt(0, colors.lighter);
                gradient.setColorAt(1, colors.darker);
                painter.fillRect(body, gradient);
            }
        }
    }
    QTableView::paintEvent(event);
}

void GradientSelectionTableView::selectionChanged(const QItemSelection &selected,
                                                  const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    viewport()->update(); // a run's gradient spans all of its rows
}

void GradientSelectionTableView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        viewport()->update();
}

void GradientSelectionTableView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void GradientSelectionTableView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}
