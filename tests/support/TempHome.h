#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

// Points HOME and the XDG folders at a fresh private temporary folder for as long as it
// lives, and restores the old values afterwards. Every test program runs inside one; a
// test that needs a clean slate of its own makes another.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString dataHome() const;   // $XDG_DATA_HOME
    QString configHome() const; // $XDG_CONFIG_HOME

private:
    QTemporaryDir m_dir;
    QHash<QByteArray, QByteArray> m_saved;
};
