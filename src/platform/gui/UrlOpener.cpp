#include "platform/gui/UrlOpener.h"

#include <QDesktopServices>

namespace {
UrlOpener::Handler g_handler;
}

namespace UrlOpener {

bool open(const QUrl &url)
{
    if (g_handler)
        return g_handler(url);
    return QDesktopServices::openUrl(url);
}

Handler setHandler(Handler handler)
{
    Handler before = std::move(g_handler);
    g_handler = std::move(handler);
    return before;
}

} // namespace UrlOpener

RecordingUrlOpener::RecordingUrlOpener()
    : _previous(UrlOpener::setHandler([this](const QUrl &url) {
          _opened.append(url);
          return true;
      }))
{
}

RecordingUrlOpener::~RecordingUrlOpener() { UrlOpener::setHandler(std::move(_previous)); }
