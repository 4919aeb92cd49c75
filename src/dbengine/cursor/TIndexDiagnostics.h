// Checks, text dumps and space figures of the B-trees of a cursor's table,
// for table verification and repair and for callers that want to see inside
// an index. The cursor gives the index pages; this holds nothing of its own.
#pragma once

#include <cstdint>
#include <string>

namespace qdb {

class TDataCursor;

class TIndexDiagnostics {
  public:
    explicit TIndexDiagnostics(TDataCursor& cursor) : cursor_(cursor) {}
    TIndexDiagnostics(const TIndexDiagnostics&) = delete;
    TIndexDiagnostics& operator=(const TIndexDiagnostics&) = delete;

    // The checks answer false on damage instead of raising; they read pages
    // without the restart rule, for callers that use the table exclusively.
    bool VerifyIndexKey(const uint8_t* key, int32_t recordNumber);
    // expectedFirstKey null: no first key expected (the root).
    bool VerifyNextIndexPage(int32_t page, const uint8_t* expectedFirstKey, int32_t expectedCount);
    std::string DumpIndex(uint8_t index);
    std::string DumpNextIndexPage(int32_t page, bool recurse);
    void GetIndexSpaceStats(uint8_t index, int32_t& branchPages, int32_t& branchBytes, int32_t& leafPages,
                            int32_t& leafBytes, int32_t& leafKeys);
    void GetIndexFreeSpaceStats(uint8_t index, int32_t& branchPages, int32_t& branchFreeBytes,
                                int32_t& leafPages, int32_t& leafFreeBytes);
    void GetNextIndexPageSpaceStats(int32_t page, int32_t& branchPages, int32_t& branchBytes,
                                    int32_t& leafPages, int32_t& leafBytes, int32_t& leafKeys);
    void GetNextIndexPageFreeSpaceStats(int32_t page, int32_t& branchPages, int32_t& branchFreeBytes,
                                        int32_t& leafPages, int32_t& leafFreeBytes);

  private:
    TDataCursor& cursor_;
};

}  // namespace qdb
