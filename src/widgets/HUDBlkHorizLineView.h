#pragma once

#include <QWidget>

// A rule tiled from the image "hudHL.png" along the bottom edge.
class HUDBlkHorizLineView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
