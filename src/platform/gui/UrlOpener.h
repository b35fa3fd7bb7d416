#pragma once

#include <QList>
#include <QUrl>

#include <functional>

// Opens web addresses in the user's default browser (QDesktopServices::openUrl). Tests
// install a handler that records instead.
namespace UrlOpener {

using Handler = std::function<bool(const QUrl &)>;

bool open(const QUrl &url);
// An empty handler puts the desktop's back; the previous handler is returned.
Handler setHandler(Handler handler);

} // namespace UrlOpener

// Records the addresses opened while it lives.
class RecordingUrlOpener
{
public:
    RecordingUrlOpener();
    ~RecordingUrlOpener();
    RecordingUrlOpener(const RecordingUrlOpener &) = delete;
    RecordingUrlOpener &operator=(const RecordingUrlOpener &) = delete;

    const QList<QUrl> &opened() const { return _opened; }

private:
    QList<QUrl> _opened;
    UrlOpener::Handler _previous;
};
