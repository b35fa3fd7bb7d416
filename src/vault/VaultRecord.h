#pragma once

#include "vault/VaultRecordLayout.h"
#include "vault/VaultRecordType.h"
#include "vault/VaultStoredRow.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class VaultDatabase;

// One item of the vault, bound to a row of the table `record`. The row's packed_data is the
// pack stream of the packed record (little-endian, no padding; strings are UTF-8 plus one
// zero byte, written only when present and not empty):
//   flags u32, [flags2 u32 when flags has 0x80000000], type i32, colour i32,
//   creation date f64, modified date f64, [title], [note], then the members of the type in
//   VaultRecordLayout order (strings when their presence bit is set, credit-card type, month
//   and year always).
// The item's category is the row's category_id column, not part of the blob.
class VaultRecord : public VaultStoredRow
{
public:
    // Binds to `rowID` and loads it when it is not 0. Raises std::invalid_argument("nil
    // values not allowed") for a missing connection or cipher object and
    // std::runtime_error("Error loading & unpacking database record.") when the row cannot be
    // read, decrypted or parsed.
    VaultRecord(sqlite3 *db, VaultCrypto *decryptCrypto, VaultCrypto *encryptCrypto,
                std::int64_t rowID);
    // The same on the open database's connection and cipher object.
    VaultRecord(const VaultDatabase *database, std::int64_t rowID);
    // Made from a row that the caller has read; raises like the first form.
    VaultRecord(sqlite3 *db, VaultCrypto *decryptCrypto, VaultCrypto *encryptCrypto,
                const StoredRow &row);
    // Carries a stored row from `decryptCrypto` to `encryptCrypto` as loading it and saving
    // it again would: the same checks and errors, the strings that loading drops (empty, or
    // not UTF-8) dropped, the presence bits made anew, the modified date stamped; but the
    // strings stay the bytes they are, never made text (the master-password change). Gives
    // the new stream, held by `encryptCrypto` until its next call, or null when it cannot be
    // made; raises std::runtime_error like loading when the row cannot be read.
    // `safeDepositBoxFilename`, when given, gets a box item's container name.
    static const VaultBytes *reencryptStoredRow(const StoredRow &row, VaultCrypto &decryptCrypto,
                                                VaultCrypto &encryptCrypto,
                                                QString *safeDepositBoxFilename = nullptr);
    // A new item of `recordType` (row id 0, dirty): its first flush inserts it.
    static std::unique_ptr<VaultRecord> initNewRecordWithSQLite(sqlite3 *db,
                                                                VaultCrypto *decryptCrypto,
                                                                VaultCrypto *encryptCrypto,
                                                                std::int32_t recordType);
    static std::unique_ptr<VaultRecord> initNewRecordWithDatabase(const VaultDatabase *database,
                                                                  std::int32_t recordType);
    // Saves itself first when dirty.
    ~VaultRecord() override;

    std::int32_t recordType() const { return _recordType; }
    std::int64_t categoryRowID() const { return _categoryRowID; }
    void setCategoryRowID(std::int64_t rowID);
    std::int32_t color() const { return _recordColor; }
    void setColor(std::int32_t color);
    QString title() const { return valueOrEmpty(_title); }
    void setTitle(const QString &title);
    QString note() const { return valueOrEmpty(_note); }
    void setNote(const QString &note);
    // Seconds since 1970-01-01 UTC. Every save stamps the modified date.
    double creationDate() const { return _creationDate; }
    double modifiedDate() const { return _modifiedDate; }

    // Any string member: the empty string when unset or when the record is of another type.
    QString stringField(VaultRecordField field) const;
    // Stores the value (none when empty) and sets the dirty flag, only for a record of the
    // member's type; for another type it does nothing.
    void setStringField(VaultRecordField field, const QString &value);

    // The card type 0..4 of a credit card record, -1 for other types. The setter takes only
    // 0..4 and only a changed value, on a credit card record.
    std::int32_t creditCardType() const;
    void setCreditCardType(std::int32_t type);
    // Month 1..12 (0 = none) and year of a credit card record, 0 for other types. The setters
    // act only on a credit card record and a changed value; no range check.
    std::uint32_t creditCardExpiryMonth() const;
    void setCreditCardExpiryMonth(std::uint32_t month);
    std::uint32_t creditCardExpiryYear() const;
    void setCreditCardExpiryYear(std::uint32_t year);

    QString passwdUsername() const { return stringField(VaultRecordField::PasswdUsername); }
    void setPasswdUsername(const QString &value) { setStringField(VaultRecordField::PasswdUsername, value); }
    QString passwdPassword() const { return stringField(VaultRecordField::PasswdPassword); }
    void setPasswdPassword(const QString &value) { setStringField(VaultRecordField::PasswdPassword, value); }
    QString passwdURL() const { return stringField(VaultRecordField::PasswdURL); }
    void setPasswdURL(const QString &value) { setStringField(VaultRecordField::PasswdURL, value); }
    QString creditCardNumber() const { return stringField(VaultRecordField::CreditCardNumber); }
    void setCreditCardNumber(const QString &value) { setStringField(VaultRecordField::CreditCardNumber, value); }
    QString creditCardMemberSince() const { return stringField(VaultRecordField::CreditCardMemberSince); }
    void setCreditCardMemberSince(const QString &value) { setStringField(VaultRecordField::CreditCardMemberSince, value); }
    QString creditCardName() const { return stringField(VaultRecordField::CreditCardName); }
    void setCreditCardName(const QString &value) { setStringField(VaultRecordField::CreditCardName, value); }
    QString creditCardPIN() const { return stringField(VaultRecordField::CreditCardPIN); }
    void setCreditCardPIN(const QString &value) { setStringField(VaultRecordField::CreditCardPIN, value); }
    QString creditCardCustServicePhoneNumber() const { return stringField(VaultRecordField::CreditCardCustServicePhoneNumber); }
    void setCreditCardCustServicePhoneNumber(const QString &value) { setStringField(VaultRecordField::CreditCardCustServicePhoneNumber, value); }
    QString creditCardCustServiceIntlPhoneNumber() const { return stringField(VaultRecordField::CreditCardCustServiceIntlPhoneNumber); }
    void setCreditCardCustServiceIntlPhoneNumber(const QString &value) { setStringField(VaultRecordField::CreditCardCustServiceIntlPhoneNumber, value); }
    QString creditCardBank() const { return stringField(VaultRecordField::CreditCardBank); }
    void setCreditCardBank(const QString &value) { setStringField(VaultRecordField::CreditCardBank, value); }
    QString callingCardAccessPhoneNumber() const { return stringField(VaultRecordField::CallingCardAccessPhoneNumber); }
    void setCallingCardAccessPhoneNumber(const QString &value) { setStringField(VaultRecordField::CallingCardAccessPhoneNumber, value); }
    QString callingCardPIN() const { return stringField(VaultRecordField::CallingCardPIN); }
    void setCallingCardPIN(const QString &value) { setStringField(VaultRecordField::CallingCardPIN, value); }
    QString freqFlyerProgramName() const { return stringField(VaultRecordField::FreqFlyerProgramName); }
    void setFreqFlyerProgramName(const QString &value) { setStringField(VaultRecordField::FreqFlyerProgramName, value); }
    QString freqFlyerName() const { return stringField(VaultRecordField::FreqFlyerName); }
    void setFreqFlyerName(const QString &value) { setStringField(VaultRecordField::FreqFlyerName, value); }
    QString freqFlyerNumber() const { return stringField(VaultRecordField::FreqFlyerNumber); }
    void setFreqFlyerNumber(const QString &value) { setStringField(VaultRecordField::FreqFlyerNumber, value); }
    QString freqFlyerExpiry() const { return stringField(VaultRecordField::FreqFlyerExpiry); }
    void setFreqFlyerExpiry(const QString &value) { setStringField(VaultRecordField::FreqFlyerExpiry, value); }
    QString insurancePolicyNumber() const { return stringField(VaultRecordField::InsurancePolicyNumber); }
    void setInsurancePolicyNumber(const QString &value) { setStringField(VaultRecordField::InsurancePolicyNumber, value); }
    QString insuranceGroupNumber() const { return stringField(VaultRecordField::InsuranceGroupNumber); }
    void setInsuranceGroupNumber(const QString &value) { setStringField(VaultRecordField::InsuranceGroupNumber, value); }
    QString insuranceInsured() const { return stringField(VaultRecordField::InsuranceInsured); }
    void setInsuranceInsured(const QString &value) { setStringField(VaultRecordField::InsuranceInsured, value); }
    QString insurancePhoneNumber() const { return stringField(VaultRecordField::InsurancePhoneNumber); }
    void setInsurancePhoneNumber(const QString &value) { setStringField(VaultRecordField::InsurancePhoneNumber, value); }
    QString insuranceExpiry() const { return stringField(VaultRecordField::InsuranceExpiry); }
    void setInsuranceExpiry(const QString &value) { setStringField(VaultRecordField::InsuranceExpiry, value); }
    QString bankAcctNumber() const { return stringField(VaultRecordField::BankAcctNumber); }
    void setBankAcctNumber(const QString &value) { setStringField(VaultRecordField::BankAcctNumber, value); }
    QString bankAcctPIN() const { return stringField(VaultRecordField::BankAcctPIN); }
    void setBankAcctPIN(const QString &value) { setStringField(VaultRecordField::BankAcctPIN, value); }
    QString bankAcctName() const { return stringField(VaultRecordField::BankAcctName); }
    void setBankAcctName(const QString &value) { setStringField(VaultRecordField::BankAcctName, value); }
    QString bankAcctBranch() const { return stringField(VaultRecordField::BankAcctBranch); }
    void setBankAcctBranch(const QString &value) { setStringField(VaultRecordField::BankAcctBranch, value); }
    QString bankAcctPhoneNumber() const { return stringField(VaultRecordField::BankAcctPhoneNumber); }
    void setBankAcctPhoneNumber(const QString &value) { setStringField(VaultRecordField::BankAcctPhoneNumber, value); }
    QString safeDepositBoxFilename() const { return stringField(VaultRecordField::SafeDepositBoxFilename); }
    void setSafeDepositBoxFilename(const QString &value) { setStringField(VaultRecordField::SafeDepositBoxFilename, value); }
    QString serialNumProductName() const { return stringField(VaultRecordField::SerialNumProductName); }
    void setSerialNumProductName(const QString &value) { setStringField(VaultRecordField::SerialNumProductName, value); }
    QString serialNumOwnerName() const { return stringField(VaultRecordField::SerialNumOwnerName); }
    void setSerialNumOwnerName(const QString &value) { setStringField(VaultRecordField::SerialNumOwnerName, value); }
    QString serialNumEmail() const { return stringField(VaultRecordField::SerialNumEmail); }
    void setSerialNumEmail(const QString &value) { setStringField(VaultRecordField::SerialNumEmail, value); }
    QString serialNumOrganization() const { return stringField(VaultRecordField::SerialNumOrganization); }
    void setSerialNumOrganization(const QString &value) { setStringField(VaultRecordField::SerialNumOrganization, value); }
    QString serialNumSerial() const { return stringField(VaultRecordField::SerialNumSerial); }
    void setSerialNumSerial(const QString &value) { setStringField(VaultRecordField::SerialNumSerial, value); }
    QString wirelessKeySecurity() const { return stringField(VaultRecordField::WirelessKeySecurity); }
    void setWirelessKeySecurity(const QString &value) { setStringField(VaultRecordField::WirelessKeySecurity, value); }
    QString wirelessKeySSID() const { return stringField(VaultRecordField::WirelessKeySSID); }
    void setWirelessKeySSID(const QString &value) { setStringField(VaultRecordField::WirelessKeySSID, value); }
    QString wirelessKeyKey() const { return stringField(VaultRecordField::WirelessKeyKey); }
    void setWirelessKeyKey(const QString &value) { setStringField(VaultRecordField::WirelessKeyKey, value); }

protected:
    bool packRow(VaultBytes &packed) override;
    std::string updateStatement() const override;
    std::string insertStatement() const override;
    const char *tableName() const override { return "record"; }

private:
    static QString valueOrEmpty(const QString &value);
    static QString textOf(std::string_view bytes);
    void setRecordType(std::int32_t recordType) { _recordType = recordType; }
    bool isCreditCard() const { return _recordType == VaultRecordTypeCreditCard; }
    void loadAndUnpackRow();
    void unpackRow(const StoredRow &row);

    std::int64_t _categoryRowID = 0;
    std::int32_t _recordType = VaultRecordTypeNone;
    std::int32_t _recordColor = 0;
    QString _title;
    QString _note;
    double _creationDate;
    double _modifiedDate;
    // The members of the record's own type; the others stay none.
    std::array<QString, VaultRecordFieldCount> _strings;
    std::int32_t _creditCardType = 0;
    std::uint32_t _creditCardExpiryMonth = 0;
    std::uint32_t _creditCardExpiryYear = 0;
};
