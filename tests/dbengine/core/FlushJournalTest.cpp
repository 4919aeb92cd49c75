// The flush journal writes its image, summed with its CRC-32, before the
// writes it collected: a journal a killed flush left behind is made again by
// Recover, and one whose bytes do not match their sum is dropped.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "FileTestSupport.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/core/TFlushJournal.h"

using namespace qdb;

namespace {

class FlushJournalTest : public ::testing::Test {
  protected:
    std::unique_ptr<TEngineFile> Make(const std::string& bare) {
        auto file = std::make_unique<TEngineFile>(engine);
        file->Name = dir.File(bare);
        file->CreateFile();
        return file;
    }
    static void WriteAt(TEngineFile& file, int64_t offset, const std::string& bytes) {
        file.Seek(offset, kSeekFromStart);
        file.Write(bytes.data(), int32_t(bytes.size()));
    }
    // The journal file as a killed flush leaves it: written, not marked done.
    void Unmark(const std::string& journal) {
        std::fstream file(journal, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(0);
        file.write("QDBFLUSH", 8);
    }
    // Flips one byte of the journal file at offset.
    void Damage(const std::string& journal, std::streamoff offset) {
        std::fstream file(journal, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(offset);
        char c = 0;
        file.read(&c, 1);
        c = char(c ^ 0x5A);
        file.seekp(offset);
        file.write(&c, 1);
    }

    TDataEngine engine;
    filetest::TempDir dir;
};

TEST_F(FlushJournalTest, AKilledFlushIsMadeAgainAndADamagedOneDropped) {
    auto data = Make("t.dat");
    auto index = Make("t.idx");
    const std::string journalName = dir.File("t.jnl");
    // Blocks of sizes around the journal's 64-byte steps, in both files.
    const std::string a = filetest::Pattern(4096), b = filetest::Pattern(77), c = filetest::Pattern(1000);
    {
        TFlushJournal journal(journalName);
        journal.Begin({data.get(), index.get(), nullptr});
        WriteAt(*data, 512, a);
        WriteAt(*index, 0, b);
        WriteAt(*data, 0, c.substr(0, 100));
        EXPECT_EQ(filetest::ReadAll(data->Name), "") << "captured, not yet written";
        EXPECT_TRUE(journal.Commit(false));
    }
    std::string expected(512 + a.size(), '\0');
    std::memcpy(expected.data(), c.data(), 100);
    std::memcpy(expected.data() + 512, a.data(), a.size());
    EXPECT_EQ(filetest::ReadAll(data->Name), expected);
    EXPECT_EQ(filetest::ReadAll(index->Name), b);
    // The stored sum is zlib's CRC-32 of the entries, as journals written before have it.
    {
        const std::string image = filetest::ReadAll(journalName);
        ASSERT_GE(image.size(), size_t(32));
        uint64_t entries = 0;
        uint32_t sum = 0;
        std::memcpy(&entries, image.data() + 16, 8);
        std::memcpy(&sum, image.data() + 24, 4);
        ASSERT_EQ(entries, 3 * 13 + a.size() + b.size() + 100);
        const auto* bytes = reinterpret_cast<const Bytef*>(image.data() + 32);
        EXPECT_EQ(sum, uint32_t(crc32_z(crc32_z(0, nullptr, 0), bytes, size_t(entries))));
    }

    // The files lost the writes after the journal was written.
    WriteAt(*data, 600, std::string(300, 'x'));
    WriteAt(*index, 0, std::string(b.size(), 'y'));
    Unmark(journalName);
    {
        TFlushJournal journal(journalName);
        EXPECT_TRUE(journal.Recover({data.get(), index.get(), nullptr}));
    }
    EXPECT_EQ(filetest::ReadAll(data->Name), expected);
    EXPECT_EQ(filetest::ReadAll(index->Name), b);

    // Once done, nothing is made again; a damaged image is not made at all.
    WriteAt(*index, 0, std::string(b.size(), 'y'));
    {
        TFlushJournal journal(journalName);
        EXPECT_FALSE(journal.Recover({data.get(), index.get(), nullptr}));
    }
    Unmark(journalName);
    Damage(journalName, 32 + 13 + 2000);
    {
        TFlushJournal journal(journalName);
        EXPECT_FALSE(journal.Recover({data.get(), index.get(), nullptr}));
    }
    EXPECT_EQ(filetest::ReadAll(index->Name), std::string(b.size(), 'y'));
}

// A run of blocks goes into the journal's image in place: the room is zero,
// what the caller puts there is written at the file's position, a room taken
// back is never written, and a file the journal does not capture gets none.
TEST_F(FlushJournalTest, WritesPutInPlaceReachTheFilesAsOtherWritesDo) {
    auto data = Make("r.dat");
    auto other = Make("r.oth");
    EXPECT_EQ(data->WriteRoom(16), nullptr) << "no capture";
    TFlushJournal journal(dir.File("r.jnl"));
    journal.Begin({data.get(), nullptr, nullptr});
    EXPECT_EQ(other->WriteRoom(16), nullptr) << "a file of another journal";
    data->Seek(100, kSeekFromStart);
    uint8_t* taken = data->WriteRoom(40);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(data->GetPos(), 140);
    std::memset(taken, 'z', 40);
    journal.TakeBackRoom();
    data->Seek(10, kSeekFromStart);
    uint8_t* room = data->WriteRoom(300);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(room), 300), std::string(300, '\0'));
    const std::string run = filetest::Pattern(250);
    std::memcpy(room, run.data(), run.size());
    // A write after it ends the room's time for taking back.
    WriteAt(*data, 0, "ab");
    journal.TakeBackRoom();
    EXPECT_EQ(filetest::ReadAll(data->Name), "") << "captured, not yet written";
    EXPECT_TRUE(journal.Commit(false));
    std::string expected(310, '\0');
    expected.replace(0, 2, "ab");
    expected.replace(10, run.size(), run);
    EXPECT_EQ(filetest::ReadAll(data->Name), expected);
}

}  // namespace
