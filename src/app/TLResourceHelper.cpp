/*
 * Serves images from the embedded resources or an installed loader, and a version text fixed at
 * build time.
 */
#include "app/TLResourceHelper.h"

#ifndef TL_BUNDLE_VERSION
#define TL_BUNDLE_VERSION "0"
#endif

Image TLResourceHelper::loadImageFromNib(const QString &fileName) const
{
    // A name such as "a/b.png" gives a null image without reaching the loader.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return Image();
    QImage image = _loader ? _loader(fileName) : QImage(QStringLiteral(":/images/") + fileName);
    return Image(image);
}

QString TLResourceHelper::getVersionStr() const { return QStringLiteral(TL_BUNDLE_VERSION); }

TLResourceHelper::ImageLoader TLResourceHelper::setImageLoader(ImageLoader loader)
{
    ImageLoader before = std::move(_loader);
    _loader = std::move(loader);
    return before;
}
