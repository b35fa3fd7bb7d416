#include "vault/VaultRecordFieldTable.h"

#include "vault/VaultRecordType.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using S = VaultRecordShownField;
using M = VaultRecordMember;
// A packed member: its kind and, for a string, its field.
using Packed = std::pair<M::Kind, int>;

} // namespace

// What printing and search see of each type is what the record packs, in packing order: the
// header's dates first, then every member of the type, no member left out or added.
TEST(VaultRecordFieldTable, FollowsThePackedLayoutOfEveryType)
{
    for (std::int32_t type = VaultRecordTypeNone; type <= VaultRecordTypeWirelessKey + 2; ++type) {
        SCOPED_TRACE(type);
        std::vector<Packed> shown;
        for (const S &field : VaultRecordFieldTable::fieldsOfType(type)) {
            switch (field.value) {
            case S::Text:
            case S::ContainerFile: shown.emplace_back(M::String, int(field.field)); break;
            case S::CardType: shown.emplace_back(M::CardType, -1); break;
            case S::ExpiryMonth: shown.emplace_back(M::ExpiryMonth, -1); break;
            case S::ExpiryYear: shown.emplace_back(M::ExpiryYear, -1); break;
            case S::CreationDate:
            case S::ModifiedDate:
                EXPECT_TRUE(shown.empty()) << "a header date after the type's members";
                break;
            }
        }
        std::vector<Packed> packed;
        for (const M &member : VaultRecordLayout::membersOfType(type))
            packed.emplace_back(member.kind, member.kind == M::String ? int(member.field) : -1);
        EXPECT_EQ(shown, packed);
    }
}
