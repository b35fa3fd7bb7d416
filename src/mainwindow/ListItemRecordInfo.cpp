/*
 * Derives two things the item list needs from a vault record: an icon id and the texts to search.
 * Both functions switch on the record type, and a type with no case of its own falls to a default:
 * no icon (-1) in one, title and note alone in the other. A new record type therefore needs a case
 * in each function to get more than that.
 */
#include "mainwindow/ListItemRecordInfo.h"

#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"

std::int32_t GetItemIconForRecord(const VaultRecord *record)
{
    if (record == nullptr)
        return -1;
    const std::int32_t type = record->recordType();
    switch (type) {
    case VaultRecordTypePassword:
        return 5;
    case VaultRecordTypeCreditCard: {
        // Card types 0 to 4 are their own icon ids, just below the 5 of passwords: card type 3
        // gives 3, while 7 or -2 gives -1.
        const std::int32_t card = record->creditCardType();
        return card >= 0 && card <= 4 ? card : -1;
    }
    case VaultRecordTypeCallingCard:
    case VaultRecordTypeFrequentFlyer:
    case VaultRecordTypeInsurance:
    case VaultRecordTypeBankAccount:
    case VaultRecordTypeSecureNote:
    case VaultRecordTypeSafeDepositBox:
    case VaultRecordTypeSerialNumber:
    case VaultRecordTypeWirelessKey:
        // These ids follow the numeric values of the record types: a type of value 3 would get
        // icon 7. Renumbering the types would change the icons.
        return type + 4;
    default:
        return -1;
    }
}

std::vector<QString> ListItemSearchFields(const VaultRecord &record)
{
    std::vector<QString> fields;
    const auto add = [&](const QString &text) {
        if (!text.isEmpty())
            fields.push_back(text);
    };
    add(record.title());
    add(record.note());
    switch (record.recordType()) {
    case VaultRecordTypePassword:
        add(record.passwdUsername());
        add(record.passwdPassword());
        add(record.passwdURL());
        break;
    case VaultRecordTypeCreditCard:
        add(record.creditCardNumber());
        if (record.creditCardExpiryMonth() != 0)
            add(VaultDatabase::localizedNameOfCreditCardExpiryMonth(record.creditCardExpiryMonth()));
        // Zero stands for no year; without this check it would be added as the text "0" and match
        // searches for that digit.
        if (record.creditCardExpiryYear() != 0)
            add(QString::number(record.creditCardExpiryYear()));
        add(record.creditCardMemberSince());
        add(record.creditCardName());
        add(record.creditCardPIN());
        add(record.creditCardCustServicePhoneNumber());
        add(record.creditCardCustServiceIntlPhoneNumber());
        add(record.creditCardBank());
        break;
    case VaultRecordTypeCallingCard:
        add(record.callingCardAccessPhoneNumber());
        add(record.callingCardPIN());
        break;
    case VaultRecordTypeFrequentFlyer:
        add(record.freqFlyerProgramName());
        add(record.freqFlyerName());
        add(record.freqFlyerNumber());
        add(record.freqFlyerExpiry());
        break;
    case VaultRecordTypeInsurance:
        add(record.insurancePolicyNumber());
        add(record.insuranceGroupNumber());
        add(record.insuranceInsured());
        add(record.insurancePhoneNumber());
        add(record.insuranceExpiry());
        break;
    case VaultRecordTypeBankAccount:
        add(record.bankAcctNumber());
        add(record.bankAcctPIN());
        add(record.bankAcctName());
        add(record.bankAcctBranch());
        add(record.bankAcctPhoneNumber());
        break;
    default:
        break; // title and note only
    }
    return fields;
}
