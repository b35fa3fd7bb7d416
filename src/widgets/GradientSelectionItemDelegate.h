#pragma once

#include <QStyledItemDelegate>

// The cell painter of GradientSelectionTableView: selected cells draw no highlight and no focus
// frame of their own (the table paints the selection block under them); their text takes the
// palette's highlighted-text colour. Derive from it for cells of your own.
class GradientSelectionItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
