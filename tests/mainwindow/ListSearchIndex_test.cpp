// The list's search index: its buffer when it packs or grows, and the scratch text of folding.
#include "mainwindow/ListSearchIndex.h"

#include "support/FreedMemoryWatch.h"
#include "support/QtTestMain.h"

#include <malloc.h>

#include <functional>

namespace {

// An entry of about 1 KB whose fields name it: "entry 17 name" and a long "entry 17 body ...".
std::vector<QString> entryFields(int n)
{
    return {QStringLiteral("entry %1 name").arg(n),
            QStringLiteral("entry %1 body ").arg(n) + QString(1000, QLatin1Char('x'))};
}

std::string nameOf(int n)
{
    return ListSearchIndex::fold(QStringLiteral("entry %1 name").arg(n));
}

} // namespace

using Removal = std::function<bool(int n, int count)>;
Q_DECLARE_METATYPE(Removal)

class ListSearchIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void packingKeepsLiveEntriesAndWipesTheOldBuffer_data()
    {
        QTest::addColumn<Removal>("removed");
        QTest::newRow("two of every three") << Removal([](int n, int) { return n % 3 != 0; });
        QTest::newRow("the first ones") << Removal([](int n, int count) { return n < count * 3 / 4; });
        QTest::newRow("the last ones") << Removal([](int n, int count) { return n >= count / 4; });
        QTest::newRow("all but one") << Removal([](int n, int) { return n != 50; });
    }
    void packingKeepsLiveEntriesAndWipesTheOldBuffer()
    {
        QFETCH(Removal, removed);
        constexpr int kCount = 200; // 200 KB: removing half of it packs the buffer
        ListSearchIndex index;
        std::vector<std::uint32_t> ids;
        for (int n = 0; n < kCount; ++n)
            ids.push_back(index.addEntry(entryFields(n)));
        const std::size_t fullSize = index.text().size();

        // A live entry's text in the buffer as it is before the packing.
        int watched = -1;
        for (int n = 0; n < kCount && watched < 0; ++n)
            if (!removed(n, kCount))
                watched = n;
        QVERIFY(watched >= 0);
        const std::size_t at = index.text().find(nameOf(watched));
        QVERIFY(at != std::string_view::npos);
        FreedMemoryWatch oldBuffer(index.text().data() + at, nameOf(watched).size());

        for (int n = 0; n < kCount; ++n)
            if (removed(n, kCount))
                index.removeEntry(ids[std::size_t(n)]);

        QVERIFY2(index.text().size() < fullSize, "the buffer was not packed");
        QVERIFY(oldBuffer.freed());
        QVERIFY(oldBuffer.wipedWhenFreed());
        std::vector<std::uint8_t> matches;
        for (int n = 0; n < kCount; ++n) {
            const bool gone = removed(n, kCount);
            QCOMPARE(index.text().find(nameOf(n)) == std::string_view::npos, gone);
            index.findEntries(nameOf(n), matches);
            QCOMPARE(matches.size(), std::size_t(kCount));
            for (int other = 0; other < kCount; ++other)
                QCOMPARE(bool(matches[ids[std::size_t(other)]]), other == n && !gone);
        }
        // New entries after the packing are found as well, in freed ids.
        const std::uint32_t added = index.addEntry({QStringLiteral("late arrival")});
        index.findEntries("late arrival", matches);
        QCOMPARE(int(std::count(matches.begin(), matches.end(), 1)), 1);
        QCOMPARE(matches[added], std::uint8_t(1));
    }

    void growingWipesTheOldBuffer()
    {
        ListSearchIndex index;
        const std::uint32_t first = index.addEntry(entryFields(0));
        const std::size_t at = index.text().find(nameOf(0));
        QVERIFY(at != std::string_view::npos);
        const char *const before = index.text().data();
        FreedMemoryWatch oldBuffer(before + at, nameOf(0).size());
        int n = 1;
        while (index.text().data() == before && n < 100)
            index.addEntry(entryFields(n++));
        QVERIFY2(index.text().data() != before, "the buffer did not grow");
        QVERIFY(oldBuffer.freed());
        QVERIFY(oldBuffer.wipedWhenFreed());
        std::vector<std::uint8_t> matches;
        index.findEntries(nameOf(0), matches);
        QCOMPARE(matches[first], std::uint8_t(1));
    }

    void foldingLeavesNoScratchTextInFreedMemory()
    {
        // The folded fields are gathered in one text that grows field by field, the first one
        // short and the others longer each time, with accents that go through Unicode folding.
        static constexpr std::string_view kFolded = "zq folded secret 4711";
        std::vector<QString> fields = {QStringLiteral("ZQ Folded Secret 4711")};
        for (int length = 40; length <= 2000; length *= 3)
            fields.push_back(QStringLiteral("Z\u00c9 ") + QString(length, QLatin1Char('y')));
        const FreedBytesWatch watch(kFolded);
        ListSearchIndex index;
        index.addEntry(fields);
        QCOMPARE(watch.blocksHolding(), 0);
        QVERIFY(index.text().find(kFolded) != std::string_view::npos);
    }

    void anEmptiedIndexHoldsNoMemory_data()
    {
        QTest::addColumn<bool>("byClear");
        QTest::newRow("cleared") << true;
        QTest::newRow("last entry removed") << false;
    }
    void anEmptiedIndexHoldsNoMemory()
    {
        QFETCH(bool, byClear);
        // What the heap hands out, in its own blocks and in blocks mapped alone.
        const auto heldBytes = [] {
            const struct mallinfo2 info = mallinfo2();
            return info.uordblks + info.hblkhd;
        };
        ListSearchIndex index;
        std::vector<std::uint32_t> ids;
        ids.reserve(20000);
        const std::size_t before = heldBytes();
        for (int n = 0; n < 20000; ++n)
            ids.push_back(index.addEntry({QStringLiteral("item %1").arg(n)}));
        QVERIFY(heldBytes() > before + 300 * 1024);
        if (byClear) {
            index.clear();
        } else {
            for (std::uint32_t id : ids)
                index.removeEntry(id);
        }
        QCOMPARE(index.entryCount(), 0u);
        QVERIFY2(heldBytes() < before + 16 * 1024,
                 qPrintable(QStringLiteral("%1 bytes still held").arg(heldBytes() - before)));
    }
};

TL_QTEST_MAIN(ListSearchIndexTest)
#include "ListSearchIndex_test.moc"
