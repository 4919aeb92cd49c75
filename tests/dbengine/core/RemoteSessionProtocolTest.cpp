// The remote session's side of the protocol against a scripted link: what it
// sends, how it reconnects and resends, and how it answers timeouts, server
// callbacks and refusals. The loopback server tests cover the real wire.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TRemoteLink.h"
#include "dbengine/util/LittleEndian.h"
#include "platform/vcl/SysUtils.h"

using namespace qdb;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes U8(uint8_t v) {
    return {v};
}
Bytes U16(uint16_t v) {
    Bytes b(2);
    WriteUInt16LE(b.data(), v);
    return b;
}
Bytes U32(uint32_t v) {
    Bytes b(4);
    WriteUInt32LE(b.data(), v);
    return b;
}
Bytes I64(int64_t v) {
    Bytes b(8);
    WriteInt64LE(b.data(), v);
    return b;
}
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

struct Message {
    uint16_t Code = 0;
    std::vector<Bytes> Items;
    TRemoteReceive Result = TRemoteReceive::Complete;
};

// What the scripted link saw and will answer; it outlives the links the session makes.
struct Script {
    std::deque<Message> Replies;
    std::vector<Message> Sent;
    int FailSends = 0;
    int Opens = 0;
    bool OpenFails = false;
    std::vector<uint16_t> SentCodes() const {
        std::vector<uint16_t> codes;
        for (const Message& m : Sent) codes.push_back(m.Code);
        return codes;
    }
};

class ScriptedLink : public TRemoteLink {
  public:
    explicit ScriptedLink(Script& script) : s_(script) {}
    bool Open(const std::string&, uint32_t, uint32_t) override {
        ++s_.Opens;
        active_ = !s_.OpenFails;
        return active_;
    }
    void Close() override { active_ = false; }
    bool Active() override { return active_; }
    void SetCipherPassword(std::string_view) override {}
    void SetCompressionLevel(uint8_t) override {}
    void SetPeerVersion(int64_t) override {}
    void SetEncryption(bool, bool) override {}
    void BeginPack(uint16_t code) override { pending_ = Message{code, {}}; }
    void Pack(const void* data, uint32_t length) override {
        const auto* p = static_cast<const uint8_t*>(data);
        pending_.Items.emplace_back(p, p + length);
    }
    void EndPack() override {}
    uint16_t RequestCode() const override { return pending_.Code; }
    uint32_t RequestSize() const override { return 27; }
    bool Send() override {
        if (!active_) return false;
        if (s_.FailSends > 0) {
            --s_.FailSends;
            active_ = false;
            return false;
        }
        s_.Sent.push_back(pending_);
        return true;
    }
    TRemoteReceive Receive(uint32_t) override {
        if (s_.Replies.empty()) return TRemoteReceive::Failed;
        Message reply = s_.Replies.front();
        s_.Replies.pop_front();
        if (reply.Result != TRemoteReceive::Complete) return reply.Result;
        current_ = reply;
        next_ = 0;
        return TRemoteReceive::Complete;
    }
    uint16_t ReceivedCode() const override { return current_.Code; }
    uint32_t ReceivedSize() const override { return 27; }
    TRemoteItem Unpack() override {
        if (next_ >= current_.Items.size()) DataEngine().RaiseError(QDB_UNCOMPRESS);
        const Bytes& item = current_.Items[next_++];
        return {item.data(), uint32_t(item.size())};
    }
    size_t RemainingItemBytes() const override {
        size_t n = 0;
        for (size_t i = next_; i < current_.Items.size(); ++i) n += 4 + current_.Items[i].size();
        return n;
    }
    const std::vector<uint8_t>& ReceivedMessage() const override { return none_; }
    void UnpackException(std::string_view location) override {
        std::string texts[8];
        for (std::string& t : texts) {
            const TRemoteItem item = Unpack();
            t.assign(reinterpret_cast<const char*>(item.Data), item.Length);
        }
        DataEngine().RaiseError(current_.Code, location, texts[0], texts[1], texts[2], texts[3], texts[4],
                                texts[5], texts[6], texts[7]);
    }
    std::vector<uint8_t> BuildLoginBlock(std::string_view user, std::string_view password) override {
        Bytes block(user.begin(), user.end());
        block.push_back(':');
        block.insert(block.end(), password.begin(), password.end());
        return block;
    }
    void SaveRequest() override { saved_ = pending_; }
    void RestoreRequest() override { pending_ = saved_; }
    void ShrinkBuffers() override {}

  private:
    Script& s_;
    bool active_ = false;
    Message pending_, saved_, current_;
    size_t next_ = 0;
    std::vector<uint8_t> none_;
};

const Bytes kKey(16, 0x5A);

Message ConnectReply(uint32_t sessionID = 77) {
    return {0, {U32(sessionID), I64(42900), U32(4), Text("QDB Server  "), kKey}};
}
Message Ok(std::vector<Bytes> items = {}) {
    return {0, std::move(items)};
}
Message Refused(uint16_t code) {
    return {code, {}};
}

uint16_t ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EQDBEngineError& e) {
        return e.ErrorCode();
    }
    return 0;
}

class RemoteSessionProtocol : public ::testing::Test {
  protected:
    void SetUp() override {
        SetRemoteLinkFactory([this] { return std::unique_ptr<TRemoteLink>(std::make_unique<ScriptedLink>(script)); });
        session.SetIsRemote(true);
        session.RemoteUser = "alice";
        session.RemotePassword = "secret";
    }
    void TearDown() override { SetRemoteLinkFactory({}); }

    void ConnectAndLogin() {
        script.Replies = {ConnectReply(), Ok()};
        session.Connect();
        session.Login();
        script.Sent.clear();
    }

    // Opens a database through one reply and gives its server handle.
    TDataDirectoryBase* OpenSales() {
        script.Replies.push_back(Ok({U32(5), U8(0)}));
        return session.OpenDataDirectory("Sales", "", false, false, false);
    }

    Script script;
    TDataEngine engine;
    TDataSession session{engine};
};

TEST_F(RemoteSessionProtocol, ConnectionParametersLoginAndSessionParametersCarryTheirItems) {
    script.Replies = {ConnectReply(42), Ok(), Ok()};
    session.SetLockRetries(7);  // not logged in yet: nothing is sent
    session.Connect();
    session.Login();
    session.SetSessionParams();
    ASSERT_EQ(script.SentCodes(), (std::vector<uint16_t>{REQUEST_CONNECTPARAMS, REQUEST_LOGIN, REQUEST_SESSIONPARAMS}));
    const Message& connect = script.Sent[0];
    EXPECT_EQ(connect.Items[0], I64(42900));
    EXPECT_EQ(connect.Items[1], U8(0));
    EXPECT_EQ(connect.Items.size(), 4u);
    EXPECT_EQ(session.RemoteSessionID, 42u);
    EXPECT_EQ(session.RemoteEngineBuildNumber, 4u);
    EXPECT_EQ(script.Sent[1].Items[1], Text("alice:secret"));
    const Message& params = script.Sent[2];
    EXPECT_EQ(params.Items, (std::vector<Bytes>{U8(0), U8(0), U8(7), U16(100), U8(0), U16(20)}));
}

TEST_F(RemoteSessionProtocol, ABrokenExchangeReconnectsWithTheSessionKeyAndSendsTheRequestAgainOnce) {
    ConnectAndLogin();
    auto* sales = OpenSales();
    script.Sent.clear();
    // The first send of the password request fails; the reconnection goes out,
    // then the same request once more.
    script.FailSends = 1;
    script.Replies = {Ok(), Ok()};
    session.AddPassword("pw");
    ASSERT_EQ(script.SentCodes(), (std::vector<uint16_t>{REQUEST_RECONNECT, REQUEST_ADDPASSWORD}));
    const Message& reconnect = script.Sent[0];
    EXPECT_EQ(reconnect.Items[1], U32(77));
    EXPECT_EQ(reconnect.Items.back(), kKey);
    EXPECT_EQ(script.Sent[1].Items, std::vector<Bytes>{Text("pw")});
    EXPECT_EQ(script.Opens, 2);

    // A second failure of the same request is not hidden.
    script.Sent.clear();
    script.FailSends = 1;
    script.Replies = {Ok(), Message{0, {}, TRemoteReceive::Failed}};
    EXPECT_EQ(ErrorOf([&] { session.DeletePassword("pw"); }), QDB_REMOTECOMMLOST);
    EXPECT_EQ(script.SentCodes(), (std::vector<uint16_t>{REQUEST_RECONNECT, REQUEST_DELPASSWORD}));
    session.CloseDataDirectory(sales, true);
}

TEST_F(RemoteSessionProtocol, TimeoutsWaitAgainOnlyWhenTheCallbackSaysSo) {
    ConnectAndLogin();
    const Message timeout{0, {}, TRemoteReceive::Timeout};
    // Without a callback a timeout is a lost connection: one reconnection and one
    // more try, then the error.
    script.Replies = {timeout, Ok(), timeout};
    EXPECT_EQ(ErrorOf([&] { session.DeleteAllPasswords(); }), QDB_REMOTECOMMLOST);
    EXPECT_FALSE(session.Connected());

    static int asked = 0;
    static bool stay = true;
    session.SetTimeoutCallback(0, [](uint32_t, bool& stayConnected) {
        ++asked;
        stayConnected = stay;
        return true;
    });
    script.Replies = {Ok(), timeout, timeout, Ok()};
    session.DeleteAllPasswords();  // reconnects first, then waits twice more
    EXPECT_EQ(asked, 2);
    // A callback that gives up ends the request with the lost-connection error.
    stay = false;
    script.Replies = {timeout};
    EXPECT_EQ(ErrorOf([&] { session.DeleteAllPasswords(); }), QDB_REMOTECOMMLOST);
}

TEST_F(RemoteSessionProtocol, ServerCallbacksAreAnsweredWhileTheReplyIsAwaited) {
    ConnectAndLogin();
    static int passwordAsks = 0;
    session.SetPasswordCallback(0, [](uint32_t) {
        ++passwordAsks;
        return true;
    });
    session.SetProcedureProgressCallback(0, [](uint32_t, std::string_view status, uint16_t percent, bool& abort) {
        abort = status == "stop" && percent == 50;
        return true;
    });
    script.Replies = {Message{QDB_REMOTECALLBACK, {U16(kRemoteCallbackPassword)}},
                      Message{QDB_REMOTECALLBACK, {U16(kRemoteCallbackProcedureProgress), Text("stop"), U16(50), U8(0)}},
                      Ok()};
    session.AddPassword("x");
    EXPECT_EQ(passwordAsks, 1);
    ASSERT_EQ(script.SentCodes(), (std::vector<uint16_t>{REQUEST_ADDPASSWORD, REQUEST_CALLBACKRESPONSE,
                                                         REQUEST_CALLBACKRESPONSE}));
    EXPECT_EQ(script.Sent[1].Items, std::vector<Bytes>{U8(1)});
    EXPECT_EQ(script.Sent[2].Items, std::vector<Bytes>{U8(1)});
}

TEST_F(RemoteSessionProtocol, RepliesRaiseTheServerErrorsAndRefusals) {
    ConnectAndLogin();
    // An error reply with empty texts raises its code with empty context.
    script.Replies = {Message{QDB_REMOTENODB, std::vector<Bytes>(8)}};
    EXPECT_EQ(ErrorOf([&] { session.OpenDataDirectory("Nowhere", "", false, false, false); }), QDB_REMOTENODB);
    EXPECT_FALSE(session.GetHasOpenDirectories());
    // A reply shorter than its items: damage, not a crash.
    script.Replies = {Ok({U32(5)})};
    EXPECT_EQ(ErrorOf([&] { session.OpenDataDirectory("Sales", "", false, false, false); }), QDB_UNCOMPRESS);
}

TEST_F(RemoteSessionProtocol, ARefusedLoginIsTriedThreeTimesOnNewConnections) {
    static int offers = 0;
    session.RemotePassword.clear();
    session.SetLoginCallback(0, [](uint32_t, std::string& user, std::string& password) {
        ++offers;
        user = "alice";
        password = "guess";
        return true;
    });
    script.Replies = {ConnectReply(), Refused(QDB_REMOTEINVLOGIN), ConnectReply(), Refused(QDB_REMOTEINVLOGIN),
                      ConnectReply(), Refused(QDB_REMOTEINVLOGIN)};
    session.Connect();
    EXPECT_EQ(ErrorOf([&] { session.Login(); }), QDB_REMOTEINVLOGIN);
    EXPECT_EQ(offers, 3);
    EXPECT_EQ(script.Opens, 3);
    EXPECT_FALSE(session.LoggedIn());
    EXPECT_FALSE(session.Connected());
    // Another refusal is not tried again.
    script.Replies = {ConnectReply(), Refused(QDB_REMOTENOLOGIN)};
    session.Connect();
    EXPECT_EQ(ErrorOf([&] { session.Login(); }), QDB_REMOTENOLOGIN);
}

TEST_F(RemoteSessionProtocol, NoInstalledLinkOrNoServerIsTheConnectError) {
    SetRemoteLinkFactory({});
    EXPECT_EQ(ErrorOf([&] { session.Connect(); }), QDB_REMOTECONNECT);
    SetUp();
    script.OpenFails = true;
    EXPECT_EQ(ErrorOf([&] { session.Connect(); }), QDB_REMOTECONNECT);
    EXPECT_FALSE(session.Connected());
}

TEST_F(RemoteSessionProtocol, ACommitWhoseReplyWasLostGoesAgainWithTheSameRequestID) {
    ConnectAndLogin();
    auto* sales = static_cast<TDataDirectory*>(OpenSales());
    script.Replies = {Ok()};
    sales->StartTransaction(false, nullptr);
    script.Sent.clear();
    // The commit reaches the server, its reply does not; after the reconnection the
    // same message goes again, so the server can answer it from the first run.
    script.Replies = {Message{0, {}, TRemoteReceive::Failed}, Ok(), Ok()};
    sales->CommitTransaction(false, true, false);
    ASSERT_EQ(script.SentCodes(),
              (std::vector<uint16_t>{REQUEST_COMMITTRANS, REQUEST_RECONNECT, REQUEST_COMMITTRANS}));
    ASSERT_EQ(script.Sent[0].Items.size(), 4u);
    EXPECT_EQ(script.Sent[0].Items[3].size(), 8u);
    EXPECT_EQ(script.Sent[0].Items, script.Sent[2].Items);
    EXPECT_FALSE(sales->InTransaction());
    // The next commit has an id of its own.
    script.Replies = {Ok(), Ok()};
    sales->StartTransaction(false, nullptr);
    sales->CommitTransaction(false, true, false);
    EXPECT_NE(script.Sent.back().Items[3], script.Sent[0].Items[3]);
}

}  // namespace
