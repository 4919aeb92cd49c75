// A server on loopback with one database, and a client that speaks the cursor, block,
// BLOB, filter and table requests item by item, as a remote engine session would.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestSupport.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "dbengine/util/expr/TExpToken.h"
#include "support/TempDir.h"

namespace remotetest {

using namespace qdb;

inline uint16_t ErrorOf(const std::function<void()>& f) {
    return servertest::ErrorCodeOf(f);
}

template <class Pred>
bool WaitFor(Pred pred, int ms = 5000) {
    return servertest::WaitUntil(pred, ms);
}

// The cursor info block of a reply.
struct CursorInfo {
    int32_t RecordNumber = 0;
    int32_t PhysicalRecordNumber = 0;
    int32_t RecordCount = 0;
    int32_t PhysicalRecordsUsed = 0;
    int32_t LastAutoIncID = 0;
    double LastUpdated = 0;
    int32_t TotalRecordCount = 0;
    std::vector<uint8_t> Bookmark;
    bool BOF = false;
    bool EOF_ = false;
};

inline std::vector<uint8_t> Item(TWireCodec& c) {
    const TWireItem item = c.Unpack();
    return std::vector<uint8_t>(item.Data, item.Data + item.Length);
}

inline CursorInfo UnpackInfo(TWireCodec& c) {
    CursorInfo i;
    i.RecordNumber = c.UnpackI32();
    i.PhysicalRecordNumber = c.UnpackI32();
    i.RecordCount = c.UnpackI32();
    i.PhysicalRecordsUsed = c.UnpackI32();
    i.LastAutoIncID = c.UnpackI32();
    i.LastUpdated = c.UnpackDouble();
    i.TotalRecordCount = c.UnpackI32();
    i.Bookmark = Item(c);
    i.BOF = c.UnpackBool();
    i.EOF_ = c.UnpackBool();
    return i;
}

// The test table "asiakas": NUMERO integer (primary key), NIMI string 30, MUISTIO memo.
inline std::vector<TFieldDefinition> CustomerFields() {
    auto field = [](uint16_t no, const char* name, uint8_t type, uint16_t size, uint8_t subType = 0) {
        TFieldDefinition f;
        f.FieldNo = no;
        f.Name = name;
        f.DataType = type;
        f.SubType = subType;
        f.Size = size;
        UpdateFieldSize(f);
        return f;
    };
    std::vector<TFieldDefinition> fields = {field(1, "NUMERO", NativeType::Integer, 0),
                                            field(2, "NIMI", NativeType::String, 30),
                                            field(3, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)};
    AssignFieldOffsets(fields);
    return fields;
}

inline TIndexDefinition PrimaryOnNumber(const std::vector<TFieldDefinition>& fields) {
    TIndexDefinition index;
    index.Unique = true;
    index.FieldCount = 1;
    index.FieldNumbers[0] = 1;
    index.KeySize = uint16_t(GetIndexedSize(fields[0]) + 1);
    return index;
}

// A client with the cursor requests as calls. Records are built from the field
// definitions the table info block brought.
class CursorClient {
  public:
    explicit CursorClient(TRemoteClientSettings settings) : client(std::move(settings)) {}

    void Start() {
        client.Connect();
        client.Login();
        Database = client.OpenDatabase("Sales");
    }

    uint32_t CreateCursor() {
        client.Begin(REQUEST_CREATECURSOR).PackHandle(Database);
        return client.Call().UnpackHandle();
    }

    void CreateTable(uint32_t cursor, const std::string& name, const std::vector<TFieldDefinition>& fields,
                     const TIndexDefinition& primary) {
        TWireCodec& c = client.Begin(REQUEST_CREATETABLE);
        c.PackHandle(cursor);
        c.PackString(name);
        c.PackBool(false);
        c.PackI32(0);
        c.PackU16(0);
        c.PackU16(0);
        c.PackBool(false);
        c.PackString("");
        c.PackString("Asiakkaat");
        c.PackI32(4096);
        c.PackI32(512);
        c.PackI32(0);
        c.PackU32(0xFFFFFFFF);
        c.PackString("");
        c.PackString("");
        c.PackBool(false);
        PackDefinitions(c, fields, primary);
        client.Call();
    }

    static void PackDefinitions(TWireCodec& c, const std::vector<TFieldDefinition>& fields,
                                const TIndexDefinition& primary) {
        c.PackU16(uint16_t(fields.size()));
        uint8_t image[768];
        for (const auto& f : fields) {
            f.WriteTo(image);
            c.Pack(image, 768);
        }
        c.PackU8(0);
        primary.WriteTo(image);
        c.Pack(image, 768);
        TIndexDefinition().WriteTo(image);
        c.Pack(image, 768);
    }

    // Opens the cursor on the table; reads the table info block when it comes.
    CursorInfo Open(uint32_t cursor, const std::string& table, bool withTableInfo, bool* readOnly = nullptr,
                    bool exclusive = false) {
        TWireCodec& c = client.Begin(REQUEST_OPENCURSOR);
        c.PackHandle(cursor);
        c.PackString(table);
        c.PackBool(exclusive);
        c.PackBool(false);
        client.Call();
        if (withTableInfo) ReadTableInfo(readOnly);
        CursorInfo info = UnpackInfo(c);
        c.UnpackU8();
        EXPECT_EQ(c.RemainingItemBytes(), 0u);
        return info;
    }

    void ReadTableInfo(bool* readOnly) {
        TWireCodec& c = client.Codec();
        const bool ro = c.UnpackBool();
        if (readOnly) *readOnly = ro;
        c.UnpackBool();
        const std::vector<uint8_t> header = Item(c);
        RecordSize = ReadUInt16LE(header.data() + 45);
        const uint16_t fieldCount = ReadUInt16LE(header.data() + 47);
        if (client.Settings().EngineVersion >= 41600) c.UnpackString();
        Fields.assign(fieldCount, {});
        for (auto& f : Fields) f.ReadFrom(Item(c).data());
        const std::vector<uint8_t> indexHeader = Item(c);
        for (int i = 0; i <= indexHeader[33] && i < 31; ++i) Item(c);
        Item(c);
        Item(c);
    }

    // A record image with the fields given; the memo stays null.
    std::vector<uint8_t> Record(int32_t number, const std::string& name) const {
        std::vector<uint8_t> r(RecordSize, 0);
        const TFieldDefinition& n = Fields[0];
        r[n.Offset] = 1;
        WriteInt32LE(r.data() + n.Offset + 1, number);
        const TFieldDefinition& s = Fields[1];
        if (!name.empty()) {
            r[s.Offset] = 1;
            std::memcpy(r.data() + s.Offset + 1, name.data(), name.size());
        }
        const TFieldDefinition& m = Fields[2];
        r[m.Offset] = 0;
        return r;
    }
    int32_t NumberOf(const uint8_t* record) const { return ReadInt32LE(record + Fields[0].Offset + 1); }
    std::string NameOf(const uint8_t* record) const {
        return std::string(reinterpret_cast<const char*>(record + Fields[1].Offset + 1));
    }

    static void PackPosition(TWireCodec& c, const CursorInfo& at) {
        c.Pack(at.Bookmark.data(), uint32_t(at.Bookmark.size()));
        c.PackBool(at.BOF);
        c.PackBool(at.EOF_);
    }

    // Append without BLOBs; a request id of 0 sends none.
    void BeginAppend(uint32_t cursor, const CursorInfo& at, const std::vector<uint8_t>& record,
                     uint64_t requestID = 0) {
        TWireCodec& c = client.Begin(REQUEST_APPENDRECORD);
        c.PackHandle(cursor);
        PackPosition(c, at);
        c.Pack(record.data(), uint32_t(record.size()));
        c.PackBool(true);
        c.PackU32(0);
        if (requestID != 0) c.PackI64(int64_t(requestID));
    }
    CursorInfo Append(uint32_t cursor, const CursorInfo& at, const std::vector<uint8_t>& record,
                      uint64_t requestID = 0) {
        BeginAppend(cursor, at, record, requestID);
        return UnpackInfo(client.Call());
    }

    // The primary index has the empty name.
    CursorInfo SelectIndex(uint32_t cursor, const CursorInfo& at, const std::string& name) {
        TWireCodec& c = client.Begin(REQUEST_SETINDEXNAME);
        c.PackHandle(cursor);
        PackPosition(c, at);
        c.PackString(name);
        return UnpackInfo(client.Call());
    }

    CursorInfo Move(uint16_t code, uint32_t cursor) {
        client.Begin(code).PackHandle(cursor);
        return UnpackInfo(client.Call());
    }

    struct Block {
        uint16_t Result = 0;
        CursorInfo Info;
        uint32_t Count = 0;
        std::vector<uint8_t> Records;
        std::vector<uint8_t> Bookmarks;
    };
    Block ReadBlock(uint16_t code, uint32_t cursor, int32_t wanted) {
        TWireCodec& c = client.Begin(code);
        c.PackHandle(cursor);
        c.PackI32(wanted);
        client.Call();
        Block b;
        b.Result = c.UnpackU16();
        b.Info = UnpackInfo(c);
        b.Count = c.UnpackU32();
        b.Records = Item(c);
        b.Bookmarks = Item(c);
        return b;
    }

    TWireCodec& Codec() { return client.Codec(); }

    // A callback filter on the cursor; clients before 4.11 send one more item.
    uint32_t AddCallbackFilter(uint32_t cursor) {
        TWireCodec& c = client.Begin(REQUEST_ADDCALLBACKFILTER);
        c.PackHandle(cursor);
        c.PackBool(false);
        if (client.Settings().EngineVersion < 41100) c.PackU8(0);
        c.PackBool(false);
        return client.Call().UnpackU32();
    }

    // Activates the filter answering every record's question with passes(number);
    // returns the questions asked. The reply's items follow in the codec.
    int ActivateAnswering(uint32_t cursor, const CursorInfo& at, uint32_t filter,
                          const std::function<bool(int32_t)>& passes) {
        TWireCodec& c = client.Begin(REQUEST_ACTIVATEFILTER);
        c.PackHandle(cursor);
        PackPosition(c, at);
        c.PackU32(filter);
        client.Send();
        int asked = 0;
        for (;;) {
            client.Receive();
            if (c.ReceivedCode() != kRemoteCallbackCode) return asked;
            EXPECT_EQ(c.UnpackU16(), 1);
            const int32_t number = NumberOf(Item(c).data());
            c.UnpackU32();
            ++asked;
            client.Begin(REQUEST_CALLBACKRESPONSE).PackBool(passes(number));
            client.Send();
        }
    }

    TRemoteClient client;
    uint32_t Database = 0;
    uint16_t RecordSize = 0;
    std::vector<TFieldDefinition> Fields;
};

class RemoteServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        servertest::UseCheapPasswordHashing();
        DataEngine().TableTransLockRetryCount = 20;
        TDataServerSettings settings;
        servertest::UseLoopback(settings, dir.File("server.scf"));
        server = std::make_unique<TDataServer>(settings);
        TConfiguration& c = server->Configuration();
        ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 4));
        ASSERT_TRUE(c.AddUser("reader", "secret", "", false, 2));
        ASSERT_TRUE(c.AddUser("clerk", "secret", "", false, 2));
        std::filesystem::create_directories(dir.File("sales"));
        bool failed = false;
        ASSERT_TRUE(c.AddDatabase("Sales", "", dir.File("sales"), failed));
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "alice", kAllDatabaseRights));
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "reader", 1u << drRead));
        ASSERT_TRUE(
            c.AddDatabaseUser("Sales", "clerk", (1u << drRead) | (1u << drInsert) | (1u << drUpdate)));
        TConfigServerValues values;
        c.GetServer(values);
        values.MaxConnections = 16;
        values.AllowedAddresses = {"*"};
        c.ModifyServer(values);
        server->StartMainServer();
    }

    TRemoteClientSettings Client(const std::string& user = "alice", uint32_t thread = 1) {
        TRemoteClientSettings s;
        s.RemotePort = server->MainPort();
        s.RemoteUser = user;
        s.RemotePassword = "secret";
        s.ClientIdentifier = "testhost" + std::to_string(::getpid());
        s.ClientThreadID = thread;
        s.RemoteTimeout = 10;
        return s;
    }

    // alice's client with the table made and a cursor open on it.
    std::unique_ptr<CursorClient> Owner(uint32_t& cursor, CursorInfo& at) {
        auto owner = std::make_unique<CursorClient>(Client());
        owner->Start();
        cursor = owner->CreateCursor();
        const auto fields = CustomerFields();
        owner->CreateTable(cursor, "asiakas", fields, PrimaryOnNumber(fields));
        at = owner->Open(cursor, "asiakas", true);
        at = owner->SelectIndex(cursor, at, "");
        return owner;
    }

    // Another client of the user, with a cursor open on the table.
    std::unique_ptr<CursorClient> Another(const std::string& user, uint32_t& cursor) {
        auto c = std::make_unique<CursorClient>(Client(user, 2));
        c->Start();
        cursor = c->CreateCursor();
        c->Open(cursor, "asiakas", true);
        return c;
    }

    // Appends rows 1 to n in one transaction.
    static void Fill(CursorClient& c, uint32_t cursor, CursorInfo& at, int32_t n) {
        c.client.StartTransaction(c.Database);
        for (int32_t i = 1; i <= n; ++i)
            at = c.Append(cursor, at, c.Record(i, "Asiakas " + std::to_string(i)));
        c.client.Commit(c.Database);
    }

    // A filter parsed by a local cursor on the table's files and packed as a peer sends
    // it; change may alter the tree before it is packed.
    std::vector<uint8_t> PackedPeerFilter(const char* text,
                                          const std::function<void(TExpToken*)>& change = {}) {
        std::vector<uint8_t> packed;
        TDataSession* local = DataEngine().StartDataSession();
        auto* directory = dynamic_cast<TDataDirectory*>(
            local->OpenDataDirectory("Local", dir.File("sales") + "/", false, false, true));
        {
            TDataCursor builder(*directory);
            builder.SetTableName("asiakas");
            builder.OpenCursor();
            TExpToken* tree = builder.Filters().ParseFilter(text);
            if (change) change(tree);
            PackExpressionTokensForPeer(tree, packed, kServerEngineVersion);
            FreeExpressionTokens(tree);
        }
        local->CloseDataDirectory(directory, true);
        DataEngine().CloseDataSession(local);
        return packed;
    }

    // The request adding a packed tree as a filter of the cursor, with the peer's usual flags.
    static TWireCodec& BeginExprFilter(TRemoteClient& client, uint32_t cursor, const uint8_t* packed,
                                       uint32_t size) {
        TWireCodec& c = client.Begin(REQUEST_ADDEXPRFILTER);
        c.PackHandle(cursor);
        c.PackU32(size);
        c.Pack(packed, size);
        c.PackBool(true);
        c.PackBool(false);
        c.PackBool(true);
        return c;
    }
    static TWireCodec& BeginExprFilter(TRemoteClient& client, uint32_t cursor,
                                       const std::vector<uint8_t>& packed) {
        return BeginExprFilter(client, cursor, packed.data(), uint32_t(packed.size()));
    }

    testsupport::TempDir dir{"qdb-remote"};
    std::unique_ptr<TDataServer> server;
};

}  // namespace remotetest
