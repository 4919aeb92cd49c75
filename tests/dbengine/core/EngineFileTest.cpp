#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "FileTestSupport.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/core/TPhysicalFile.h"

using namespace qdb;

namespace {

class EngineFileTest : public ::testing::TestWithParam<bool> {
  protected:
    bool InMemory() const { return GetParam(); }
    std::string NameOf(const std::string& bare) const {
        return InMemory() ? "Memory/" + bare : dir.File(bare);
    }

    std::unique_ptr<TEngineFile> Make(const std::string& bare) {
        auto file = std::make_unique<TEngineFile>(engine);
        file->Name = NameOf(bare);
        file->InMemory = InMemory();
        return file;
    }
    // A created file of size bytes, closed again.
    void Prepare(const std::string& bare, const std::string& contents) {
        auto file = Make(bare);
        file->CreateFile();
        file->Write(contents.data(), static_cast<int32_t>(contents.size()));
        file->CloseFile();
    }
    // The engine error code that f raises, or 0.
    static uint16_t RaisedCode(const std::function<void()>& f, std::string* tableName = nullptr) {
        try {
            f();
        } catch (const EQDBEngineError& e) {
            if (tableName) *tableName = e.ErrorTableName();
            return e.ErrorCode();
        }
        return 0;
    }

    TDataEngine engine;
    filetest::TempDir dir;
};

TEST_P(EngineFileTest, ShortReadRaisesUnlessAskedNotTo) {
    Prepare("a.dat", filetest::Pattern(1000));
    auto file = Make("a.dat");
    file->OpenFile();
    char buffer[512];
    file->Seek(900, kSeekFromStart);
    std::string table;
    EXPECT_EQ(RaisedCode([&] { file->Read(buffer, 512); }, &table), QDB_READERR);
    EXPECT_EQ(table, file->Name);
    file->Seek(900, kSeekFromStart);
    EXPECT_EQ(file->Read(buffer, 512, true), 100);
    EXPECT_TRUE(file->Opened());  // a failed read leaves the file open
}

TEST_P(EngineFileTest, GetSizeLeavesThePosition) {
    Prepare("b.dat", filetest::Pattern(3000));
    auto file = Make("b.dat");
    file->OpenFile();
    file->Seek(1234, kSeekFromStart);
    EXPECT_EQ(file->GetSize(), 3000);
    EXPECT_EQ(file->GetPos(), 1234);
}

TEST_P(EngineFileTest, OpenersShareOneFileAndExclusiveOpensFail) {
    Prepare("c.dat", "shared contents");
    auto a = Make("c.dat");
    auto b = Make("c.dat");
    a->OpenFile();
    b->OpenFile();
    EXPECT_EQ(a->File(), b->File());
    EXPECT_NE(a->Handle(), b->Handle());

    auto c = Make("c.dat");
    c->Exclusive = true;
    EXPECT_EQ(RaisedCode([&] { c->OpenFile(); }), QDB_OSEACCES);
    EXPECT_FALSE(c->Opened());
    EXPECT_EQ(c->File(), nullptr);
    EXPECT_EQ(c->Handle(), 0);

    a->CloseFile();
    a->CloseFile();  // closing twice does nothing more
    char buffer[6];
    b->Seek(0, kSeekFromStart);
    EXPECT_EQ(b->Read(buffer, 6), 6);
    EXPECT_EQ(std::string(buffer, 6), "shared");
    if (!InMemory()) {
        EXPECT_NE(static_cast<TPhysicalFile*>(b->File())->Handle(), OSInvalidHandle);
    }
}

TEST_P(EngineFileTest, MissingFileRaisesNotFoundAndStaysClosed) {
    auto file = Make("missing.dat");
    std::string table;
    EXPECT_EQ(RaisedCode([&] { file->OpenFile(); }, &table), QDB_OSENOENT);
    EXPECT_EQ(table, file->Name);
    EXPECT_FALSE(file->Opened());
    EXPECT_EQ(file->Seek(10, kSeekFromStart), 0);
    EXPECT_EQ(file->GetSize(), 0);
    char buffer[1];
    EXPECT_EQ(RaisedCode([&] { file->Read(buffer, 1); }), QDB_READERR);
    EXPECT_EQ(RaisedCode([&] { file->Write(buffer, 1); }), QDB_WRITEERR);
}

TEST_P(EngineFileTest, LockRegionBelongsToItsOpener) {
    Prepare("d.dat", "x");
    auto a = Make("d.dat");
    auto b = Make("d.dat");
    const int64_t byte =
        static_cast<int64_t>(engine.RecordLockTop ? engine.RecordLockTop : 0xFFFFFFFFULL) - 7;
    EXPECT_FALSE(a->LockRegion(byte, 1, true));  // not open
    a->OpenFile();
    b->OpenFile();
    EXPECT_TRUE(a->LockRegion(byte, 1, true));
    EXPECT_FALSE(b->LockRegion(byte, 1, true));
    EXPECT_FALSE(b->LockRegion(byte, 1, false));
    EXPECT_TRUE(a->LockRegion(byte, 1, false));
    EXPECT_TRUE(b->LockRegion(byte, 1, true));
    b->CloseFile();  // its lock goes with it
    EXPECT_TRUE(a->LockRegion(byte, 1, true));
}

TEST_P(EngineFileTest, CreateRenameAndDeleteRaiseTheRegistryCodes) {
    auto file = Make("e.dat");
    file->CreateFile();
    EXPECT_TRUE(file->Exclusive);
    file->Write("abc", 3);
    file->Flush();
    auto other = Make("e.dat");
    EXPECT_EQ(RaisedCode([&] { other->DeleteFile(); }), QDB_OSEACCES);
    EXPECT_EQ(RaisedCode([&] { other->RenameFile(NameOf("f.dat")); }), QDB_OSEACCES);
    file->CloseFile();

    file->RenameFile(NameOf("f.dat"));
    EXPECT_EQ(file->Name, NameOf("f.dat"));
    EXPECT_TRUE(file->Exists());
    EXPECT_FALSE(other->Exists());
    file->OpenFile();
    EXPECT_EQ(file->GetSize(), 3);
    file->CloseFile();
    file->DeleteFile();
    EXPECT_FALSE(file->Exists());
    EXPECT_EQ(RaisedCode([&] { file->DeleteFile(); }), QDB_OSENOENT);
}

TEST_P(EngineFileTest, CopiesThroughEngineFilesAndDamageRaises) {
    const std::string data = filetest::Pattern(100000);
    Prepare("g.dat", data);
    auto source = Make("g.dat");
    source->OpenFile();
    source->CopyToFile(NameOf("g.bak"), 6, 0, nullptr, 0);

    auto restored = Make("h.dat");
    restored->CreateFile();
    restored->CopyFromFile(NameOf("g.bak"), 0, nullptr, 0);
    EXPECT_EQ(restored->GetSize(), 100000);

    // Several streams in one backup: copied in, read back by size, skipped.
    auto backup = Make("all.bak");
    backup->CreateFile();
    source->CopyTo(*backup, 6, 0, nullptr, 0);
    source->CopyTo(*backup, 0, 0, nullptr, 0);
    backup->Seek(0, kSeekFromStart);
    backup->SkipFrom(*backup, 100000);
    restored->CopyFrom(*backup, 100000, 0, nullptr, 0);
    EXPECT_EQ(backup->GetPos(), backup->GetSize());
    std::string back(100000, '\0');
    restored->Seek(0, kSeekFromStart);
    restored->Read(back.data(), 100000);
    EXPECT_EQ(back, data);

    // A damaged backup names itself in the error and leaves nothing behind.
    const char block[] = "\x06\x10\x00\x00\x00garbage!garbage!";
    Prepare("bad.bak", std::string(reinterpret_cast<const char*>(MD5String("WCGVSO_BLIK").data()), 16) +
                           std::string(block, sizeof block - 1));
    std::string table;
    EXPECT_EQ(RaisedCode([&] { restored->CopyFromFile(NameOf("bad.bak"), 0, nullptr, 0); }, &table),
              QDB_UNCOMPRESS);
    EXPECT_EQ(table, NameOf("bad.bak"));
    EXPECT_EQ(restored->GetSize(), 0);
    backup->Seek(0, kSeekFromStart);
    EXPECT_EQ(RaisedCode([&] { restored->CopyFrom(*backup, 200001, 0, nullptr, 0); }), QDB_READERR);
}

INSTANTIATE_TEST_SUITE_P(Media, EngineFileTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InMemory" : "OnDisk"; });

}  // namespace
