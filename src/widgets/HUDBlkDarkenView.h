#pragma once

#include <QWidget>

// A plate that darkens what lies under it, inset by one pixel on the left and right.
class HUDBlkDarkenView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
