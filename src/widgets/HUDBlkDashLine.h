#pragma once

#include <QFrame>

// A faint dashed rule (4 on, 2 off) along the bottom edge when wider than high, otherwise up the
// left edge. It draws no frame of its own.
class HUDBlkDashLine : public QFrame
{
    Q_OBJECT
public:
    explicit HUDBlkDashLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
