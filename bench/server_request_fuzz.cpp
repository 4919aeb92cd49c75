// A request fuzzer on a logged-in session of a loopback server: 50,000 requests,
// as a user who may only read and as one with every right. Each request is a code
// of the main listener's catalogue with items drawn at random from handles (the
// session's and ones it never had), counts, field numbers and sizes (zero, one, the
// largest of their type, just past the limits), strings (table names, paths that
// climb out, long ones), record images and bookmarks of the table's size, SQL and
// raw blocks. Callbacks are answered; a session that was logged out, closed or cut
// is logged in again, and every 500 requests the client leaves, half the time
// without a logout, so the server also keeps and frees dead sessions.
//
// Printed: the requests sent, the error replies and reconnections, the server's
// sessions at the end, and the process's memory (RSS) at the start, at its peak and
// at the end. A crash ends the program; the peak must stay bounded (a few hundred MB
// whatever the requests asked for).
// RequestFuzz/0 runs as the reader, RequestFuzz/1 as the writer.
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/RequestCatalogue.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "support/PrimaryKeyTable.h"

using namespace qdb;
namespace fs = std::filesystem;

namespace {

constexpr int kRequests = 50000;
constexpr int kRequestsPerSession = 500;

long RssKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The table "rivit" (ID integer key, NIMI string 20, MUISTIO memo) with 50 rows,
// made before the server opens the database; its record and bookmark sizes and the
// image of its first row.
struct TableShape {
    uint16_t RecordSize = 0;
    uint16_t BookmarkSize = 0;
    std::vector<uint8_t> FirstRow;
};

TableShape MakeTable(const fs::path& directory) {
    TableShape shape;
    TDataSession* session = DataEngine().StartDataSession();
    auto* d = dynamic_cast<TDataDirectory*>(
        session->OpenDataDirectory("Local", directory.string() + "/", false, false, true));
    {
        std::vector<TFieldDefinition> fields(3);
        const char* names[] = {"ID", "NIMI", "MUISTIO"};
        const uint8_t types[] = {NativeType::Integer, NativeType::String, NativeType::Blob};
        for (size_t i = 0; i < fields.size(); ++i) {
            fields[i].FieldNo = uint16_t(i + 1);
            fields[i].Name = names[i];
            fields[i].DataType = types[i];
            if (types[i] == NativeType::String) fields[i].Size = 20;
            if (types[i] == NativeType::Blob) fields[i].SubType = NativeSubType::Memo;
            UpdateFieldSize(fields[i]);
        }
        AssignFieldOffsets(fields);
        TDataCursor cursor(*d);
        CreatePrimaryKeyTable(cursor, "rivit", fields);
        std::vector<uint8_t> record(cursor.GetRecordSize());
        for (int32_t i = 1; i <= 50; ++i) {
            cursor.Rules().InitRecord(record.data());
            cursor.PutField(1, record.data(), &i);
            const std::string name = "Rivi " + std::to_string(i);
            cursor.PutField(2, record.data(), name.c_str());
            if (i == 1) shape.FirstRow = record;
            cursor.AppendRecord(record.data());
        }
        shape.RecordSize = uint16_t(cursor.GetRecordSize());
        shape.BookmarkSize = uint16_t(cursor.GetBookmarkSize());
        cursor.CloseCursor();
    }
    session->CloseDataDirectory(d, true);
    DataEngine().CloseDataSession(session);
    return shape;
}

const char* const kSql[] = {
    "SELECT * FROM rivit",
    "SELECT ID, NIMI FROM rivit WHERE ID > 10 ORDER BY NIMI",
    "SELECT ID INTO kopio FROM rivit",
    "SELECT ID INTO '/tmp/ulos' FROM rivit",
    "SELECT COUNT(*) FROM rivit GROUP BY NIMI",
    "UPDATE rivit SET NIMI = 'x' WHERE ID = 3",
    "DELETE FROM rivit WHERE ID = 49",
    "INSERT INTO rivit (ID, NIMI) VALUES (1000, 'uusi')",
    "START TRANSACTION",
    "COMMIT",
    "ROLLBACK",
    "CREATE INDEX NIMI ON rivit (NIMI)",
    "DROP TABLE kopio",
    "EXPORT TABLE rivit TO 'vienti.txt'",
    "SELECT * FROM rivit WHERE ID = :P",
};

// Values that sit on and just past the limits of what the server reads.
constexpr uint32_t kEdges32[] = {0,
                                 1,
                                 2,
                                 3,
                                 7,
                                 255,
                                 256,
                                 65535,
                                 65536,
                                 1u << 24,
                                 64u << 20,
                                 (64u << 20) - 1,
                                 (64u << 20) + 1,
                                 0x7FFFFFFF,
                                 0x80000000,
                                 0xFFFFFFFE,
                                 0xFFFFFFFF};
constexpr uint16_t kEdges16[] = {0, 1, 2, 3, 4, 30, 31, 32, 127, 128, 255, 256, 1024, 1025, 0x7FFF, 0xFFFF};

// The items of a request as its handler reads them, one letter each:
//   D database handle  C cursor handle  S statement handle  P client position
//   R record  B bookmark  K key block  b bool  1 u8  2 u16 (field numbers and small
//   counts)  4 u32 (counts, offsets, sizes)  s string  F field definitions (a count,
//   then 768-byte images)  I index definition  L a length and a block of about it
//   Q SQL (length and text)  A statement parameters  X a block of any size
//   n a table name other than the fuzzed table's, which stays for the next requests.
const std::map<uint16_t, const char*>& Layouts() {
    static const std::map<uint16_t, const char*> layouts = {
        {REQUEST_GETTABLENAMES, "D"},
        {REQUEST_OPENDATADIR, "sb"},
        {REQUEST_CLOSEDATADIR, "D"},
        {REQUEST_ADDPASSWORD, "s"},
        {REQUEST_DELPASSWORD, "s"},
        {REQUEST_STARTTRANS, "D4ss"},
        {REQUEST_COMMITTRANS, "Dbb"},
        {REQUEST_ROLLBACKTRANS, "D"},
        {REQUEST_CREATECURSOR, "D"},
        {REQUEST_OPENCURSOR, "Csbb"},
        {REQUEST_CLOSECURSOR, "C"},
        {REQUEST_FREECURSOR, "C"},
        {REQUEST_SETINDEXNAME, "CPs"},
        {REQUEST_SETTOBEGIN, "C"},
        {REQUEST_SETTOEND, "C"},
        {REQUEST_SETTORECNO, "C4"},
        {REQUEST_SETTOCURSOR, "CPCP"},
        {REQUEST_GETCURRECORD, "CPRb"},
        {REQUEST_CLONECURRECORD, "CP"},
        {REQUEST_GETNEXTRECORD, "CP4"},
        {REQUEST_GETPRIORRECORD, "CP4"},
        {REQUEST_APPENDRECORD, "CPRb4"},
        {REQUEST_MODIFYRECORD, "CPRbb4"},
        {REQUEST_DELETERECORD, "CPRb"},
        {REQUEST_CANCELRECORD, "C"},
        {REQUEST_FLUSHBUFFERS, "Cbbbbb"},
        {REQUEST_REFRESH, "CP"},
        {REQUEST_SETTOBOOKMARK, "CBbb"},
        {REQUEST_FIND, "CPK4b2b"},
        {REQUEST_LOCATE, "CP2XRb2b"},
        {REQUEST_SETRANGE, "CPK4K4"},
        {REQUEST_RESETRANGE, "CP"},
        {REQUEST_LOCKTABLE, "C"},
        {REQUEST_UNLOCKTABLE, "C"},
        {REQUEST_UNLOCKRECORD, "CP4"},
        {REQUEST_LOCKSEMAPHORE, "C4"},
        {REQUEST_UNLOCKSEMAPHORE, "C4"},
        {REQUEST_GETDATAHEADER, "Cs"},
        {REQUEST_TABLEEXISTS, "Ds"},
        {REQUEST_TABLESIZE, "C"},
        {REQUEST_CREATETABLE, "Csb422bss4444ssbF1II"},
        {REQUEST_REPAIRTABLE, "Csbbbbb"},
        {REQUEST_UPGRADETABLE, "Csbb"},
        {REQUEST_OPTIMIZETABLE, "Cssbb"},
        {REQUEST_EMPTYTABLE, "C"},
        {REQUEST_DELETETABLE, "Cn"},
        {REQUEST_RENAMETABLE, "Cns"},
        {REQUEST_COPYTABLE, "Cssbb"},
        {REQUEST_IMPORTTABLE, "CPs1Fss1bb"},
        {REQUEST_EXPORTTABLE, "CPs1Fss1bb"},
        {REQUEST_ADDPRIMARYINDEX, "CPIbb"},
        {REQUEST_ADDSECONDARYINDEX, "CPIbb"},
        {REQUEST_DELETEINDEX, "CPs"},
        {REQUEST_DELETEALLINDEXES, "CP"},
        {REQUEST_TEXTINDEXPARAMS, "C"},
        {REQUEST_OPENBLOB, "C2R1b"},
        {REQUEST_FREEBLOB, "C2Rb"},
        {REQUEST_FREEALLBLOBS, "Cb"},
        {REQUEST_GETBLOB, "C2R44b"},
        {REQUEST_PUTBLOB, "C2R4Lb"},
        {REQUEST_TRUNCATEBLOB, "C2R4b"},
        {REQUEST_GETBLOBSIZE, "C2Rb"},
        {REQUEST_ADDEXPRFILTER, "CLbbb"},
        {REQUEST_ADDCALLBACKFILTER, "Cbb"},
        {REQUEST_DROPFILTER, "CP4"},
        {REQUEST_ACTIVATEFILTER, "CP4"},
        {REQUEST_DEACTIVATEFILTER, "CP4"},
        {REQUEST_LOADFROMSTREAM, "CPL1bb"},
        {REQUEST_SAVETOSTREAM, "CP1b"},
        {REQUEST_READNEXTRECORDBLOCK, "C4"},
        {REQUEST_READPRIORRECORDBLOCK, "C4"},
        {REQUEST_READFIRSTRECORDBLOCK, "C4"},
        {REQUEST_READLASTRECORDBLOCK, "C4"},
        {REQUEST_READABSOLUTERECORDBLOCK, "C44"},
        {REQUEST_READBOOKMARKRECORDBLOCK, "C4Bb4"},
        {REQUEST_REFRESHRECORDBLOCK, "C4XX"},
        {REQUEST_ADDRECORDBLOCK, "CRBXXX"},
        {REQUEST_UPDATERECORDBLOCK, "CRBXXX"},
        {REQUEST_DELETERECORDBLOCK, "C4XX"},
        {REQUEST_CREATESTMT, "D"},
        {REQUEST_PREPARESTMT, "SQb444"},
        {REQUEST_EXECUTESTMT, "SAbbbb"},
        {REQUEST_FREESTMT, "S"},
        {REQUEST_GETDBUSER, "ss"},
    };
    return layouts;
}

class RequestMaker {
  public:
    RequestMaker(uint32_t seed, const TableShape& shape) : random_(seed), shape_(shape) {}

    uint32_t Below(uint32_t n) { return uint32_t(random_() % n); }

    void PackItem(TWireCodec& c) { PackItemOfKind(c, Below(14)); }

    void PackItemOfKind(TWireCodec& c, uint32_t kind) {
        switch (kind) {
            case 0:
            case 1:  // a handle: the session's own are small numbers
                c.PackU32(Below(4) == 0 ? kEdges32[Below(std::size(kEdges32))] : Below(12));
                break;
            case 2:
                c.PackU8(uint8_t(Below(3) == 0 ? Below(256) : Below(4)));
                break;
            case 3:  // field numbers and small counts
                c.PackU16(kEdges16[Below(std::size(kEdges16))]);
                break;
            case 4:  // counts, offsets and sizes
                c.PackU32(kEdges32[Below(std::size(kEdges32))]);
                break;
            case 5:
                c.PackI32(int32_t(kEdges32[Below(std::size(kEdges32))]));
                break;
            case 6: {
                const char* names[] = {"rivit",       "",      "kopio",  "../rivit",
                                       "/etc/passwd", "Sales", "Memory", "NIMI"};
                if (Below(8) == 0)
                    c.PackString(std::string(size_t(Below(2) == 0 ? 255 : 300), 'x'));
                else
                    c.PackString(names[Below(std::size(names))]);
                break;
            }
            case 7:
            case 8: {  // a record: the first row, changed a little, or of a wrong size
                std::vector<uint8_t> record = shape_.FirstRow;
                if (Below(2) == 0) record[Below(uint32_t(record.size()))] = uint8_t(random_());
                if (Below(10) == 0) record.resize(Below(3) == 0 ? 0 : record.size() + 1);
                c.Pack(record.data(), uint32_t(record.size()));
                break;
            }
            case 9: {  // a bookmark of the table's size
                std::vector<uint8_t> bookmark(shape_.BookmarkSize);
                for (auto& b : bookmark) b = uint8_t(Below(3) == 0 ? random_() : 0);
                c.Pack(bookmark.data(), uint32_t(bookmark.size()));
                break;
            }
            case 10:  // a definition image: field, index or header sized
            {
                std::vector<uint8_t> image(Below(2) == 0 ? 768 : 512);
                for (auto& b : image) b = uint8_t(Below(4) == 0 ? random_() : 0);
                c.Pack(image.data(), uint32_t(image.size()));
                break;
            }
            case 11: {  // SQL, as a length and its text
                const std::string sql = kSql[Below(std::size(kSql))];
                c.PackU32(uint32_t(sql.size()));
                c.Pack(sql.data(), uint32_t(sql.size()));
                break;
            }
            case 12: {
                std::vector<uint8_t> block(Below(4) == 0 ? Below(70000) : Below(64));
                for (auto& b : block) b = uint8_t(random_());
                c.Pack(block.data(), uint32_t(block.size()));
                break;
            }
            default:
                c.PackBool(Below(2) == 0);
                break;
        }
    }

    // The request's items by its layout: mostly values a client could send, now and
    // then one on or past a limit.
    void PackLayout(TWireCodec& c, const char* layout) {
        for (const char* item = layout; *item != '\0'; ++item) {
            const bool edge = Below(6) == 0;
            switch (*item) {
                case 'D':
                    c.PackU32(edge ? kEdges32[Below(std::size(kEdges32))] : 1);
                    break;
                case 'C':
                    c.PackU32(edge ? kEdges32[Below(std::size(kEdges32))]
                                   : (Below(4) == 0 ? 1 + Below(8) : 2));
                    break;
                case 'S':
                    c.PackU32(edge ? kEdges32[Below(std::size(kEdges32))] : 3 + Below(2));
                    break;
                case 'P':
                    PackPosition(c);
                    break;
                case 'R':
                case 'B':
                case 'X':
                case 's':
                    PackItemOfKind(c, *item == 'R' ? 7 : *item == 'B' ? 9 : *item == 's' ? 6 : 12);
                    break;
                case 'K': {
                    std::vector<uint8_t> key{1, uint8_t(Below(60)), 0, 0, 0};
                    if (edge) key.resize(Below(600));
                    c.Pack(key.data(), uint32_t(key.size()));
                    break;
                }
                case 'b':
                    c.PackBool(Below(2) == 0);
                    break;
                case '1':
                    c.PackU8(uint8_t(edge ? Below(256) : Below(4)));
                    break;
                case '2':
                    c.PackU16(edge ? kEdges16[Below(std::size(kEdges16))] : uint16_t(Below(5)));
                    break;
                case '4':
                    c.PackU32(edge ? kEdges32[Below(std::size(kEdges32))] : Below(100));
                    break;
                case 'F': {
                    const uint16_t count =
                        edge ? kEdges16[Below(std::size(kEdges16))] : uint16_t(1 + Below(3));
                    c.PackU16(count);
                    for (uint16_t i = 0; i < std::min<uint16_t>(count, 4); ++i) PackDefinition(c, true);
                    break;
                }
                case 'I':
                    PackDefinition(c, false);
                    break;
                case 'L': {
                    const uint32_t length = edge ? kEdges32[Below(std::size(kEdges32))] : Below(200);
                    c.PackU32(length);
                    std::vector<uint8_t> block(
                        std::min<uint32_t>(Below(8) == 0 ? length + 1 : length, 1u << 20));
                    for (auto& b : block) b = uint8_t(random_());
                    c.Pack(block.data(), uint32_t(block.size()));
                    break;
                }
                case 'Q':
                    PackItemOfKind(c, 11);
                    break;
                case 'n': {
                    const char* names[] = {"kopio", "", "../rivit", "/tmp/rivit", "rivit2"};
                    c.PackString(names[Below(std::size(names))]);
                    break;
                }
                case 'A':
                    c.PackU16(edge ? kEdges16[Below(std::size(kEdges16))] : 0);
                    break;
            }
        }
    }

    // A field (the table's own, its number or size changed now and then) or an index
    // definition on field 1.
    void PackDefinition(TWireCodec& c, bool field) {
        uint8_t image[768];
        if (field) {
            TFieldDefinition f;
            f.FieldNo = Below(4) == 0 ? kEdges16[Below(std::size(kEdges16))] : uint16_t(1 + Below(3));
            f.Name = "KENTTA";
            f.DataType = Below(2) == 0 ? NativeType::Integer : NativeType::String;
            f.Size = Below(4) == 0 ? kEdges16[Below(std::size(kEdges16))] : 20;
            UpdateFieldSize(f);
            f.WriteTo(image);
        } else {
            TIndexDefinition index;
            index.Name = Below(2) == 0 ? "" : "NIMI";
            index.FieldCount = uint8_t(Below(4) == 0 ? Below(256) : 1);
            index.FieldNumbers[0] =
                Below(4) == 0 ? kEdges16[Below(std::size(kEdges16))] : uint16_t(1 + Below(2));
            index.KeySize = uint16_t(Below(4) == 0 ? kEdges16[Below(std::size(kEdges16))] : 5);
            index.WriteTo(image);
        }
        c.Pack(image, 768);
    }

    // A bookmark of the table's size, then the BOF and EOF flags.
    void PackPosition(TWireCodec& c) {
        std::vector<uint8_t> bookmark(shape_.BookmarkSize);
        if (Below(4) == 0)
            for (auto& b : bookmark) b = uint8_t(random_());
        c.Pack(bookmark.data(), uint32_t(bookmark.size()));
        c.PackBool(Below(4) != 0);
        c.PackBool(Below(8) == 0);
    }

    std::mt19937 random_;

  private:
    const TableShape& shape_;
};

struct FuzzResult {
    int Sent = 0;
    int Errors = 0;
    int Sessions = 0;
    long StartRss = 0;
    long PeakRss = 0;
    long EndRss = 0;
    int ServerSessionsAtEnd = 0;
    std::set<uint16_t> Answered;  // codes that got a success reply at least once
};

class Session {
  public:
    Session(uint16_t port, const std::string& user, uint32_t thread) {
        TRemoteClientSettings s;
        s.RemotePort = port;
        s.RemoteUser = user;
        s.RemotePassword = "salasana";
        s.ClientIdentifier = "fuzz" + std::to_string(::getpid());
        s.ClientThreadID = thread;
        s.RemoteTimeout = 30;
        client = std::make_unique<TRemoteClient>(s);
        client->Connect();
        client->Login();
        const uint32_t database = client->OpenDatabase("Sales");
        // Two cursors, the second open on the table, and a statement: handles 1 to 3.
        for (int i = 0; i < 2; ++i) {
            client->Begin(REQUEST_CREATECURSOR).PackHandle(database);
            client->Call();
        }
        TWireCodec& open = client->Begin(REQUEST_OPENCURSOR);
        open.PackHandle(2);
        open.PackString("rivit");
        open.PackBool(false);
        open.PackBool(false);
        try {
            client->Call();
        } catch (const EQDBEngineError&) {
        }
        client->Begin(REQUEST_CREATESTMT).PackHandle(database);
        client->Call();
    }
    std::unique_ptr<TRemoteClient> client;
};

std::vector<uint16_t> MainCodes() {
    std::vector<uint16_t> codes;
    for (uint32_t code = 0; code < 2000; ++code)
        if (IsServedBy(uint16_t(code), TListenerKind::Main) || IsPreSessionRequest(uint16_t(code)))
            codes.push_back(uint16_t(code));
    codes.push_back(REQUEST_CALLBACKRESPONSE);
    return codes;
}

FuzzResult Fuzz(bool writer) {
    SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    std::string pattern = (fs::temp_directory_path() / "qdb-request-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const fs::path root = pattern;
    fs::create_directories(root / "sales");
    fs::create_directories(root / "private");
    FuzzResult result;
    {
        TDataServerSettings settings;
        settings.MainAddress = "127.0.0.1";
        settings.MainPort = 0;
        settings.ConfigFileName = (root / "fuzz.scf").string();
        TDataServer server(settings);
        // The server's engine is set up by now.
        const TableShape shape = MakeTable(root / "sales");
        TConfiguration& c = server.Configuration();
        c.AddUser("lukija", "salasana", "", false, 1000);
        c.AddUser("kirjoittaja", "salasana", "", false, 1000);
        bool failed = false;
        c.AddDatabase("Sales", "", (root / "sales").string(), failed);
        c.AddDatabaseUser("Sales", "lukija", 1u << drRead);
        c.AddDatabaseUser("Sales", "kirjoittaja", kAllDatabaseRights);
        TConfigServerValues values;
        c.GetServer(values);
        values.MaxConnections = 64;
        values.AllowedAddresses = {"*"};
        values.TempDirectory = (root / "private").string();
        c.ModifyServer(values);
        server.StartMainServer();
        // A lock another session holds is waited for briefly, as in the server tests:
        // a fuzzed session may hold a table lock when the next one wants to write.
        DataEngine().TableTransLockRetryCount = 20;
        DataEngine().TableWriteLockRetryCount = 20;
        DataEngine().TableReadLockRetryCount = 20;

        const std::vector<uint16_t> codes = MainCodes();
        RequestMaker maker(writer ? 2 : 1, shape);
        const std::string user = writer ? "kirjoittaja" : "lukija";
        result.StartRss = RssKb();
        std::unique_ptr<Session> session;
        int sinceLogin = 0;
        for (int sent = 0; sent < kRequests; ++sent) {
            if (session == nullptr || sinceLogin >= kRequestsPerSession) {
                if (session != nullptr) {
                    try {
                        if (maker.Below(2) == 0) {
                            session->client->Logout();
                        } else {
                            // The dead session keeps the table locks its requests took, which
                            // would hold up the next session until it expires: it expires now.
                            session->client->Drop();
                            for (int i = 0; i < 200 && server.GetServerConnectedSessionCount() > 0; ++i)
                                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                            server.CheckForDeadServerSessionsAt(1e9);
                        }
                    } catch (const EQDBEngineError&) {
                    }
                }
                session.reset();
                try {
                    session = std::make_unique<Session>(server.MainPort(), user, uint32_t(result.Sessions));
                } catch (const EQDBEngineError& e) {
                    std::fprintf(stderr, "login failed: %s\n", e.what());
                    session.reset();
                    continue;
                }
                ++result.Sessions;
                sinceLogin = 0;
            }
            ++sinceLogin;
            if (sent % 1000 == 0) result.PeakRss = std::max(result.PeakRss, RssKb());
            const uint16_t code = codes[maker.Below(uint32_t(codes.size()))];
            TRemoteClient& client = *session->client;
            try {
                TWireCodec& w = client.Begin(code);
                // Most requests are laid out as their handler reads them; the rest, and
                // a few items after any, are random.
                const auto layout = Layouts().find(code);
                if (layout != Layouts().end() && maker.Below(8) != 0) {
                    maker.PackLayout(w, layout->second);
                    if (maker.Below(8) == 0) maker.PackItem(w);
                } else {
                    const uint32_t items = maker.Below(4) == 0 ? maker.Below(24) : maker.Below(8);
                    for (uint32_t i = 0; i < items; ++i) maker.PackItem(w);
                }
                client.Send();
                ++result.Sent;
                // A ping is never answered.
                if (code == REQUEST_PING) continue;
                // Callbacks the request asks (filters, progress, data lost) get answers.
                for (int callbacks = 0;; ++callbacks) {
                    TWireCodec& r = client.Receive();
                    if (r.ReceivedCode() != kRemoteCallbackCode) {
                        result.Answered.insert(code);
                        break;
                    }
                    TWireCodec& answer = client.Begin(REQUEST_CALLBACKRESPONSE);
                    if (callbacks > 200 || maker.Below(4) != 0)
                        answer.PackBool(callbacks > 200 || maker.Below(2) == 0);
                    answer.PackU8(uint8_t(maker.Below(4)));
                    client.Send();
                }
            } catch (const EQDBEngineError& e) {
                ++result.Errors;
                if (!client.Connected() || e.ErrorCode() == QDB_REMOTECOMMLOST) session.reset();
            } catch (const std::exception&) {
                ++result.Errors;
                session.reset();
            }
            // A session whose client went on an error is dead; it goes with its locks.
            if (session == nullptr) server.CheckForDeadServerSessionsAt(1e9);
            // Requests that end or replace the session leave it unusable.
            if (code == REQUEST_LOGOUT || code == REQUEST_CONNECTPARAMS || code == REQUEST_LOGIN ||
                code == REQUEST_RECONNECT || code == REQUEST_CLOSEDATADIR)
                sinceLogin = kRequestsPerSession;
        }
        session.reset();
        server.CheckForDeadServerSessionsAt(1e9);
        result.ServerSessionsAtEnd = server.GetServerSessionCount();
        result.EndRss = RssKb();
        result.PeakRss = std::max({result.PeakRss, result.EndRss, PeakRssKb()});
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result;
}

void RequestFuzz(benchmark::State& state) {
    const bool writer = state.range(0) != 0;
    FuzzResult r;
    for (auto _ : state) r = Fuzz(writer);
    const long peak = r.PeakRss;
    state.counters["requests"] = r.Sent;
    state.counters["error_replies"] = r.Errors;
    state.counters["sessions"] = r.Sessions;
    state.counters["codes_answered"] = double(r.Answered.size());
    state.counters["rss_start_mb"] = double(r.StartRss) / 1024;
    state.counters["rss_peak_mb"] = double(peak) / 1024;
    state.counters["rss_end_mb"] = double(r.EndRss) / 1024;
    std::printf(
        "%s: %d requests of %zu codes, %d error replies, %zu codes answered with success, %d sessions (%d "
        "left on the server); RSS %.1f MB at the start, %.1f MB at the peak, %.1f MB at the end\n",
        writer ? "writer" : "reader", r.Sent, MainCodes().size(), r.Errors, r.Answered.size(), r.Sessions,
        r.ServerSessionsAtEnd, double(r.StartRss) / 1024, double(peak) / 1024, double(r.EndRss) / 1024);
    if (r.Sent < kRequests / 2) state.SkipWithError("too few requests were sent");
    if (peak > 1024 * 1024) state.SkipWithError("the peak memory passed 1 GB");
}

BENCHMARK(RequestFuzz)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
