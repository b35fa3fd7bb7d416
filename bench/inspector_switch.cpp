// The item inspector's speed as a user feels it: switching between items of different types
// (the form swap, the load and the layout), 1,000 switches in one run with their median and
// 99th percentile; and one keystroke in the title field with the save it starts.
#include "BenchSupport.h"

#include "inspector/TLEditRecordController.h"
#include "inspector/TLWindowFader.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// One application, home folder and vault for the whole program.
struct World
{
    QTemporaryDir home{bench::dataFolderTemplate()};
    std::unique_ptr<QApplication> app;
    VaultDatabase *db = nullptr;
    std::vector<qint64> rows; // one item of each type, in type order

    World()
    {
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_inspector_switch";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        TLWindowFader::setDefaultDuration(0);
        db = VaultDatabase::getInstance();
        VaultDatabase::createDirectoryForDatabaseIfNotExist();
        db->openDatabase(VaultDatabase::pathForDatabaseFile(), QStringLiteral("bench"),
                         VaultDatabase::OpenMode::CreateIfMissing);
        for (std::int32_t type : {0, 1, 2, 3, 4, 5, 6, 8, 9}) {
            auto record = VaultRecord::initNewRecordWithDatabase(db, type);
            record->setTitle(QStringLiteral("Item of type %1").arg(type));
            record->setNote(QString(400, QLatin1Char('n')));
            for (const auto &member : VaultRecordLayout::membersOfType(type)) {
                if (member.kind == VaultRecordMember::String)
                    record->setStringField(member.field, QStringLiteral("value %1").arg(int(member.field)));
            }
            record->flush();
            rows.push_back(record->rowID());
        }
        TLEditRecordController::defaultController().showHUDWindow();
    }
};

World &world()
{
    return bench::setUpOnce<World>();
}

// Shows `row` and lays the window out, as the next frame would.
void showItem(qint64 row)
{
    TLEditRecordController &inspector = TLEditRecordController::defaultController();
    inspector.loadRecordWithDatabase(world().db, row);
    if (QLayout *layout = inspector.window()->layout())
        layout->activate();
    QApplication::sendPostedEvents();
}

void BM_SwitchBetweenItemTypes(benchmark::State &state)
{
    World &w = world();
    constexpr int kSwitches = 1000;
    std::vector<double> ms;
    ms.reserve(kSwitches);
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < kSwitches; ++i) {
            const qint64 row = w.rows[std::size_t(i) % w.rows.size()];
            QElapsedTimer timer;
            timer.start();
            showItem(row);
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::size_t(double(ms.size()) * 0.99)];
    state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_SwitchBetweenItemTypes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TitleKeystrokeAndSave(benchmark::State &state)
{
    World &w = world();
    showItem(w.rows[0]);
    TLEditRecordController &inspector = TLEditRecordController::defaultController();
    auto *title = inspector.window()->findChild<QLineEdit *>(QStringLiteral("titleTextField"));
    title->setFocus();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(title, &press);
        if (title->text().size() > 200) {
            state.PauseTiming();
            title->clear();
            state.ResumeTiming();
        }
    }
    inspector.loadNoRecord();
}
BENCHMARK(BM_TitleKeystrokeAndSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The anchor of the keystroke figure: the item's own save (read, set the title, pack,
// encrypt, update the row) without the window.
void BM_ItemSaveAlone(benchmark::State &state)
{
    World &w = world();
    int n = 0;
    for (auto _ : state) {
        VaultRecord record(w.db, w.rows[0]);
        record.setTitle(QStringLiteral("Title %1").arg(++n % 200));
        benchmark::DoNotOptimize(record.flush());
    }
}
BENCHMARK(BM_ItemSaveAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The anchor of the switch figure: reading the nine items alone, as each load does.
void BM_ItemLoadAlone(benchmark::State &state)
{
    World &w = world();
    std::size_t i = 0;
    for (auto _ : state) {
        VaultRecord record(w.db, w.rows[i++ % w.rows.size()]);
        benchmark::DoNotOptimize(record.title());
    }
}
BENCHMARK(BM_ItemLoadAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
