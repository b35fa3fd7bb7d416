#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include <array>
#include <cstdint>

class QComboBox;

// The colours of the inspector: the record colour table behind every form's colour pop-up
// (indexed by the item's colour index; its red, green and blue are the colour of the item's
// title in the forms) and the bullets of the user categories in the category pop-up.
namespace TLEditRecordColors {

struct ColorMenuItem
{
    const char *title; // shown as it is, not localized
    const char *swatchImageName;
    std::uint32_t red, green, blue;
};
inline constexpr int kColorCount = 11;
const std::array<ColorMenuItem, kColorCount> &colorMenuItems();

// Empties the pop-up and fills it with the 11 colours in index order, each with its swatch.
void initColorMenu(QComboBox *popUp);
// The title colour of a colour index; white for an index past the table.
QColor colorForColorMenuItemIndex(std::uint32_t index);

struct CategoryColor
{
    std::int32_t categoryColorIndex;
    const char *bulletImageName;
};
const std::array<CategoryColor, 7> &categoryColors();
// The bullet of a category colour; a null icon for a colour not in the table.
QIcon bulletForCategoryColor(std::uint32_t color);

// An icon of the artwork image `name`; a null icon when there is no such image.
QIcon iconNamed(const QString &name);

} // namespace TLEditRecordColors
