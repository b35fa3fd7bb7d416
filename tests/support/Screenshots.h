#pragma once

// Screenshots of windows for the tests that run on a real X server: with TL_SCREENSHOT_DIR
// set, each grab is also saved there as <name>.png, to be looked at.

#include <QDir>
#include <QImage>
#include <QScreen>
#include <QWidget>

namespace Screenshots {

// The image, also saved as <name>.png when TL_SCREENSHOT_DIR is set.
inline QImage saved(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("TL_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name + ".png"));
    return image;
}

inline QImage grab(QWidget *window, const QString &name) { return saved(window->grab().toImage(), name); }

// What the X server shows of the window, in screen pixels: its backing store as flushed to the
// screen, where grab() paints the window anew into a pixmap. Saved as grab() saves.
inline QImage grabFromScreen(QWidget *window, const QString &name)
{
    QScreen *screen = window->screen();
    return saved(screen ? screen->grabWindow(window->winId()).toImage() : QImage(), name);
}

// The image shows something: not one flat colour.
inline bool isDrawn(const QImage &image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// The window drew something; saved under `name`.
inline bool drew(QWidget *window, const char *name)
{
    return isDrawn(grab(window, QString::fromLatin1(name)));
}

// The mean grey level of the image, 0 to 255.
inline double meanLevel(const QImage &image)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2, ++n)
            sum += qGray(image.pixel(x, y));
    return n ? sum / n : 0;
}

} // namespace Screenshots
