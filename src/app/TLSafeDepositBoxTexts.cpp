/*
 * Builds the localized sentences shown for box sizes, item dates and failed box operations. The
 * size and date functions each stand alone. failureMessage first asks wordsForFailure for a text
 * about the item named in the failure, and falls back to general words when that returns an empty
 * string. The error code is appended or included in either case. Nothing here keeps state or
 * touches the files it names.
 */
#include "app/TLSafeDepositBoxTexts.h"

#include "platform/core/L10n.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// What an item that is not a regular file is, in words.
QString wordsForFileType(unsigned type)
{
    // The cases compare the whole value, so `type` must hold only the file-type bits of a mode.
    // With permission bits still set, a pipe would fall through to "a special item".
    switch (type) {
    case S_IFIFO:
        return L10n::localized(QStringLiteral("a named pipe"));
    case S_IFSOCK:
        return L10n::localized(QStringLiteral("a socket"));
    case S_IFCHR:
        return L10n::localized(QStringLiteral("a character device"));
    case S_IFBLK:
        return L10n::localized(QStringLiteral("a block device"));
    case S_IFLNK:
        return L10n::localized(QStringLiteral("a symbolic link"));
    default:
        return L10n::localized(QStringLiteral("a special item"));
    }
}

// Whether the system's error says that the disk (or the user's share of it) is full.
bool meansDiskFull(int systemError) { return systemError == ENOSPC || systemError == EDQUOT; }

// What a failure met in its item, before the code: empty when the failure names nothing.
QString wordsForFailure(int result, const VaultFileFailure &failure)
{
    // An empty result is the signal for failureMessage to use its general words, here and at each
    // later return of an empty string.
    if (!failure.namesAnItem())
        return QString();
    const QString path = QDir::toNativeSeparators(failure.path);
    // Used only to split the path into folder and name, which does not need the item to exist on
    // disk.
    const QFileInfo item(failure.path);
    const QString reason = failure.systemError != 0 ? QString::fromLocal8Bit(std::strerror(failure.systemError))
                                                    : QString();
    // Tested before `result` is looked at: trouble with the working copy is told the same way
    // whatever code the operation ended with.
    if (failure.workingCopy) {
        const QString folder = QDir::toNativeSeparators(item.path());
        if (meansDiskFull(failure.systemError))
            return L10n::localizedFormat(
                QStringLiteral("The disk that holds Tessaloom's data folder is full: there is no room in %@ for the "
                               "working copy of the Safe Deposit Box. Nothing was changed. Make room on that disk "
                               "and try again."),
                folder);
        return L10n::localizedFormat(QStringLiteral("The working copy of the Safe Deposit Box could not be written "
                                                    "in %@ (%@). Nothing was changed."),
                                     folder, reason);
    }
    // Comes before the split into adding and extracting, so this code gets the same words in both.
    if (result == VaultFileNotRegularFile)
        return L10n::localizedFormat(
            QStringLiteral("\u201C%@\u201D is %@, not a file, and cannot be added to a Safe Deposit Box. Nothing was "
                           "added: the Safe Deposit Box is as it was. Choose files and folders only."),
            path, wordsForFileType(failure.fileType));
    // While adding, only a read error has words of its own; other codes go back empty and get the
    // general text.
    if (!failure.extracting)
        return result == VaultFileReadError
                   ? L10n::localizedFormat(QStringLiteral("The file \u201C%@\u201D could not be read (%@). Nothing was "
                                                          "added: the Safe Deposit Box is as it was."),
                                           path, reason)
                   : QString();
    // From here on the failure belongs to an extraction.
    const QString kept = L10n::localized(QStringLiteral("The files extracted before it were kept."));
    switch (result) {
    case VaultFileWriteError:
        // Splits the path to name the file and its folder apart: for /a/b.txt the text speaks of
        // "b.txt" in "/a".
        if (meansDiskFull(failure.systemError))
            return L10n::localizedFormat(
                QStringLiteral("The disk is full: there is no room left for \u201C%@\u201D in %@. The files "
                               "extracted before it were kept there, and the unfinished copy of \u201C%@\u201D "
                               "was removed. Make room on the disk and extract again."),
                item.fileName(), QDir::toNativeSeparators(item.path()), item.fileName());
        return L10n::localizedFormat(QStringLiteral("\u201C%@\u201D could not be written (%@), and its unfinished "
                                                    "copy was removed. %@"),
                                     path, reason, kept);
    case VaultFileCannotCreateOutput:
        return L10n::localizedFormat(QStringLiteral("\u201C%@\u201D could not be created (%@). %@"), path, reason,
                                     kept);
    case VaultFileCannotCreateFolder:
        return L10n::localizedFormat(QStringLiteral("The folder \u201C%@\u201D could not be made (%@). %@"), path,
                                     reason, kept);
    // The same code means something else than it does while adding: there the user's file could
    // not be read, here the box's own data. The system's reason is left out.
    case VaultFileReadError:
        return L10n::localizedFormat(QStringLiteral("\u201C%@\u201D could not be extracted: its data in the Safe "
                                                    "Deposit Box is damaged. %@"),
                                     path, kept);
    default:
        return QString();
    }
}

} // namespace

QString TLSafeDepositBoxTexts::stringFromFileSize(std::uint64_t byteCount)
{
    // 1022 reads "1022 bytes"; 1023 is already 0.999 KB and reads "1.0 KB".
    if (byteCount <= 1022)
        return L10n::localizedFormat(QStringLiteral("%i bytes"), byteCount);
    // Single precision on purpose: the thresholds below are those of the stored size texts.
    const float kilobytes = float(byteCount) * (1.0f / 1024.0f);
    // The test uses the unrounded value: 1,047,551 bytes still reads "1023.0 KB", and one byte
    // more reads "1.0 MB".
    if (kilobytes < 1023.0f)
        return L10n::localizedFormat(QStringLiteral("%1.1f KB"), double(kilobytes));
    const float megabytes = kilobytes / 1024.0f;
    // A float holds counts of this size only in steps of 64 bytes, so 1,072,693,247 bytes rounds
    // up to exactly 1023 MB and reads "1.0 GB".
    if (megabytes < 1023.0f)
        return L10n::localizedFormat(QStringLiteral("%1.1f MB"), double(megabytes));
    // The largest unit, so bigger sizes just grow in number: 2 TB reads "2048.0 GB".
    return L10n::localizedFormat(QStringLiteral("%1.1f GB"), double(megabytes / 1024.0f));
}

QString TLSafeDepositBoxTexts::stringFromRecordDate(double secondsSince1970)
{
    const QLocale locale;
    const QDateTime when =
        QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970 * 1000.0)).toLocalTime();
    // The locale's long time without its time-zone name: hours, minutes and seconds.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Takes the spaces around the zone letters too: "h:mm:ss AP t" becomes "h:mm:ss AP".
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return locale.toString(when.date(), QLocale::LongFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), timeFormat.trimmed());
}

QString TLSafeDepositBoxTexts::failureMessage(int result, const VaultFileFailure &failure)
{
    const QString words = wordsForFailure(result, failure);
    // The code is joined on after formatting, so a percent sign in a file's path is not read as
    // part of a format.
    if (!words.isEmpty())
        return words + QLatin1Char(' ') + L10n::localizedFormat(QStringLiteral("(Error code: %d)"), result);
    // No item to speak of, but the system's reason can still be given.
    if (failure.systemError != 0)
        return L10n::localizedFormat(
            QStringLiteral("Tessaloom has encountered a problem with the Safe Deposit Box file (%@). Error code: %d"),
            QString::fromLocal8Bit(std::strerror(failure.systemError)), result);
    return L10n::localizedFormat(
        QStringLiteral("Tessaloom has encountered a problem with the Safe Deposit Box file. Error code: %d"), result);
}
