/*
 * Lays the card number, dates, name and PIN over a picture of the chosen card type and moves them
 * between a VaultRecord and the widgets. The constructor creates these widgets once, without a
 * place; setCardType then finds the type's entry in creditCards(), swaps the picture and has
 * layOutCard place them. Loading and the type pop-up both go through setCardType, but only the
 * pop-up path notes an edit. The event filter keeps the picture centred and turns clicks on the
 * bare card into focus for a nearby control.
 */
#include "inspector/TLCreditCardFormController.h"

#include "inspector/TLCreditCardTextField.h"
#include "platform/core/L10n.h"
#include "platform/gui/Image.h"
#include "platform/gui/ViewCoordinates.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "widgets/HUDBlkLabelTextField.h"

#include "ui_CreditCardForm.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
using F = VaultRecordField;
// Only the fields below the card are bound through this table. Those on the card are created in
// the constructor, so didLoadRecord and willSaveRecord copy them by hand, and a new one has to be
// added to both.
constexpr TLRecordFormField kCardFormFields[] = {
    {"custServicePhoneTextField", F::CreditCardCustServicePhoneNumber},
    {"custServiceIntlPhoneTextField", F::CreditCardCustServiceIntlPhoneNumber},
    {"bankTextField", F::CreditCardBank},
};
constexpr int kPickerWidth = 178;
} // namespace

// Serves as both the localization keys and the order of CardInfo::titles: layOutCard pairs the two
// by index, so reordering one means reordering the other.
const std::array<const char *, 5> &TLCreditCardFormController::fieldTitles()
{
    static const std::array<const char *, 5> titles = {"Number", "Expiration", "Member Since", "Name", "PIN/CID"};
    return titles;
}

// setCardType searches this table by cardType, not by position. The number must still equal the
// item's index in the type pop-up, because selectCreditCardType passes that index on as the type.
const std::array<TLCreditCardFormController::CardInfo, 5> &TLCreditCardFormController::creditCards()
{
    // Key-view positions: PIN/CID first, then number, member since and name.
    static const std::array<CardInfo, 5> cards = {{
        {0, "genericCreditCardLarge.png",
         {{{50, 142, false}, {78, 81, false}, {278, 81, false}, {38, 45, false}, {352, 170, false}}},
         {{{70, 106, 338, 22, 1}, {300, 56, 84, 14, 2}, {44, 19, 400, 14, 3}, {368, 147, 52, 14, 0}}},
         93, 53},
        {1, "blueVisaCreditCardLarge.png",
         {{{12, 158, false}, {132, 94, false}, {22, 94, false}, {12, 44, false}, {312, 192, false}}},
         {{{20, 123, 344, 22, 1}, {42, 68, 84, 14, 2}, {20, 19, 310, 14, 3}, {327, 169, 53, 14, 0}}},
         142, 66},
        {2, "goldMCCreditCardLarge.png",
         {{{12, 158, false}, {132, 94, false}, {22, 94, false}, {12, 44, false}, {262, 189, false}}},
         {{{20, 123, 344, 22, 1}, {42, 68, 84, 14, 2}, {20, 19, 342, 14, 3}, {275, 166, 53, 14, 0}}},
         142, 66},
        {3, "classicDiscoverCreditCardLarge.png",
         {{{12, 152, false}, {132, 92, false}, {22, 92, false}, {12, 44, false}, {302, 185, false}}},
         {{{20, 117, 343, 22, 1}, {42, 66, 84, 14, 2}, {20, 19, 343, 14, 3}, {315, 161, 55, 14, 0}}},
         142, 64},
        {4, "amexGreenLarge.png",
         {{{50, 142, false}, {78, 81, false}, {0, 0, true}, {39, 44, false}, {352, 170, false}}},
         {{{70, 106, 338, 22, 1}, {295, 55, 84, 14, 2}, {44, 19, 400, 14, 3}, {368, 147, 52, 14, 0}}},
         89, 53},
    }};
    return cards;
}

// The member initialisers look widgets up with control(), which the base class can answer only
// once it is constructed with the form. The captions, fields and picker made below are Qt children
// of the picture, which deletes them.
TLCreditCardFormController::TLCreditCardFormController()
    : TLEditRecordFormController(registeredNib<Ui::CreditCardForm>(QStringLiteral("CreditCardForm")),
                                 kCardFormFields),
      _creditCardTypePopupButton(control<QComboBox>("creditCardTypePopupButton")),
      _creditCardArea(control<QWidget>("creditCardArea")),
      _creditCardImageView(control<QLabel>("creditCardImageView")),
      _firstFormKeyView(titleTextField())
{
    connect(_creditCardTypePopupButton, &QComboBox::activated, this,
            [this](int index) { selectCreditCardType(index); });
    for (int i = 0; i < _creditCardTypePopupButton->count(); ++i)
        _creditCardTypePopupButton->setItemText(i, VaultDatabase::localizedNameOfCreditCardType(i));

    for (auto &caption : _dynFieldTitles) {
        caption = new HUDBlkLabelTextField(_creditCardImageView);
        caption->setGeometry(QRect());
    }
    // In the order of CardField, since the loop pairs names and fields by index and the rest of
    // the class reaches the fields through that enum.
    const char *const fieldNames[] = {"creditCardNumberField", "creditCardMemberSinceField",
                                      "creditCardNameField", "creditCardPINField"};
    for (std::size_t i = 0; i < _dynTextFields.size(); ++i) {
        auto &field = _dynTextFields[i];
        field = new TLCreditCardTextField(_creditCardImageView);
        field->setObjectName(QString::fromLatin1(fieldNames[i]));
        field->setGeometry(QRect());
        watchTextField(field, false);
    }
    _dynExpirationPicker = new TLCreditCardExpiryPicker(_creditCardImageView);
    _dynExpirationPicker->setObjectName(QStringLiteral("creditCardExpiryPicker"));
    _dynExpirationPicker->setDelegate(this);
    _creditCardArea->installEventFilter(this);
    _creditCardImageView->installEventFilter(this);
}

TLCreditCardFormController::~TLCreditCardFormController()
{
    // The picker is a child of the picture and can outlive this destructor's body. Clearing the
    // delegate keeps it from calling into a half-destroyed controller.
    _dynExpirationPicker->setDelegate(nullptr);
}

void TLCreditCardFormController::selectCreditCardType(int index)
{
    if (index < 0)
        return;
    setCardType(index);
    noteEdit(true);
}

// Shows the card of a type. A type without an entry in creditCards() leaves picture, layout and
// _cardType as they were.
void TLCreditCardFormController::setCardType(std::int32_t type)
{
    if (type == _cardType)
        return;
    for (const CardInfo &card : creditCards()) {
        if (card.cardType != type)
            continue;
        const Image image = Image::named(QString::fromLatin1(card.imageName));
        // A missing image only blanks the picture; the fields are still laid out, so the record
        // stays editable.
        _creditCardImageView->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image.qImage()));
        layOutCard(card);
        _cardType = type;
        return;
    }
}

void TLCreditCardFormController::layOutCard(const CardInfo &card)
{
    // The table measures y upwards from the picture's bottom edge while Qt measures downwards from
    // the top, so each rectangle is converted using the picture view's present height.
    const ViewCoordinates view = ViewCoordinates::unflipped(_creditCardImageView->height());
    for (std::size_t i = 0; i < _dynFieldTitles.size(); ++i) {
        HUDBlkLabelTextField *caption = _dynFieldTitles[i];
        const QString text = L10n::localized(QString::fromLatin1(fieldTitles()[i]));
        // The size comes from the localized text, so a longer translation gets a wider caption;
        // the table fixes only its origin.
        const QSizeF size = HUDBlkLabelTextField::controlSizeToContainString(text);
        caption->setText(text);
        caption->setGeometry(view.rect(card.titles[i].x, card.titles[i].y, size.width(), size.height()).toRect());
        // Hides the caption alone. Type 4 hides "Member Since" this way, while the field itself is
        // still placed.
        caption->setVisible(!card.titles[i].hidden);
    }
    // Sorts the fields by tab position. With the table's positions 1, 2, 3, 0 for number, member
    // since, name and PIN, the walk is PIN, number, expiry, member since, name.
    std::array<QWidget *, 4> byKeyPosition{};
    for (std::size_t j = 0; j < _dynTextFields.size(); ++j) {
        const FieldPos &pos = card.fields[j];
        TLCreditCardTextField *field = _dynTextFields[j];
        QFont font = field->font();
        font.setPixelSize(int(pos.height));
        field->setFont(font);
        // The table height is the font's pixel size, and the widget gets about 30% more, rounded
        // up, as room around the glyphs: 22 becomes 22 + 7 = 29, and 14 becomes 14 + 5 = 19.
        const qreal height = pos.height + std::ceil(0.3 * pos.height);
        field->setGeometry(view.rect(pos.x, pos.y, pos.width, height).toRect());
        if (pos.keyViewPosition < byKeyPosition.size())
            byKeyPosition[pos.keyViewPosition] = field;
    }
    // Tab from the title runs over the card in the fields' key-view order, the expiry after
    // the number, and on into the fields below the card; Shift+Tab walks the same way back.
    if (byKeyPosition[0]) {
        QWidget *previous = _firstFormKeyView;
        for (QWidget *field : byKeyPosition) {
            if (!field)
                continue;
            // setTabOrder puts the second widget directly behind the first, so the chain has to be
            // linked from front to back, each step starting at the widget placed last.
            QWidget::setTabOrder(previous, field);
            previous = field;
            if (field == _dynTextFields[NumberField]) {
                QWidget::setTabOrder(previous, _dynExpirationPicker);
                previous = _dynExpirationPicker;
            }
        }
    }
    _dynExpirationPicker->setGeometry(
        view.rect(card.pickerX, card.pickerY, kPickerWidth, TLCreditCardExpiryPicker::controlHeight()).toRect());
}

void TLCreditCardFormController::centreCardImage()
{
    QRect frame = _creditCardImageView->geometry();
    // Only the left edge moves. A 440-wide picture in a 500-wide area starts at 250 - 220 = 30; in
    // a 400-wide area it starts at -20 and is cut equally on both sides.
    frame.moveLeft(int(std::floor(0.5 * _creditCardArea->width() - 0.5 * frame.width())));
    _creditCardImageView->setGeometry(frame);
}

void TLCreditCardFormController::didAttach() { centreCardImage(); }

void TLCreditCardFormController::focusCardControlNearest(QPoint point)
{
    // The fields have no frame of their own: a click on the card (its PIN circle, a caption,
    // beside a field) goes to the field or picker nearest to it.
    std::vector<QWidget *> controls(_dynTextFields.begin(), _dynTextFields.end());
    controls.push_back(_dynExpirationPicker);
    QWidget *nearest = nullptr;
    int nearestDistance = 0;
    for (QWidget *control : controls) {
        const QRect r = control->geometry();
        // The gap to the rectangle along one axis, 0 when the point lies within its span. A point
        // 15 to the left and 20 below gives 225 + 400 = 625; squares are enough for comparing.
        // Both point and geometry are in the picture's coordinates.
        const int dx = std::max({r.left() - point.x(), 0, point.x() - r.right()});
        const int dy = std::max({r.top() - point.y(), 0, point.y() - r.bottom()});
        const int distance = dx * dx + dy * dy;
        // The strict comparison lets the earlier control win a tie, and hidden controls are passed
        // over.
        if (control->isVisible() && (!nearest || distance < nearestDistance)) {
            nearest = control;
            nearestDistance = distance;
        }
    }
    if (nearest)
        nearest->setFocus(Qt::MouseFocusReason);
}

bool TLCreditCardFormController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _creditCardArea && event->type() == QEvent::Resize)
        centreCardImage();
    if (watched == _creditCardImageView && event->type() == QEvent::MouseButtonPress)
        focusCardControlNearest(static_cast<QMouseEvent *>(event)->position().toPoint());
    // Neither case consumes the event; the base class still sees it and decides the result.
    return TLEditRecordFormController::eventFilter(watched, event);
}

void TLCreditCardFormController::didLoadRecord(const VaultRecord &record)
{
    const std::int32_t type = record.creditCardType();
    // A type outside the pop-up's range shows as no selection, which willSaveRecord relies on to
    // leave the stored type alone. setCurrentIndex does not emit activated, so loading does not
    // count as the user choosing a type.
    _creditCardTypePopupButton->setCurrentIndex(type >= 0 && type < _creditCardTypePopupButton->count() ? type : -1);
    setCardType(type);
    _dynTextFields[NumberField]->setText(record.creditCardNumber());
    _dynTextFields[MemberSinceField]->setText(record.creditCardMemberSince());
    _dynExpirationPicker->setMonth(record.creditCardExpiryMonth());
    _dynExpirationPicker->setYear(record.creditCardExpiryYear());
    _dynTextFields[NameField]->setText(record.creditCardName());
    _dynTextFields[PINField]->setText(record.creditCardPIN());
}

void TLCreditCardFormController::willSaveRecord(VaultRecord &record)
{
    // A stored type the pop-up cannot show is kept as it is.
    if (_creditCardTypePopupButton->currentIndex() >= 0)
        record.setCreditCardType(_creditCardTypePopupButton->currentIndex());
    // The texts are stored exactly as typed; no format is checked here.
    record.setCreditCardNumber(_dynTextFields[NumberField]->text());
    record.setCreditCardMemberSince(_dynTextFields[MemberSinceField]->text());
    record.setCreditCardExpiryMonth(_dynExpirationPicker->month());
    record.setCreditCardExpiryYear(_dynExpirationPicker->year());
    record.setCreditCardName(_dynTextFields[NameField]->text());
    record.setCreditCardPIN(_dynTextFields[PINField]->text());
}

void TLCreditCardFormController::creditCardExpiryPickerDidChange(TLCreditCardExpiryPicker *) { noteEdit(false); }
