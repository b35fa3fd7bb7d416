#pragma once

#include <QWidget>

// The light band at the top of a sheet, with a dark line along its bottom edge.
class TLSheetHeaderView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
