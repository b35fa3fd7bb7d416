#pragma once

#include <QCollatorSortKey>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Item flag bits of the item list.
enum ListViewItemFlags : std::uint32_t {
    ListViewItemSelected = 0x1,       // the item is selected
    ListViewItemHiddenBySearch = 0x2, // the search hides it: not laid out, drawn, hit or counted
    ListViewItemShimmering = 0x4,     // it takes part in the glow animation
};

// One item of the list, kept by value in display order.
struct ListViewItem
{
    double insertionTime = 0; // clock seconds when the item was added
    QString title;            // as read when added or reloaded; empty for an untitled record
    std::int32_t color = 0;   // RecordColorIndex
    std::int32_t iconID = -1; // list icon id 0..13, -1 for none
    std::uint32_t flags = 0;
    QRectF frame;       // the item cell, set by layout
    QRectF iconHitRect; // the clickable icon area, set by layout
    QRectF labelRect;   // the tag label as last drawn; empty until drawn
    std::int64_t rowID = 0;
    float shimmerLevel = 0;
    std::int32_t shimmerPhase = 0;
    double shimmerPhaseStart = 0;

    // The last tie-break of the sort: items added in one turn share their insertion time.
    std::uint64_t sequence = 0;
    // The title's collation key, made once per title so that sorting compares bytes.
    std::optional<QCollatorSortKey> sortKey;
    // The item's entry in the list's search index.
    std::uint32_t searchEntry = 0;
    // The fitted title font size and the text's size, measured on the first draw; 0: not yet.
    float titleFontSize = 0;
    QSizeF titleSize;
};

// Row ids of items in display order, taken to carry selections and glows across a reload and
// the items to delete to the pane.
struct ListViewSnapshot
{
    std::uint32_t count = 0;
    std::vector<std::int64_t> rowIDs;
};

// An item is visible when the search does not hide it.
inline bool ListViewItemIsVisible(const ListViewItem &item)
{
    return !(item.flags & ListViewItemHiddenBySearch);
}
