// The main window over a vault of 10,000 items in 50 categories: the category counters (one
// grouped query) against counting each category with its own query and against the grouped
// query alone; unlocking to a drawn window against the unlock alone; a category switch with
// the pane redrawn. The window holds the real item pane, so unlocking and switching include
// loading and drawing the list of the category on show.
#include "BenchSupport.h"

#include "app/TLAppPrefs.h"
#include "mainwindow/TLMainWindowCategoryTableController.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "mainwindow/TLMainWindowController.h"
#include "vault/VaultCategory.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kCategories = 50;
constexpr int kItems = 10'000;
const QString kPassword = QStringLiteral("bench password");

struct World {
    QTemporaryDir dir{bench::dataFolderTemplate()};
    QString path;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<TLMainWindowController> main;

    World()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        static int argc = 1;
        static char name[] = "bench_main_window";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        path = dir.path() + "/bench.vaultdb";
        VaultDatabase *database = VaultDatabase::getInstance();
        database->openDatabase(path, kPassword, VaultDatabase::OpenMode::CreateIfMissing);
        sqlite3_exec(database->sqlite3_db_handle(), "BEGIN", nullptr, nullptr, nullptr);
        std::vector<std::int64_t> categories;
        for (int c = 0; c < kCategories; ++c) {
            auto category = VaultCategory::initNewCategoryWithDatabase(database);
            category->setName(QString("Category %1").arg(c, 2, 10, QChar('0')));
            category->setColor(std::uint32_t(c % 7));
            category->flush();
            categories.push_back(category->rowID());
        }
        for (int i = 0; i < kItems; ++i) {
            auto record = VaultRecord::initNewRecordWithDatabase(database, i % 10);
            record->setCategoryRowID(i % 11 == 0 ? 0 : categories[std::size_t(i) % categories.size()]);
            record->flush();
        }
        sqlite3_exec(database->sqlite3_db_handle(), "COMMIT", nullptr, nullptr, nullptr);
        main = std::make_unique<TLMainWindowController>(nullptr);
        main->window()->resize(1400, 900);
        main->loadContentsFromDatabase();
        main->showWindow();
    }
    TLMainWindowCategoryView &pane() const { return *main->unlockedView()->categoryView(); }
};

World &world()
{
    return bench::setUpOnce<World>();
}

void BM_CountersGroupedQuery(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state)
        w.pane().updateCategoryTableItemCounters();
}
BENCHMARK(BM_CountersGroupedQuery)->Unit(benchmark::kMillisecond);

// The floor: the one grouped statement and nothing else.
void BM_CountersQueryAlone(benchmark::State &state)
{
    VaultDatabase *database = (world(), VaultDatabase::getInstance());
    for (auto _ : state)
        benchmark::DoNotOptimize(database->recordCountsByCategory().total);
}
BENCHMARK(BM_CountersQueryAlone)->Unit(benchmark::kMillisecond);

// What one query per category would cost.
void BM_CountersOneQueryPerCategory(benchmark::State &state)
{
    World &w = world();
    auto &rows = *w.pane().categoryTableController();
    VaultDatabase *database = VaultDatabase::getInstance();
    for (auto _ : state)
        for (std::uint32_t i = 0; i < rows.numCategoryItems(); ++i)
            benchmark::DoNotOptimize(database->numRowsInCategoryWithRowID(rows.rowIDForCategoryItem(int(i)),
                                                                          rows.flagsForCategoryItem(int(i))));
}
BENCHMARK(BM_CountersOneQueryPerCategory)->Unit(benchmark::kMillisecond);

// The unlock alone: closing and opening the vault with its password.
void BM_UnlockAlone(benchmark::State &state)
{
    World &w = world();
    VaultDatabase *database = VaultDatabase::getInstance();
    for (auto _ : state) {
        database->closeDatabase();
        database->openDatabase(w.path, kPassword);
    }
}
BENCHMARK(BM_UnlockAlone)->Unit(benchmark::kMillisecond);

// The unlock, the window's contents loaded from the vault, shown and drawn once.
void BM_UnlockToDrawnWindow(benchmark::State &state)
{
    World &w = world();
    VaultDatabase *database = VaultDatabase::getInstance();
    for (auto _ : state) {
        w.main->hideWindow();
        database->closeDatabase();
        database->openDatabase(w.path, kPassword);
        w.main->loadContentsFromDatabase();
        w.main->showWindow();
        benchmark::DoNotOptimize(w.main->window()->grab());
    }
}
BENCHMARK(BM_UnlockToDrawnWindow)->Unit(benchmark::kMillisecond);

// Choosing another category and drawing the pane again.
void BM_CategorySwitch(benchmark::State &state)
{
    World &w = world();
    TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(2);
    int row = 3;
    for (auto _ : state) {
        w.pane().selectCategoryItemAtIndex(row);
        row = row == 3 ? 20 : 3;
        benchmark::DoNotOptimize(w.main->window()->grab());
    }
}
BENCHMARK(BM_CategorySwitch)->Unit(benchmark::kMillisecond);

} // namespace
