/*
 * Derives from a vault record what the list needs to show and find it: an icon id and the texts a
 * search covers. Both depend on the record's type, read afresh at each call, and no state is kept.
 */
#include "mainwindow/ListItemRecordInfo.h"

#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordFieldTable.h"

std::int32_t GetItemIconForRecord(const VaultRecord *record)
{
    if (record == nullptr)
        return -1;
    const std::int32_t type = record->recordType();
    switch (type) {
    case VaultRecordTypePassword:
        return 5;
    case VaultRecordTypeCreditCard: {
        // The card type doubles as the icon id, so card 3 gives icon 3. A value outside 0..4 gets
        // none, since 5 would show the password icon.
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
        // Cards hold 0 to 4 and passwords 5, so these types reach their icons by a fixed shift;
        // renumbering a record type moves its icon.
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
    using S = VaultRecordShownField;
    for (const S &field : VaultRecordFieldTable::fieldsOfType(record.recordType())) {
        if (!field.searched)
            continue;
        switch (field.value) {
        case S::Text:
            add(record.stringField(field.field));
            break;
        case S::ExpiryMonth:
            if (const std::uint32_t month = record.creditCardExpiryMonth(); month != 0)
                add(VaultDatabase::localizedNameOfCreditCardExpiryMonth(month));
            break;
        case S::ExpiryYear:
            // The year goes in as plain digits, so a stored 2027 is also found by typing 27.
            if (const std::uint32_t year = record.creditCardExpiryYear(); year != 0)
                add(QString::number(year));
            break;
        case S::CardType:
        case S::CreationDate:
        case S::ModifiedDate:
        case S::ContainerFile:
            break; // never searched
        }
    }
    return fields;
}
