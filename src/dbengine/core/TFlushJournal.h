// The redo journal of a table's flushes. A flush writes blocks and headers of
// up to three files; a process killed between two of those writes would leave
// files that disagree (a record counted but not indexed, an index entry
// pointing at a slot the data file does not hold). So a flush first collects
// its writes (the journal is set as the files' capture), writes them into the
// journal file in one piece, then makes them in the table files, the data
// file's header last, and finally marks the journal done. The journal file
// stays beside the table's files, made at the table's first flush.
//
// Whoever next locks or opens the table finds a journal that is not marked
// done and makes its writes again: writing the same bytes twice does no harm,
// and nobody can have written the table in between, as the flusher held the
// write lock and the finder holds it, or a lock that excludes writers, now.
// A journal cut short by the kill fails its check and is dropped: none of its
// writes had been made yet.
//
// A large flush that does not sync writes the blocks it appends past the ends
// of the files once, straight to the files, rather than into the journal and
// again into the files:
//   1. Begin notes each file's length and writes a small journal whose entries
//      cut each file there (the cut journal), in one write within one page.
//   2. A write from a file's direct-from offset on (its noted length at first)
//      goes to the file at once. A journaled write raises that offset past its
//      end, so that no direct write lands where the journal would later write
//      older bytes; a journaled cut, wherever it lies, ends direct writes for
//      its file, as making it would take away what they wrote after it.
//   3. Commit writes the journal of the other writes over the cut journal: its
//      bytes from the cut journal's end on first, then those before in one
//      write within the first page, so that one of the two journals is whole
//      at any moment (a write within one page is not torn by a kill). Then as
//      above, and the journal is marked done even when it journaled nothing.
// A kill before the full journal is whole leaves the cut journal, which takes
// the files back to their old lengths: nothing below them had been written.
// A kill after it makes the journaled writes over the direct ones: the new
// state. Either is a journal of the one format below. A direct write the file
// refuses is journaled instead, to be made or to fail with the others; a flush
// given up (Abandon) cuts the files back itself.
// A flush that syncs keeps to one journal: writing direct, it would have to
// sync the cut journal and the direct blocks before the full journal too. A
// small one, mostly headers and changed blocks, would gain less than the cut
// journal's write costs.
//
// File image (little-endian):
//   0  "QDBFLUSH"; cleared to zeros when the journal is done
//   8  nonce: a number of this flush alone, repeated in the trailer
//  16  bytes of the entries (u64)
//  24  CRC-32 of the entries
//  28  entry count (u32)
//  32  entries: file (u8: 0 data, 1 index, 2 BLOB), offset (i64), count (i32),
//      then count bytes; count 0 cuts the file at offset
//  then the nonce again and "QDBFLUSH"
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbengine/core/TEngineFile.h"
#include "dbengine/core/TJournalImage.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

class TFlushJournal : public TWriteCapture {
  public:
    static constexpr size_t kFiles = 3;
    // Expected bytes from which a flush that does not sync writes direct.
    static constexpr size_t kDirectFrom = size_t(1) << 20;
    using TFiles = std::array<TEngineFile*, kFiles>;

    explicit TFlushJournal(std::string fileName);
    ~TFlushJournal() override;
    TFlushJournal(const TFlushJournal&) = delete;
    TFlushJournal& operator=(const TFlushJournal&) = delete;

    const std::string& FileName() const { return fileName_; }

    // Sets the journal as the capture of the open files among them; room is
    // made at once for about expected bytes of writes (capped), so that the
    // image grows without moving. A flush of at least kDirectFrom expected
    // bytes that does not sync writes its appended blocks straight to the
    // files (see above), when the cut journal can be written.
    void Begin(const TFiles& files, size_t expected = 0, bool syncs = true);
    // Gives the files back their own writes; what was collected is dropped,
    // and what went straight to the files is cut away again.
    void Abandon();
    // Ends the capture and makes the collected writes as described above;
    // flushOS also syncs the journal before the writes; the files asked to be
    // flushed while captured are synced after them.
    // False when nothing was collected or the journal could not be written.
    bool Commit(bool flushOS);
    // Makes the writes of a journal a killed flush left behind; true when it
    // made any. Raises when the files refuse them.
    bool Recover(const TFiles& files);

    void Captured(TEngineFile& file, int64_t offset, const void* buffer, int32_t count) override;
    uint8_t* CapturedRoom(TEngineFile& file, int64_t offset, int32_t count) override;
    void TakeBackRoom() override;
    void FlushWanted(TEngineFile& file) override;

  private:
    void Close();
    int32_t FileIndex(const TEngineFile& file) const;
    bool Open(bool create, size_t need, bool map);
    static uint64_t NextNonce();
    void Unmap();
    // Makes the writes of an image of entries; the data file's header last.
    static void Apply(const uint8_t* entries, size_t size, const TFiles& files);
    // written: the bytes of the journal just done.
    void MarkDone(size_t written);
    // Appends an entry to the image, to be made at Commit.
    void Journal(int32_t index, int64_t offset, const void* buffer, int32_t count);
    // Notes the lengths of the files and writes the cut journal; false, with
    // nothing written, when it cannot be.
    bool BeginDirect();
    bool GoesDirect(int32_t index, int64_t offset) const;
    void NoteJournaled(int32_t index, int64_t offset, int32_t count);
    // A direct write the file refuses is journaled instead, to be made (or to
    // fail and raise) with the journaled writes.
    void WriteDirect(int32_t index, int64_t offset, const uint8_t* bytes, int32_t count);
    void WritePendingRoom();
    // Writes the full image over the cut journal (see above).
    bool WriteOverCutJournal();
    // Cuts the files back to their noted lengths and marks the cut journal
    // done; where that fails, the cut journal is left to the next user.
    void UndoDirect();

    std::string fileName_;
    int handle_ = -1;
    // What the open of a kept descriptor saw of the path, handed back when the
    // descriptor is kept again.
    std::optional<OSPathStatus> seen_;
    uint8_t* mapping_ = nullptr;
    size_t mappedSize_ = 0;
    TFiles files_{};
    bool capturing_ = false;
    std::array<bool, kFiles> flushWanted_{};
    uint32_t entryCount_ = 0;
    uint32_t commits_ = 0;
    // Where the entry of the room last given begins, while it may be taken back.
    size_t roomAt_ = 0;
    bool roomGiven_ = false;
    // Header, entries and trailer as they go to the journal file.
    TJournalImage image_;

    // While a flush writes direct: the bytes of the cut journal in the journal
    // file (0 when none stands), each file's noted length (-1: not noted) and
    // the offset from which its writes go direct.
    size_t cutSize_ = 0;
    std::array<int64_t, kFiles> notedLength_{};
    std::array<int64_t, kFiles> directFrom_{};
    bool wroteDirect_ = false;
    // The room given for a direct write, written at the next call.
    TJournalImage scratch_;
    bool roomPending_ = false;
    int32_t pendingFile_ = 0;
    int64_t pendingOffset_ = 0;
};

}  // namespace qdb
