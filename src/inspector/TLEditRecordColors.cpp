/*
 * Holds the fixed colour tables of the inspector and turns their entries into Qt icons and
 * colours. Position matters in the record colour table: initColorMenu adds the items in table
 * order, so an index in that pop-up can be passed straight to colorForColorMenuItemIndex.
 */
#include "inspector/TLEditRecordColors.h"

#include "platform/gui/Image.h"

#include <QComboBox>
#include <QPixmap>

namespace TLEditRecordColors {

const std::array<ColorMenuItem, kColorCount> &colorMenuItems()
{
    // Black, Gray and White titles are drawn white: they would not read on the dark form.
    static const std::array<ColorMenuItem, kColorCount> items = {{
        {"Black", "recordColorMenuBlack.png", 255, 255, 255},
        {"Gray", "recordColorMenuGray.png", 255, 255, 255},
        {"White", "recordColorMenuWhite.png", 255, 255, 255},
        {"Red", "recordColorMenuRed.png", 180, 11, 16},
        {"Orange", "recordColorMenuOrange.png", 241, 128, 46},
        {"Yellow", "recordColorMenuYellow.png", 251, 214, 83},
        {"Green", "recordColorMenuGreen.png", 115, 181, 76},
        {"Blue", "recordColorMenuBlue.png", 41, 115, 197},
        {"Lavender", "recordColorMenuLavender.png", 162, 140, 201},
        {"Pink", "recordColorMenuPink.png", 237, 109, 184},
        {"Brown", "recordColorMenuBrown.png", 163, 121, 75},
    }};
    return items;
}

QIcon iconNamed(const QString &name)
{
    const Image image = Image::named(name);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image.qImage()));
}

void initColorMenu(QComboBox *popUp)
{
    if (!popUp)
        return;
    // Emptying and refilling moves the current index, which listeners would take for a new choice.
    // The first item added to an empty combo box becomes current, so the menu ends on index 0.
    const QSignalBlocker quiet(popUp);
    // From the end, so that a removal doesn't shift the items still to be removed.
    for (int i = popUp->count() - 1; i >= 0; --i)
        popUp->removeItem(i);
    for (const ColorMenuItem &item : colorMenuItems())
        popUp->addItem(iconNamed(QString::fromLatin1(item.swatchImageName)),
                       QString::fromLatin1(item.title));
}

QColor colorForColorMenuItemIndex(std::uint32_t index)
{
    // The index is unsigned, so the -1 of a combo box without a selection arrives as 4294967295
    // and gives white too.
    if (index >= std::uint32_t(kColorCount))
        return QColor::fromRgbF(1, 1, 1, 1);
    const ColorMenuItem &item = colorMenuItems()[index];
    // Scales 0..255 to 0..1: Orange's 241, 128, 46 become about 0.945, 0.502, 0.180.
    return QColor::fromRgbF(item.red / 255.0f, item.green / 255.0f, item.blue / 255.0f, 1.0f);
}

const std::array<CategoryColor, 7> &categoryColors()
{
    static const std::array<CategoryColor, 7> colors = {{
        {0, "categoryColorManilaBullet.png"},
        {1, "categoryColorRedBullet.png"},
        {2, "categoryColorYellowBullet.png"},
        {3, "categoryColorOrangeBullet.png"},
        {4, "categoryColorGreenBullet.png"},
        {5, "categoryColorBlueBullet.png"},
        {6, "categoryColorLavenderBullet.png"},
    }};
    return colors;
}

QIcon bulletForCategoryColor(std::uint32_t color)
{
    for (const CategoryColor &entry : categoryColors()) {
        // Matched by the stored index, not by position, so the order of the table doesn't matter
        // here.
        if (std::uint32_t(entry.categoryColorIndex) == color)
            return iconNamed(QString::fromLatin1(entry.bulletImageName));
    }
    return QIcon();
}

} // namespace TLEditRecordColors
