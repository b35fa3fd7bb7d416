#pragma once

#include "platform/core/Singleton.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QSettings;

// The switchable confirmation alerts.
enum AppAlertID : int {
    AppAlertRemoveCategory = 0,
    AppAlertRemoveItems = 1,
    AppAlertDeleteSafeDepositBoxContents = 2,
};

// Every persistent setting, over the settings file
// $XDG_CONFIG_HOME/Tessaloom/Tessaloom.conf (INI). The registered defaults live in memory
// for the run and answer every key the user has no value for; they are never written.
// Nothing is cached: each read returns what the store holds. Writes reach the store at once;
// save() writes the file when a dirtying write came since the last save. Main thread only.
class TLAppPrefs : public Singleton<TLAppPrefs>
{
    friend Singleton<TLAppPrefs>;

public:
    static TLAppPrefs &defaultPrefs() { return sharedInstance(); }

    // The settings file: $XDG_CONFIG_HOME/Tessaloom/Tessaloom.conf.
    static QString settingsFilePath();

    int visualEffectsQualityLevel() const;
    void setVisualEffectsQualityLevel(int level);
    bool dimMainWindow() const;
    void setDimMainWindow(bool dim);
    bool notifyOnNewVersion() const;
    void setNotifyOnNewVersion(bool notify);
    bool isTimeMachineNoticeAlreadyDisplayed() const;
    void setTimeMachineNoticeAlreadyDisplayed(bool displayed);
    bool isItemInspectorShown() const;
    void setItemInspectorShown(bool shown);
    // (0, 0) means none saved.
    QPointF itemInspectorWindowFramePos() const;
    void setItemInspectorWindowFramePos(QPointF position);
    unsigned autolockTimeoutInMinutes() const;
    void setAutolockTimeoutInMinutes(unsigned minutes);
    int vaultTheme() const;
    void setVaultTheme(int theme);
    // Seconds since 1970-01-01 UTC; 0 means no lock-out.
    double vaultLockoutEndTime() const;
    void setVaultLockoutEndTime(double endTime);

    // YES for ids outside the table.
    bool alertEnabled(int alertID) const;
    void setAlertEnabled(int alertID, bool enabled);
    void setAllAlertsEnabled(bool enabled);

    // A window's saved frame under its autosave name (QWidget::saveGeometry form); empty
    // when none is saved. Not dirtying.
    QByteArray savedWindowFrame(const QString &autosaveName) const;
    void setSavedWindowFrame(const QString &autosaveName, const QByteArray &frame);

    // Writes the store to disk when dirty and clears the dirty flag; nothing when clean.
    void save();
    bool isDirty() const { return _dirty; }

    // The text form of a point, "{x, y}", and its reading; unreadable text reads as (0, 0).
    static QString stringFromPoint(QPointF point);
    static QPointF pointFromString(const QString &text);

    // Keys, in the order they are registered.
    static constexpr const char *kVisualEffectsQualityLevel = "visualEffectsQualityLevel";
    static constexpr const char *kDimMainWindow = "dimMainWindow";
    static constexpr const char *kNotifyOnNewVersion = "notifyOnNewVersion";
    static constexpr const char *kTimeMachineNoticeAlreadyDisplayed =
        "timeMachineNoticeAlreadyDisplayed";
    static constexpr const char *kItemInspectorShown = "itemInspectorShown";
    static constexpr const char *kItemInspectorWindowFramePos = "itemInspectorWindowFramePos";
    static constexpr const char *kAutolockTimeout = "autolockTimeout";
    static constexpr const char *kVaultTheme = "vaultTheme";
    static constexpr const char *kVaultLockoutEndTime = "le";

private:
    TLAppPrefs();
    ~TLAppPrefs();

    static const char *keyForAlert(int alertID);
    QVariant value(const char *key) const;
    bool boolValue(const char *key) const;
    void write(const char *key, const QVariant &value, bool dirtying);
    // The store's folder 0700 and file 0600: made so before the first write (`create`), or
    // narrowed when they are there already.
    void makeStorePrivate(bool create);
    // Every write of the store to disk, under a private umask, so that the lock file QSettings
    // holds meanwhile is the owner's only too.
    void writeStore();

    std::unique_ptr<QSettings> _settings;
    bool _storeIsPrivate = false;
    QVariantMap _registeredDefaults;
    bool _dirty = false;
};
