/*
 * Keeps the user's settings in one INI file behind typed getters and setters. A read takes the
 * stored value or else falls back to a table of defaults filled in the constructor, so a setting
 * that was never written still has an answer. Before the first change, the setters try to make the
 * folder and file private to the user. Changes then reach the disk from the event loop, through
 * save() or at quit, each time by way of writeStore, which keeps new files private too.
 */
#include "app/TLAppPrefs.h"

#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <array>
#include <charconv>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One row joins an alert's number, its default and its settings key. The constructor, keyForAlert
// and setAllAlertsEnabled all loop over the table, so a new alert needs just a new row.
struct AlertPrefMapping
{
    int alertID;
    const char *registeredDefault;
    const char *key;
};

constexpr std::array<AlertPrefMapping, 3> kAppAlertPrefMappings = {{
    {AppAlertRemoveCategory, "YES", "showRemoveCategoryAlert"},
    {AppAlertRemoveItems, "YES", "showRemoveItemAlert"},
    {AppAlertDeleteSafeDepositBoxContents, "YES", "showDeleteSafeDepositBoxContentsAlert"},
}};

// The slash makes QSettings put the frames in an INI section of their own, apart from the other
// settings.
const QString kWindowFrameGroup = QStringLiteral("WindowFrames/");

// Sets the process's umask to 077 while it lives: QSettings makes the store's file and the
// lock file it holds while writing with the mode the umask allows.
class PrivateUmask
{
public:
    // With 077 a file requested as 0666 is created as 0600. The mask belongs to the whole process,
    // so the object should live no longer than the write.
    PrivateUmask() : m_previous(::umask(077)) {}
    ~PrivateUmask() { ::umask(m_previous); }
    PrivateUmask(const PrivateUmask &) = delete;
    PrivateUmask &operator=(const PrivateUmask &) = delete;

private:
    mode_t m_previous;
};

// Takes QSettings' own deferred write (an update request it posts to itself) and runs the
// store's private write in its place.
class DeferredWrite final : public QObject
{
public:
    // Being a child of the settings object, the filter is destroyed together with it.
    DeferredWrite(QObject *settings, std::function<void()> write) : QObject(settings), m_write(std::move(write))
    {
        settings->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        m_write();
        // Stops the event here, so QSettings does not also write by itself under the ordinary
        // umask.
        return true;
    }

private:
    std::function<void()> m_write;
};

// to_chars picks the fewest digits that read back as the same float, with a dot in every locale:
// 0.1f gives 0.1, where a detour through double would give 0.10000000149011612. The 32 bytes are
// enough for any float.
QString shortest(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace

QString TLAppPrefs::settingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Tessaloom/Tessaloom.conf");
}

TLAppPrefs::TLAppPrefs()
    : _settings(std::make_unique<QSettings>(settingsFilePath(), QSettings::IniFormat))
{
    // With false this only narrows what already exists; nothing is created on disk until the first
    // change.
    makeStorePrivate(false);
    // Must be in place before the first change, because that is when QSettings posts its update
    // request.
    new DeferredWrite(_settings.get(), [this] { writeStore(); });
    // The defaults stay in this table and are not put into QSettings, so the file holds just the
    // values that were set. Booleans use the YES and NO texts that boolValue understands.
    _registeredDefaults = {
        {kVisualEffectsQualityLevel, 1},
        {kDimMainWindow, QStringLiteral("NO")},
        {kNotifyOnNewVersion, QStringLiteral("YES")},
        {kTimeMachineNoticeAlreadyDisplayed, QStringLiteral("NO")},
        {kItemInspectorShown, QStringLiteral("NO")},
        {kItemInspectorWindowFramePos, stringFromPoint(QPointF(0, 0))},
        {kAutolockTimeout, 15},
        {kVaultTheme, 0},
        {kVaultLockoutEndTime, 0.0},
    };
    for (const AlertPrefMapping &row : kAppAlertPrefMappings)
        _registeredDefaults.insert(row.key, QString::fromLatin1(row.registeredDefault));
    _dirty = false;
    // The store writes its changes from the event loop; when the program ends normally
    // whatever is still unwritten goes to disk (the object itself is never destroyed).
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { writeStore(); });
}

TLAppPrefs::~TLAppPrefs()
{
    writeStore(); // leaves QSettings nothing to write on its own
}

// With create set it prepares the store for a write. If the folder cannot be made ready,
// _storeIsPrivate stays false and the next change tries again.
void TLAppPrefs::makeStorePrivate(bool create)
{
    const QString file = settingsFilePath();
    const QString folder = QFileInfo(file).path();
    if (create) {
        _storeIsPrivate = Paths::makePrivateFolder(folder) == Paths::FolderResult::Ready;
        // An empty file of our own before QSettings first writes: its atomic save keeps the
        // mode of the file it replaces.
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        // The mode given to open counts only for a newly made file, so fchmod narrows an existing
        // one as well. O_NOFOLLOW makes open fail when the file is a symbolic link, and then this
        // step is skipped.
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        }
        return;
    }
    // A store an earlier run left open to others is narrowed at once.
    if (QFileInfo(folder).isDir())
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (QFileInfo(file).isFile())
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TLAppPrefs::writeStore()
{
    const PrivateUmask privateFiles;
    // Besides writing, sync also takes in changes another process has made to the file.
    _settings->sync();
}

// A stored value wins even when it is 0 or empty. A key with neither a stored value nor a default
// gives an invalid QVariant, which toInt turns into 0.
QVariant TLAppPrefs::value(const char *key) const
{
    const QString name = QString::fromLatin1(key);
    const QVariant stored = _settings->value(name);
    return stored.isValid() ? stored : _registeredDefaults.value(name);
}

// Two spellings meet here: the defaults say YES or NO, while a bool that was set comes back from
// the INI file as true or false. Plain toBool would read NO as true, since Qt takes any text as
// true unless it is empty, 0 or false.
bool TLAppPrefs::boolValue(const char *key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        if (text == QLatin1String("YES"))
            return true;
        if (text == QLatin1String("NO"))
            return false;
    }
    return v.toBool();
}

// dirtying only decides whether save() has something to do. A change made without it still goes to
// disk with the deferred write or at quit.
void TLAppPrefs::write(const char *key, const QVariant &value, bool dirtying)
{
    if (!_storeIsPrivate)
        makeStorePrivate(true);
    _settings->setValue(QString::fromLatin1(key), value);
    if (dirtying)
        _dirty = true;
}

int TLAppPrefs::visualEffectsQualityLevel() const { return value(kVisualEffectsQualityLevel).toInt(); }
void TLAppPrefs::setVisualEffectsQualityLevel(int level) { write(kVisualEffectsQualityLevel, level, true); }
bool TLAppPrefs::dimMainWindow() const { return boolValue(kDimMainWindow); }
void TLAppPrefs::setDimMainWindow(bool dim) { write(kDimMainWindow, dim, true); }
bool TLAppPrefs::notifyOnNewVersion() const { return boolValue(kNotifyOnNewVersion); }
void TLAppPrefs::setNotifyOnNewVersion(bool notify) { write(kNotifyOnNewVersion, notify, true); }

bool TLAppPrefs::isTimeMachineNoticeAlreadyDisplayed() const
{
    return boolValue(kTimeMachineNoticeAlreadyDisplayed);
}

void TLAppPrefs::setTimeMachineNoticeAlreadyDisplayed(bool displayed)
{
    write(kTimeMachineNoticeAlreadyDisplayed, displayed, true);
}

bool TLAppPrefs::isItemInspectorShown() const { return boolValue(kItemInspectorShown); }
void TLAppPrefs::setItemInspectorShown(bool shown) { write(kItemInspectorShown, shown, true); }

QPointF TLAppPrefs::itemInspectorWindowFramePos() const
{
    return pointFromString(value(kItemInspectorWindowFramePos).toString());
}

void TLAppPrefs::setItemInspectorWindowFramePos(QPointF position)
{
    write(kItemInspectorWindowFramePos, stringFromPoint(position), false);
}

unsigned TLAppPrefs::autolockTimeoutInMinutes() const
{
    return unsigned(value(kAutolockTimeout).toLongLong());
}

void TLAppPrefs::setAutolockTimeoutInMinutes(unsigned minutes)
{
    // A signed 64-bit number holds the full unsigned range without turning negative.
    write(kAutolockTimeout, qlonglong(minutes), false);
}

int TLAppPrefs::vaultTheme() const { return value(kVaultTheme).toInt(); }
void TLAppPrefs::setVaultTheme(int theme) { write(kVaultTheme, theme, false); }
double TLAppPrefs::vaultLockoutEndTime() const { return value(kVaultLockoutEndTime).toDouble(); }
void TLAppPrefs::setVaultLockoutEndTime(double endTime) { write(kVaultLockoutEndTime, endTime, false); }

// Null for a number that is not in the table; alertEnabled then answers true, and setAlertEnabled
// changes nothing.
const char *TLAppPrefs::keyForAlert(int alertID)
{
    for (const AlertPrefMapping &row : kAppAlertPrefMappings)
        if (row.alertID == alertID)
            return row.key;
    return nullptr;
}

bool TLAppPrefs::alertEnabled(int alertID) const
{
    const char *key = keyForAlert(alertID);
    return key ? boolValue(key) : true;
}

void TLAppPrefs::setAlertEnabled(int alertID, bool enabled)
{
    if (const char *key = keyForAlert(alertID))
        write(key, enabled, true);
}

void TLAppPrefs::setAllAlertsEnabled(bool enabled)
{
    for (const AlertPrefMapping &row : kAppAlertPrefMappings)
        write(row.key, enabled, false);
    _dirty = true;
}

QByteArray TLAppPrefs::savedWindowFrame(const QString &autosaveName) const
{
    // Frames have no registered default, so an unknown name gives an empty array.
    return _settings->value(kWindowFrameGroup + autosaveName).toByteArray();
}

void TLAppPrefs::setSavedWindowFrame(const QString &autosaveName, const QByteArray &frame)
{
    // Without a name the key would be just the group prefix.
    if (autosaveName.isEmpty())
        return;
    if (!_storeIsPrivate)
        makeStorePrivate(true);
    _settings->setValue(kWindowFrameGroup + autosaveName, frame);
}

void TLAppPrefs::save()
{
    if (!_dirty)
        return;
    writeStore();
    _dirty = false;
}

// Coordinates are narrowed to float first, so (12.5, -3) becomes {12.5, -3}, a form
// pointFromString can read back.
QString TLAppPrefs::stringFromPoint(QPointF point)
{
    return QStringLiteral("{%1, %2}").arg(shortest(float(point.x())), shortest(float(point.y())));
}

// The whole text has to match, with spaces allowed around the braces and numbers. "{12.5, -3}"
// gives (12.5, -3); "{12.5}" or an empty text gives (0, 0), the same point as the registered
// default.
QPointF TLAppPrefs::pointFromString(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*\{\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)\s*,\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)\s*\}\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return QPointF(0, 0);
    return QPointF(double(match.captured(1).toFloat()), double(match.captured(2).toFloat()));
}
