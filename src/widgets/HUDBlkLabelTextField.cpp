/*
 * Draws a label's text with a soft black shadow in a fixed font, in place of QLabel's own
 * painting. Measuring and painting both use labelFont(), so a font set on the widget changes
 * neither.
 */
#include "widgets/HUDBlkLabelTextField.h"

#include "platform/gui/Fonts.h"
#include "platform/gui/Shadow.h"
#include "platform/gui/ShadowPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

Shadow labelShadow()
{
    return Shadow::shadowWithAngle(320, 0, 3, Qt::black);
}

} // namespace

HUDBlkLabelTextField::HUDBlkLabelTextField(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QFont HUDBlkLabelTextField::labelFont()
{
    return Fonts::boldSmallSystemFont();
}

QSizeF HUDBlkLabelTextField::sizeForMeasuredSize(const QSizeF &measured)
{
    const double w = measured.width();
    // Adds a tenth, rounded up: 53 becomes 53 + 6 = 59.
    return QSizeF(float(w + std::ceil(w * 0.1)), measured.height());
}

QSizeF HUDBlkLabelTextField::controlSizeToContainString(const QString &text)
{
    const QFontMetricsF metrics(labelFont());
    const QRectF measured =
        metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignRight | Qt::AlignTop, text);
    // At least one line high, even for an empty text.
    return sizeForMeasuredSize(QSizeF(measured.width(), std::max(measured.height(), metrics.height())));
}

void HUDBlkLabelTextField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = contentsRect();
    const QString value = text();
    const Qt::Alignment align = alignment();
    const QColor color = QColor::fromRgbF(1, 1, 1, isEnabled() ? 1.0f : 0.5f);
    // The text is drawn through a callback so that ShadowPainter can supply the painter it goes
    // to.
    ShadowPainter::paint(painter, labelShadow(), bounds, [&](QPainter &p) {
        p.setFont(labelFont());
        p.setPen(color);
        p.drawText(bounds, int(align), value);
    });
}
