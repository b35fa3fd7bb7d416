#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// The list's fixed tables: the icon of each list icon id and the tag colours of each record
// colour.

struct ListViewIconMapping
{
    const char *image;      // the normal image
    const char *lightImage; // the light image, added over the background first
    QColor glowColor;
};

// The row of a list icon id, or null for an id outside 0..13.
const ListViewIconMapping *ListViewIconForID(std::int32_t iconID);
constexpr std::int32_t kListViewIconCount = 14;

struct ListViewTagColors
{
    QColor top;
    QColor bottom;
    QColor tagShadow;
    QColor text;
    std::uint32_t operation; // compositing operation the tag is painted with
    bool darkTitleShadow;    // the title's own shadow is black (else white)
};

// The tag colours of a record colour; colours outside 0..10 get the table's last row.
const ListViewTagColors &ListViewTagColorsForColor(std::int32_t color);
