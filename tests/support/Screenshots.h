#pragma once

// Screenshots of windows for the tests that run on a real X server: with TL_SCREENSHOT_DIR
// set, each grab is also saved there as <name>.png, to be looked at.

#include <QDir>
#include <QImage>
#include <QWidget>

namespace Screenshots {

inline QImage grab(QWidget *window, const QString &name)
{
    const QImage image = window->grab().toImage();
    const QString folder = qEnvironmentVariable("TL_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name + ".png"));
    return image;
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
