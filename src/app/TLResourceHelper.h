#pragma once

#include "platform/core/Singleton.h"
#include "platform/gui/Image.h"

#include <QImage>
#include <QString>

#include <functional>

// The application's resources: its images by file name and its version.
class TLResourceHelper : public Singleton<TLResourceHelper>
{
    friend Singleton<TLResourceHelper>;

public:
    static TLResourceHelper &getInstance() { return sharedInstance(); }

    // A new image of the resource `fileName` (extension included, exact case), or a null
    // image when there is no such resource or it cannot be read.
    Image loadImageFromNib(const QString &fileName) const;

    // The application's version (the About panel shows it).
    QString getVersionStr() const;

    // Where images come from: the embedded resources :/images/<name> unless a test
    // installed a loader of its own. Returns the loader before.
    using ImageLoader = std::function<QImage(const QString &fileName)>;
    ImageLoader setImageLoader(ImageLoader loader);

private:
    TLResourceHelper() = default;
    ~TLResourceHelper() = default;

    ImageLoader _loader;
};
