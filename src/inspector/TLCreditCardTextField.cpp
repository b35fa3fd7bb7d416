#include "inspector/TLCreditCardTextField.h"

#include <QPainter>

#include <limits>

TLCreditCardTextField::TLCreditCardTextField(QWidget *parent) : QLineEdit(parent)
{
    // The whole stored value, however long: Qt cuts at 32,767 characters by default.
    setMaxLength(std::numeric_limits<int>::max());
    setFrame(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Qt::white);
    setPalette(p);
    // A window style sheet would otherwise paint a background behind the text.
    setStyleSheet(QStringLiteral("TLCreditCardTextField { background: transparent; border: none; color: white; }"));
}

void TLCreditCardTextField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(111, 156, 240, 220), 1.5));
    // The 1.5 wide pen is centred on the line: at a height of 20 it covers y 17.75 to 19.25, just
    // inside the lower edge.
    painter.drawLine(QPointF(1, height() - 1.5), QPointF(width() - 1, height() - 1.5));
}
