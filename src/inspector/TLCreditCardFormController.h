#pragma once

#include "inspector/TLCreditCardExpiryPicker.h"
#include "inspector/TLEditRecordFormController.h"

#include <array>

class HUDBlkLabelTextField;
class QLabel;
class TLCreditCardTextField;

// The credit-card form: the card's own fields drawn on a picture of the card of the chosen
// type, with the card type, the customer-service numbers and the bank below.
class TLCreditCardFormController : public TLEditRecordFormController,
                                   public TLCreditCardExpiryPickerDelegate
{
    Q_OBJECT
public:
    // Where the captions, fields and expiry picker of one card type lie on its picture, in
    // the picture's own coordinates (origin bottom-left, y up).
    struct TitlePos
    {
        float x, y;
        bool hidden;
    };
    struct FieldPos
    {
        float x, y, width, height;
        unsigned keyViewPosition;
    };
    struct CardInfo
    {
        std::int32_t cardType;
        const char *imageName;
        std::array<TitlePos, 5> titles; // Number, Expiration, Member Since, Name, PIN/CID
        std::array<FieldPos, 4> fields; // number, member since, name, PIN/CID
        float pickerX, pickerY;
    };
    static const std::array<CardInfo, 5> &creditCards();
    static const std::array<const char *, 5> &fieldTitles();
    enum CardField { NumberField, MemberSinceField, NameField, PINField };

    TLCreditCardFormController();
    ~TLCreditCardFormController() override;

    void creditCardExpiryPickerDidChange(TLCreditCardExpiryPicker *picker) override;

    std::int32_t cardType() const { return _cardType; }
    HUDBlkLabelTextField *caption(int index) const { return _dynFieldTitles[index]; }
    TLCreditCardTextField *cardField(int index) const { return _dynTextFields[index]; }
    TLCreditCardExpiryPicker *expiryPicker() const { return _dynExpirationPicker; }
    QLabel *cardImageView() const { return _creditCardImageView; }

protected:
    void didLoadRecord(const VaultRecord &record) override;
    void willSaveRecord(VaultRecord &record) override;
    void didAttach() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectCreditCardType(int index);
    void setCardType(std::int32_t type);
    void layOutCard(const CardInfo &card);
    void centreCardImage();
    void focusCardControlNearest(QPoint point);

    QComboBox *_creditCardTypePopupButton;
    QWidget *_creditCardArea;
    QLabel *_creditCardImageView;
    QWidget *_firstFormKeyView;
    std::array<HUDBlkLabelTextField *, 5> _dynFieldTitles{};
    std::array<TLCreditCardTextField *, 4> _dynTextFields{};
    TLCreditCardExpiryPicker *_dynExpirationPicker = nullptr;
    std::int32_t _cardType = -1;
};
