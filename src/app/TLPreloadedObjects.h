#pragma once

#include "platform/core/Singleton.h"
#include "platform/gui/Image.h"

#include <QHash>
#include <QString>

#include <span>

// The cache of the images the item list, its pane, the category pane and the box icon view
// draw. loadObjects() reads the preloaded rows of the table once; every other image is read
// on its first request and kept. Main thread only.
class TLPreloadedObjects : public Singleton<TLPreloadedObjects>
{
    friend Singleton<TLPreloadedObjects>;

public:
    struct PreloadEntry
    {
        const char *fileName;
        bool preload;
    };

    static TLPreloadedObjects &getInstance() { return sharedInstance(); }

    // The preload table, in its order.
    static std::span<const PreloadEntry> preloadImagesList();

    // Fills the cache with the preloaded rows, once; unreadable files are skipped.
    void loadObjects();
    // The cached image, reading and caching it first when needed; a null image when it
    // cannot be read (nothing is cached then, and the next request tries again).
    Image copyImageByFilename(const QString &fileName);

    bool isCached(const QString &fileName) const;

private:
    TLPreloadedObjects() = default;
    ~TLPreloadedObjects() = default;

    QHash<QString, Image> _imageDict;
    bool _loaded = false;
};
