// The item list on realistic vaults of 10,000 and 50,000 items: loading All (read, decrypt,
// unpack, sort, lay out), a search keystroke, a full repaint of a 1,400 x 900 window at the
// highest effects level and the memory a load takes, each beside its floor in the same run:
// the same rows read by SQLite alone with one AES call over their bytes, and a plain scan of
// the same search text.
#include "BenchSupport.h"

#include "app/TLAppPrefs.h"
#include "mainwindow/TLMainWindowListView.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordType.h"
#include "widgets/HUDBlkScroller.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>

namespace {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "bench_list_view";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

QString home()
{
    static QTemporaryDir dir(bench::dataFolderTemplate());
    static const bool set = [] {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        return VaultDatabase::createDirectoryForDatabaseIfNotExist() == Paths::FolderResult::Ready;
    }();
    (void)set;
    return dir.path();
}

const char *const kWords[] = {"Online", "Banking", "Mail", "Work", "Home", "Travel", "Café", "Shop",
                              "Server", "Router", "Club", "Gym", "Library", "Insurance", "Phone",
                              "Cloud", "Photos", "Music", "Forum", "Société", "Büro", "Netflix",
                              "Office", "Garage", "School", "Health", "Savings", "Pension"};

QString words(std::mt19937 &rng, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::fromUtf8(kWords[rng() % std::size(kWords)]);
    return out.join(' ');
}

// A vault of `items` items of every type with realistic fields, made once per size.
void openVaultOf(int items)
{
    static int open = 0;
    if (open == items)
        return;
    home();
    VaultDatabase *db = VaultDatabase::getInstance();
    db->closeDatabase();
    const QString path = home() + QStringLiteral("/list-%1.vaultdb").arg(items);
    const bool exists = QFile::exists(path);
    if (db->openDatabase(path, "benchmark password", VaultDatabase::OpenMode::CreateIfMissing) != 0)
        std::abort();
    open = items;
    if (exists)
        return;
    std::mt19937 rng(items);
    sqlite3_exec(db->sqlite3_db_handle(), "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < items; ++i) {
        const std::int32_t type = std::int32_t(i % 10);
        auto r = VaultRecord::initNewRecordWithDatabase(db, type);
        r->setTitle(words(rng, 2 + int(rng() % 2)) + QStringLiteral(" %1").arg(i % 500));
        r->setColor(std::int32_t(rng() % 11));
        r->setNote(words(rng, 8 + int(rng() % 10)));
        r->setPasswdUsername(QStringLiteral("user.%1@example.org").arg(rng() % 100000));
        r->setPasswdPassword(QStringLiteral("Tr0ub4dor&%1").arg(rng()));
        r->setPasswdURL(QStringLiteral("https://login.site%1.example.com/").arg(rng() % 1000));
        r->setCreditCardType(std::int32_t(rng() % 5));
        r->setCreditCardNumber(QStringLiteral("4111 %1 %2").arg(rng() % 10000).arg(rng() % 10000));
        r->setCreditCardExpiryMonth(1 + rng() % 12);
        r->setCreditCardExpiryYear(2024 + rng() % 8);
        r->setCreditCardName(words(rng, 2));
        r->setCreditCardBank(words(rng, 2));
        r->setBankAcctNumber(QString::number(rng()));
        r->setBankAcctName(words(rng, 2));
        r->setFreqFlyerNumber(QString::number(rng()));
        r->setInsurancePolicyNumber(QString::number(rng()));
        r->setSerialNumSerial(QStringLiteral("KEY-%1").arg(rng()));
        r->setWirelessKeySSID(words(rng, 1));
        r->setWirelessKeyKey(QString::number(rng(), 16));
        r->flush();
    }
    sqlite3_exec(db->sqlite3_db_handle(), "COMMIT", nullptr, nullptr, nullptr);
}

// The list in its scroll area, at the size of a large main window's item pane.
struct ListWindow
{
    ListWindow()
    {
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBar(new HUDBlkScroller(Qt::Vertical));
        list = new TLMainWindowListView;
        list->setScrollView(&area);
        area.setWidget(list);
        area.viewport()->setAutoFillBackground(false);
        list->setAutoFillBackground(false);
        area.resize(1400, 900);
        area.show();
        list->updateFrameSize();
    }
    QScrollArea area;
    TLMainWindowListView *list;
};

void BM_LoadAll(benchmark::State &state)
{
    application();
    openVaultOf(int(state.range(0)));
    ListWindow window;
    for (auto _ : state) {
        window.list->reloadAllItems();
        if (window.list->numItems() != std::uint32_t(state.range(0)))
            state.SkipWithError("not every item loaded");
    }
    state.counters["items_per_s"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// The floor of a load: the same rows read by SQLite alone, and one AES call over all their
// bytes.
void BM_LoadFloor_SQLiteScanAndOneAESCall(benchmark::State &state)
{
    application();
    openVaultOf(int(state.range(0)));
    VaultDatabase *db = VaultDatabase::getInstance();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        bytes.clear();
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(db->sqlite3_db_handle(), "SELECT id, category_id, packed_data FROM record ORDER BY id", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto *blob = static_cast<const std::uint8_t *>(sqlite3_column_blob(select, 2));
            bytes.insert(bytes.end(), blob, blob + sqlite3_column_bytes(select, 2));
        }
        sqlite3_finalize(select);
        db->crypto()->decryptBuffer(bytes.data(), bytes.size() / 16);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

// One keystroke in the search field over 10,000 items: filter, placard, layout.
void BM_SearchKeystroke(benchmark::State &state)
{
    application();
    openVaultOf(int(state.range(0)));
    ListWindow window;
    window.list->reloadAllItems();
    const QString texts[] = {QStringLiteral("ban"), QStringLiteral("bank")};
    int i = 0;
    for (auto _ : state) {
        window.list->performSearch(texts[i++ & 1]);
        benchmark::DoNotOptimize(window.list->numVisibleItems());
    }
    state.counters["visible"] = double(window.list->numVisibleItems());
}

// The floor of a keystroke: a plain memmem scan over the same folded text, counting hits.
void BM_SearchFloor_PlainScan(benchmark::State &state)
{
    application();
    openVaultOf(int(state.range(0)));
    ListWindow window;
    window.list->reloadAllItems();
    const std::string_view text = window.list->searchText();
    const char needle[] = "ban";
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        const char *at = text.data();
        const char *end = text.data() + text.size();
        while (const void *hit = memmem(at, std::size_t(end - at), needle, 3)) {
            ++hits;
            at = static_cast<const char *>(hit) + 3;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["MB"] = double(text.size()) / 1e6;
}

// One full repaint of the window at the highest effects level, the first item selected and
// glowing at its strongest.
void BM_FullRepaint(benchmark::State &state)
{
    application();
    openVaultOf(10000);
    TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(int(state.range(0)));
    ListWindow window;
    window.list->reloadAllItems();
    window.list->selectItemAtIndex(0, true);
    window.list->setFocus();
    window.list->startShimmerForItemAtIndex(0);
    QImage image(window.area.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    window.area.viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // the caches fill on the first pass
    for (auto _ : state) {
        image.fill(Qt::black);
        window.area.viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The floor of a repaint: copying a finished picture of the same size.
void BM_RepaintFloor_ImageCopy(benchmark::State &state)
{
    application();
    QImage source(1400, 900, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::darkGray);
    QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.drawImage(0, 0, source);
    }
}

// The process's growth for a loaded vault over an empty list, per 10,000 items: the heap
// in use and the resident memory (which earlier allocations freed back to the heap may hide).
void BM_MemoryPer10000Items(benchmark::State &state)
{
    application();
    openVaultOf(int(state.range(0)));
    double heap = 0, resident = 0;
    for (auto _ : state) {
        ListWindow window;
        window.list->setCategoryFlags(0x4, 999999); // a category without items
        malloc_trim(0);
        const struct mallinfo2 heapBefore = mallinfo2();
        const long before = bench::residentMemoryKB();
        window.list->setCategoryFlags(0x1, 0);
        const struct mallinfo2 heapAfter = mallinfo2();
        const long after = bench::residentMemoryKB();
        heap = double((heapAfter.uordblks + heapAfter.hblkhd) - (heapBefore.uordblks + heapBefore.hblkhd)) / (1024.0 * 1024.0);
        resident = double(after - before) / 1024.0;
    }
    const double per10000 = 10000.0 / double(state.range(0));
    state.counters["heap_MB_per_10000"] = heap * per10000;
    state.counters["rss_MB_per_10000"] = resident * per10000;
}

} // namespace

BENCHMARK(BM_MemoryPer10000Items)->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAll)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor_SQLiteScanAndOneAESCall)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFloor_PlainScan)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintFloor_ImageCopy)->Unit(benchmark::kMillisecond);
