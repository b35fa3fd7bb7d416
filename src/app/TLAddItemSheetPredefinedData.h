#pragma once

#include <cstdint>
#include <span>

// One record type of a group of the Add Item sheet.
struct AddItemSheetItemType {
    std::uint32_t key; // unique within its group
    std::int32_t recordType;
    const char *icon;
    const char *title;       // localization key
    const char *description; // localization key
};

struct AddItemSheetGroup {
    const char *name; // localization key
    std::span<const AddItemSheetItemType> types;
};

// The fixed tables of the Add Item sheet: four groups of record types.
class TLAddItemSheetPredefinedData
{
public:
    static std::uint32_t numGroups();
    // Null for an index of numGroups() or more.
    static const AddItemSheetGroup *groupAtIndex(std::uint32_t index);
    // The group's first type with that key; null when the group or the key does not exist.
    static const AddItemSheetItemType *itemTypeWithKey(std::uint32_t key, std::uint32_t groupIndex);
};
