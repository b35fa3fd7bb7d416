#pragma once

#include "inspector/TLEditRecordEditingForm.h"

#include <cstdint>
#include <memory>

// The one table of which form shows which record type. A type without a form gets the
// no-record form.
namespace TLEditRecordFormTable {
std::unique_ptr<TLEditRecordEditingForm> makeFormForRecordType(std::int32_t recordType);
// Whether the table has a form of its own for the type.
bool hasFormForRecordType(std::int32_t recordType);
} // namespace TLEditRecordFormTable
