// New product rows: a new product takes its id from the record-id sequence that every
// workstation shares (an id some product already holds is skipped by the caller's id
// source). PostNewProduct posts a row in insert state; a key violation there can only be
// its id (the other indexes of TUOTTEET allow duplicates), so the row takes the next id
// and is posted again without a message, up to kIdAttempts times. Any other failure is
// shown by the table's own post-error handler and passes to the caller as the engine's
// exception, the row still in insert state. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/legacydb/TTable.h"

namespace productids {

inline constexpr int kIdAttempts = 20;

void PostNewProduct(legacydb::TTable& table, const std::function<int32_t()>& nextId);

}  // namespace productids
