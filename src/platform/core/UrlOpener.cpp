/*
 * Passes addresses to one process-wide handler guarded by a mutex.
 */
#include "platform/core/UrlOpener.h"

#include <mutex>

namespace {

std::mutex &handlerLock()
{
    static std::mutex lock;
    return lock;
}

UrlOpener::Handler &currentHandler()
{
    static UrlOpener::Handler handler;
    return handler;
}

} // namespace

UrlOpener::Handler UrlOpener::setHandler(Handler handler)
{
    std::lock_guard guard(handlerLock());
    std::swap(currentHandler(), handler);
    return handler;
}

bool UrlOpener::open(const QUrl &url)
{
    if (url.isEmpty() || !url.isValid())
        return false;
    Handler handler;
    {
        // Only the copy is made under the lock; the handler runs after its release, so it may
        // itself call setHandler or open without deadlocking.
        std::lock_guard guard(handlerLock());
        handler = currentHandler();
    }
    if (!handler)
        return false;
    handler(url);
    return true;
}
