// Draws the named images (resource names such as "grip.png") in one row each: at their own
// size and at twice it, with the name under them, on the window background of the dark look.
#include "platform/gui/Image.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: contact_sheet out.png NAME...\n");
        return 2;
    }
    constexpr int kCell = 150, kColumns = 6;
    const int count = argc - 2;
    const int rows = (count + kColumns - 1) / kColumns;
    QImage sheet(kColumns * kCell, rows * kCell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(34, 35, 38));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setPen(QColor(210, 210, 210));
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i + 2]);
        const QImage image = Image::named(name).qImage();
        const QPoint cell((i % kColumns) * kCell, (i / kColumns) * kCell);
        if (image.isNull()) {
            painter.drawText(QRect(cell, QSize(kCell, kCell)), Qt::AlignCenter, name + "\nmissing");
            continue;
        }
        const QSize size = image.size() / image.devicePixelRatio();
        painter.drawImage(QRect(cell + QPoint(6, 6), size), image);
        painter.drawImage(QRect(cell + QPoint(12 + size.width(), 6), size * 2), image);
        painter.drawText(QRect(cell.x(), cell.y() + kCell - 18, kCell, 16), Qt::AlignCenter, name);
    }
    painter.end();
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
