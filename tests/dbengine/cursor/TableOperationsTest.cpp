/*
 * Runs the whole-table operations, create, rename, delete and empty, against a temporary directory
 * and checks both the error codes and the files left on disk. The helpers build a cursor, run one
 * operation and turn a thrown engine error into its code. Access rules run through the tests:
 * creating needs an exclusive, writable cursor, deleting and renaming need a table that nobody has
 * open, and emptying works on an open one. Refused operations are also checked for leaving the
 * files as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TTableOperations.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

namespace fs = std::filesystem;

// Filled with designated initializers, which must follow the order of declaration. A member that
// is moved or inserted here can break the calls that name several of them.
struct Options {
    bool blob = false;
    bool overwrite = false;
    bool openAfterCreate = false;
    int32_t pageSize = 4096;
    int32_t blockSize = 512;
    int32_t lastAutoInc = 0;
    std::string description = {};
};

class TableOperations : public ::testing::Test, protected EngineFixture {
  protected:
    // Takes the cursor from the caller, so that a test can pass one with the wrong access or look
    // at its state afterwards. The versions 3 and 7 are fixed because later tests read them back.
    // The 32 index slots are passed even at a count of 0.
    uint16_t Create(TDataCursor& cursor, const Options& o) {
        std::vector<TFieldDefinition> fields{Field(1, "N", NativeType::Integer)};
        if (o.blob) fields.push_back(Field(2, "LIITE", NativeType::Blob, 0, NativeSubType::Memo));
        std::vector<TIndexDefinition> indexes(32);
        return ErrorOf([&] {
            TTableOperations(cursor).CreateTable(0, 3, 7, false, "", o.description, o.pageSize, o.blockSize,
                                                 o.lastAutoInc, o.overwrite, uint16_t(fields.size()),
                                                 fields.data(), 0, indexes.data(), o.openAfterCreate);
        });
    }
    // Sets Exclusive, without which creation is refused with QDB_NEEDEXCLACCESS.
    uint16_t Create(const std::string& name, const Options& o = {}) {
        TDataCursor cursor(directory_);
        cursor.SetTableName(name);
        cursor.Exclusive = true;
        return Create(cursor, o);
    }
    // The table stays in use until the returned cursor is closed or destroyed, and other cursors
    // are refused meanwhile. An error is not turned into a code here but fails the test.
    std::unique_ptr<TDataCursor> Open(const std::string& name) {
        auto cursor = std::make_unique<TDataCursor>(directory_);
        cursor->SetTableName(name);
        cursor->Exclusive = true;
        cursor->OpenCursor();
        return cursor;
    }
    // The action gets a cursor that is named but neither opened nor exclusive; an action that
    // needs more sets it itself.
    uint16_t Run(const std::string& name, const std::function<void(TDataCursor&)>& action) {
        TDataCursor cursor(directory_);
        cursor.SetTableName(name);
        return ErrorOf([&] { action(cursor); });
    }
    std::vector<std::string> Files(const std::string& path) {
        std::vector<std::string> names;
        // The shared change counters beside the lock file are not the tables'.
        for (const auto& entry : fs::directory_iterator(path))
            if (entry.path().filename() != "qdb.chg.lck") names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Files() { return Files(data_.Path()); }

    TempDir root_;
    // Declared before directory_, which takes its path from here.
    TempDir data_{"quorv-data"};
    TDataDirectory directory_{session, "Tests", data_.Path() + "/"};
};

TEST_F(TableOperations, FilesAreLowerCaseAndABlobFileOnlyWithBlobFields) {
    ASSERT_EQ(Create("KASSMYYN"), 0);
    ASSERT_EQ(Create("Liitteet", {.blob = true}), 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"kassmyyn.dat", "kassmyyn.idx", "liitteet.blb",
                                                 "liitteet.dat", "liitteet.idx", "qdb.lck"}));
    // Any case names the one table.
    EXPECT_EQ(Create("kassmyyn"), QDB_TABLEEXISTS);
    EXPECT_EQ(Open("Kassmyyn")->GetFieldCount(), 1);
    EXPECT_EQ(Run("KassMyyn", [](TDataCursor& c) { TTableOperations(c).RenameTable("Kassa"); }), 0);
    EXPECT_EQ(Run("KASSA", [](TDataCursor& c) { TTableOperations(c).DeleteTable(); }), 0);
    EXPECT_EQ(Run("liitteet", [](TDataCursor& c) { TTableOperations(c).DeleteTable(); }), 0);
    // The lock file belongs to the directory and stays when its last table is gone.
    EXPECT_EQ(Files(), (std::vector<std::string>{"qdb.lck"}));
}

TEST_F(TableOperations, NamesThatLeaveTheDirectoryAreRefused) {
    // The directory's own name with an x added gives a neighbour whose full path begins with the
    // same text. A check that merely compared the beginnings of the paths would let it through.
    const std::string outside = fs::path(data_.Path()).filename().string();
    ASSERT_EQ(Create("kassa"), 0);
    for (const std::string& name : {"../" + outside + "x", std::string("..\\evil"), std::string("a/b"),
                                    std::string(".."), std::string("c:kassa")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Create(name), QDB_OSEACCES);
        // The source is a valid table here, so it is the new name that is refused. Rename has to
        // check both names.
        EXPECT_EQ(Run("kassa", [&](TDataCursor& c) { TTableOperations(c).RenameTable(name); }), QDB_OSEACCES);
        EXPECT_EQ(Run(name, [](TDataCursor& c) { TTableOperations(c).DeleteTable(); }), QDB_OSEACCES);
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"kassa.dat", "kassa.idx", "qdb.lck"}));
    EXPECT_FALSE(fs::exists(fs::path(data_.Path()).parent_path() / (outside + "x.dat")));
}

TEST_F(TableOperations, CreateChecksItsCursorAndRoundsSizes) {
    {
        TDataCursor shared(directory_);
        shared.SetTableName("a");
        EXPECT_EQ(Create(shared, {}), QDB_NEEDEXCLACCESS);
        TDataCursor readOnly(directory_);
        readOnly.SetTableName("a");
        // Exclusive is set as well, so that the refusal can come only from ReadOnly.
        readOnly.Exclusive = readOnly.ReadOnly = true;
        EXPECT_EQ(Create(readOnly, {}), QDB_OSEACCES);
    }
    struct Case {
        int32_t pageSize, blockSize;
        uint16_t code;
        uint32_t storedPage, storedBlock;
    };
    // Sizes are rounded up to a multiple of 8 before the limits are applied. So 1020 becomes 1024
    // and passes, while 16385 becomes 16392 and fails; a block of 60 becomes 64, but 56 is already
    // a multiple of 8 and stays below the minimum of 64.
    const Case cases[] = {{1020, 512, 0, 1024, 512},
                          {1025, 512, 0, 1032, 512},
                          {16385, 512, QDB_INDEXLIMIT, 0, 0},
                          {4096, 60, 0, 4096, 64},
                          {4096, 56, QDB_BLOBLIMIT, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageSize);
        EXPECT_EQ(Create("koko", {.blob = true, .pageSize = c.pageSize, .blockSize = c.blockSize}), c.code);
        if (c.code) {
            EXPECT_FALSE(fs::exists(data_.File("koko.dat")));
            continue;
        }
        // The header can be read through a cursor that was never opened, and the same cursor can
        // then delete the table.
        TDataCursor closed(directory_);
        closed.SetTableName("koko");
        EXPECT_EQ(closed.Header().GetIndexPageSize(), c.storedPage);
        EXPECT_EQ(closed.Header().GetBlobBlockSize(), c.storedBlock);
        // The next case creates the same name without overwrite, so the table must be gone by
        // then.
        TTableOperations(closed).DeleteTable();
    }
}

TEST_F(TableOperations, CreateOverwritesOnlyWhenAskedAndNotWhileOpen) {
    ASSERT_EQ(Create("kassa", {.description = "vanha"}), 0);
    EXPECT_EQ(Create("kassa"), QDB_TABLEEXISTS);
    EXPECT_EQ(Create("kassa", {.overwrite = true, .description = "uusi"}), 0);
    // This cursor holds the table while the calls below try to replace, delete and rename it
    // through others. Even overwrite does not get past an open table.
    auto open = Open("kassa");
    EXPECT_EQ(open->Header().GetDescription(), "uusi");
    EXPECT_EQ(Create("kassa", {.overwrite = true}), QDB_OSEACCES);
    EXPECT_EQ(Run("kassa", [](TDataCursor& c) { TTableOperations(c).DeleteTable(); }), QDB_OSEACCES);
    EXPECT_EQ(Run("kassa", [](TDataCursor& c) { TTableOperations(c).RenameTable("muu"); }), QDB_OSEACCES);
    // The cursor that has the table open itself gets QDB_TABLEOPEN, unlike the other cursors,
    // which get QDB_OSEACCES.
    EXPECT_EQ(ErrorOf([&] { TTableOperations(*open).DeleteTable(); }), QDB_TABLEOPEN);
    open->CloseCursor();
    // A table with BLOB fields replaced by one without leaves no BLOB file behind.
    ASSERT_EQ(Create("liite", {.blob = true}), 0);
    ASSERT_EQ(Create("liite", {.overwrite = true}), 0);
    EXPECT_FALSE(fs::exists(data_.File("liite.blb")));
}

TEST_F(TableOperations, AnEncryptedTableIsDeletedOnlyWithItsPassword) {
    {
        TDataCursor cursor(directory_);
        cursor.SetTableName("salainen");
        cursor.Exclusive = true;
        std::vector<TFieldDefinition> fields{Field(1, "N", NativeType::Integer)};
        std::vector<TIndexDefinition> indexes(32);
        TTableOperations(cursor).CreateTable(0, 0, 0, true, "tunnus", "", 4096, 512, 0, false, 1,
                                             fields.data(), 0, indexes.data(), false);
    }
    // Another session does not know the password and has no one to ask.
    TDataSession other{engine};
    TDataDirectory otherDirectory{other, "Muu", data_.Path() + "/"};
    TDataCursor stranger(otherDirectory);
    stranger.SetTableName("salainen");
    EXPECT_EQ(ErrorOf([&] { TTableOperations(stranger).DeleteTable(); }), QDB_NOTSUFFTABLERIGHTS);
    EXPECT_TRUE(fs::exists(data_.File("salainen.dat")));
    // The session that created the table can delete it without giving the password again.
    EXPECT_EQ(Run("salainen", [](TDataCursor& c) { TTableOperations(c).DeleteTable(); }), 0);
}

TEST_F(TableOperations, CreateLeavesTheCursorAsAsked) {
    TDataCursor cursor(directory_);
    cursor.SetTableName("auki");
    cursor.Exclusive = true;
    // A negative last auto-increment value is accepted and stored as 0.
    ASSERT_EQ(Create(cursor, {.openAfterCreate = true, .lastAutoInc = -1}), 0);
    EXPECT_TRUE(cursor.IsOpen());
    EXPECT_EQ(cursor.GetLastAutoIncID(), 0);
    EXPECT_EQ(cursor.Header().GetUserMajorVersion(), 3);
    cursor.CloseCursor();
    cursor.SetTableName("kiinni");
    ASSERT_EQ(Create(cursor, {.lastAutoInc = 41}), 0);
    EXPECT_FALSE(cursor.IsOpen());
    // Read through a new cursor, so that the 41 must come from the table and not from the state of
    // the creating cursor.
    EXPECT_EQ(Open("kiinni")->GetLastAutoIncID(), 41);
}

TEST_F(TableOperations, RenameAndDeleteRefuseWhatIsNotThere) {
    ASSERT_EQ(Create("kassa"), 0);
    ASSERT_EQ(Create("muu"), 0);
    EXPECT_EQ(Run("puuttuu", [](TDataCursor& c) { TTableOperations(c).DeleteTable(); }), QDB_OSENOENT);
    EXPECT_EQ(Run("puuttuu", [](TDataCursor& c) { TTableOperations(c).RenameTable("x"); }), QDB_OSENOENT);
    // Renaming onto another table would replace it.
    EXPECT_EQ(Run("kassa", [](TDataCursor& c) { TTableOperations(c).RenameTable("MUU"); }), QDB_TABLEEXISTS);
    // A file with the right extension is not enough: the signature is checked before anything is
    // deleted.
    data_.Write("vieras.dat", std::string(2048, 'x'));
    EXPECT_EQ(Run("vieras", [](TDataCursor& c) { TTableOperations(c).DeleteTable(); }), QDB_BADSIGNATURE);
    // A rename keeps the cursor's name.
    TDataCursor cursor(directory_);
    cursor.SetTableName("kassa");
    TTableOperations(cursor).RenameTable("kassa2");
    EXPECT_EQ(cursor.GetTableName(), "kassa");
    EXPECT_TRUE(fs::exists(data_.File("kassa2.dat")));
}

TEST_F(TableOperations, EmptyingKeepsTheStructureAndDropsTheContents) {
    ASSERT_EQ(Create("kassa", {.blob = true, .description = "kuvaus"}), 0);
    {
        auto cursor = Open("kassa");
        std::vector<uint8_t> image(cursor->GetRecordSize());
        const std::vector<uint8_t> value(2000, 'x');
        // The BLOB is opened, written and saved before the record is stored, so that the stored
        // image already refers to the saved BLOB. 2000 bytes need at least four blocks of 512, so
        // the 20 records fill 80 blocks or more.
        for (int32_t n = 1; n <= 20; ++n) {
            cursor->PutField(1, image.data(), &n);
            cursor->Blobs().OpenBlob(2, image.data(), true, true, false, kBlobOpenReadWrite);
            cursor->Blobs().PutBlob(2, image.data(), 0, value.data(), int32_t(value.size()), false);
            cursor->Blobs().SaveRecordBlobs(image.data(), false, false);
            StoreRecord(*cursor, image.data());
            // Clears the reference to the BLOB just stored, so that the next record starts with an
            // empty field.
            std::fill(image.begin(), image.end(), 0);
        }
        cursor->FlushBuffers(true, false, true, true, true);
        ASSERT_EQ(DataFileOf(*cursor).GetRecordCount(), 20);
        // Being exclusive is not enough for this cursor, which was never opened. The call on the
        // open cursor below succeeds.
        EXPECT_EQ(Run("kassa", [](TDataCursor& c) { c.Exclusive = true, TTableOperations(c).EmptyTable(); }),
                  QDB_OSENOENT);
        TTableOperations(*cursor).EmptyTable();
        EXPECT_EQ(DataFileOf(*cursor).GetRecordCount(), 0);
        std::vector<uint8_t> buffer(cursor->GetRecordSize());
        EXPECT_EQ(cursor->GetNextRecord(buffer.data()), QDB_EOF);
    }
    // Opened again after the first cursor is gone, so the checks below see what reached the files.
    auto cursor = Open("kassa");
    EXPECT_EQ(DataFileOf(*cursor).GetRecordCount(), 0);
    // The space itself is given up: the physical counts return to 0 and the BLOB file shrinks to
    // at most 512 bytes.
    EXPECT_EQ(cursor->Header().GetPhysicalRecordsUsed(), 0);
    EXPECT_EQ(cursor->Header().GetPhysicalBlocksUsed(), 0);
    EXPECT_EQ(cursor->GetFieldCount(), 2);
    EXPECT_EQ(cursor->Header().GetDescription(), "kuvaus");
    EXPECT_EQ(cursor->Header().GetUserMinorVersion(), 7);
    EXPECT_LE(fs::file_size(data_.File("kassa.blb")), 512u);
}

}  // namespace
