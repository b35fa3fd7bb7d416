#pragma once
// Small file helpers of the box-file tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Writes `data` to `path`, making its folder when missing.
inline void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// `size` bytes that look random (no compression shrinks them), the same for the same seed.
inline QByteArray bytesOf(int size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    uint32_t x = 2463534242u + static_cast<uint32_t>(seed);
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = static_cast<char>(x);
    }
    return data;
}

// The entry names of the archive at `path`, as libzip reads them.
inline std::set<std::string> archiveNames(const QString &path)
{
    std::set<std::string> names;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    if (za == nullptr)
        return {"<not an archive>"};
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names.insert(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
    zip_discard(za);
    return names;
}

// The permission bits of the item itself (a link is not followed), ~0 when there is none.
inline unsigned modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : ~0u;
}

// What runInChildProcess answers when the child reported nothing (it died or hung up).
constexpr int kChildDied = -1000;

// Runs `work` in a child process (for what must not touch this one: limits, mounts, system
// call filters, another user) and answers the number it returned, or kChildDied.
inline int runInChildProcess(const std::function<int()> &work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return kChildDied;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const int result = work();
        (void)!write(channel[1], &result, sizeof result);
        _exit(0); // no destructors: the parent's temporary folders must stay
    }
    close(channel[1]);
    int result = kChildDied;
    if (read(channel[0], &result, sizeof result) != sizeof result)
        result = kChildDied;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}
