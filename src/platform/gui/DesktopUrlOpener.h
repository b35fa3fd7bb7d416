#pragma once

// The desktop's way of opening an address: QDesktopServices::openUrl on the main thread.
namespace DesktopUrlOpener {

// Makes UrlOpener use the desktop's default browser. Called once at start-up, after the
// application object exists.
void install();

} // namespace DesktopUrlOpener
