#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class VaultRecord;

// The list icon id of a record (the icon table of ListViewTables): by record type, and by card
// type for credit cards; -1 for no record and for types and card types without an icon.
std::int32_t GetItemIconForRecord(const VaultRecord *record);

// The texts a search looks through for a record, in the order they are tested: its title, its
// note, then the fields of its type that VaultRecordFieldTable marks searched (a card's expiry
// month by its localized name and its year as a number, each only when set). Empty fields are
// left out.
std::vector<QString> ListItemSearchFields(const VaultRecord &record);
