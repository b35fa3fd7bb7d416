/*
 * Checks the image cache and the resource loader behind it against a fixed table of image rows.
 * Before each function init() resets the singletons and hangs a counting loader on the new
 * TLResourceHelper, so the names in reads show, in order, when a lookup went past the cache. Tests
 * make reads fail by putting names in missing. Two tests take the fake loader off for a while to
 * ask the bundle itself, and put it back before they end.
 */
#include "ShellSingletons.h"

#include "app/TLPreloadedObjects.h"
#include "app/TLResourceHelper.h"

#include "support/QtTestMain.h"

#include <QSet>
#include <type_traits>

// Images come from a fake bundle that counts what is read; each function starts with an
// empty cache.
class TLPreloadedObjectsTest : public QObject
{
    Q_OBJECT

    QStringList reads;
    QSet<QString> missing;

    // The red channel is the low byte of the name's hash, so within one run a name gives the same
    // pixel again, and a test can tell which image it got by comparing pixels.
    static QImage solid(const QString &name)
    {
        QImage image(2, 3, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgb(qHash(name) & 0xff, 40, 80));
        return image;
    }

    // The rows of the table that loadObjects reads, in order, less `except`.
    static QStringList preloadedRows(const QString &except = QString())
    {
        QStringList rows;
        for (const auto &row : TLPreloadedObjects::preloadImagesList())
            if (row.preload && QString(row.fileName) != except)
                rows.append(row.fileName);
        return rows;
    }

private slots:
    // The loader is installed after the reset because it must sit on the helper that the test is
    // about to use. It captures this, so its reads land in the members cleared just above.
    void init()
    {
        resetShellSingletons();
        reads.clear();
        missing.clear();
        TLResourceHelper::getInstance().setImageLoader([this](const QString &name) {
            // The name is noted before the outcome is decided, so a failed read counts too.
            reads.append(name);
            return missing.contains(name) ? QImage() : solid(name);
        });
    }

    void theTableHoldsFortySixRowsOfWhichTwentySixPreload()
    {
        const auto table = TLPreloadedObjects::preloadImagesList();
        // QCOMPARE wants the same type on both sides, hence the cast.
        QCOMPARE(table.size(), std::size_t(46));
        QCOMPARE(QString(table.front().fileName), QString("about.png"));
        QCOMPARE(QString(table.back().fileName), QString("emptyCategoryPlacard.png"));
        QStringList preloaded;
        QSet<QString> names;
        for (const auto &row : table) {
            names.insert(row.fileName);
            if (row.preload)
                preloaded.append(row.fileName);
        }
        QCOMPARE(names.size(), 46); // no name twice
        QCOMPARE(preloaded.size(), 26);
        // preloadedRows() takes its order from this same table, so the fixed names here are what
        // would notice a reordering.
        QCOMPARE(preloaded.mid(0, 3), QStringList({"metal.png", "viewHeader.png", "toolbarLight.png"}));
        QVERIFY(preloaded.contains("darkInnerShadow2BottomRight.png"));
        QVERIFY(!preloaded.contains("safeDepositBoxIcon.png"));
        QCOMPARE(preloaded.last(), QString("listViewItemSel.png"));
    }

    void anImageAskedForBeforeLoadingDoesNotStopThePreload()
    {
        TLPreloadedObjects &cache = TLPreloadedObjects::getInstance();
        QVERIFY(!cache.copyImageByFilename("metal.png").isNull());
        QCOMPARE(reads, QStringList{"metal.png"});
        reads.clear();
        cache.loadObjects();
        // metal.png is already cached, so 25 of the 26 preloaded rows remain to be read, still in
        // table order.
        QCOMPARE(reads, preloadedRows("metal.png"));
        QVERIFY(cache.isCached("shelfMid.png"));
    }

    void loadObjectsReadsEachPreloadedRowOnce()
    {
        missing = {"viewHeader.png"}; // an unreadable file is skipped without a word
        TLPreloadedObjects &cache = TLPreloadedObjects::getInstance();
        cache.loadObjects();
        QCOMPARE(reads, preloadedRows());
        QCOMPARE(reads.size(), 26);
        QVERIFY(!cache.isCached("viewHeader.png"));
        QVERIFY(cache.isCached("shelfMid.png"));
        QVERIFY(!cache.isCached("about.png"));
        reads.clear();
        cache.loadObjects();
        // A second loadObjects reads nothing at all, not even viewHeader.png, which failed the
        // first time and is still not cached.
        QVERIFY(reads.isEmpty());
    }

    void aPreloadedImageComesWithoutTouchingTheBundle()
    {
        TLPreloadedObjects::getInstance().loadObjects();
        reads.clear();
        const Image image = TLPreloadedObjects::getInstance().copyImageByFilename("shelfMid.png");
        QVERIFY(reads.isEmpty());
        // The pixel shows that the cached image is the one filed under this name, not just some
        // image.
        QCOMPARE(image.qImage().pixel(0, 0), solid("shelfMid.png").pixel(0, 0));
    }

    void aLaterImageIsReadOnceThenCached()
    {
        TLPreloadedObjects &cache = TLPreloadedObjects::getInstance();
        const Image first = cache.copyImageByFilename("about.png");
        QCOMPARE(reads, QStringList{"about.png"});
        const Image second = cache.copyImageByFilename("about.png");
        QCOMPARE(reads, QStringList{"about.png"});
        QVERIFY(!second.isNull());
        // Equal cache keys mean that both images share one pixel buffer; an equal picture decoded
        // a second time would have another key.
        QCOMPARE(second.qImage().cacheKey(), first.qImage().cacheKey()); // the same pixels
    }

    void aMissingImageIsNotCachedAndTriedAgain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("not a resource") << "noSuchImage.png";
        QTest::newRow("wrong case") << "SHELFMID.PNG";
    }

    void aMissingImageIsNotCachedAndTriedAgain()
    {
        QFETCH(QString, name);
        // The fake loader draws a picture for any name it is given, so the read fails only while
        // the name is in missing.
        missing.insert(name);
        TLPreloadedObjects &cache = TLPreloadedObjects::getInstance();
        QVERIFY(cache.copyImageByFilename(name).isNull());
        QVERIFY(!cache.isCached(name));
        QVERIFY(cache.copyImageByFilename(name).isNull());
        // Two entries prove that the failure was not remembered: the second request went to the
        // loader again.
        QCOMPARE(reads, QStringList({name, name}));
        missing.remove(name);
        QVERIFY(!cache.copyImageByFilename(name).isNull());
        QVERIFY(cache.isCached(name));
    }

    void theRealBundleAnswersNothingForUnknownOrPathNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << "noSuchImage.png";
        QTest::newRow("empty") << "";
        QTest::newRow("a path") << "../images/metal.png";
    }

    void theRealBundleAnswersNothingForUnknownOrPathNames()
    {
        QFETCH(QString, name);
        auto &resources = TLResourceHelper::getInstance();
        // setImageLoader hands back the loader it replaces, which is kept here to be restored.
        // With an empty one the helper reads from the bundle.
        auto fake = resources.setImageLoader({});
        QVERIFY(resources.loadImageFromNib(name).isNull());
        resources.setImageLoader(fake);
    }

    void everyImageOfTheTableIsInTheBundle()
    {
        auto &resources = TLResourceHelper::getInstance();
        auto fake = resources.setImageLoader({});
        // Names are gathered instead of failing at the first one, so a single run lists every
        // absent or empty image.
        QStringList missingNames;
        for (const auto &row : TLPreloadedObjects::preloadImagesList()) {
            const Image image = resources.loadImageFromNib(row.fileName);
            if (image.isNull() || image.size().isEmpty())
                missingNames << row.fileName;
        }
        // Restored ahead of the QCOMPARE, since a failing compare returns from the function at
        // once.
        resources.setImageLoader(fake);
        QCOMPARE(missingNames, QStringList());
    }

    void singletons()
    {
        QCOMPARE(&TLPreloadedObjects::getInstance(), &TLPreloadedObjects::getInstance());
        QCOMPARE(&TLResourceHelper::getInstance(), &TLResourceHelper::getInstance());
        // These two are settled by the compiler: the test stops building if the cache gains a
        // public default constructor or the helper becomes copyable.
        static_assert(!std::is_default_constructible_v<TLPreloadedObjects>);
        static_assert(!std::is_copy_constructible_v<TLResourceHelper>);
        QVERIFY(!TLResourceHelper::getInstance().getVersionStr().isEmpty());
    }
};

TL_QTEST_MAIN(TLPreloadedObjectsTest)
#include "TLPreloadedObjects_test.moc"
