#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TFileRegistry.h"
#include "dbengine/core/TPhysicalFile.h"
#include "dbengine/util/OSLayer.h"

using namespace qdb;

namespace {

class FileRegistryTest : public ::testing::Test {
  protected:
    struct Opened {
        int32_t handle = 0;
        TBaseFile* file = nullptr;
        bool readOnly = false;
        bool readOnlyAttribute = false;
    };

    Opened Open(const std::string& name, bool inMemory, bool exclusive, bool readOnly = false,
                bool temporary = false) {
        Opened o;
        o.readOnly = readOnly;
        o.handle = registry().OpenFile(name, inMemory, o.file, o.readOnlyAttribute, o.readOnly, exclusive,
                                       temporary, false);
        return o;
    }
    bool Registered(const std::string& name, bool inMemory) {
        int32_t index;
        return registry().FindFile(name, inMemory, index);
    }
    TFileRegistry& registry() { return engine.FileRegistry(); }

    TDataEngine engine;
    filetest::TempDir dir;
};

TEST_F(FileRegistryTest, ExclusiveOpensConflictWithEveryOtherOpen) {
    std::string name = dir.Write("a.dat", "abc");
    struct Case {
        bool firstExclusive;
        bool secondExclusive;
        int32_t second;  // 0 for a handle
    };
    const Case cases[] = {{false, true, -QDB_OSEACCES}, {true, false, -QDB_OSEACCES}, {false, false, 0}};
    for (const Case& c : cases) {
        Opened first = Open(name, false, c.firstExclusive);
        ASSERT_GT(first.handle, 0);
        Opened second = Open(name, false, c.secondExclusive);
        if (c.second < 0) {
            EXPECT_EQ(second.handle, c.second);
        } else {
            ASSERT_GT(second.handle, 0);
            // One object and one OS handle for both.
            EXPECT_EQ(second.file, first.file);
            EXPECT_EQ(first.file->OpenCount(), 2);
            EXPECT_EQ(registry().CloseFile(second.file, false, second.handle), 0);
        }
        EXPECT_EQ(registry().CloseFile(first.file, false, first.handle), 0);
        EXPECT_FALSE(Registered(name, false));
    }
}

TEST_F(FileRegistryTest, NamesCompareExactlyApartFromSurroundingBlanks) {
    TBaseFile* file = nullptr;
    int32_t h = registry().CreateFile("Memory/Orders.dat", true, file, false, false);
    ASSERT_GT(h, 0);
    int32_t index = -1;
    EXPECT_TRUE(registry().FindFile("  Memory/Orders.dat ", true, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(registry().FindFile("Memory/Orders.dat", false, index));
    EXPECT_FALSE(registry().FindFile("memory/ORDERS.DAT", true, index));
    TBaseFile* again = nullptr;
    EXPECT_EQ(registry().CreateFile("Memory/Orders.dat", true, again, false, false), -QDB_OSEACCES);
    EXPECT_GT(registry().CreateFile("MEMORY/orders.dat", true, again, false, false), 0);
    EXPECT_NE(again, file);
}

TEST_F(FileRegistryTest, NamesDifferingOnlyInCaseAreTwoFiles) {
    const struct {
        const char* upper;
        const char* lower;
    } cases[] = {{"Data.dat", "data.dat"}, {"A/x.dat", "a/x.dat"}};
    for (const auto& c : cases) {
        std::filesystem::create_directories(dir.File("A"));
        std::filesystem::create_directories(dir.File("a"));
        Opened upper = Open(dir.Write(c.upper, "UPPER"), false, false);
        Opened lower = Open(dir.Write(c.lower, "lower"), false, false);
        ASSERT_GT(upper.handle, 0);
        ASSERT_GT(lower.handle, 0);
        EXPECT_NE(upper.file, lower.file) << c.upper;
        char bytes[5] = {};
        EXPECT_EQ(lower.file->Read(lower.handle, bytes, 5), 5);
        EXPECT_EQ(std::string(bytes, 5), "lower") << c.lower;
        EXPECT_EQ(registry().CloseFile(upper.file, false, upper.handle), 0);
        EXPECT_EQ(registry().CloseFile(lower.file, false, lower.handle), 0);
    }
}

TEST_F(FileRegistryTest, TemporaryFilesGoAtTheirLastClose) {
    for (bool inMemory : {false, true}) {
        std::string name = inMemory ? "Memory/t.tmp" : dir.File("t.tmp");
        TBaseFile* file = nullptr;
        int32_t h1 = registry().CreateFile(name, inMemory, file, true, false);
        ASSERT_GT(h1, 0) << inMemory;
        ASSERT_EQ(file->Write(h1, "data", 4), 4);
        file->Exclusive = false;  // let a second opener in
        Opened second = Open(name, inMemory, false, false, true);
        ASSERT_GT(second.handle, 0);
        EXPECT_EQ(registry().CloseFile(file, inMemory, h1), 0);
        EXPECT_TRUE(registry().FileExists(name, inMemory));
        EXPECT_EQ(registry().CloseFile(file, inMemory, second.handle), 0);
        EXPECT_FALSE(registry().FileExists(name, inMemory)) << inMemory;
        EXPECT_FALSE(inMemory ? false : OSFileExists(name));
    }
}

TEST_F(FileRegistryTest, InMemoryFilesKeepTheirDataAfterTheLastClose) {
    Opened never = Open("Memory/none.dat", true, false);
    EXPECT_EQ(never.handle, -QDB_OSENOENT);
    EXPECT_EQ(never.file, nullptr);

    TBaseFile* file = nullptr;
    int32_t h = registry().CreateFile("Memory/keep.dat", true, file, false, false);
    ASSERT_EQ(file->Write(h, "kept", 4), 4);
    EXPECT_EQ(registry().CloseFile(file, true, h), 0);
    EXPECT_EQ(registry().CloseFile(file, true, h), -QDB_OSENOENT);

    Opened again = Open("Memory/keep.dat", true, false);
    ASSERT_GT(again.handle, 0);
    char buffer[4];
    ASSERT_EQ(again.file->Read(again.handle, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "kept");
    EXPECT_EQ(registry().DeleteFile("Memory/keep.dat", true), -QDB_OSEACCES);
    registry().CloseFile(again.file, true, again.handle);
    EXPECT_EQ(registry().DeleteFile("Memory/keep.dat", true), 0);
    EXPECT_FALSE(registry().FileExists("Memory/keep.dat", true));
    EXPECT_EQ(registry().DeleteFile("Memory/keep.dat", true), -QDB_OSENOENT);
}

TEST_F(FileRegistryTest, FailedOpensAndCreatesLeaveNoEntry) {
    Opened missing = Open(dir.File("missing.dat"), false, false);
    EXPECT_EQ(missing.handle, -QDB_OSENOENT);
    EXPECT_FALSE(Registered(dir.File("missing.dat"), false));

    TBaseFile* file = nullptr;
    EXPECT_LT(registry().CreateFile(dir.File("no/such/dir.dat"), false, file, false, false), 0);
    EXPECT_FALSE(Registered(dir.File("no/such/dir.dat"), false));
}

TEST_F(FileRegistryTest, TemporaryCreateNeverTakesAnExistingName) {
    std::string planted = dir.Write("10.tmp", "someone else's");
    TBaseFile* file = nullptr;
    EXPECT_EQ(registry().CreateFile(planted, false, file, true, false), -QDB_OSEACCES);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(filetest::ReadAll(planted), "someone else's");
    EXPECT_FALSE(Registered(planted, false));
}

TEST_F(FileRegistryTest, TempFileNamesSkipExistingNames) {
    std::string thread = std::to_string(OSGetThreadID()).substr(0, 5);
    dir.Write(thread + "0.tmp", "");
    dir.Write(thread + "1.tmp", "");
    EXPECT_EQ(registry().GetTempFileName(dir.Path(), ".tmp", false), dir.File(thread + "2.tmp"));
    EXPECT_FALSE(OSFileExists(dir.File(thread + "2.tmp")));  // nothing is created

    TBaseFile* file = nullptr;
    registry().CreateFile("Memory/" + thread + "0.tmp", true, file, false, false);
    EXPECT_EQ(registry().GetTempFileName("Memory", ".tmp", true), "Memory/" + thread + "1.tmp");
}

TEST_F(FileRegistryTest, RenameAndDeleteRefuseFilesInUse) {
    std::string a = dir.Write("a.dat", "a");
    std::string b = dir.File("b.dat");
    Opened open = Open(a, false, false);
    ASSERT_GT(open.handle, 0);
    EXPECT_EQ(registry().RenameFile(a, false, b), -QDB_OSEACCES);
    EXPECT_EQ(registry().DeleteFile(a, false), -QDB_OSEACCES);
    EXPECT_EQ(registry().RenameFile(dir.File("c.dat"), false, a), -QDB_OSEACCES);  // onto an open name
    registry().CloseFile(open.file, false, open.handle);

    EXPECT_EQ(registry().RenameFile(a, false, b), 0);
    EXPECT_EQ(filetest::ReadAll(b), "a");
    EXPECT_EQ(registry().DeleteFile(b, false), 0);
    EXPECT_FALSE(OSFileExists(b));
    EXPECT_EQ(registry().DeleteFile(b, false), -QDB_OSENOENT);

    TBaseFile* file = nullptr;
    int32_t h = registry().CreateFile("Memory/x.dat", true, file, false, false);
    registry().CloseFile(file, true, h);
    EXPECT_EQ(registry().RenameFile("Memory/x.dat", true, "Memory/A.dat"), 0);
    EXPECT_TRUE(registry().FileExists("Memory/A.dat", true));
    EXPECT_FALSE(registry().FileExists("Memory/a.dat", true));
    EXPECT_EQ(registry().RenameFile("Memory/x.dat", true, "Memory/y.dat"), -QDB_OSENOENT);
}

TEST_F(FileRegistryTest, ReadOnlyRequestIsReportedBack) {
    std::string name = dir.Write("ro.dat", "abc");
    Opened o = Open(name, false, false, true);
    ASSERT_GT(o.handle, 0);
    EXPECT_TRUE(o.readOnly);
    EXPECT_FALSE(o.readOnlyAttribute);
    EXPECT_EQ(o.file->Write(o.handle, "x", 1), -1);
    registry().CloseFile(o.file, false, o.handle);
}

// Shared opens share one OS handle: its mode is the first opener's.
TEST_F(FileRegistryTest, SharedOpenReportsTheModeOfTheSharedHandle) {
    struct Case {
        bool firstReadOnly;
        bool secondAsksReadOnly;
        bool secondReadOnly;
    };
    const Case cases[] = {
        {true, false, true},
        {true, true, true},
        {false, true, true},
        {false, false, false},
    };
    std::string name = dir.Write("shared.dat", "abc");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstReadOnly << c.secondAsksReadOnly);
        Opened first = Open(name, false, false, c.firstReadOnly);
        ASSERT_GT(first.handle, 0);
        Opened second = Open(name, false, false, c.secondAsksReadOnly);
        ASSERT_GT(second.handle, 0);
        EXPECT_EQ(second.readOnly, c.secondReadOnly);
        if (!c.secondReadOnly) {
            EXPECT_EQ(second.file->Write(second.handle, "x", 1), 1);
        }
        registry().CloseFile(second.file, false, second.handle);
        registry().CloseFile(first.file, false, first.handle);
    }
}

TEST_F(FileRegistryTest, FileNamesOfInMemoryFilesMatchThePattern) {
    for (const char* name : {"Memory/one.dat", "Memory/two.dat", "Memory/two.idx"}) {
        TBaseFile* file = nullptr;
        registry().CreateFile(name, true, file, false, false);
    }
    std::vector<std::string> names{"stale"};
    registry().GetFileNames(true, "Memory/*.dat", names, false);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
    registry().GetFileNames(true, "Memory/two.*", names, true);
    EXPECT_EQ(names, (std::vector<std::string>{"two.dat", "two.idx"}));

    dir.Write("x.dat", "");
    dir.Write("y.txt", "");
    registry().GetFileNames(false, dir.File("*.dat"), names, true);
    EXPECT_EQ(names, (std::vector<std::string>{"x.dat"}));
}

TEST_F(FileRegistryTest, EngineFreesEveryFileObject) {
    TBaseFile* file = nullptr;
    registry().CreateFile("Memory/a.dat", true, file, false, false);
    registry().CreateFile(dir.File("p.dat"), false, file, false, false);
    engine.FreeMemoryFiles();
    engine.FreePhysicalFiles();
    EXPECT_FALSE(registry().FileExists("Memory/a.dat", true));
    EXPECT_FALSE(Registered(dir.File("p.dat"), false));
    // The OS handle went with its object: the name can be taken exclusively again.
    EXPECT_GT(Open(dir.File("p.dat"), false, true).handle, 0);
}

}  // namespace
