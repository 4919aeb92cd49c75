// Logs in to a real server object first, then feeds the request handlers of that
// logged-in session a run of requests built from the input: each request's code is
// taken from the main listener's catalogue and its items from a small language of
// handles, numbers, strings and blocks, so the fuzzer reaches the handlers rather than
// the frame checks. Error replies are expected; crashes, reads past buffers and leaks
// are not.
//
// Input: byte 0 picks the user (read right only, or every right), whether a cursor is
// opened on the table before the run, and the client version. Then, per request:
// u8 code index, u8 item count, and per item a u8 kind followed by its bytes.
//
// Requests that name files (backups, imports, exports, copies, table creation and
// renaming, SQL) are left out: the fuzzer must not write outside its own directory.
#include <sodium.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FuzzServerSessionCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TWireCodec.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "platform/vcl/SysUtils.h"
#include "support/PrimaryKeyTable.h"

using namespace qdb;

namespace {

// The client's side of one connection: every message queued before the server
// starts reading; the client hangs up once all of it was read. Replies are dropped.
class QueuedTransport : public TWireTransport {
  public:
    bool Active() override { return !closed_; }
    bool WaitForData(uint32_t) override {
        if (inbound.empty()) closed_ = true;
        return !inbound.empty();
    }
    long ReceiveBuffer(void* buffer, size_t length) override {
        const size_t n = std::min(length, inbound.size());
        std::copy(inbound.begin(), inbound.begin() + long(n), static_cast<uint8_t*>(buffer));
        inbound.erase(inbound.begin(), inbound.begin() + long(n));
        return long(n);
    }
    long SendBuffer(const void*, size_t length) override { return long(length); }
    void Close() override { closed_ = true; }

    std::deque<uint8_t> inbound;

  private:
    bool closed_ = false;
};

constexpr size_t kCodeCount = sizeof kSessionFuzzCodes / sizeof kSessionFuzzCodes[0];

// Reads the input front to back; past its end every read gives zeros.
class InputReader {
  public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return at_ >= size_; }
    uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t U16() { return uint16_t(U8() | (U8() << 8)); }
    uint32_t U32() { return uint32_t(U16()) | (uint32_t(U16()) << 16); }
    std::vector<uint8_t> Bytes(size_t n) {
        n = std::min(n, size_ - std::min(at_, size_));
        std::vector<uint8_t> out(data_ + at_, data_ + at_ + n);
        at_ += n;
        return out;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

struct Fixture {
    std::filesystem::path root;
    std::unique_ptr<TDataServer> server;
    uint16_t recordSize = 0;
    uint16_t bookmarkSize = 0;
};

void MakeTable(const std::string& directory, Fixture& fixture) {
    TDataSession* session = DataEngine().StartDataSession();
    auto* d = dynamic_cast<TDataDirectory*>(
        session->OpenDataDirectory("Local", directory + "/", false, false, true));
    {
        std::vector<TFieldDefinition> fields(3);
        const char* names[] = {"ID", "NAME", "NOTE"};
        const uint8_t types[] = {NativeType::Integer, NativeType::String, NativeType::Blob};
        for (size_t i = 0; i < fields.size(); ++i) {
            fields[i].FieldNo = uint16_t(i + 1);
            fields[i].Name = names[i];
            fields[i].DataType = types[i];
            if (types[i] == NativeType::String) fields[i].Size = 20;
            UpdateFieldSize(fields[i]);
        }
        AssignFieldOffsets(fields);
        TDataCursor cursor(*d);
        CreatePrimaryKeyTable(cursor, "rivit", fields);
        std::vector<uint8_t> record(cursor.GetRecordSize());
        for (int32_t i = 1; i <= 20; ++i) {
            cursor.Rules().InitRecord(record.data());
            cursor.PutField(1, record.data(), &i);
            const std::string name = "Rivi " + std::to_string(i);
            cursor.PutField(2, record.data(), name.c_str());
            cursor.AppendRecord(record.data());
        }
        fixture.recordSize = uint16_t(cursor.GetRecordSize());
        fixture.bookmarkSize = uint16_t(cursor.GetBookmarkSize());
        cursor.CloseCursor();
    }
    session->CloseDataDirectory(d, true);
    DataEngine().CloseDataSession(session);
}

Fixture& TheFixture() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        char pattern[] = "/tmp/qdb-fuzz-session-XXXXXX";
        f->root = ::mkdtemp(pattern);
        std::filesystem::create_directories(f->root / "sales");
        SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
        TDataServerSettings settings;
        settings.ConfigFileName = (f->root / "fuzz.scf").string();
        f->server = std::make_unique<TDataServer>(settings);
        MakeTable((f->root / "sales").string(), *f);
        TConfiguration& c = f->server->Configuration();
        c.AddUser("alice", "secret", "", false, 100);
        c.AddUser("reader", "reads", "", false, 100);
        bool failed = false;
        c.AddDatabase("Sales", "", (f->root / "sales").string(), failed);
        c.AddDatabaseUser("Sales", "reader", 1u << drRead);
        c.AddDatabaseUser("Sales", "*", kAllDatabaseRights);
        return f;
    }();
    return *fixture;
}

void Queue(QueuedTransport& transport, TWireCodec& codec, uint16_t code,
           const std::function<void(TWireCodec&)>& items) {
    codec.BeginPack(code);
    items(codec);
    codec.EndPack();
    transport.inbound.insert(transport.inbound.end(), codec.Message().begin(), codec.Message().end());
    // Everything after the first message goes as the connection's later messages do.
    codec.FirstRequest = false;
}

// One item of the fuzzed request.
void PackItem(TWireCodec& codec, InputReader& in, const Fixture& fixture) {
    switch (in.U8() % 9) {
        case 0:  // a handle: small numbers name the objects the session made
            codec.PackU32(in.U8() % 8);
            break;
        case 1:
            codec.PackU8(in.U8());
            break;
        case 2:
            codec.PackU16(in.U16());
            break;
        case 3:
            codec.PackU32(in.U32());
            break;
        case 4: {
            const std::vector<uint8_t> text = in.Bytes(in.U8());
            codec.PackString(std::string(text.begin(), text.end()));
            break;
        }
        case 5: {  // a record of the table's size
            std::vector<uint8_t> record = in.Bytes(fixture.recordSize);
            record.resize(fixture.recordSize);
            codec.Pack(record.data(), uint32_t(record.size()));
            break;
        }
        case 6: {  // a bookmark of the table's size
            std::vector<uint8_t> bookmark = in.Bytes(fixture.bookmarkSize);
            bookmark.resize(fixture.bookmarkSize);
            codec.Pack(bookmark.data(), uint32_t(bookmark.size()));
            break;
        }
        case 7: {
            const std::vector<uint8_t> block = in.Bytes(in.U16() % 4096);
            codec.Pack(block.data(), uint32_t(block.size()));
            break;
        }
        default:
            codec.PackString("rivit");
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Fixture& fixture = TheFixture();
    InputReader in(data, size);
    const uint8_t mode = in.U8();
    const bool reader = (mode & 1) != 0;
    const bool openCursor = (mode & 2) != 0;
    const int64_t version = (mode & 4) != 0 ? 40800 : 42900;

    QueuedTransport transport;
    TWireCodec codec;
    codec.PeerVersion = 42900;
    Queue(transport, codec, REQUEST_CONNECTPARAMS, [&](TWireCodec& c) {
        c.PackCurrency(version);
        c.PackBool(false);
        c.PackString("fuzz");
        c.PackU32(1);
    });
    Queue(transport, codec, REQUEST_LOGIN, [&](TWireCodec& c) {
        const std::vector<uint8_t> block =
            c.BuildLoginBlock(reader ? "reader" : "alice", reader ? "reads" : "secret");
        c.PackU32(uint32_t(block.size()));
        c.Pack(block.data(), uint32_t(block.size()));
    });
    // The session's first database and cursor get handle 1.
    Queue(transport, codec, REQUEST_OPENDATADIR, [](TWireCodec& c) {
        c.PackString("Sales");
        c.PackBool(false);
    });
    Queue(transport, codec, REQUEST_CREATECURSOR, [](TWireCodec& c) { c.PackU32(1); });
    if (openCursor)
        Queue(transport, codec, REQUEST_OPENCURSOR, [](TWireCodec& c) {
            c.PackU32(1);
            c.PackString("rivit");
            c.PackBool(false);
            c.PackBool(false);
        });
    for (int requests = 0; !in.AtEnd() && requests < 64; ++requests) {
        const uint16_t code = kSessionFuzzCodes[in.U8() % kCodeCount];
        const uint8_t count = in.U8() % 16;
        Queue(transport, codec, code, [&](TWireCodec& c) {
            for (uint8_t i = 0; i < count; ++i) PackItem(c, in, fixture);
        });
    }
    fixture.server->ServeMainConnection(transport, "127.0.0.1");
    // The session stays as a dead one when the client hangs up; it goes here, with
    // everything it left open.
    fixture.server->CheckForDeadServerSessionsAt(vcl::Now() + 1.0);
    return 0;
}
