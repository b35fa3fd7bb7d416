#pragma once

#include <QUrl>

#include <functional>

// Opens an address with the desktop's default browser. The program installs the desktop's
// handler at start-up (platform/gui); tests install a fake. The handler may be called from
// any thread, so an implementation that needs the main thread must queue itself there.
class UrlOpener
{
public:
    using Handler = std::function<void(const QUrl &url)>;

    // Replaces the handler; an empty one makes open() do nothing. Returns the one before.
    static Handler setHandler(Handler handler);

    // Hands `url` to the handler; false when there is none or the address is empty or invalid.
    static bool open(const QUrl &url);
};
