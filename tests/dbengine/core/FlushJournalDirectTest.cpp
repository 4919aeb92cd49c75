// A large flush that does not sync writes what it appends past the ends of
// the files straight to them, under a journal that cuts them back to their
// old lengths until the journal of its other writes is whole. Each flush
// below is cut short at every write it makes to a file: the next user's
// recovery leaves the files exactly as they were or exactly as the flush
// makes them, and the journal a kill leaves is always a whole one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "dbengine/core/FileFaults.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/core/TFlushJournal.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/util/LittleEndian.h"

using namespace qdb;

namespace flushjournaldirect {

// One write of a flush. Without bytes it cuts the file at offset.
struct Write {
    enum Kind { Plain, Room, RoomTakenBack, Cut };
    Kind kind;
    size_t file;
    int64_t offset;
    std::string bytes;
};

struct Flush {
    const char* name;
    std::vector<Write> writes;
};

// How the flush is begun, and whether it then writes direct.
struct Mode {
    const char* name;
    size_t expected;
    bool syncs;
    bool direct;
};

using Files = std::vector<std::string>;

Write Plain(size_t file, int64_t offset, size_t size, char seed) {
    std::string bytes = filetest::Pattern(size);
    for (char& c : bytes) c = char(c ^ seed);
    return {Write::Plain, file, offset, bytes};
}

Write Room(size_t file, int64_t offset, size_t size, char seed) {
    Write w = Plain(file, offset, size, seed);
    w.kind = Write::Room;
    return w;
}

Write TakenBack(size_t file, int64_t offset, size_t size) {
    Write w = Plain(file, offset, size, 'T');
    w.kind = Write::RoomTakenBack;
    return w;
}

Write Cut(size_t file, int64_t offset) {
    return {Write::Cut, file, offset, {}};
}

// The files as the flush leaves them, made on strings.
Files Made(Files files, const std::vector<Write>& writes) {
    for (const Write& w : writes) {
        std::string& f = files[w.file];
        if (w.kind == Write::RoomTakenBack) continue;
        if (w.kind == Write::Cut) {
            f.resize(size_t(w.offset));
            continue;
        }
        if (f.size() < size_t(w.offset) + w.bytes.size()) f.resize(size_t(w.offset) + w.bytes.size());
        f.replace(size_t(w.offset), w.bytes.size(), w.bytes);
    }
    return files;
}

// What the journal file holds: done (or none), a whole journal of only cuts
// (the cut journal) or a whole one with writes; anything else is torn.
enum class Journal { Done, Cuts, Full, Torn };

Journal Inspect(const std::string& image) {
    if (image.size() < 8 || image.compare(0, 8, "QDBFLUSH") != 0) return Journal::Done;
    if (image.size() < 48) return Journal::Torn;
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    const int64_t entries = ReadInt64LE(bytes + 16);
    if (entries < 0 || size_t(entries) + 48 > image.size()) return Journal::Torn;
    const uint8_t* trailer = bytes + 32 + entries;
    if (std::memcmp(trailer, bytes + 8, 8) != 0 || std::memcmp(trailer + 8, "QDBFLUSH", 8) != 0)
        return Journal::Torn;
    if (ReadUInt32LE(bytes + 24) != uint32_t(crc32_z(crc32_z(0, nullptr, 0), bytes + 32, size_t(entries))))
        return Journal::Torn;
    bool onlyCuts = true;
    uint32_t count = 0;
    for (int64_t at = 0; at < entries; ++count) {
        const int32_t size = ReadInt32LE(bytes + 32 + at + 9);
        if (size < 0 || at + 13 + size > entries) return Journal::Torn;
        onlyCuts = onlyCuts && size == 0;
        at += 13 + size;
    }
    if (count != ReadUInt32LE(bytes + 28)) return Journal::Torn;
    return onlyCuts ? Journal::Cuts : Journal::Full;
}

class Fixture : public ::testing::Test {
  protected:
    static constexpr size_t kFileCount = 2;

    std::string Name(size_t file) const { return dir.File(file == 0 ? "t.dat" : "t.idx"); }
    std::string JournalName() const { return dir.File("t.jnl"); }

    void Lay(const Files& files) {
        for (size_t i = 0; i < files.size(); ++i) std::ofstream(Name(i), std::ios::binary) << files[i];
        std::remove(JournalName().c_str());
    }
    Files Read() const {
        Files files;
        for (size_t i = 0; i < kFileCount; ++i) files.push_back(filetest::ReadAll(Name(i)));
        return files;
    }
    std::vector<std::unique_ptr<TEngineFile>> Open() {
        std::vector<std::unique_ptr<TEngineFile>> files;
        for (size_t i = 0; i < kFileCount; ++i) {
            files.push_back(std::make_unique<TEngineFile>(engine));
            files.back()->Name = Name(i);
            files.back()->Exclusive = true;
            files.back()->OpenFile();
        }
        return files;
    }

    // Raises where a write fails; false when a room is not given as it should be.
    static bool MakeWrites(TFlushJournal& journal, std::vector<std::unique_ptr<TEngineFile>>& files,
                           const std::vector<Write>& writes) {
        for (const Write& w : writes) {
            TEngineFile& file = *files[w.file];
            file.Seek(w.offset, kSeekFromStart);
            if (w.kind == Write::Cut) {
                file.Write(nullptr, 0);
                continue;
            }
            const int32_t count = int32_t(w.bytes.size());
            if (w.kind == Write::Plain) {
                file.Write(w.bytes.data(), count);
                continue;
            }
            uint8_t* room = file.WriteRoom(count);
            if (!room) return false;
            for (int32_t k = 0; k < count; ++k)
                if (room[k] != 0) return false;
            std::memcpy(room, w.bytes.data(), w.bytes.size());
            if (w.kind == Write::RoomTakenBack) journal.TakeBackRoom();
        }
        return true;
    }

    // Makes the flush's writes as a table's flush does. The journal file as
    // Begin left it is returned through begun. With failAt, that write (from
    // 1) fails and the flush is committed with the writes before it.
    bool Run(const Flush& flush, const Mode& mode, std::string* begun = nullptr, int32_t failAt = 0) {
        auto files = Open();
        TFlushJournal journal(JournalName());
        journal.Begin({files[0].get(), files[1].get(), nullptr}, mode.expected, mode.syncs);
        if (begun) *begun = filetest::ReadAll(JournalName());
        bool made = false;
        SetWriteFaultAfter(failAt);
        try {
            made = MakeWrites(journal, files, flush.writes);
        } catch (const EQDBEngineError&) {
            made = failAt > 0;
        }
        SetWriteFaultAfter(0);
        journal.Commit(mode.syncs);
        return made;
    }

    TDataEngine engine;
    filetest::TempDir dir;
};

using FlushJournalDirect = Fixture;

const Files kOld = {filetest::Pattern(3000), filetest::Pattern(2000)};

const std::vector<Flush> kFlushes = {
    {"appends in place and by copy, headers last",
     {Room(0, 3000, 4096, 'a'), Plain(0, 7096, 1000, 'b'), Room(1, 2000, 3000, 'c'), Plain(1, 0, 20, 'd'),
      Plain(0, 0, 32, 'e')}},
    {"a journaled write over the old end, then later writes over and past it",
     {Plain(0, 2900, 300, 'a'), Room(0, 3100, 200, 'b'), Plain(0, 3300, 500, 'c'), Room(0, 3500, 100, 'd'),
      Plain(0, 0, 32, 'e')}},
    {"a cut after appends, then a write past the cut",
     {Room(0, 3000, 2000, 'a'), Plain(1, 2000, 500, 'b'), Cut(0, 4000), Plain(0, 4500, 300, 'c'),
      Plain(1, 2600, 100, 'd'), Plain(0, 0, 32, 'e')}},
    {"a cut below the old end, then writes past it",
     {Cut(0, 1000), Plain(0, 3000, 500, 'a'), Plain(1, 2500, 100, 'b'), Plain(0, 0, 32, 'c')}},
    {"a room taken back, another written over its place",
     {TakenBack(0, 3000, 1000), Room(0, 3000, 200, 'a'), TakenBack(1, 2000, 64), Plain(1, 0, 20, 'b')}},
    {"every write direct", {Room(0, 3000, 5000, 'a'), Plain(1, 2000, 700, 'b')}},
};

const std::vector<Mode> kModes = {
    {"large, not synced", TFlushJournal::kDirectFrom, false, true},
    {"large, synced", TFlushJournal::kDirectFrom, true, false},
    {"small", TFlushJournal::kDirectFrom - 1, false, false},
};

// Every flush in every mode, cut at each of its writes in turn: before the
// recovery the journal is done or whole, after it the files are the old or
// the new ones, the old up to some write and the new from it on. Only a
// direct flush writes before its journal, and its cut journal takes those
// writes back.
TEST_F(FlushJournalDirect, AFlushCutShortAtAnyWriteLeavesTheOldOrTheNewFiles) {
    for (const Mode& mode : kModes) {
        for (const Flush& flush : kFlushes) {
            SCOPED_TRACE(std::string(mode.name) + ": " + flush.name);
            const Files made = Made(kOld, flush.writes);
            ASSERT_NE(made, kOld);
            bool madeSeen = false;
            bool undoneSeen = false;
            for (int32_t cut = 1;; ++cut) {
                SCOPED_TRACE("cut at write " + std::to_string(cut));
                ASSERT_LT(cut, 100);
                Lay(kOld);
                const pid_t child = fork();
                if (child == 0) {
                    SetWriteCutAfter(cut);
                    const bool ran = Run(flush, mode);
                    SetWriteCutAfter(0);
                    _exit(ran ? 0 : 5);
                }
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFEXITED(status));
                const int code = WEXITSTATUS(status);
                ASSERT_TRUE(code == 0 || code == 137) << code;
                const Journal left = Inspect(filetest::ReadAll(JournalName()));
                ASSERT_NE(left, Journal::Torn);
                if (left == Journal::Cuts) {
                    EXPECT_TRUE(mode.direct) << "only a direct flush cuts";
                }
                const Files before = Read();
                {
                    auto files = Open();
                    TFlushJournal journal(JournalName());
                    journal.Recover({files[0].get(), files[1].get(), nullptr});
                }
                const Files after = Read();
                if (code == 0) {
                    EXPECT_EQ(left, Journal::Done);
                    EXPECT_EQ(after, made);
                    break;
                }
                if (after == made) {
                    madeSeen = true;
                    continue;
                }
                ASSERT_EQ(after, kOld);
                EXPECT_FALSE(madeSeen) << "the old files after the new";
                if (before != kOld) {
                    EXPECT_EQ(left, Journal::Cuts);
                    undoneSeen = true;
                }
            }
            EXPECT_EQ(undoneSeen, mode.direct) << "direct writes made and taken back by the cut journal";
        }
    }
}

// A flush in the direct mode journals only what it writes below the files'
// old ends (and what follows such writes), starts with the cut journal on
// disk, and stores the later bytes where two of its writes meet.
TEST_F(FlushJournalDirect, OnlyWritesBelowTheOldEndsAreJournaled) {
    const Flush& straddle = kFlushes[1];
    Lay(kOld);
    std::string begun;
    ASSERT_TRUE(Run(straddle, kModes[0], &begun));
    EXPECT_EQ(Read(), Made(kOld, straddle.writes));
    ASSERT_EQ(Inspect(begun), Journal::Cuts);
    // One cut per file at its old length.
    const auto* bytes = reinterpret_cast<const uint8_t*>(begun.data());
    ASSERT_EQ(ReadUInt32LE(bytes + 28), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const uint8_t* entry = bytes + 32 + 13 * i;
        EXPECT_EQ(entry[0], i);
        EXPECT_EQ(ReadInt64LE(entry + 1), int64_t(kOld[i].size()));
        EXPECT_EQ(ReadInt32LE(entry + 9), 0);
    }
    // The done journal keeps its entries: the write over the old end, the one
    // inside it and the header, not the two past it.
    std::string done = filetest::ReadAll(JournalName());
    done.replace(0, 8, "QDBFLUSH");
    ASSERT_EQ(Inspect(done), Journal::Full);
    const auto* image = reinterpret_cast<const uint8_t*>(done.data());
    EXPECT_EQ(ReadUInt32LE(image + 28), 3u);
    EXPECT_EQ(ReadInt64LE(image + 16), int64_t(3 * 13 + 300 + 200 + 32));

    // Synced or small, nothing reaches the journal file before Commit.
    for (const Mode& mode : {kModes[1], kModes[2]}) {
        SCOPED_TRACE(mode.name);
        Lay(kOld);
        ASSERT_TRUE(Run(kFlushes[0], mode, &begun));
        EXPECT_EQ(begun, "");
        EXPECT_EQ(Read(), Made(kOld, kFlushes[0].writes));
    }
}

// A journal of the format's first writers (writes, a cut, the data header),
// made byte by byte here, is made again by Recover as it always was.
TEST_F(FlushJournalDirect, AJournalOfTheFormatIsMadeAgainAsItWas) {
    struct Entry {
        uint8_t file;
        int64_t offset;
        std::string bytes;
    };
    const std::vector<Entry> entries = {{0, 3000, "tail"}, {1, 500, ""}, {1, 100, "index"}, {0, 0, "HEAD"}};
    std::string body;
    for (const Entry& e : entries) {
        uint8_t header[13];
        header[0] = e.file;
        WriteInt64LE(header + 1, e.offset);
        WriteInt32LE(header + 9, int32_t(e.bytes.size()));
        body.append(reinterpret_cast<const char*>(header), 13);
        body += e.bytes;
    }
    uint8_t header[32];
    std::memcpy(header, "QDBFLUSH", 8);
    WriteInt64LE(header + 8, 0x1234);
    WriteInt64LE(header + 16, int64_t(body.size()));
    WriteUInt32LE(header + 24, uint32_t(crc32_z(crc32_z(0, nullptr, 0),
                                                reinterpret_cast<const Bytef*>(body.data()), body.size())));
    WriteUInt32LE(header + 28, uint32_t(entries.size()));
    uint8_t trailer[16];
    WriteInt64LE(trailer, 0x1234);
    std::memcpy(trailer + 8, "QDBFLUSH", 8);
    Lay(kOld);
    std::ofstream(JournalName(), std::ios::binary)
        << std::string(reinterpret_cast<const char*>(header), 32) + body +
               std::string(reinterpret_cast<const char*>(trailer), 16);
    {
        auto files = Open();
        TFlushJournal journal(JournalName());
        EXPECT_TRUE(journal.Recover({files[0].get(), files[1].get(), nullptr}));
    }
    Files expected = kOld;
    expected[0].replace(0, 4, "HEAD");
    expected[0] += "tail";
    expected[1].resize(500);
    expected[1].replace(100, 5, "index");
    EXPECT_EQ(Read(), expected);
    EXPECT_EQ(Inspect(filetest::ReadAll(JournalName())), Journal::Done);
}

// A write that fails ends the flush there, and the writes before it are made
// (a table's flush commits what it collected before it raises), direct or
// journaled alike.
TEST_F(FlushJournalDirect, TheWritesBeforeAFailedOneAreMade) {
    for (const Mode& mode : kModes) {
        for (const Flush& flush : kFlushes) {
            for (size_t failAt = 1; failAt <= flush.writes.size(); ++failAt) {
                SCOPED_TRACE(std::string(mode.name) + ": " + flush.name + ", write " +
                             std::to_string(failAt) + " fails");
                Lay(kOld);
                ASSERT_TRUE(Run(flush, mode, nullptr, int32_t(failAt)));
                const std::vector<Write> before(flush.writes.begin(),
                                                flush.writes.begin() + ptrdiff_t(failAt - 1));
                EXPECT_EQ(Read(), Made(kOld, before));
                EXPECT_EQ(Inspect(filetest::ReadAll(JournalName())), Journal::Done);
            }
        }
    }
}

// A direct write the file refuses goes into the journal with the others: the
// journal then stands when the flush fails, and the next user makes it all.
TEST_F(FlushJournalDirect, ADirectWriteTheFileRefusesIsJournaledForTheNextUser) {
    const Flush& flush = kFlushes[0];
    Lay(kOld);
    {
        auto files = Open();
        files[0].reset();
        TEngineFile readOnly(engine);
        readOnly.Name = Name(0);
        readOnly.ReadOnly = true;
        readOnly.OpenFile();
        std::vector<std::unique_ptr<TEngineFile>> written;
        written.push_back(nullptr);
        written.push_back(std::move(files[1]));
        // Made after the files, so that it goes before them.
        TFlushJournal journal(JournalName());
        journal.Begin({&readOnly, written[1].get(), nullptr}, TFlushJournal::kDirectFrom, false);
        // The writes of the data file go through the read-only opener.
        for (const Write& w : flush.writes) {
            TEngineFile& file = w.file == 0 ? readOnly : *written[1];
            file.Seek(w.offset, kSeekFromStart);
            uint8_t* room = w.kind == Write::Room ? file.WriteRoom(int32_t(w.bytes.size())) : nullptr;
            if (room)
                std::memcpy(room, w.bytes.data(), w.bytes.size());
            else
                file.Write(w.bytes.data(), int32_t(w.bytes.size()));
        }
        EXPECT_THROW(journal.Commit(false), EQDBEngineError);
    }
    EXPECT_EQ(Inspect(filetest::ReadAll(JournalName())), Journal::Full);
    {
        auto files = Open();
        TFlushJournal journal(JournalName());
        EXPECT_TRUE(journal.Recover({files[0].get(), files[1].get(), nullptr}));
    }
    EXPECT_EQ(Read(), Made(kOld, flush.writes));
}

}  // namespace flushjournaldirect
