#pragma once
// Shared helpers of the benchmark programs: what they set up once, data generation, external
// tools, peak memory.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// What the program set up for all its benchmarks, undone in reverse order by takeDownSetUp().
inline std::vector<std::function<void()>> &takeDownSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

// The one `T` of the program (its application, windows, vault and data), made on first use
// and destroyed by takeDownSetUp() once the benchmarks have run, while main still runs: as a
// static object it would be destroyed after Qt's own global objects, and an application or a
// window destroyed then crashes the program on its way out.
template <typename T>
T &setUpOnce()
{
    static T *const object = [] {
        T *made = new T;
        takeDownSteps().push_back([made] { delete made; });
        return made;
    }();
    return *object;
}

// Called by the programs' main after the benchmarks.
inline void takeDownSetUp()
{
    std::vector<std::function<void()>> &steps = takeDownSteps();
    while (!steps.empty()) {
        const std::function<void()> step = std::move(steps.back());
        steps.pop_back();
        step();
    }
}

// A figure of ours and its anchor (the same work done by a standard tool or library),
// measured in one benchmark whose repetitions alternate between the two (ours, anchor,
// anchor, ours, ...), so that whatever the machine does meanwhile (other load, frequency
// changes, caches warmed or cooled by what ran before) falls on both alike.
struct PairedRun
{
    std::function<bool()> ours;   // one repetition of our operation; false when it failed
    std::function<bool()> anchor; // one repetition of the anchor
    std::function<void()> before; // untimed, before every repetition of either (may be empty)
};

// Runs `run` once per iteration of `state` (register the benchmark with UseManualTime():
// the benchmark's time is ours). The counters give the mean time of each in milliseconds
// and speed_vs_anchor = anchor time / our time: 0.5 is half the anchor's speed.
inline void runPaired(benchmark::State &state, const PairedRun &run)
{
    using Clock = std::chrono::steady_clock;
    bool ok = true;
    double oursTotal = 0, anchorTotal = 0;
    const auto timed = [&](const std::function<bool()> &work, double &total) {
        if (run.before)
            run.before();
        const Clock::time_point start = Clock::now();
        ok = work() && ok;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        total += seconds;
        return seconds;
    };
    std::int64_t repetitions = 0;
    for (auto _ : state) {
        double ours = 0;
        if (repetitions++ % 2 == 0) {
            ours = timed(run.ours, oursTotal);
            timed(run.anchor, anchorTotal);
        } else {
            timed(run.anchor, anchorTotal);
            ours = timed(run.ours, oursTotal);
        }
        state.SetIterationTime(ours);
    }
    if (!ok)
        state.SkipWithError("operation failed");
    if (repetitions == 0 || oursTotal <= 0)
        return;
    state.counters["ours_ms"] = oursTotal / double(repetitions) * 1e3;
    state.counters["anchor_ms"] = anchorTotal / double(repetitions) * 1e3;
    state.counters["speed_vs_anchor"] = anchorTotal / oursTotal;
}

// The environment variable that names the program's scratch folder (BenchMain.cpp).
inline constexpr const char *kScratchVariable = "TL_BENCH_SCRATCH";

// Where the benchmarks keep their generated data: inside the program's scratch folder, which
// is memory-backed when the system has it, so that the figures show the programs and not the
// disk, and which goes when the program ends, however it ends.
inline QString dataFolderTemplate()
{
    const QString scratch = qEnvironmentVariable(kScratchVariable);
    return (scratch.isEmpty() ? QDir::tempPath() : scratch) + QStringLiteral("/data-XXXXXX");
}

// Fills `size` bytes of a file with fast pseudo-random (incompressible) data.
inline bool writeRandomFile(const QString &path, std::uint64_t size, std::uint64_t seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<std::uint64_t> block(1 << 17); // 1 MB
    std::uint64_t x = 0x9E3779B97F4A7C15ull ^ seed;
    for (std::uint64_t done = 0; done < size;) {
        for (auto &word : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            word = x;
        }
        const std::uint64_t n = std::min<std::uint64_t>(size - done, block.size() * 8);
        if (f.write(reinterpret_cast<const char *>(block.data()), qint64(n)) != qint64(n))
            return false;
        done += n;
    }
    return true;
}

// A folder of mixed files under `root`: `textFolders` folders of `filesPerFolder` small text
// files (1 to 16 KB of words), `photos` incompressible files of `photoSize` bytes in "photos"
// and `largeFiles` incompressible files of `largeSize` bytes in "media". Answers the bytes
// written.
inline std::int64_t writeMixedFolder(const QString &root, int textFolders, int filesPerFolder, int photos,
                                     std::uint64_t photoSize, int largeFiles, std::uint64_t largeSize)
{
    static const char *const words[] = {"vault", "secret", "item", "box", "the", "password",
                                        "category", "note", "of", "and", "archive", "file"};
    std::int64_t bytes = 0;
    std::uint32_t x = 12345;
    for (int f = 0; f < textFolders; ++f) {
        const QString folder = root + QString("/text/%1").arg(f, 3, 10, QChar('0'));
        QDir().mkpath(folder);
        for (int i = 0; i < filesPerFolder; ++i) {
            QByteArray text;
            const int length = 1000 + int(x % 15000);
            while (text.size() < length) {
                x = x * 1664525u + 1013904223u;
                text += words[(x >> 16) % 12];
                text += (x & 0x700) ? ' ' : '\n';
            }
            QFile file(folder + QString("/note-%1.txt").arg(i));
            file.open(QIODevice::WriteOnly);
            file.write(text);
            bytes += text.size();
        }
    }
    if (photos > 0)
        QDir().mkpath(root + "/photos");
    for (int i = 0; i < photos; ++i) {
        writeRandomFile(root + QString("/photos/photo-%1.jpg").arg(i), photoSize, std::uint64_t(1000 + i));
        bytes += std::int64_t(photoSize);
    }
    if (largeFiles > 0)
        QDir().mkpath(root + "/media");
    for (int i = 0; i < largeFiles; ++i) {
        writeRandomFile(root + QString("/media/clip-%1.bin").arg(i), largeSize, std::uint64_t(i));
        bytes += std::int64_t(largeSize);
    }
    return bytes;
}

// Runs a program with arguments (no shell); true when it exits with 0.
inline bool runTool(const QString &program, const QStringList &args, const QString &workingDir = {})
{
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline long statusField(const char *name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(name) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

// Peak resident memory from now on: reset, then read after the work (kB).
inline void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
inline long peakMemoryKB() { return statusField("VmHWM"); }
inline long residentMemoryKB() { return statusField("VmRSS"); }

} // namespace bench
