/*
 * Wraps three build-time string literals as QUrl values, so changing an address takes a rebuild.
 */
#include "app/TLMakerPages.h"

namespace TLMakerPages {
QUrl supportPage() { return QUrl(QStringLiteral(TL_SUPPORT_URL)); }
QUrl forumPage() { return QUrl(QStringLiteral(TL_FORUM_URL)); }
QUrl productPage() { return QUrl(QStringLiteral(TL_PRODUCT_URL)); }
} // namespace TLMakerPages
