// Copies between files, plain or as the compressed copy stream, with progress
// reports. Each copy holds the file sections of both files for its whole
// length, so that no other thread moves their positions meanwhile. A copy that
// creates or opens its second file does so through the registry before it
// takes any file section: the list lock comes before file sections.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/core/CompressedCopyStream.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TFileRegistry.h"

namespace qdb {

namespace {

// Update stays below this value; only Finish reports it, so a callback that sees 100 knows that
// the copy succeeded.
constexpr uint16_t kProgressDone = 100;

// Holds the callback by reference and must not outlive the caller's argument. Apart from the last
// report of CopyFromFile, the callback runs while the file sections of the copy are held, so a
// slow one keeps other threads waiting for these files.
class TCopyProgress {
  public:
    TCopyProgress(const TCopyProgressCallback& callback, int32_t context, std::string name, uint16_t step)
        : callback_(callback), context_(context), name_(std::move(name)), step_(step) {}

    void Start() { Report(0); }
    void Update(int64_t done, int64_t total) {
        if (!callback_ || total <= 0) return;
        int64_t percent = done >= total ? kProgressDone : done * 100 / total;
        // With a step of 10 and the last report at 0, 9 percent is held back and 12 is reported;
        // the next report then comes at 22 or more. A step of 0 reports on each call below 100,
        // even when the percentage has not changed.
        if (percent < kProgressDone && percent >= last_ + step_) Report(static_cast<uint16_t>(percent));
    }
    void Finish() { Report(kProgressDone); }

  private:
    void Report(uint16_t percent) {
        last_ = percent;
        if (callback_) callback_(context_, name_, percent);
    }

    const TCopyProgressCallback& callback_;
    int32_t context_;
    std::string name_;
    // Both are 64 bits wide, like the percentage they are compared with. A step of 100 or more
    // leaves only the reports of 0 and 100.
    int64_t step_;
    int64_t last_ = 0;
};

// Whole source from its start to the destination at its position.
int32_t WriteCopy(TDataEngine& engine, TBaseFile& source, int32_t sourceHandle, TBaseFile& destination,
                  int32_t destinationHandle, uint8_t compression, TCopyProgress& progress) {
    progress.Start();
    TCopyStreamWriter writer(engine, destination, destinationHandle, compression);
    // Level 0 writes the source's bytes alone, without a header.
    if (compression >= 1) {
        int32_t result = writer.WriteHeader();
        if (result < 0) return result;
    }
    // The size serves the progress only. The end of the copy is decided by the reads below, and an
    // empty source merely makes Update do nothing.
    int64_t total = source.Seek(sourceHandle, 0, kSeekFromEnd);
    source.Seek(sourceHandle, 0, kSeekFromStart);
    std::vector<uint8_t> buffer(kCopyBlockSize);
    int64_t done = 0;
    int32_t n;
    // A full block means that more may follow, a short one is the end. A source of exactly two
    // blocks therefore takes a third read, which returns 0 and writes nothing.
    do {
        n = source.Read(sourceHandle, buffer.data(), kCopyBlockSize);
        if (n < 0) return -QDB_READERR;
        if (n > 0) {
            if (compression >= 1) {
                int32_t result = writer.WriteBlock(buffer.data(), n);
                if (result < 0) return result;
            } else if (destination.Write(destinationHandle, buffer.data(), n) != n) {
                return -QDB_WRITEERR;
            }
            done += n;
            progress.Update(done, total);
        }
    } while (n == kCopyBlockSize);
    progress.Finish();
    return 0;
}

// A failed copy leaves nothing of itself behind.
int32_t DiscardCopy(TBaseFile& destination, int32_t destinationHandle, int32_t failure) {
    // Goes back to the start and writes zero bytes there, which cuts the file to nothing. The
    // results are ignored, so the caller gets the failure that ended the copy and not one of the
    // cleanup.
    destination.Seek(destinationHandle, 0, kSeekFromStart);
    destination.Write(destinationHandle, nullptr, 0);
    return failure;
}

// A whole file, plain or compressed, to the destination from its start.
// Progress counts the source's bytes, block lengths included.
int32_t ReadWholeCopy(TDataEngine& engine, TBaseFile& destination, int32_t destinationHandle,
                      TBaseFile& source, int32_t sourceHandle, TCopyProgress& progress) {
    int64_t total = source.Seek(sourceHandle, 0, kSeekFromEnd);
    source.Seek(sourceHandle, 0, kSeekFromStart);
    TCopyStreamReader reader(engine, source, sourceHandle);
    bool compressed;
    // The header decides which loop runs. The plain loop reads the source directly and relies on
    // the position being at the first content byte after this call.
    int32_t result = reader.ReadHeader(compressed);
    if (result < 0) return result;
    destination.Seek(destinationHandle, 0, kSeekFromStart);
    std::vector<uint8_t> block(kCopyBlockSize);
    if (compressed) {
        // The header is taken off both the total and the bytes read, so that the percentage covers
        // the blocks only. With 1000 bytes after the header, 250 of them read give 25 percent.
        total -= kCopyHeaderSize;
        for (;;) {
            int32_t n = reader.ReadBlock(block);
            if (n < 0) return n;
            // No bytes means the end of the stream, the only successful way out of this loop.
            if (n == 0) return 0;
            if (destination.Write(destinationHandle, block.data(), n) != n) return -QDB_WRITEERR;
            progress.Update(reader.BytesRead() - kCopyHeaderSize, total);
        }
    }
    int64_t done = 0;
    int32_t n;
    do {
        n = source.Read(sourceHandle, block.data(), kCopyBlockSize);
        if (n < 0) return -QDB_READERR;
        if (n > 0 && destination.Write(destinationHandle, block.data(), n) != n) return -QDB_WRITEERR;
        done += n;
        progress.Update(done, total);
    } while (n == kCopyBlockSize);
    return 0;
}

// One stream of exactly size uncompressed bytes from the source's position;
// a null destination only skips it. A stream that ends early or holds more
// than size bytes is damaged.
int32_t ReadSizedCopy(TDataEngine& engine, TBaseFile* destination, int32_t destinationHandle,
                      TBaseFile& source, int32_t sourceHandle, int64_t size, TCopyProgress* progress) {
    TCopyStreamReader reader(engine, source, sourceHandle);
    bool compressed;
    int32_t result = reader.ReadHeader(compressed);
    if (result < 0) return result;
    // Only the destination is moved to its start. The source stays where its caller left it, since
    // the stream may lie in the middle of a larger file.
    if (destination) destination->Seek(destinationHandle, 0, kSeekFromStart);
    std::vector<uint8_t> block(kCopyBlockSize);
    int64_t done = 0;
    // Ends as soon as size bytes are done, without trying another block, so that what follows the
    // stream is left for the next reader. With a size of 0 only the header is read.
    while (done < size) {
        int32_t n;
        if (compressed) {
            n = reader.ReadBlock(block);
            if (n < 0) return n;
            if (n == 0) return -QDB_READERR;
            // Tested before the write: with a size of 1000 and 900 bytes done, a block of 200 is
            // refused and none of it reaches the destination.
            if (n > size - done) return -QDB_UNCOMPRESS;
        } else {
            // Capped at what is left, so that a plain stream never takes bytes of what follows it.
            // For a size of one block plus 10 bytes the second read asks for 10.
            int32_t want = static_cast<int32_t>(std::min<int64_t>(size - done, kCopyBlockSize));
            n = source.Read(sourceHandle, block.data(), want);
            // Unlike in ReadWholeCopy, a short read is an error here, because the size is known
            // beforehand.
            if (n != want) return -QDB_READERR;
        }
        if (destination && destination->Write(destinationHandle, block.data(), n) != n) return -QDB_WRITEERR;
        done += n;
        if (progress) progress->Update(done, size);
    }
    return 0;
}

}  // namespace

int32_t TFileRegistry::CopyToFile(TBaseFile* source, int32_t sourceHandle, bool inMemory,
                                  std::string_view destinationName, uint8_t compression, int32_t context,
                                  const TCopyProgressCallback& callback, uint16_t step) {
    TBaseFile* destination = nullptr;
    // Done before the sections are taken, as it needs the list lock. mustBeNew keeps its default,
    // so a registered file without open handles is reused, while one that is open fails with
    // QDB_OSEACCES.
    int32_t destinationHandle = CreateFile(destinationName, inMemory, destination, false, false);
    if (destinationHandle < 0) return destinationHandle;
    TCopyProgress progress(callback, context, source->FileName(), step);
    int32_t result;
    {
        // The inner scope releases both sections before the destination's handle is closed,
        // whether the copy succeeded or not.
        TFileSectionPairGuard sections(*source, *destination);
        result =
            WriteCopy(engine_, *source, sourceHandle, *destination, destinationHandle, compression, progress);
    }
    // The entry stays registered without open handles.
    destination->Close(destinationHandle);
    return result;
}

int32_t TFileRegistry::CopyToHandle(TBaseFile* source, int32_t sourceHandle, TBaseFile* destination,
                                    int32_t destinationHandle, uint8_t compression, int32_t context,
                                    const TCopyProgressCallback& callback, uint16_t step) {
    // Both files are already open, so no list lock is involved. WriteCopy moves the source to its
    // start but leaves the destination's position alone; the copy goes in where the caller stands.
    TFileSectionPairGuard sections(*source, *destination);
    TCopyProgress progress(callback, context, source->FileName(), step);
    return WriteCopy(engine_, *source, sourceHandle, *destination, destinationHandle, compression, progress);
}

int32_t TFileRegistry::CopyFromFile(TBaseFile* destination, int32_t destinationHandle, bool inMemory,
                                    std::string_view sourceName, int32_t context,
                                    const TCopyProgressCallback& callback, uint16_t step) {
    TBaseFile* source = nullptr;
    bool readOnlyAttribute = false;
    // The copy only reads its source.
    bool readOnly = true;
    // Opened exclusively, so a source that anyone has open is refused. This also stops a copy of a
    // file onto itself, as the destination's own handle counts as open.
    int32_t sourceHandle =
        OpenFile(sourceName, inMemory, source, readOnlyAttribute, readOnly, true, false, false);
    if (sourceHandle < 0) return sourceHandle;
    TCopyProgress progress(callback, context, destination->FileName(), step);
    int32_t result;
    {
        TFileSectionPairGuard sections(*destination, *source);
        progress.Start();
        result = ReadWholeCopy(engine_, *destination, destinationHandle, *source, sourceHandle, progress);
        // The discard belongs inside the scope: with the sections still held, no other thread can
        // use the destination between the failure and the cut.
        if (result < 0) DiscardCopy(*destination, destinationHandle, result);
    }
    // Comes after the scope for two reasons: it takes the list lock, which must not be requested
    // while file sections are held, and it may destroy the source object together with the section
    // the guard would still have to release.
    CloseFile(source, inMemory, sourceHandle);
    if (result < 0) return result;
    progress.Finish();
    return 0;
}

int32_t TFileRegistry::CopyFromHandle(TBaseFile* destination, int32_t destinationHandle, TBaseFile* source,
                                      int32_t sourceHandle, int64_t size, int32_t context,
                                      const TCopyProgressCallback& callback, uint16_t step) {
    TFileSectionPairGuard sections(*destination, *source);
    TCopyProgress progress(callback, context, destination->FileName(), step);
    progress.Start();
    int32_t result =
        ReadSizedCopy(engine_, destination, destinationHandle, *source, sourceHandle, size, &progress);
    // Only the destination is reset. The source's position stays wherever reading stopped, so the
    // caller cannot count on the next stream starting there.
    if (result < 0) return DiscardCopy(*destination, destinationHandle, result);
    progress.Finish();
    return 0;
}

int32_t TFileRegistry::SkipFromHandle(TBaseFile* source, int32_t sourceHandle, int64_t size) {
    TFileSectionGuard sourceSection(*source);
    // Without a destination and progress the blocks are still read one by one, so a stream that
    // ends early or holds too much is noticed here as well.
    return ReadSizedCopy(engine_, nullptr, 0, *source, sourceHandle, size, nullptr);
}

}  // namespace qdb
