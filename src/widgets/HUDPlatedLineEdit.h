#pragma once

#include "widgets/HUDPlatedControl.h"

#include <QLineEdit>

// The common part of the dark text fields: a line edit that draws only its text and sits in a
// plate of its kind (see HUDPlatedControl). Its place in the plate is given in the plate's own
// bottom-left coordinates: its origin corner stays at `origin`, and its height in the plate is
// its height before set-up plus `heightChange`.
class HUDPlatedLineEdit : public QLineEdit, public HUDPlatedControl
{
    Q_OBJECT
public:
    struct Style
    {
        int growth;       // the plate's margin on every side
        QPoint origin;    // bottom-left corner of the field in its plate
        int heightChange; // field height in the plate minus its height before set-up
        bool whiteText;
    };

protected:
    HUDPlatedLineEdit(QWidget *parent, const Style &style);

    // Width taken from the field by the plate (the combo box's arrow).
    virtual int widthReduction() const { return 0; }

    void restyle() override;
    QRect controlRectInPlate(const QRect &frame, const QSize &plateSize) const override;
    QRect pinnedGeometry() const override;

private:
    Style _style;
};
