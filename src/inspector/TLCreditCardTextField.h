#pragma once

#include <QLineEdit>

// A field drawn straight onto the card picture: no background, border or focus frame, its
// text scrolling sideways within its frame. The focus shows as a thin line under the text.
class TLCreditCardTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit TLCreditCardTextField(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
