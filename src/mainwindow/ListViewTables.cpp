/*
 * Maps list icon ids to image names and glow colours, and record colours to the colours a tag is
 * painted with. Both lookups index a constant table and return rows that live as long as the
 * program, so callers free nothing. They differ on a bad value: an unknown icon id yields null,
 * which the caller must check for, while an unknown colour still gets a row.
 */
#include "mainwindow/ListViewTables.h"

#include "platform/gui/Compositing.h"

#include <array>

namespace {

// A row's position is its icon id, so rows cannot be reordered. The count is fixed in the header:
// a row too many fails to compile, but one too few leaves a last row with null names.
const std::array<ListViewIconMapping, kListViewIconCount> kIcons{{
    {"generic_ccard.png", "generic_ccard_light.png", QColor(180, 11, 16, 255)},
    {"visa_blue.png", "visa_blue_light.png", QColor(48, 128, 194, 255)},
    {"mastercard_gold.png", "mastercard_gold_light.png", QColor(241, 215, 78, 255)},
    {"discover_classic.png", "discover_classic_light.png", QColor(207, 102, 32, 255)},
    {"amex_green.png", "amex_green_light.png", QColor(130, 165, 121, 255)},
    {"password.png", "password_light.png", QColor(255, 255, 255, 127)},
    {"callingCardIcon.png", "callingCardIconLight.png", QColor(48, 128, 194, 255)},
    {"freqflyer.png", "freqflyer_light.png", QColor(62, 123, 197, 255)},
    {"insurance.png", "insurance_light.png", QColor(180, 161, 215, 255)},
    {"bankacct.png", "bankacct_light.png", QColor(130, 165, 121, 255)},
    {"note.png", "note_light.png", QColor(242, 173, 84, 255)},
    {"sdbListViewIcon.png", "sdbListViewIconLight.png", QColor(180, 11, 16, 255)},
    {"serialnum.png", "serialnum_light.png", QColor(255, 255, 255, 127)},
    {"wirelesskey.png", "wirelesskey_light.png", QColor(48, 128, 194, 255)},
}};

// Short names for the operations of colours 0 to 10: 0 to 2 use kHighlight, 3 to 10 use kCopy. The
// last row gives its operation as a plain number.
constexpr std::uint32_t kHighlight = CompositingOperationHighlight;
constexpr std::uint32_t kCopy = CompositingOperationCopy;

// Colours 0..10, then the row for any other colour.
const std::array<ListViewTagColors, 12> kTagColors{{
    {QColor(35, 35, 35, 200), QColor(0, 0, 0, 255), QColor(255, 255, 255, 120), QColor(255, 255, 255, 255), kHighlight, true},
    {QColor(120, 120, 120, 255), QColor(35, 35, 35, 255), QColor(255, 255, 255, 120), QColor(255, 255, 255, 255), kHighlight, true},
    {QColor(230, 230, 230, 255), QColor(140, 140, 140, 255), QColor(255, 255, 255, 120), QColor(10, 10, 10, 255), kHighlight, false},
    {QColor(200, 57, 51, 255), QColor(99, 5, 7, 255), QColor(200, 57, 51, 255), QColor(255, 255, 255, 255), kCopy, true},
    {QColor(254, 145, 66, 255), QColor(214, 90, 0, 255), QColor(251, 141, 61, 255), QColor(10, 10, 10, 255), kCopy, false},
    {QColor(255, 238, 148, 255), QColor(251, 205, 22, 255), QColor(255, 238, 148, 200), QColor(10, 10, 10, 255), kCopy, false},
    {QColor(171, 226, 139, 255), QColor(97, 145, 65, 255), QColor(155, 208, 144, 255), QColor(10, 10, 10, 255), kCopy, false},
    {QColor(115, 182, 254, 255), QColor(37, 97, 164, 225), QColor(45, 116, 197, 255), QColor(255, 255, 255, 255), kCopy, true},
    {QColor(206, 191, 235, 255), QColor(139, 115, 184, 255), QColor(206, 191, 235, 255), QColor(10, 10, 10, 255), kCopy, false},
    {QColor(249, 137, 206, 255), QColor(249, 51, 174, 255), QColor(249, 137, 206, 255), QColor(255, 255, 255, 255), kCopy, true},
    {QColor(167, 125, 79, 255), QColor(100, 68, 33, 255), QColor(167, 125, 79, 255), QColor(255, 255, 255, 255), kCopy, true},
    {QColor(0, 0, 0, 255), QColor(0, 0, 0, 255), QColor(255, 255, 255, 255), QColor(255, 255, 255, 255), 2, true},
}};

} // namespace

const ListViewIconMapping *ListViewIconForID(std::int32_t iconID)
{
    if (iconID < 0 || iconID >= kListViewIconCount)
        return nullptr;
    return &kIcons[std::size_t(iconID)];
}

const ListViewTagColors &ListViewTagColorsForColor(std::int32_t color)
{
    // Colour 3 gets the fourth row; -1 and 11 both get the last. The check comes before the cast,
    // which would turn a negative value into a huge index.
    if (color < 0 || color > 10)
        return kTagColors.back();
    return kTagColors[std::size_t(color)];
}
