/*
 * Keeps loaded images in one hash keyed by file name, filled in two ways. loadObjects() walks a
 * fixed table and reads the rows marked true ahead of use, while copyImageByFilename() reads a
 * name it does not find when it is asked for. Both store an image only if it loaded, so a name in
 * the hash never stands for a null image.
 */
#include "app/TLPreloadedObjects.h"

#include "app/TLResourceHelper.h"

#include <array>

namespace {

// A row marked false is passed over by loadObjects() and read on its first request. The count is
// written out: a row too many does not compile, while one too few leaves a last entry with a null
// name and false, which loadObjects() skips.
constexpr std::array<TLPreloadedObjects::PreloadEntry, 46> kPreloadImagesList = {{
    {"about.png", false},
    {"metal.png", true},
    {"viewHeader.png", true},
    {"toolbarLight.png", true},
    {"sdbvShadowTopLeft.png", false},
    {"sdbvShadowTop.png", false},
    {"sdbvShadowTopRight.png", false},
    {"sdbvShadowLeft.png", false},
    {"sdbvShadowRight.png", false},
    {"sdbvShadowBottomLeft.png", false},
    {"sdbvShadowBottom.png", false},
    {"sdbvShadowBottomRight.png", false},
    {"sdbvItemSelTopLeft.png", false},
    {"sdbvItemSelTop.png", false},
    {"sdbvItemSelTopRight.png", false},
    {"sdbvItemSelLeft.png", false},
    {"sdbvItemSelRight.png", false},
    {"sdbvItemSelBottomLeft.png", false},
    {"sdbvItemSelBottom.png", false},
    {"sdbvItemSelBottomRight.png", false},
    {"darkInnerShadowTopLeft.png", true},
    {"darkInnerShadowTopMid.png", true},
    {"darkInnerShadowTopRight.png", true},
    {"darkInnerShadowLeftMid.png", true},
    {"darkInnerShadowRightMid.png", true},
    {"darkInnerShadowBottomLeft.png", true},
    {"darkInnerShadowBottomMid.png", true},
    {"darkInnerShadowBottomRight.png", true},
    {"darkInnerShadow2TopLeft.png", true},
    {"darkInnerShadow2TopMid.png", true},
    {"darkInnerShadow2TopRight.png", true},
    {"darkInnerShadow2LeftMid.png", true},
    {"darkInnerShadow2RightMid.png", true},
    {"darkInnerShadow2BottomLeft.png", true},
    {"darkInnerShadow2BottomMid.png", true},
    {"darkInnerShadow2BottomRight.png", true},
    {"safeDepositBoxIcon.png", false},
    {"safeDepositBoxIconLight.png", false},
    {"shelfLeft.png", true},
    {"shelfMid.png", true},
    {"shelfRight.png", true},
    {"whiteShelfLeft.png", true},
    {"whiteShelfMid.png", true},
    {"whiteShelfRight.png", true},
    {"listViewItemSel.png", true},
    {"emptyCategoryPlacard.png", false},
}};

} // namespace

std::span<const TLPreloadedObjects::PreloadEntry> TLPreloadedObjects::preloadImagesList()
{
    return kPreloadImagesList;
}

void TLPreloadedObjects::loadObjects()
{
    if (_loaded)
        return;
    // Set before the reading starts, so files that fail are not tried again by a later call;
    // copyImageByFilename() still tries them.
    _loaded = true;
    _imageDict.reserve(qsizetype(kPreloadImagesList.size()));
    const TLResourceHelper &resources = TLResourceHelper::getInstance();
    for (const PreloadEntry &row : kPreloadImagesList) {
        const QString name = QString::fromLatin1(row.fileName);
        // An image requested before this call is already in the hash and is not read twice.
        if (!row.preload || _imageDict.contains(name))
            continue;
        Image image = resources.loadImageFromNib(name);
        if (!image.isNull())
            _imageDict.insert(name, image);
    }
}

Image TLPreloadedObjects::copyImageByFilename(const QString &fileName)
{
    const auto it = _imageDict.constFind(fileName);
    if (it != _imageDict.cend())
        return it.value();
    Image image = TLResourceHelper::getInstance().loadImageFromNib(fileName);
    if (image.isNull())
        return Image();
    _imageDict.insert(fileName, image);
    return image;
}

bool TLPreloadedObjects::isCached(const QString &fileName) const
{
    return _imageDict.contains(fileName);
}
