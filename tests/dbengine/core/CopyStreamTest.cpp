/*
 * Tests copies made through the file registry, plain and compressed, between whole files and
 * between open handles. The fixture makes a source from known bytes, copies it to a backup, copies
 * that back and compares, while a callback records the reported percentages. The damage tests take
 * a good compressed stream and change it by offset. Those offsets rest on one layout: a 16-byte
 * marker, a level byte, then blocks made of a 4-byte little-endian length and a zlib stream
 * holding up to 65536 bytes of data. A copy that fails must return a negative value and leave the
 * destination empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "dbengine/core/CompressedCopyStream.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TFileRegistry.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbMD5.h"

using namespace qdb;

namespace {

// The engine is a member, so every test starts with its own registry and no files from another
// test. Names under "Memory/" go with inMemory true; files on disk go under the temporary
// directory.
class CopyStreamTest : public ::testing::Test {
  protected:
    struct Handle {
        TBaseFile* file = nullptr;
        int32_t handle = 0;
    };

    // A new file holding contents, left open.
    Handle Make(const std::string& name, const std::string& contents, bool inMemory = true) {
        Handle h;
        h.handle = registry().CreateFile(name, inMemory, h.file, false, false);
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns one.
        EXPECT_GT(h.handle, 0) << name;
        if (!contents.empty()) {
            EXPECT_EQ(h.file->Write(h.handle, contents.data(), static_cast<int32_t>(contents.size())),
                      static_cast<int32_t>(contents.size()));
        }
        // The position is left behind the written contents, so a test that reads through this
        // handle from the start has to seek back first.
        return h;
    }
    void Close(const Handle& h, bool inMemory = true) { registry().CloseFile(h.file, inMemory, h.handle); }
    // Takes the size from the seek to the end, then reads everything in one call. It moves the
    // handle's position to the end, so a test must not count on an earlier position afterwards.
    static std::string Contents(const Handle& h) {
        int64_t size = h.file->Seek(h.handle, 0, kSeekFromEnd);
        h.file->Seek(h.handle, 0, kSeekFromStart);
        std::string s(static_cast<size_t>(size), '\0');
        EXPECT_EQ(h.file->Read(h.handle, s.data(), static_cast<int32_t>(size)), size);
        return s;
    }
    // Opens the file by name with a handle of its own, so it shows what a finished copy left under
    // that name, and closes that handle again.
    std::string NamedContents(const std::string& name, bool inMemory = true) {
        Handle h;
        bool readOnlyAttribute = false, readOnly = true;
        h.handle =
            registry().OpenFile(name, inMemory, h.file, readOnlyAttribute, readOnly, false, false, false);
        EXPECT_GT(h.handle, 0) << name;
        std::string s = Contents(h);
        Close(h, inMemory);
        return s;
    }
    // The compressed copy of contents.
    std::string Packed(const std::string& contents, uint8_t level = 6) {
        // The source handle stands at the end of its data after Make. The copy still has to take
        // the whole file, so callers do not rewind it.
        Handle source = Make("Memory/pack-source.dat", contents);
        EXPECT_EQ(
            registry().CopyToFile(source.file, source.handle, true, "Memory/pack.bak", level, 0, nullptr, 0),
            0);
        Close(source);
        std::string packed = NamedContents("Memory/pack.bak");
        // Both helper files go again, so Packed leaves nothing behind but the returned bytes.
        registry().DeleteFile("Memory/pack.bak", true);
        registry().DeleteFile("Memory/pack-source.dat", true);
        return packed;
    }

    // Every copy given this callback must pass 77 as its context, or the check inside fails. The
    // reports pile up over several copies, so a test clears them before the copy it wants to look
    // at.
    TCopyProgressCallback Recorder() {
        return [this](int32_t context, std::string_view, uint16_t percent) {
            EXPECT_EQ(context, 77);
            reports.push_back(percent);
            return true;
        };
    }
    TFileRegistry& registry() { return engine.FileRegistry(); }

    TDataEngine engine;
    filetest::TempDir dir;
    std::vector<uint16_t> reports;
};

TEST_F(CopyStreamTest, CompressedCopyOfAnEmptyFileIsTheHeaderAlone) {
    Handle source = Make("Memory/empty.dat", "");
    ASSERT_EQ(
        registry().CopyToFile(source.file, source.handle, true, "Memory/empty.bak", 6, 77, Recorder(), 1), 0);
    // With no data there is no block to count, yet both ends of the scale are reported.
    EXPECT_EQ(reports, (std::vector<uint16_t>{0, 100}));
    std::string packed = NamedContents("Memory/empty.bak");
    // 16 bytes of marker and one of level make 17; an empty source adds no block, not even one of
    // length 0.
    ASSERT_EQ(packed.size(), 17u);
    TMD5Digest marker = MD5String("WCGVSO_BLIK");
    EXPECT_EQ(std::memcmp(packed.data(), marker.data(), 16), 0);
    EXPECT_EQ(static_cast<uint8_t>(packed[16]), 6);

    reports.clear();
    Handle destination = Make("Memory/restored.dat", "");
    // Reading the 17 bytes back must be a success with an empty result, unlike a stream that stops
    // after 16 bytes, which is a read error.
    ASSERT_EQ(registry().CopyFromFile(destination.file, destination.handle, true, "Memory/empty.bak", 77,
                                      Recorder(), 1),
              0);
    EXPECT_EQ(reports, (std::vector<uint16_t>{0, 100}));
    EXPECT_EQ(destination.file->GetFileSize(), 0);
}

TEST_F(CopyStreamTest, CopiesComeBackUnchanged) {
    struct Case {
        size_t size;
        uint8_t compression;
        bool inMemory;
    };
    // The sizes lie around the block size of 65536: 1 is a lone short block, 65536 and 131072 end
    // exactly on a block boundary, 70000 leaves 4464 bytes for a second block and 200000 leaves
    // 3392 for a fourth.
    const Case cases[] = {{1, 0, true},     {65536, 0, true},  {200000, 0, true},  {1, 9, true},
                          {65536, 1, true}, {200000, 6, true}, {131072, 6, false}, {70000, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size << " level " << int(c.compression) << " memory " << c.inMemory);
        std::string prefix = c.inMemory ? "Memory/" : dir.Path() + "/";
        std::string data = filetest::Pattern(c.size);
        Handle source = Make(prefix + "src.dat", data, c.inMemory);
        ASSERT_EQ(registry().CopyToFile(source.file, source.handle, c.inMemory, prefix + "copy.bak",
                                        c.compression, 77, Recorder(), 0),
                  0);
        std::string packed = NamedContents(prefix + "copy.bak", c.inMemory);
        if (c.compression == 0) {
            // Level 0 writes neither marker nor block lengths: the copy is the source byte for
            // byte.
            EXPECT_EQ(packed, data);
        } else if (c.size >= 65536) {
            // The single byte is left out of this check because marker, level and block length
            // alone take 21 bytes, more than the data.
            EXPECT_LT(packed.size(), data.size());
        }

        Handle destination = Make(prefix + "dst.dat", "", c.inMemory);
        // Drops the reports of the copy to the backup, so that the checks below see the copy back
        // alone.
        reports.clear();
        ASSERT_EQ(registry().CopyFromFile(destination.file, destination.handle, c.inMemory,
                                          prefix + "copy.bak", 77, Recorder(), 0),
                  0);
        EXPECT_EQ(Contents(destination), data);
        ASSERT_GE(reports.size(), 2u);
        EXPECT_EQ(reports.front(), 0);
        EXPECT_EQ(reports.back(), 100);
        // The copy has no handle open in this test, so just the other two are closed first.
        // Deleting all three lets the next case with the same prefix start without them.
        for (const char* name : {"src.dat", "copy.bak", "dst.dat"}) {
            if (std::string(name) == "src.dat") Close(source, c.inMemory);
            if (std::string(name) == "dst.dat") Close(destination, c.inMemory);
            registry().DeleteFile(prefix + name, c.inMemory);
        }
    }
}

TEST_F(CopyStreamTest, ProgressIsReportedOncePerStep) {
    Handle source = Make("Memory/ten.dat", filetest::Pattern(10 * 65536));
    ASSERT_EQ(
        registry().CopyToFile(source.file, source.handle, true, "Memory/ten.bak", 0, 77, Recorder(), 25), 0);
    // Ten blocks advance by 10 percent each, and a report waits until at least 25 have passed
    // since the last one: 10 and 20 are passed over, 30 is reported, then 60 and 90. The closing
    // 100 comes although it is just 10 further on.
    EXPECT_EQ(reports, (std::vector<uint16_t>{0, 30, 60, 90, 100}));
}

TEST_F(CopyStreamTest, DamagedStreamFailsWithNothingCopied) {
    const std::string data = filetest::Pattern(150000);  // three blocks
    const std::string good = Packed(data);
    // The first block's length lies right behind the 17 header bytes, and its zlib stream starts
    // at 21.
    const uint32_t firstLength = ReadUInt32LE(reinterpret_cast<const uint8_t*>(good.data()) + 17);
    // Changes the first block's length and leaves the data as it was, so the reader meets a length
    // that disagrees with what follows.
    auto withLength = [&](uint32_t length) {
        std::string s = good;
        WriteUInt32LE(reinterpret_cast<uint8_t*>(s.data()) + 17, length);
        return s;
    };
    std::string corrupt = good;
    // Half the length past offset 21 falls inside the first zlib stream. An XOR with a value other
    // than 0 is certain to change the byte.
    corrupt[21 + firstLength / 2] ^= 0x5A;
    // Repeats the first block, length included, at the end. It is sound by itself, but 150000
    // bytes end in a short block of 18928, after which no other may come.
    std::string extraBlock = good + good.substr(17, 4 + firstLength);

    struct Case {
        const char* what;
        std::string stream;
        uint16_t error;
    };
    // QDB_READERR stands for bytes that are missing or a length that cannot be right,
    // QDB_UNCOMPRESS for a block that was read but does not unpack as it should. One byte short is
    // a believable length, so it fails in the unpacking.
    const Case cases[] = {
        {"cut inside the last block", good.substr(0, good.size() - 10), QDB_READERR},
        {"cut inside a block length", good.substr(0, 19), QDB_READERR},
        {"marker without its level", good.substr(0, 16), QDB_READERR},
        {"length past any block", withLength(0x7FFFFFFF), QDB_READERR},
        {"negative length", withLength(0xFFFFFFFF), QDB_READERR},
        {"length of nothing", withLength(0), QDB_READERR},
        {"length one byte short", withLength(firstLength - 1), QDB_UNCOMPRESS},
        {"corrupted block", corrupt, QDB_UNCOMPRESS},
        {"block after the short last block", extraBlock, QDB_UNCOMPRESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Handle backup = Make("Memory/bad.bak", c.stream);
        Close(backup);
        // The old contents show that a failed copy empties the destination and does not leave the
        // earlier file in place.
        Handle destination = Make("Memory/restore.dat", "previous contents");
        reports.clear();
        // The registry returns the engine error code negated; 0 means success.
        EXPECT_EQ(registry().CopyFromFile(destination.file, destination.handle, true, "Memory/bad.bak", 77,
                                          Recorder(), 0),
                  -c.error);
        EXPECT_EQ(destination.file->GetFileSize(), 0);
        ASSERT_FALSE(reports.empty());
        // Progress did start, but 100 must not appear, so a caller never sees a failed copy
        // reported as complete.
        EXPECT_NE(reports.back(), 100);
        Close(destination);
        registry().DeleteFile("Memory/restore.dat", true);
        registry().DeleteFile("Memory/bad.bak", true);
    }
}

TEST_F(CopyStreamTest, TrailingBytesAndCutsAtBlockBoundariesAreDamage) {
    const std::string data = filetest::Pattern(150000);  // blocks of 65,536, 65,536 and 18,928
    const std::string good = Packed(data);
    const uint32_t first = ReadUInt32LE(reinterpret_cast<const uint8_t*>(good.data()) + 17);
    // 17 header bytes, 4 of length and the first zlib stream lead to the second block's length;
    // the third is found the same way from there.
    const size_t secondAt = 17 + 4 + first;
    const uint32_t second = ReadUInt32LE(reinterpret_cast<const uint8_t*>(good.data()) + secondAt);
    const size_t thirdAt = secondAt + 4 + second;
    // The first block's zlib stream followed by bytes of no stream, its length counting them.
    std::string trailing = good.substr(0, 17);
    std::string length(4, '\0');
    // Counting the three extra bytes keeps the second block where the reader looks for it. The
    // damage is then confined to bytes left over once the first zlib stream has ended.
    WriteUInt32LE(reinterpret_cast<uint8_t*>(length.data()), first + 3);
    trailing += length + good.substr(21, first) + "xyz" + good.substr(secondAt);

    struct Case {
        const char* what;
        std::string stream;
        bool sizeRecorded;  // read as a stream of a backup, with its recorded size
    };
    // The two cuts leave whole blocks behind, so no block looks damaged. What gives them away is
    // the recorded size: 131072 or 65536 bytes unpacked where 150000 are expected.
    const Case cases[] = {
        {"bytes after a block's stream, whole file", trailing, false},
        {"bytes after a block's stream, recorded size", trailing, true},
        {"cut after the second block, recorded size", good.substr(0, thirdAt), true},
        {"cut after the first block, recorded size", good.substr(0, secondAt), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Handle destination = Make("Memory/restore.dat", "previous contents");
        int32_t result;
        if (c.sizeRecorded) {
            Handle backup = Make("Memory/bad.bak", c.stream);
            // Make leaves the handle behind the stream, and CopyFromHandle reads from where the
            // handle stands.
            backup.file->Seek(backup.handle, 0, kSeekFromStart);
            result =
                registry().CopyFromHandle(destination.file, destination.handle, backup.file, backup.handle,
                                          static_cast<int64_t>(data.size()), 0, nullptr, 0);
            Close(backup);
        } else {
            Close(Make("Memory/bad.bak", c.stream));
            result = registry().CopyFromFile(destination.file, destination.handle, true, "Memory/bad.bak", 0,
                                             nullptr, 0);
        }
        EXPECT_LT(result, 0);
        EXPECT_EQ(destination.file->GetFileSize(), 0);
        Close(destination);
        registry().DeleteFile("Memory/restore.dat", true);
        registry().DeleteFile("Memory/bad.bak", true);
    }
}

TEST_F(CopyStreamTest, StreamsInsideAFileAreReadAndSkippedBySize) {
    const std::string data = filetest::Pattern(70000);
    for (uint8_t compression : {0, 6}) {
        SCOPED_TRACE(int(compression));
        Handle source = Make("Memory/table.dat", data);
        Handle backup = Make("Memory/all.bak", "");
        ASSERT_EQ(registry().CopyToHandle(source.file, source.handle, backup.file, backup.handle, compression,
                                          0, nullptr, 0),
                  0);
        // The end of the stream is taken from the handle's position, since the length of a
        // compressed stream is not known beforehand.
        int64_t streamEnd = backup.file->Seek(backup.handle, 0, kSeekFromCurrent);
        // Bytes behind the stream, as another stream would be in a backup of several files. A
        // reader that goes too far would end past streamEnd.
        ASSERT_EQ(backup.file->Write(backup.handle, "TAIL", 4), 4);

        Handle destination = Make("Memory/restored.dat", "");
        backup.file->Seek(backup.handle, 0, kSeekFromStart);
        reports.clear();
        ASSERT_EQ(registry().CopyFromHandle(destination.file, destination.handle, backup.file, backup.handle,
                                            70000, 77, Recorder(), 50),
                  0);
        EXPECT_EQ(Contents(destination), data);
        EXPECT_EQ(backup.file->Seek(backup.handle, 0, kSeekFromCurrent), streamEnd);
        EXPECT_EQ(reports.front(), 0);
        EXPECT_EQ(reports.back(), 100);

        backup.file->Seek(backup.handle, 0, kSeekFromStart);
        // Skipping needs the same recorded size of 70000 and must end at the same place as
        // reading, so that the next stream can be found without unpacking into a file.
        ASSERT_EQ(registry().SkipFromHandle(backup.file, backup.handle, 70000), 0);
        EXPECT_EQ(backup.file->Seek(backup.handle, 0, kSeekFromCurrent), streamEnd);

        // A recorded size that does not match the stream. A plain stream
        // carries no sizes of its own, so only a cut one shows.
        std::vector<int64_t> wrongSizes{80000};
        if (compression > 0) wrongSizes.push_back(60000);
        for (int64_t size : wrongSizes) {
            backup.file->Seek(backup.handle, 0, kSeekFromStart);
            reports.clear();
            EXPECT_LT(registry().CopyFromHandle(destination.file, destination.handle, backup.file,
                                                backup.handle, size, 77, Recorder(), 0),
                      0)
                << size;
            EXPECT_EQ(destination.file->GetFileSize(), 0) << size;
            EXPECT_NE(reports.back(), 100);
            // The failed copy may have left the position anywhere, so the skip starts from the
            // beginning again.
            backup.file->Seek(backup.handle, 0, kSeekFromStart);
            EXPECT_LT(registry().SkipFromHandle(backup.file, backup.handle, size), 0) << size;
        }
        for (const Handle& h : {source, backup, destination}) Close(h);
        for (const char* name : {"Memory/table.dat", "Memory/all.bak", "Memory/restored.dat"})
            registry().DeleteFile(name, true);
    }
}

}  // namespace
