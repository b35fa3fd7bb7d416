#pragma once

#include "widgets/HUDPlatedControl.h"

#include <QColor>
#include <QPlainTextEdit>

// The common part of the dark note fields: a plain-text view with its scrollers that sits in a
// plate grown by 1 pixel on every side. Inside the plate it keeps its height and its right
// edge (where the vertical scroller stands) and reaches 2 pixels past the plate's left edge,
// which clips it: its frame is always (-2, 1, W + 1, H - 2) of the plate's size W x H.
class HUDPlatedTextView : public QPlainTextEdit, public HUDPlatedControl
{
    Q_OBJECT
public:
    // The frame in a plate of `plateSize`.
    static QRect frameInPlate(const QSize &plateSize);

    // Replaces the whole text, an absent string counting as "", in the view's current font and
    // text colour (one run over the whole text).
    void setDocumentStringValue(const QString &text);
    QString documentStringValue() const;

    // The colour loaded notes are shown in.
    QColor documentTextColor() const { return _documentTextColor; }

protected:
    explicit HUDPlatedTextView(QWidget *parent);

    // The scroller and text set-up both kinds share: no frame or background, scrollers only
    // while needed, the small system font, white caret and typing.
    void restyle() override;
    QRect controlRectInPlate(const QRect &frame, const QSize &plateSize) const override;
    QRect pinnedGeometry() const override;
    void setDocumentTextColor(const QColor &color) { _documentTextColor = color; }
    // The colour of the text typed into an empty view, and of the caret where Qt allows it.
    void setCaretAndTypingColor(const QColor &color);

private:
    QColor _documentTextColor;
    QString _fileStyleSheet; // what the interface file gave the view
};
