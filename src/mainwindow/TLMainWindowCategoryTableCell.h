#pragma once

#include "widgets/GradientSelectionItemDelegate.h"

#include <QString>

#include <cstdint>

class QPainter;

// Draws one row of the category pane: the icon (with a halo when selected), the name and a
// badge with the item count, glowing when the visual effects are on.
class TLMainWindowCategoryTableCell : public GradientSelectionItemDelegate
{
    Q_OBJECT
public:
    using GradientSelectionItemDelegate::GradientSelectionItemDelegate;

    struct Contents {
        QString iconName; // empty: no icon
        QString name;
        std::uint32_t numItems = 0;
        bool selected = false;
    };
    // Draws `contents` in `frame` (Qt coordinates of the painter).
    static void drawRow(QPainter &painter, const QRectF &frame, const Contents &contents, bool effects);
    // The badge's rectangle for a count in a row frame; empty for 0.
    static QRectF badgeRect(const QRectF &frame, std::uint32_t numItems);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
