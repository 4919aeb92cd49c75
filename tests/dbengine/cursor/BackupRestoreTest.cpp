// Backup of several tables into one file and restore of chosen ones. The
// backup file is read back here by a reader of its own (digest, level byte,
// zlib chunks), so the layout is checked against the format, not the writer.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TCursorBlobs.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

std::vector<std::string>* logged = nullptr;
bool Collect(uint32_t, std::string_view message) {
    logged->emplace_back(message);
    return true;
}

// --- An independent reader of the backup format ----------------------------------------------

struct Reader {
    const std::string& bytes;
    size_t at = 0;
    std::string Take(size_t n) {
        if (at + n > bytes.size()) throw std::runtime_error("backup cut short");
        std::string part = bytes.substr(at, n);
        at += n;
        return part;
    }
    int64_t Int(size_t width) {
        const std::string part = Take(width);
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) value |= uint64_t(uint8_t(part[i])) << (8 * i);
        if (width == 4) return int32_t(uint32_t(value));
        return int64_t(value);
    }
    std::string Text() { return Take(size_t(uint8_t(Take(1)[0]))); }
};

struct StreamInfo {
    std::string name;
    int64_t size = 0;
    int level = 0;  // 0: stored
    size_t chunks = 0;
    std::string content{};
};

StreamInfo ReadStream(Reader& r, std::string name, int64_t size) {
    StreamInfo info{std::move(name), size};
    const TMD5Digest marker = MD5String("WCGVSO_BLIK");
    const std::string marked(reinterpret_cast<const char*>(marker.data()), marker.size());
    if (r.bytes.compare(r.at, marker.size(), marked) == 0) {
        r.at += marker.size();
        info.level = uint8_t(r.Take(1)[0]);
        while (int64_t(info.content.size()) < size) {
            const int64_t length = r.Int(4);
            if (length <= 0) break;
            const std::string packed = r.Take(size_t(length));
            std::string out(65536, '\0');
            uLongf outSize = uLongf(out.size());
            if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                           reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())) != Z_OK)
                throw std::runtime_error("chunk does not decompress");
            out.resize(outSize);
            info.content += out;
            ++info.chunks;
        }
    } else {
        info.content = r.Take(size_t(size));
    }
    return info;
}

struct BackupImage {
    std::string digest;
    int64_t version = 0;
    double time = 0;
    std::string description;
    std::vector<std::string> names;
    struct Entry {
        int32_t blobFields = 0;
        std::vector<StreamInfo> streams;
    };
    std::vector<Entry> entries;
};

BackupImage ReadBackup(const std::string& bytes) {
    Reader r{bytes};
    BackupImage image;
    image.digest = r.Take(16);
    image.version = r.Int(8);
    const std::string time = r.Take(8);
    std::memcpy(&image.time, time.data(), 8);
    image.description = r.Text();
    const int64_t count = r.Int(4);
    for (int64_t i = 0; i < count; ++i) image.names.push_back(r.Text());
    for (int64_t i = 0; i < count; ++i) {
        BackupImage::Entry entry;
        std::string name = r.Text();
        entry.blobFields = int32_t(r.Int(4));
        int64_t size = r.Int(8);
        entry.streams.push_back(ReadStream(r, name, size));
        name = r.Text();
        size = r.Int(8);
        entry.streams.push_back(ReadStream(r, name, size));
        if (entry.blobFields > 0) {
            name = r.Text();
            size = r.Int(8);
            entry.streams.push_back(ReadStream(r, name, size));
        }
        image.entries.push_back(std::move(entry));
    }
    EXPECT_EQ(r.at, bytes.size()) << "bytes after the last entry";
    return image;
}

// Writes the format by hand, for crafted backups.
struct Writer {
    std::string bytes;
    void Int(int64_t value, size_t width) {
        for (size_t i = 0; i < width; ++i) bytes += char(uint64_t(value) >> (8 * i));
    }
    void Text(const std::string& text) {
        bytes += char(text.size());
        bytes += text;
    }
    void Header(const std::vector<std::string>& names) {
        const TMD5Digest digest = MD5String(kDefaultEngineSignature);
        bytes.append(reinterpret_cast<const char*>(digest.data()), digest.size());
        Int(42900, 8);
        Int(0, 8);
        Text("crafted");
        Int(int64_t(names.size()), 4);
        for (const std::string& name : names) Text(name);
    }
    void Stored(const std::string& name, const std::string& content) {
        Text(name);
        Int(int64_t(content.size()), 8);
        bytes += content;
    }
};

// --- Fixture -------------------------------------------------------------------------------------

constexpr uint16_t kMemo = 2;

class BackupRestore : public ::testing::Test, protected EngineFixture {
  protected:
    void SetUp() override {
        logged = &lines_;
        directory_.SetLogCallback(0, &Collect);
        CreateTable(directory_, "asiakas",
                    {Field(1, "N", NativeType::Integer), Field(2, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)});
        CreateTable(directory_, "tuote", {Field(1, "N", NativeType::Integer)});
        CreateTable(directory_, "lasku", {Field(1, "N", NativeType::Integer)});
        Fill("asiakas", 40, true);
        Fill("tuote", 30, false);
        Fill("lasku", 20, false);
    }
    void Fill(const std::string& table, int32_t count, bool memo, int32_t base = 0) {
        TDataCursor cursor(directory_, true);
        cursor.SetTableName(table);
        cursor.Exclusive = true;
        cursor.OpenCursor();
        for (int32_t i = 0; i < count; ++i) {
            std::vector<uint8_t> image(cursor.GetRecordSize());
            const int32_t value = base + i;
            cursor.PutField(1, image.data(), &value);
            if (memo) {
                // Large enough that a BLOB file spans several copy chunks.
                std::string text(3000 + i * 97, char('a' + i % 26));
                cursor.Blobs().OpenBlob(kMemo, image.data(), true, true, false, kBlobOpenReadWrite);
                cursor.Blobs().PutBlob(kMemo, image.data(), 0, text.data(), int32_t(text.size()), false);
                cursor.Blobs().SaveRecordBlobs(image.data(), false, false);
            }
            StoreRecord(cursor, image.data());
        }
        cursor.CloseCursor();
    }
    std::string Files(const std::string& table) {
        std::string all;
        for (const char* ext : {".dat", ".idx", ".blb"}) all += ReadAll(dir_.File(table + ext)) + "|";
        return all;
    }
    bool DoBackup(uint8_t level, const std::vector<std::string>& tables, const std::string& file) {
        return directory_.Backup(file, "Kuukausivarmuus", level, tables, false, true);
    }

    std::string Db() { return directory_.GetProperDataDirectoryName(); }

    std::vector<std::string> lines_;
    TempDir dir_;
    TempDir backups_;
    TDataDirectory directory_{session, "Kirjanpito", dir_.Path() + "/"};
};

TEST_F(BackupRestore, ThreeTablesBackedUpAndOneRestoredAtTwoLevels) {
    for (uint8_t level : {uint8_t(0), uint8_t(6)}) {
        SCOPED_TRACE(int(level));
        const std::string file = backups_.File("kirjanpito" + std::to_string(level) + ".qbk");
        const std::string asiakas = Files("asiakas"), tuote = Files("tuote"), lasku = Files("lasku");
        lines_.clear();
        ASSERT_TRUE(DoBackup(level, {"asiakas", dir_.File("tuote.dat"), "lasku"}, file)) << lines_.back();
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
        EXPECT_EQ(lines_.front().rfind("Backup of database " + Db() + " started at ", 0), 0u);
        EXPECT_EQ(lines_[1], "Backup file " + file + " created");
        EXPECT_EQ(lines_[2], "Starting backup of table asiakas");
        EXPECT_EQ(lines_[3].rfind("Backing up table asiakas (data) ", 0), 0u);
        EXPECT_EQ(lines_[5].rfind("Backing up table asiakas (BLOBs) ", 0), 0u);
        EXPECT_EQ(lines_[6], "Backup of table asiakas completed");
        EXPECT_EQ(lines_[7], "Starting backup of table tuote");
        EXPECT_EQ(lines_.back().rfind("Backup of database " + Db() + " completed at ", 0), 0u);

        const BackupImage image = ReadBackup(ReadAll(file));
        const TMD5Digest digest = MD5String(kDefaultEngineSignature);
        EXPECT_EQ(image.digest, std::string(reinterpret_cast<const char*>(digest.data()), 16));
        EXPECT_EQ(image.version, 42900);
        EXPECT_GT(image.time, 40000.0);
        EXPECT_EQ(image.description, "Kuukausivarmuus");
        EXPECT_EQ(image.names, (std::vector<std::string>{"asiakas", "tuote", "lasku"}));
        ASSERT_EQ(image.entries.size(), 3u);
        EXPECT_EQ(image.entries[0].blobFields, 1);
        EXPECT_EQ(image.entries[0].streams.size(), 3u);
        // A table without BLOB fields has no BLOB stream.
        EXPECT_EQ(image.entries[1].blobFields, 0);
        EXPECT_EQ(image.entries[1].streams.size(), 2u);
        const std::vector<std::string> tables = {"asiakas", "tuote", "lasku"};
        for (size_t t = 0; t < 3; ++t) {
            const char* exts[] = {".dat", ".idx", ".blb"};
            for (size_t s = 0; s < image.entries[t].streams.size(); ++s) {
                const StreamInfo& stream = image.entries[t].streams[s];
                EXPECT_EQ(stream.name, tables[t] + exts[s]);
                EXPECT_EQ(stream.level, level);
                const std::string original = ReadAll(dir_.File(tables[t] + exts[s]));
                EXPECT_EQ(stream.size, int64_t(original.size()));
                EXPECT_EQ(stream.content, original) << stream.name;
                if (level > 0) {
                    EXPECT_EQ(stream.chunks, (original.size() + 65535) / 65536);
                }
            }
        }
        EXPECT_GT(image.entries[0].streams[2].size, 65536) << "the BLOB file should span chunks";

        // Every table changes; only tuote comes back.
        Fill("tuote", 5, false, 1000);
        Fill("lasku", 5, false, 1000);
        const std::string laskuChanged = Files("lasku");
        ASSERT_NE(Files("tuote"), tuote);
        lines_.clear();
        ASSERT_TRUE(directory_.Restore(file, {"tuote.dat"}, false, true)) << lines_.back();
        EXPECT_EQ(Files("tuote"), tuote);
        EXPECT_EQ(Files("lasku"), laskuChanged);
        EXPECT_EQ(Files("asiakas"), asiakas);
        EXPECT_FALSE(std::filesystem::exists(dir_.File("tuote.blb")));
        EXPECT_EQ(lines_[1], "Backup file " + file + " read");
        EXPECT_EQ(lines_[2], "Starting restore of table tuote");
        EXPECT_EQ(lines_[3].rfind("Restoring table tuote (data) ", 0), 0u);
        EXPECT_EQ(lines_[4].rfind("Restoring table tuote (indexes) ", 0), 0u);
        EXPECT_EQ(lines_[5], "Restore of table tuote completed");
        EXPECT_EQ(lines_.back().rfind("Restore of database " + Db() + " completed at ", 0), 0u);

        // The restored table opens and holds its 30 rows again.
        TDataCursor cursor(directory_, true);
        cursor.SetTableName("tuote");
        cursor.OpenCursor();
        EXPECT_EQ(cursor.GetTotalRecordCount(), 30);
        cursor.CloseCursor();

        std::string description;
        double time = 0;
        std::vector<std::string> names;
        EXPECT_TRUE(directory_.BackupInfo(file, description, time, names));
        EXPECT_EQ(description, "Kuukausivarmuus");
        EXPECT_EQ(time, image.time);
        EXPECT_EQ(names, image.names);
    }
}

TEST_F(BackupRestore, AFailedBackupKeepsThePreviousFile) {
    const std::string file = backups_.File("varmuus.qbk");
    ASSERT_TRUE(DoBackup(5, {"lasku"}, file));
    const std::string previous = ReadAll(file);
    lines_.clear();
    EXPECT_FALSE(DoBackup(5, {"lasku", "puuttuu"}, file));
    EXPECT_EQ(ReadAll(file), previous);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    EXPECT_EQ(lines_.back().rfind("Error during backup of database " + Db() + " - ", 0), 0u) << lines_.back();
    // A file that cannot be created: false and the error logged.
    lines_.clear();
    EXPECT_FALSE(DoBackup(0, {"lasku"}, backups_.File("puuttuva/kansio.qbk")));
    EXPECT_EQ(lines_.back().rfind("Error during backup of database " + Db() + " - ", 0), 0u);
}

TEST_F(BackupRestore, ADamagedChunkFailsTheRestoreAndLeavesTheTable) {
    const std::string file = backups_.File("varmuus.qbk");
    ASSERT_TRUE(DoBackup(9, {"tuote", "lasku"}, file));
    std::string bytes = ReadAll(file);
    const BackupImage image = ReadBackup(bytes);
    // The first chunk of lasku's data stream: its header size is known from the names.
    const TMD5Digest marker = MD5String("WCGVSO_BLIK");
    const std::string marked(reinterpret_cast<const char*>(marker.data()), 16);
    size_t at = bytes.find(marked);
    at = bytes.find(marked, at + 1);  // tuote's index stream
    at = bytes.find(marked, at + 1);  // lasku's data stream
    ASSERT_NE(at, std::string::npos);
    bytes[at + 17 + 4 + 10] ^= 0x5A;
    testsupport::WriteAll(file, bytes);
    Fill("lasku", 3, false, 500);
    const std::string lasku = Files("lasku");
    lines_.clear();
    EXPECT_FALSE(directory_.Restore(file, {"lasku"}, false, true));
    EXPECT_EQ(lines_.back().rfind("Error during restore of database " + Db() + " - ", 0), 0u) << lines_.back();
    for (const std::string& line : lines_) EXPECT_EQ(line.find("completed"), std::string::npos) << line;
    EXPECT_EQ(Files("lasku"), lasku);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("lasku.dat.rst")));
    EXPECT_EQ(image.entries.size(), 2u);
}

TEST_F(BackupRestore, NamesFromTheFileNeverReachOutsideTheDatabase) {
    const std::string tuoteData = ReadAll(dir_.File("tuote.dat"));
    const std::string tuoteIndex = ReadAll(dir_.File("tuote.idx"));
    // Entry 1: a data file name with a path, listed under that same name.
    Writer entries;
    entries.Text("../ulko.dat");
    entries.Int(0, 4);
    entries.Int(5, 8);
    entries.bytes += "ulkoa";
    entries.Stored("../ulko.idx", "ulkoa");
    // Entry 2: tuote, whose index file name points elsewhere.
    entries.Text("tuote.dat");
    entries.Int(0, 4);
    entries.Int(int64_t(tuoteData.size()), 8);
    entries.bytes += tuoteData;
    entries.Stored("../../karkuri.idx", tuoteIndex);
    Writer crafted;
    crafted.Header({"../ulko", "tuote"});
    crafted.bytes += entries.bytes;
    const std::string file = backups_.File("kaapattu.qbk");
    testsupport::WriteAll(file, crafted.bytes);
    Fill("tuote", 2, false, 700);
    ASSERT_TRUE(directory_.Restore(file, {"../ulko", "tuote"}, false, true)) << lines_.back();
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/../ulko.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/../../karkuri.idx"));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("karkuri.idx")));
    EXPECT_EQ(ReadAll(dir_.File("tuote.dat")), tuoteData);
    EXPECT_EQ(ReadAll(dir_.File("tuote.idx")), tuoteIndex);
}

TEST_F(BackupRestore, ForeignFilesAreRefused) {
    const std::string file = backups_.Write("vieras.qbk", std::string(200, 'x'));
    std::string description = "ennen";
    double time = 0;
    std::vector<std::string> names = {"vanha"};
    EXPECT_FALSE(directory_.BackupInfo(file, description, time, names));
    EXPECT_TRUE(names.empty());
    lines_.clear();
    EXPECT_FALSE(directory_.Restore(file, {"tuote"}, false, true));
    EXPECT_NE(lines_.back().find("is not valid"), std::string::npos) << lines_.back();
    EXPECT_FALSE(directory_.BackupInfo(backups_.File("puuttuu.qbk"), description, time, names));
}

TEST_F(BackupRestore, ABackupOfAnotherSignatureRestoresAndAnEmptyListRestoresNothing) {
    const std::string file = backups_.File("varmuus.qbk");
    ASSERT_TRUE(DoBackup(1, {"tuote"}, file));
    engine.SetSignature("TOINEN_ALL");
    const std::string before = Files("tuote");
    EXPECT_TRUE(directory_.Restore(file, {}, false, true));
    EXPECT_EQ(Files("tuote"), before);
    EXPECT_TRUE(directory_.Restore(file, {"tuote"}, false, true)) << lines_.back();
}

}  // namespace
