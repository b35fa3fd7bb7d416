#pragma once

#include <QUrl>

// The maker's web pages, set when the program is built (CMake cache variables
// TL_SUPPORT_URL, TL_FORUM_URL and TL_PRODUCT_URL).
namespace TLMakerPages {
QUrl supportPage();
QUrl forumPage();
QUrl productPage();
} // namespace TLMakerPages
