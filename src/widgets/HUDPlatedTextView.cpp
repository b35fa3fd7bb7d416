#include "widgets/HUDPlatedTextView.h"

#include "platform/gui/Fonts.h"
#include "platform/gui/ViewCoordinates.h"

#include <QTextCursor>

HUDPlatedTextView::HUDPlatedTextView(QWidget *parent)
    : QPlainTextEdit(parent), HUDPlatedControl(this, 1)
{
}

QRect HUDPlatedTextView::frameInPlate(const QSize &plateSize)
{
    const QRectF inPlate(-2, 1, plateSize.width() + 1, plateSize.height() - 2);
    return ViewCoordinates::unflipped(plateSize.height()).rect(inPlate).toRect();
}

QRect HUDPlatedTextView::controlRectInPlate(const QRect &, const QSize &plateSize) const
{
    return frameInPlate(plateSize);
}

QRect HUDPlatedTextView::pinnedGeometry() const
{
    const QWidget *plate = backgroundView();
    return plate ? frameInPlate(plate->size()) : geometry();
}

void HUDPlatedTextView::restyle()
{
    // The text colour the interface file gave the view is the colour of loaded notes.
    ensurePolished();
    _documentTextColor = palette().color(QPalette::Text);
    _fileStyleSheet = styleSheet();
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Window, Qt::transparent);
    setPalette(p);
    setFont(Fonts::smallSystemFont());
    setCaretAndTypingColor(Qt::white);
}

void HUDPlatedTextView::setCaretAndTypingColor(const QColor &color)
{
    // The palette's text colour colours text without a colour of its own: what is typed into
    // an empty view. (Qt draws the caret by inverting the pixels under it, which gives a light
    // caret on the dark plate and a dark one on the note pad.)
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
    // The same in a style sheet of its own, which a style sheet on a parent cannot override.
    setStyleSheet(QStringLiteral("%1 { background: transparent; border: none; color: %2; }\n")
                      .arg(QLatin1String(metaObject()->className()), color.name(QColor::HexArgb))
                  + _fileStyleSheet);
    QTextCharFormat typing = currentCharFormat();
    typing.setForeground(color);
    typing.setFont(font());
    setCurrentCharFormat(typing);
}

void HUDPlatedTextView::setDocumentStringValue(const QString &text)
{
    setPlainText(text.isNull() ? QString() : text);
    QTextCharFormat format;
    format.setFont(font());
    format.setForeground(_documentTextColor);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.setCharFormat(format);
    QTextCursor start(document());
    start.setCharFormat(format);
    setTextCursor(start);
    setCurrentCharFormat(format);
}

QString HUDPlatedTextView::documentStringValue() const
{
    return toPlainText();
}
