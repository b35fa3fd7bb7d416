/*
 * Holds the record types offered by the Add Item sheet as constant tables and answers lookups by
 * group index and key. The group table refers to the per-group arrays through spans, so the
 * pointers handed out stay valid for the whole run and are not the caller's to free. Group lookup
 * comes first, and a key is then searched only inside that group.
 */
#include "app/TLAddItemSheetPredefinedData.h"

#include <array>

namespace {

// Keys repeat between groups: key 0 occurs here, in Financial and in Other. A key therefore means
// nothing without its group index.
constexpr AddItemSheetItemType kPasswordTypes[] = {
    {0, 0, "password48.png", "Password / Web Login", "Store a password or login information for a web site."},
};
constexpr AddItemSheetItemType kFinancialTypes[] = {
    {0, 5, "bankAcct48.png", "Bank Account", "Store bank account information."},
    {1, 1, "creditCard48.png", "Credit Card", "Store credit card information."},
};
constexpr AddItemSheetItemType kLicenseCertificateTypes[] = {
    {4, 8, "serialnum48.png", "Serial Number", "Store licensing information for software you have purchased."},
};
// The keys jump from 2 to 5, so a key is not a position in the array.
constexpr AddItemSheetItemType kOtherTypes[] = {
    {0, 6, "note48.png", "Secure Note", "Store a secure note."},
    {1, 7, "safeDepositBox48.png", "Safe Deposit Box",
     "Store documents, pictures, music, and other files securely inside a Safe Deposit Box. The data is "
     "ZIP-compressed to save disk space and AES encrypted."},
    {2, 9, "wirelessKey48.png", "Wireless Key (WEP/WPA)",
     "Store a WEP or WPA key used for accessing a wireless network."},
    {5, 2, "callingCard48.png", "Calling Card", "Store calling card information."},
    {6, 3, "freqFlyer48.png", "Frequent Flyer Information", "Store frequent flyer information."},
    {7, 4, "insurance48.png", "Insurance Information", "Store insurance information."},
};

const std::array<AddItemSheetGroup, 4> kGroups = {{
    {"Password", kPasswordTypes},
    {"Financial", kFinancialTypes},
    {"License / Certificate", kLicenseCertificateTypes},
    {"Other", kOtherTypes},
}};

} // namespace

std::uint32_t TLAddItemSheetPredefinedData::numGroups() { return std::uint32_t(kGroups.size()); }

const AddItemSheetGroup *TLAddItemSheetPredefinedData::groupAtIndex(std::uint32_t index)
{
    return index < kGroups.size() ? &kGroups[index] : nullptr;
}

const AddItemSheetItemType *TLAddItemSheetPredefinedData::itemTypeWithKey(std::uint32_t key, std::uint32_t groupIndex)
{
    const AddItemSheetGroup *group = groupAtIndex(groupIndex);
    if (!group)
        return nullptr;
    // For example, key 5 in group 3 finds Calling Card with record type 2, while key 5 in group 1
    // finds nothing.
    for (const AddItemSheetItemType &type : group->types)
        if (type.key == key)
            return &type;
    return nullptr;
}
