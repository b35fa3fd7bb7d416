#pragma once

#include "platform/core/UrlOpener.h"

#include <QList>
#include <QUrl>

// Records the addresses opened while it lives, in place of the program's handler.
class RecordingUrlOpener
{
public:
    RecordingUrlOpener() : _previous(UrlOpener::setHandler([this](const QUrl &url) { _opened.append(url); })) {}
    ~RecordingUrlOpener() { UrlOpener::setHandler(std::move(_previous)); }
    RecordingUrlOpener(const RecordingUrlOpener &) = delete;
    RecordingUrlOpener &operator=(const RecordingUrlOpener &) = delete;

    const QList<QUrl> &opened() const { return _opened; }

private:
    QList<QUrl> _opened;
    UrlOpener::Handler _previous;
};
