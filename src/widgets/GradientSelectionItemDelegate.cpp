/*
 * Alters the style option of a selected cell before it is painted.
 */
#include "widgets/GradientSelectionItemDelegate.h"

void GradientSelectionItemDelegate::initStyleOption(QStyleOptionViewItem *option,
                                                    const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected) {
        const QBrush text = option->palette.brush(QPalette::HighlightedText);
        option->palette.setBrush(QPalette::Text, text);
        // Without this flag the style takes the Text role, which now holds the highlighted-text
        // colour.
        option->state &= ~QStyle::State_Selected;
    }
    option->state &= ~QStyle::State_HasFocus;
}
