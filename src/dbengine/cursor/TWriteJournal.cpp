#include "dbengine/cursor/TWriteJournal.h"

#include "dbengine/core/TBuffer.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

TWriteJournal::TWriteJournal(TTableFiles& files)
    : files_(files),
      dataHeader_(files.Data().GetHeader().Bytes()),
      indexHeader_(files.Index().GetHeader().Bytes()),
      dataBlocks_(files.Data().GetIOBlocksUsed()),
      indexBlocks_(files.Index().GetIOBlocksUsed()) {}

void TWriteJournal::Note(TBuffer& buffer, uint8_t kind, int32_t blocksBefore, int32_t blockSize,
                         std::unordered_set<int32_t>& seen, std::vector<TImage>& images) {
    // Blocks the write adds are dropped on undo; they need no image.
    if (buffer.Number() > blocksBefore || !seen.insert(buffer.Number()).second) return;
    TImage image{buffer.Number(), kind, std::vector<uint8_t>(size_t(blockSize), 0)};
    const bool dirty = buffer.Dirty;
    buffer.Write(image.Bytes.data());
    buffer.Dirty = dirty;
    images.push_back(std::move(image));
}

void TWriteJournal::NoteRecord(TBuffer& record) {
    Note(record, 0, dataBlocks_, files_.Data().GetIOBlockSize(), seenRecords_, records_);
}

void TWriteJournal::NotePage(TBuffer& page, uint8_t kind) {
    Note(page, kind, indexBlocks_, files_.Index().GetIOBlockSize(), seenPages_, pages_);
}

namespace {

void RestoreImage(TBufferedFile& file, uint8_t kind, int32_t number, const std::vector<uint8_t>& bytes) {
    TBuffer* buffer = nullptr;
    // No cursor: no read lock is taken, the caller holds the write lock.
    while (!file.GetBuffer(nullptr, kind, number, false, 0, buffer)) {
    }
    buffer->Read(bytes.data());
    buffer->Dirty = true;
    file.PutBuffer(buffer);
}

}  // namespace

void TWriteJournal::Undo() {
    files_.Data().DiscardBuffersFrom(dataBlocks_ + 1);
    files_.Index().DiscardBuffersFrom(indexBlocks_ + 1);
    files_.Data().RestoreHeaderImage(dataHeader_);
    files_.Index().RestoreHeaderImage(indexHeader_);
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        RestoreImage(files_.Data(), it->Kind, it->Number, it->Bytes);
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
        RestoreImage(files_.Index(), it->Kind, it->Number, it->Bytes);
}

}  // namespace qdb
