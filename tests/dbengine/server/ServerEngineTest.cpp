// The engine under a running server is a server engine: its sessions name databases
// rather than the server's directories, and SQL asks the session's rights callback.
#include <memory>

#include "RemoteCursorSupport.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/sql/SqlStatementRights.h"
#include "dbengine/sql/TQueryStatement.h"

using namespace qdb;
using namespace remotetest;

namespace {

// Rights the callback grants, as bits of the right numbers; anything else is refused.
uint32_t grantedRights = 0;

bool GrantOnly(uint32_t, void*, uint8_t right) {
    if ((grantedRights & (1u << right)) == 0) RaiseEngineError(nullptr, QDB_REMOTENOTAUTH);
    return true;
}

}  // namespace

TEST_F(RemoteServerTest, TheServersEngineIsAServerEngineUntilTheServerGoes) {
    EXPECT_TRUE(DataEngine().IsServerEngine);
    {
        TServerSession session(*server, 1);
        EXPECT_TRUE(session.EngineSession->GetIsServer());
    }
    server.reset();
    EXPECT_FALSE(DataEngine().IsServerEngine);
}

TEST_F(RemoteServerTest, AServerSessionsStatementsAskForTheirRights) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    at = owner->Append(cursor, at, owner->Record(1, "Eka"));

    TServerSession session(*server, 1);
    TDataSession& engineSession = *session.EngineSession;
    engineSession.SetCheckRightsCallback(0, GrantOnly);
    auto* directory =
        dynamic_cast<TDataDirectory*>(engineSession.OpenDataDirectory("Sales", dir.File("sales"), false, false, false));
    ASSERT_NE(directory, nullptr);
    auto run = [&](const std::string& sql) {
        return ErrorOf([&] {
            TQueryStatement statement(*directory);
            statement.PrepareStatement(sql, 1, 1);
            statement.ExecuteStatement(0, nullptr, {});
        });
    };
    grantedRights = 1u << SqlRight::Read;
    EXPECT_EQ(run("SELECT * FROM asiakas"), 0);
    EXPECT_EQ(run("INSERT INTO asiakas (NUMERO, NIMI) VALUES (2, 'Toka')"), QDB_REMOTENOTAUTH);
    EXPECT_EQ(run("DELETE FROM asiakas"), QDB_REMOTENOTAUTH);
    grantedRights |= 1u << SqlRight::Insert;
    EXPECT_EQ(run("INSERT INTO asiakas (NUMERO, NIMI) VALUES (2, 'Toka')"), 0);
    {
        // The fields' origin names the database, not the server's directory.
        TDataCursor table(*directory);
        table.SetTableName("asiakas");
        table.OpenCursor();
        EXPECT_EQ(table.GetRecordCount(), 2);
        EXPECT_EQ(table.Fields().GetFieldDefinitionByPos(1)->OriginDatabase, "Sales");
        table.CloseCursor();
    }
    engineSession.CloseDataDirectory(directory, false);
}
