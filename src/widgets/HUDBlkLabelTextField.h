#pragma once

#include <QLabel>
#include <QSizeF>

// A white, bold, shadowed label. Whatever font or colour its text was given, it draws in the
// label style: the bold small system font, white (half transparent while disabled), with a soft
// black shadow, in the label's own alignment.
class HUDBlkLabelTextField : public QLabel
{
    Q_OBJECT
public:
    explicit HUDBlkLabelTextField(QWidget *parent = nullptr);

    // The size a label needs for text: its measure in the label style with the width grown by a
    // tenth, rounded up to a whole pixel.
    static QSizeF controlSizeToContainString(const QString &text);
    // The growth rule alone: (w + ceil(w / 10), h).
    static QSizeF sizeForMeasuredSize(const QSizeF &measured);
    static QFont labelFont();

protected:
    void paintEvent(QPaintEvent *event) override;
};
