#pragma once

#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

// What the item list shows, and the bits of the category list's entries. The top byte is the
// sort class: larger classes sort first.
enum VaultCategoryFlags : std::uint32_t {
    VaultCategoryFlagAll = 0x1,      // virtual, row id 0
    VaultCategoryFlagUnfiled = 0x2,  // virtual, row id 0
    VaultCategoryFlagPersonal = 0x4,
    VaultCategoryFlagWork = 0x8,
    VaultCategoryClassAll = 0x10000000,
    VaultCategoryClassDefault = 0x08000000, // Personal and Work
    VaultCategoryClassUser = 0x04000000,
    VaultCategoryClassUnfiled = 0x01000000,
};

// {flags, row id}: the category on show, passed between the category pane, the item list,
// the application controller and printing.
struct VaultCategorySelector {
    std::uint32_t flags = 0;
    std::int64_t rowID = 0;
};

struct VaultCategoryListItem {
    std::uint32_t flags = 0;
    std::int64_t rowID = 0;
    std::uint32_t color = 0;
    QString name;
    std::uint32_t recordCount = 0; // 0 unless counts were asked for
};

// Options of VaultDatabase::createCategoryList.
enum VaultCategoryListOptions : int {
    VaultCategoryListWithoutAll = 0x1,    // the inspector's category pop-up
    VaultCategoryListWithCounts = 0x100,  // the category pane
};

// The items of every category, counted at once: the whole vault, and per category row id
// (0 = Unfiled).
struct VaultCategoryCounts {
    std::uint32_t total = 0;
    std::unordered_map<std::int64_t, std::uint32_t> byCategory;
    // The count for a row of the category list: All, Unfiled or one category.
    std::uint32_t countFor(std::uint32_t flags, std::int64_t rowID) const
    {
        if (flags & VaultCategoryFlagAll)
            return total;
        const auto found = byCategory.find((flags & VaultCategoryFlagUnfiled) ? 0 : rowID);
        return found == byCategory.end() ? 0 : found->second;
    }
};

struct VaultCategoryList {
    std::vector<VaultCategoryListItem> items;
    std::uint32_t count() const { return std::uint32_t(items.size()); }
};
