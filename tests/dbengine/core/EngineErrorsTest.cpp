#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/OSLayer.h"
#include "platform/vcl/EDatabaseError.h"

using namespace qdb;

namespace {

// Every context field set to a value naming its role.
void AssignFullContext(TDataEngine& engine, uint16_t code) {
    engine.AssignErrorContexts(code, 11047, 10054, "srv", "usr", "db", "tbl", "fld", "idx", "msg", "proc",
                               "evt", 3, 17);
}

std::string ErrorString(const TDataEngine& engine, uint16_t code) {
    char buffer[kErrorStringBufferSize];
    engine.GetErrorString(code, buffer);
    return buffer;
}

}  // namespace

TEST(EngineErrors, MessagesFillTheirPlaceholdersFromTheNamedContextFields) {
    struct Case {
        uint16_t code;
        const char* text;
    };
    const Case cases[] = {
        {QDB_BOF, "Beginning of table 'tbl' unexpectedly encountered"},
        {QDB_READERR, "Error reading from the table or backup file 'tbl'"},
        {QDB_DATABASEFULL, "The database 'db' is full and cannot contain any more tables"},
        {QDB_KEYVIOL, "Duplicate key found in the index 'idx' of the table 'tbl'"},
        {QDB_REQDERR, "A value must be provided for the field 'fld' in the table 'tbl'"},
        {QDB_OUTOFRANGE, "Invalid field number or name 'fld' specified for the table 'tbl'"},
        {QDB_INVALIDIDXDESC, "Invalid field number 'fld' specified in the index 'idx' for the table 'tbl'"},
        {QDB_INVALIDFILTER, "Filter error for the table 'tbl' - msg at line 3, column 17"},
        {QDB_LOCKWRITELOCK, "Cannot write lock the lock file for the database 'db'"},
        {QDB_NOTABLOB, "Invalid BLOB field 'fld' specified for the table 'tbl'"},
        {QDB_OSENOENT, "Table or backup file 'tbl' does not exist"},
        {QDB_OSUNKNOWN,
         "An unknown operating system error 11047 occurred with the table or backup file 'tbl'"},
        {QDB_REMOTECOMMLOST, "The connection to the database server at 'srv' has been lost"},
        {QDB_REMOTEUNKNOWN,
         "An unknown error ('msg') occurred with the connection to the database server at 'srv', please "
         "check the "
         "server log"},
        {QDB_REMOTENOTAUTH,
         "The user 'usr' is not authorized to perform this operation with the database 'db' on the database "
         "server "
         "at 'srv'"},
        {QDB_REMOTENODBUSER,
         "The database user 'usr' does not exist for the database 'db' on the database server at 'srv'"},
        {QDB_REMOTENOPROC, "The procedure 'proc' does not exist on the database server at 'srv'"},
        {QDB_REMOTENOPROCUSER,
         "The procedure user 'usr' does not exist for the procedure 'proc' on the database server at 'srv'"},
        {QDB_REMOTEDUPEVENT, "The event 'evt' already exists on the database server at 'srv'"},
        {QDB_IMPORTERROR, "An error occurred during the import into the table 'tbl' - msg"},
        {QDB_SQLPARSE, "SQL parsing error - msg at line 3, column 17"},
        {QDB_SQLEXEC, "SQL execution error - msg"},
        {QDB_SEARCHCOLREQD, "Invalid field 'fld' specified for the index 'idx' in the table 'tbl'"},
        {QDB_COMPRESS, "Error compressing data"},
        {QDB_CANNOTLOADLDDRV, "The locale support for the table 'tbl' is not available or installed"},
        // Fixed texts whatever the context holds.
        {QDB_OSENOMEM, "There is insufficient operating system memory available for the current operation"},
        {QDB_REMOTEINVUSER, "The user name is either invalid or blank"},
        {QDB_REMOTEINVDB, "The database name or directory is either invalid or blank"},
        {QDB_REMOTEINVDBUSER, "The database user name is either invalid or blank"},
        {QDB_REMOTEINVPROC, "The procedure name is either invalid or blank"},
        {QDB_REMOTEINVPROCUSER, "The procedure user name is either invalid or blank"},
        {QDB_REMOTEINVEVENT, "The event name is either invalid or blank"},
    };
    TDataEngine engine;
    for (const Case& c : cases) {
        AssignFullContext(engine, c.code);
        EXPECT_EQ(ErrorString(engine, c.code), c.text) << "code " << c.code;
    }
}

TEST(EngineErrors, EveryKnownCodeFillsAllItsPlaceholders) {
    TDataEngine engine;
    int withText = 0;
    for (unsigned code = 1; code <= 0xFFFF; ++code) {
        AssignFullContext(engine, uint16_t(code));
        const std::string text = ErrorString(engine, uint16_t(code));
        if (text == "An unknown error occurred") continue;
        ++withText;
        EXPECT_EQ(text.find('%'), std::string::npos) << "code " << code << ": " << text;
    }
    // 101 codes with a constant name and 9 without one.
    EXPECT_EQ(withText, 110);
}

TEST(EngineErrors, CodesWithoutMessageGiveTheUnknownText) {
    TDataEngine engine;
    for (uint16_t code :
         {uint16_t(0), QDB_REMOTECALLBACK, uint16_t(12345), uint16_t(8707), uint16_t(0xFFFF)}) {
        AssignFullContext(engine, code);
        EXPECT_EQ(ErrorString(engine, code), "An unknown error occurred") << "code " << code;
    }
}

TEST(EngineErrors, EmptyContextLeavesEmptyQuotes) {
    TDataEngine engine;
    engine.ClearErrorContexts();
    EXPECT_EQ(ErrorString(engine, QDB_KEYVIOL), "Duplicate key found in the index '' of the table ''");
}

TEST(EngineErrors, LongTextIsCutTo254Characters) {
    TDataEngine engine;
    const std::string longName(255, 'x');
    engine.AssignErrorContexts(QDB_KEYVIOL, 0, 0, "", "", "", longName, "", longName, "", "", "", 0, 0);
    const std::string text = ErrorString(engine, QDB_KEYVIOL);
    ASSERT_EQ(text.size(), 254u);
    EXPECT_EQ(text.substr(0, 35), "Duplicate key found in the index 'x");
}

// Datasets answer their error events only for database errors, so an engine
// error must be one to reach OnPostError and the other retry loops.
TEST(EngineErrors, EngineErrorIsCaughtAsADatabaseError) {
    TDataEngine engine;
    try {
        engine.RaiseError(QDB_KEYVIOL);
        FAIL() << "RaiseError returned";
    } catch (const vcl::EDatabaseError& e) {
        EXPECT_EQ(TDataEngine::ConvertExceptionToCode(e), QDB_KEYVIOL);
    }
}

TEST(EngineErrors, ContextStringsAreShortStrings) {
    TDataEngine engine;
    engine.AssignErrorContexts(QDB_BOF, 0, 0, "", "", "", std::string(300, 't'), "", "", "", "", "", 0, 0);
    EXPECT_EQ(engine.ErrorContext.ErrorTableName.size(), 255u);
}

TEST(EngineErrors, RaiseThrowsEngineErrorWithContextAndFormattedMessage) {
    TDataEngine engine;
    try {
        engine.RaiseError(QDB_SQLPARSE, "", "", "Memory", "", "", "", "Expected FROM", "", "", 3, 17);
        FAIL() << "RaiseError returned";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_SQLPARSE);
        EXPECT_STREQ(e.what(),
                     "QDB Engine Error # 11949 SQL parsing error - Expected FROM at line 3, column 17");
        EXPECT_EQ(e.ErrorDatabaseName(), "Memory");
        EXPECT_EQ(e.ErrorMessage(), "Expected FROM");
        EXPECT_EQ(e.ErrorLine(), 3);
        EXPECT_EQ(e.ErrorColumn(), 17);
        EXPECT_EQ(e.OSErrorCode(), 0);
        EXPECT_EQ(TDataEngine::ConvertExceptionToCode(e), QDB_SQLPARSE);
    }
    EXPECT_EQ(engine.ErrorContext.ErrorCode, QDB_SQLPARSE);
}

TEST(EngineErrors, RaiseConsumesThePendingOSAndSocketErrors) {
    TDataEngine engine;
    OSSetLastError(ENOENT);
    EXPECT_EQ(engine.OSError(), QDB_OSENOENT);
    engine.LastSocketError = 10054;
    try {
        engine.RaiseError(QDB_OSUNKNOWN, "", "", "", "orders");
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.OSErrorCode(), QDB_OSENOENT);
        EXPECT_EQ(e.SocketErrorCode(), 10054);
        EXPECT_STREQ(
            e.what(),
            "QDB Engine Error # 11047 An unknown operating system error 11010 occurred with the table or "
            "backup file 'orders'");
    }
    EXPECT_EQ(engine.LastOSError, 0);
    EXPECT_EQ(engine.LastSocketError, 0);
    try {
        engine.RaiseError(QDB_BOF, "", "", "", "orders");
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.OSErrorCode(), 0);
    }
}

TEST(EngineErrors, ExceptionTextsAreUtf8) {
    TDataEngine engine;
    try {
        engine.RaiseError(QDB_TABLEEXISTS, "", "", "", "Kassa\xE4");  // Windows-1252 a-umlaut
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorTableName(), "Kassa\xC3\xA4");
        EXPECT_STREQ(e.what(), "QDB Engine Error # 13060 The table 'Kassa\xC3\xA4' already exists");
    }
}

TEST(EngineErrors, OtherExceptionsConvertToUnknownOSError) {
    EXPECT_EQ(TDataEngine::ConvertExceptionToCode(std::runtime_error("x")), QDB_OSUNKNOWN);
}

TEST(EngineErrors, ErrorLockIsReleasedAfterRaise) {
    TDataEngine engine;
    EXPECT_THROW(engine.RaiseError(QDB_EOF), EQDBEngineError);
    std::thread other([&] { EXPECT_THROW(engine.RaiseError(QDB_BOF), EQDBEngineError); });
    other.join();
}

TEST(EngineErrors, ConcurrentRaisesKeepTheirOwnContext) {
    TDataEngine engine;
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::string table = "table" + std::to_string(t);
            const uint16_t code = t % 2 == 0 ? QDB_READLOCK : QDB_WRITELOCK;
            for (int i = 0; i < kRounds; ++i) {
                try {
                    engine.RaiseError(code, "", "", "", table);
                } catch (const EQDBEngineError& e) {
                    if (e.ErrorCode() != code || e.ErrorTableName() != table ||
                        std::string(e.what()).find("'" + table + "'") == std::string::npos)
                        ++mismatches[t];
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(EngineErrors, TranslateErrorConstantKnowsExactlyTheNamedCodes) {
    struct Case {
        uint16_t code;
        const char* name;
    };
    const Case cases[] = {
        {0, "QDB_NONE"},
        {QDB_KEYVIOL, "QDB_KEYVIOL"},
        {QDB_REMOTECALLBACK, "QDB_REMOTECALLBACK"},
        {QDB_OSUNKNOWN, "QDB_OSUNKNOWN"},
        {QDB_REMOTEDUPDBUSER, "QDB_REMOTEDUPDBUSER"},
        {QDB_REMOTEINVREQUEST, "QDB_REMOTEINVREQUEST"},
        {QDB_CANNOTLOADLDDRV, "QDB_CANNOTLOADLDDRV"},
        {QDB_REMOTEINVEVENT, ""},
        {QDB_REMOTEINVPROC, ""},
        {12345, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TDataEngine::TranslateErrorConstant(c.code), c.name) << c.code;

    int named = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code)
        if (!TDataEngine::TranslateErrorConstant(uint16_t(code)).empty()) ++named;
    EXPECT_EQ(named, 103);
}

TEST(EngineErrors, TranslateRequestConstantKnowsTheRemoteRequests) {
    struct Case {
        uint16_t code;
        const char* name;
    };
    const Case cases[] = {
        {REQUEST_CONNECTPARAMS, "REQUEST_CONNECTPARAMS"},
        {1, "REQUEST_PING"},
        {REQUEST_LOGIN, "REQUEST_LOGIN"},
        {1251, "REQUEST_PROCEDURE"},
        {1360, "REQUEST_DELETERECORDBLOCK"},
        {2, ""},
        {1361, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TDataEngine::TranslateRequestConstant(c.code), c.name) << c.code;

    int named = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code)
        if (!TDataEngine::TranslateRequestConstant(uint16_t(code)).empty()) ++named;
    EXPECT_EQ(named, 153);
}

TEST(EngineErrors, RaisesRecordOnlyInTheReporterTheCallerPasses) {
    TDataEngine own;
    DataEngine().ClearErrorContexts();
    struct Case {
        TErrorReporter* reporter;
        uint16_t recordedInOwn;
    };
    for (const Case& c : {Case{&own, QDB_INVALIDFILTER}, Case{nullptr, QDB_NONE}}) {
        own.ClearErrorContexts();
        try {
            RaiseEngineError(c.reporter, QDB_INVALIDFILTER, {}, {}, {}, "tbl", {}, {}, "msg", {}, {}, 3, 17);
            FAIL() << "RaiseEngineError returned";
        } catch (const EQDBEngineError& e) {
            EXPECT_STREQ(
                e.what(),
                "QDB Engine Error # 10051 Filter error for the table 'tbl' - msg at line 3, column 17");
            EXPECT_EQ(e.ErrorTableName(), "tbl");
            EXPECT_EQ(e.ErrorLine(), 3);
        }
        EXPECT_EQ(own.ErrorContext.ErrorCode, c.recordedInOwn);
        EXPECT_EQ(DataEngine().ErrorContext.ErrorCode, QDB_NONE);
    }
}

TEST(EngineErrors, AnErrorBuiltFromACodeAloneReadsNoEngine) {
    DataEngine().AssignErrorContexts(QDB_KEYVIOL, 0, 0, "", "", "", "tbl", "", "idx", "", "", "", 0, 0);
    const EQDBEngineError e(QDB_KEYVIOL);
    EXPECT_STREQ(e.what(), "QDB Engine Error # 9729 Duplicate key found in the index '' of the table ''");
    EXPECT_EQ(e.ErrorTableName(), "");
    DataEngine().ClearErrorContexts();
}
