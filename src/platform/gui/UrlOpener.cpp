/*
 * Puts a recording handler in place on construction and restores the earlier one on destruction.
 */
#include "platform/gui/UrlOpener.h"

RecordingUrlOpener::RecordingUrlOpener()
    : _previous(UrlOpener::setHandler([this](const QUrl &url) { _opened.append(url); }))
{
}

RecordingUrlOpener::~RecordingUrlOpener() { UrlOpener::setHandler(std::move(_previous)); }
