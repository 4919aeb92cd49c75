// What an alteration of a table may lose, and what it reports it gave up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qdb {

// Why a value, field or record could not be carried into the altered table.
enum TDataLossCause : uint8_t {
    dlUnknown = 0,
    dlKeyViolation = 1,
    dlValidityCheckFail = 2,
    dlFieldDeletion = 3,
    dlFieldConversion = 4,
};
inline constexpr uint8_t kDataLossCauses = 5;
inline constexpr uint8_t kAcceptNoLoss = 0;
inline constexpr uint8_t kAcceptAnyLoss = 0x1F;
inline constexpr uint8_t AcceptLoss(TDataLossCause cause) { return uint8_t(1u << cause); }
// What an alteration gave up: counts per cause and the first losses with
// their context (field or index name).
struct TDataLossReport {
    struct TItem {
        TDataLossCause Cause = dlUnknown;
        std::string Context;
        int32_t RecordID = 0;
    };
    static constexpr size_t kMaxItems = 100;
    std::array<int32_t, kDataLossCauses> Counts{};
    std::vector<TItem> Items;
    // The caller's callback stopped the alteration: the table is unchanged.
    bool Stopped = false;
    int32_t Total() const;
};

}  // namespace qdb
