#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/server/ServerTestSupport.h"
#include "dbengine/server/TAdminThread.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/server/TServerThread.h"
#include "dbengine/server/TWireCodec.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbBlowfish.h"
#include "dbengine/util/QdbMD5.h"
#include "support/TempDir.h"

using namespace qdb;

namespace {

using Bytes = std::vector<uint8_t>;

// A connection whose client side is scripted: everything the client will send is
// queued first; the client hangs up once it has all been read.
class ScriptedTransport : public TWireTransport {
  public:
    bool Active() override { return !closed; }
    bool WaitForData(uint32_t) override {
        if (inbound.empty() && hangUpWhenDone) closed = true;
        return !inbound.empty();
    }
    long ReceiveBuffer(void* buffer, size_t length) override {
        const size_t n = std::min(length, inbound.size());
        std::copy(inbound.begin(), inbound.begin() + long(n), static_cast<uint8_t*>(buffer));
        inbound.erase(inbound.begin(), inbound.begin() + long(n));
        return long(n);
    }
    long SendBuffer(const void* buffer, size_t length) override {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        outbound.insert(outbound.end(), bytes, bytes + length);
        return long(length);
    }
    void Close() override { closed = true; }

    std::deque<uint8_t> inbound;
    Bytes outbound;
    bool closed = false;
    // Otherwise the client stays connected and silent: every wait times out.
    bool hangUpWhenDone = true;
};

class RecordingHost : public TServerHost {
  public:
    void LogConnectionEvent(TLogCategory, TLogEventType eventType, std::string_view message,
                            const TConnectionLogInfo& info) override {
        messages.push_back(std::string(message));
        events.push_back(eventType);
        users.push_back(info.UserName);
    }
    uint32_t ConnectionTimeout() override { return 0; }
    std::string EncryptionPassword() override { return "yhteinen"; }
    void ConnectionEnded(TBaseThread&) override { ++ended; }

    std::vector<std::string> messages;
    std::vector<TLogEventType> events;
    std::vector<std::string> users;
    int ended = 0;
};

struct Reply {
    uint16_t code;
    std::vector<Bytes> items;
};

class DispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        servertest::UseCheapPasswordHashing();
        config.SetFileName(dir.File("dispatch"));
        config.AdminInitialPassword = "admin-pw";
        config.ReadFromFile();
        client.PeerVersion = 42900;
        client.SetCipherPassword("yhteinen");

        handlers[REQUEST_CONNECTPARAMS] = [this](TBaseThread& t) {
            const int64_t version = t.Codec.UnpackCurrency();
            t.Codec.IsEncrypted = t.Codec.UnpackBool();
            t.Codec.PeerVersion = version;
            if (version / 10000 != 4) {
                t.Codec.BeginPack(QDB_REMOTEVERSION);
                return false;
            }
            session = std::make_unique<TBaseSession>(77);
            t.Session = session.get();
            t.Codec.PackHandle(session->SessionID);
            return true;
        };
        handlers[REQUEST_LOGIN] = [this](TBaseThread& t) {
            const uint32_t length = t.Codec.UnpackU32();
            const Bytes block = t.Codec.UnpackBlock(kMaxLoginBlockSize);
            std::string user, password;
            if (length != block.size() ||
                !t.Codec.ParseLoginBlock(block.data(), block.size(), user, password) ||
                !config.LoginUser(user, password)) {
                t.Codec.BeginPack(QDB_REMOTEINVLOGIN);
                return true;
            }
            t.Session->UserName = user;
            return true;
        };
        handlers[REQUEST_OPENCURSOR] = [](TBaseThread&) -> bool { DataEngine().RaiseError(QDB_KEYVIOL); };
        handlers[REQUEST_CLOSECURSOR] = [](TBaseThread&) -> bool { throw std::runtime_error(""); };
        handlers[840] = [this](TBaseThread&) {
            ++passwordChanges;
            return true;
        };
        handlers[REQUEST_SETTOBEGIN] = [this](TBaseThread& t) {
            busyInHandler = t.Session->Busy();
            t.Codec.PackU32(t.Codec.UnpackU32() + 1);
            return true;
        };
        handlers[REQUEST_FREECURSOR] = [](TBaseThread& t) {
            // Progress with abort (kind 3): percent, abort so far; the answer is one byte.
            t.BeginCallback(3);
            t.Codec.PackU16(50);
            t.Codec.PackU8(0);
            const bool answered = t.SendCallback(true);
            const uint8_t abort = answered ? t.Codec.UnpackU8() : 1;
            t.EndCallback();
            t.Codec.PackU8(abort);
            return true;
        };
        adminHandlers = handlers;
        adminHandlers[REQUEST_GETUSERNAMES] = [](TBaseThread&) { return true; };
    }

    void Send(uint16_t code, const std::function<void(TWireCodec&)>& items = {}) {
        client.BeginPack(code);
        if (items) items(client);
        client.EndPack();
        transport.inbound.insert(transport.inbound.end(), client.Message().begin(), client.Message().end());
        client.FirstRequest = false;
    }
    void Connect(bool encrypted = false, int64_t version = 42900) {
        client.IsEncrypted = encrypted;
        Send(REQUEST_CONNECTPARAMS, [&](TWireCodec& c) {
            c.PackCurrency(version);
            c.PackBool(encrypted);
        });
    }
    void Login(const std::string& user = "admin", const std::string& password = "admin-pw") {
        const Bytes block = client.BuildLoginBlock(user, password);
        Send(REQUEST_LOGIN, [&](TWireCodec& c) {
            c.PackU32(uint32_t(block.size()));
            c.Pack(block.data(), uint32_t(block.size()));
        });
    }

    // Runs the connection over everything queued and reads the server's messages.
    std::vector<Reply> Run(TListenerKind listener = TListenerKind::Main) {
        std::unique_ptr<TBaseThread> thread;
        if (listener == TListenerKind::Main)
            thread = std::make_unique<TServerThread>(host, transport, "127.0.0.1", handlers);
        else
            thread = std::make_unique<TAdminThread>(host, transport, "127.0.0.1", adminHandlers);
        thread->ClientExecute();
        std::vector<Reply> replies;
        TWireCodec reader;
        reader.SetCipherPassword("yhteinen");
        reader.PeerVersion = 42900;
        reader.IsEncrypted = client.IsEncrypted;
        size_t pos = 0;
        while (pos + 20 <= transport.outbound.size()) {
            const uint32_t total = ReadUInt32LE(&transport.outbound[pos + 16]);
            EXPECT_TRUE(reader.AcceptMessage(&transport.outbound[pos], total));
            reader.BeginUnpack();
            reader.FirstRequest = false;
            Reply reply{reader.ReceivedCode(), {}};
            while (reader.RemainingItemBytes() > 0) {
                const TWireItem item = reader.Unpack();
                reply.items.emplace_back(item.Data, item.Data + item.Length);
            }
            replies.push_back(reply);
            pos += total;
        }
        return replies;
    }

    std::vector<uint16_t> Codes(const std::vector<Reply>& replies) {
        std::vector<uint16_t> codes;
        for (const Reply& r : replies) codes.push_back(r.code);
        return codes;
    }

    testsupport::TempDir dir{"qdb-dispatch"};
    servertest::RecordingLog configLog;
    TConfiguration config{&configLog};
    ScriptedTransport transport;
    RecordingHost host;
    TWireCodec client;
    TRequestHandlers handlers;
    TRequestHandlers adminHandlers;
    std::unique_ptr<TBaseSession> session;
    int passwordChanges = 0;
    bool busyInHandler = false;
};

TEST_F(DispatchTest, RequestsBeforeConnectionOrLoginGetTheInvalidRequestReply) {
    Login();  // no session yet
    Connect();
    Send(REQUEST_SETTOBEGIN, [](TWireCodec& c) { c.PackU32(1); });  // no user yet
    Login();
    Send(REQUEST_SETTOBEGIN, [](TWireCodec& c) { c.PackU32(1); });
    const auto replies = Run();
    EXPECT_EQ(Codes(replies), (std::vector<uint16_t>{11308, 0, 11308, 0, 0}));
    EXPECT_EQ(replies[0].items.size(), 8u) << "eight texts; no line and column before the version is known";
    EXPECT_EQ(replies[2].items.size(), 10u) << "eight texts, line and column";
    EXPECT_EQ(ReadUInt32LE(replies[4].items[0].data()), 2u);
    EXPECT_TRUE(busyInHandler) << "a request holds its session's lock";
}

TEST_F(DispatchTest, PingsAreNeverAnswered) {
    Connect();
    Send(REQUEST_PING);
    Send(REQUEST_PING);
    Login();
    Send(REQUEST_PING);
    EXPECT_EQ(Codes(Run()), (std::vector<uint16_t>{0, 0}));
}

TEST_F(DispatchTest, CodesOutsideAListenerGetTheInvalidRequestReplyAndTheConnectionStays) {
    struct Case {
        uint16_t code;
        TListenerKind listener;
        uint16_t expected;
    };
    const Case cases[] = {
        {REQUEST_CALLBACKRESPONSE, TListenerKind::Main, 11308},
        {REQUEST_GETFILTEROPTIMIZELEVEL, TListenerKind::Main, 11308},
        {REQUEST_GETFILTEROPTIMIZELEVEL, TListenerKind::Admin, 11308},
        {840, TListenerKind::Admin, 11308},
        {840, TListenerKind::Main, 0},
        {REQUEST_GETUSERNAMES, TListenerKind::Main, 11308},
        {REQUEST_GETUSERNAMES, TListenerKind::Admin, 0},
        {REQUEST_SETTOBEGIN, TListenerKind::Admin, 11308},
        {9999, TListenerKind::Main, 11308},
        {REQUEST_GETBLOB, TListenerKind::Main, 11308},  // in the catalogue, no handler yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        transport = ScriptedTransport();
        client.FirstRequest = true;
        Connect();
        Login();
        Send(c.code);
        Send(REQUEST_SETTOBEGIN, [](TWireCodec& w) { w.PackU32(1); });
        const auto replies = Run(c.listener);
        ASSERT_EQ(replies.size(), 4u);
        EXPECT_EQ(replies[2].code, c.expected);
        EXPECT_EQ(replies[3].code, c.listener == TListenerKind::Main ? 0 : 11308);
    }
}

TEST_F(DispatchTest, HandlerFailuresAreAnsweredAndLoggedExceptEverydayRecordErrors) {
    Connect();
    Login();
    Send(REQUEST_OPENCURSOR);
    Send(REQUEST_CLOSECURSOR);
    host.messages.clear();
    const auto replies = Run();
    EXPECT_EQ(Codes(replies), (std::vector<uint16_t>{0, 0, 9729, 11279}));
    EXPECT_EQ(replies[2].items.size(), 10u);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.front(), "Engine error []");
    EXPECT_EQ(host.users.front(), "admin");
    EXPECT_EQ(std::count(host.messages.begin(), host.messages.end(), "Engine error []"), 1);
    EXPECT_EQ(host.messages.back(), "Connection closed");
    EXPECT_EQ(host.ended, 1);
}

TEST_F(DispatchTest, RefusedConnectionIsClosedAfterItsReply) {
    Connect(false, 50000);
    Send(REQUEST_PING);
    Login();
    const auto replies = Run();
    EXPECT_EQ(Codes(replies), std::vector<uint16_t>{11286});
    EXPECT_TRUE(transport.closed);
    EXPECT_EQ(host.ended, 0);
}

TEST_F(DispatchTest, WrongLoginIsRefusedAndLoginBlockUsesTheConnectionCipher) {
    Connect();
    Login("admin", "ADMIN-PW");
    Login("ghost", "admin-pw");
    client.SetCipherPassword("toinen");
    Login("admin", "admin-pw");
    EXPECT_EQ(Codes(Run()), (std::vector<uint16_t>{0, 11287, 11287, 11287}));
}

TEST_F(DispatchTest, CallbackWaitServesOtherRequestsUnderTheHeldLock) {
    Connect();
    Login();
    Send(REQUEST_FREECURSOR);
    // While the callback waits the client sends a request, a ping and then its answer.
    Send(REQUEST_SETTOBEGIN, [](TWireCodec& c) { c.PackU32(41); });
    Send(REQUEST_PING);
    Send(REQUEST_CALLBACKRESPONSE, [](TWireCodec& c) { c.PackU8(1); });
    const auto replies = Run();
    ASSERT_EQ(Codes(replies), (std::vector<uint16_t>{0, 0, 11284, 0, 0}));
    ASSERT_EQ(replies[2].items.size(), 3u);
    EXPECT_EQ(ReadUInt16LE(replies[2].items[0].data()), 3);
    EXPECT_EQ(ReadUInt16LE(replies[2].items[1].data()), 50);
    EXPECT_EQ(ReadUInt32LE(replies[3].items[0].data()), 42u);
    EXPECT_TRUE(busyInHandler);
    EXPECT_EQ(replies[4].items, std::vector<Bytes>{Bytes{1}});
}

TEST_F(DispatchTest, CallbackWithoutAnswerUsesItsDefault) {
    transport.hangUpWhenDone = false;
    Connect();
    Login();
    Send(REQUEST_FREECURSOR);
    const auto replies = Run();
    ASSERT_EQ(Codes(replies), (std::vector<uint16_t>{0, 0, 11284, 0}));
    EXPECT_EQ(replies[3].items, std::vector<Bytes>{Bytes{1}});
}

TEST_F(DispatchTest, EncipheredConnectionStartsAfterTheFirstReply) {
    Connect(true);
    Login();
    Send(REQUEST_SETTOBEGIN, [](TWireCodec& c) { c.PackU32(9); });
    const auto replies = Run();
    ASSERT_EQ(Codes(replies), (std::vector<uint16_t>{0, 0, 0}));
    EXPECT_EQ(ReadUInt32LE(replies[2].items[0].data()), 10u);
    // The first reply is readable as it is; the second is not.
    const Bytes& out = transport.outbound;
    EXPECT_EQ(ReadUInt16LE(&out[21]), 0);
    const uint32_t firstTotal = ReadUInt32LE(&out[16]);
    const Bytes second(out.begin() + firstTotal, out.begin() + firstTotal + 32);
    Bytes plain = second;
    TBlowfishData cipher{};
    BFInitPassword(cipher, "yhteinen");
    BFDecryptBuffer(cipher, plain.data() + 20, 12);
    EXPECT_EQ(ReadUInt16LE(&plain[21]), 0);
    EXPECT_EQ(ReadUInt32LE(&plain[23]), 0u);
    EXPECT_NE(Bytes(second.begin() + 20, second.begin() + 28), Bytes(plain.begin() + 20, plain.begin() + 28));
}

TEST(WireReceive, AnnouncedTotalsOutsideTheCapsOrCutShortFail) {
    const TMD5Digest digest = MD5String("BJJYFP_WQV");
    struct Case {
        uint32_t total;
        size_t sent;
        TReceiveResult expected;
    };
    const Case cases[] = {
        {32, 32, TReceiveResult::Complete},
        {26, 32, TReceiveResult::Failed},
        {200u << 20, 64, TReceiveResult::Failed},
        {100u << 20, 4096, TReceiveResult::Failed},  // the rest never comes
        {40, 35, TReceiveResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        ScriptedTransport transport;
        Bytes message(std::max<size_t>(c.sent, 20), 0);
        std::copy(digest.begin(), digest.end(), message.begin());
        WriteUInt32LE(&message[16], c.total);
        message.resize(c.sent);
        transport.inbound.assign(message.begin(), message.end());
        TWireCodec codec;
        EXPECT_EQ(codec.Receive(transport, 0), c.expected);
    }
    ScriptedTransport silent;
    TWireCodec codec;
    EXPECT_EQ(codec.Receive(silent, 0), TReceiveResult::NoData);
}

TEST_F(DispatchTest, MessageWithAForeignDigestClosesTheConnection) {
    Connect();
    Bytes junk(32, 0x55);
    transport.inbound.insert(transport.inbound.end(), junk.begin(), junk.end());
    Login();
    EXPECT_EQ(Codes(Run()), std::vector<uint16_t>{0});
    EXPECT_TRUE(transport.closed);
}

}  // namespace
