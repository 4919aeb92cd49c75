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

template <typename TImages>
bool TWriteJournal::Noted(const TImages& images, int32_t number) {
    for (const auto& image : images)
        if (image.Number == number) return true;
    return false;
}

void TWriteJournal::NoteRecord(TBuffer& record) {
    // Blocks the write adds are dropped on undo; they need no image.
    if (record.Number() > dataBlocks_ || Noted(records_, record.Number())) return;
    TImage image{record.Number(), 0, std::vector<uint8_t>(size_t(files_.Data().GetIOBlockSize()), 0)};
    const bool dirty = record.Dirty;
    record.Write(image.Bytes.data());
    record.Dirty = dirty;
    records_.push_back(std::move(image));
}

void TWriteJournal::NotePage(TPage& page, uint8_t kind) {
    if (page.Number() > indexBlocks_ || Noted(pages_, page.Number())) return;
    TPageImage& image = pages_.emplace_back(TPageImage{page.Number(), kind, {}});
    page.TakeImage(image.Page);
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

void RestorePage(TBufferedFile& file, uint8_t kind, int32_t number, const TPage::TImage& image) {
    TBuffer* buffer = nullptr;
    while (!file.GetBuffer(nullptr, kind, number, false, 0, buffer)) {
    }
    static_cast<TPage*>(buffer)->RestoreImage(image);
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
        RestorePage(files_.Index(), it->Kind, it->Number, it->Page);
}

}  // namespace qdb
