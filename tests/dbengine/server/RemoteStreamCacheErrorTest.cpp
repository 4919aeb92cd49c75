// Applying cached updates through a remote stream load: a record the server
// cannot apply is put to the client, whose answer decides how the load goes on.
#include <gtest/gtest.h>

#include "RemoteCursorSupport.h"

using namespace qdb;
using namespace remotetest;

namespace {

// A mode 1 stream of the test table: signature, version, field count, then per
// field type, size (2), decimals and the length-prefixed name; records follow.
constexpr size_t kFirstRecord = 16 + 8 + 2 + (5 + 6) + (5 + 4) + (5 + 7);
// In a record header: original number and record ID come before the hash.
constexpr size_t kHashInRecord = 8;

struct CacheErrorSeen {
    int32_t OriginalNumber = 0;
    uint8_t Kind = 255;
    uint16_t Code = 0;
};

class RemoteStreamCacheErrorTest : public RemoteServerTest {
  protected:
    std::vector<uint8_t> SaveStream(CursorClient& c, uint32_t cursor, CursorInfo& at, uint8_t mode) {
        TWireCodec& w = c.client.Begin(REQUEST_SAVETOSTREAM);
        w.PackHandle(cursor);
        CursorClient::PackPosition(w, at);
        w.PackU8(mode);
        w.PackBool(false);
        c.client.Call();
        const uint32_t size = w.UnpackU32();
        std::vector<uint8_t> stream = Item(w);
        EXPECT_EQ(stream.size(), size);
        at = UnpackInfo(w);
        return stream;
    }

    // Loads the stream in mode 2 asking for cache errors, answering each with
    // action; gives the reply's code and the questions asked.
    uint16_t LoadAnswering(CursorClient& c, uint32_t cursor, const CursorInfo& at,
                           const std::vector<uint8_t>& stream, uint8_t action, std::vector<CacheErrorSeen>& seen) {
        TWireCodec& w = c.client.Begin(REQUEST_LOADFROMSTREAM);
        w.PackHandle(cursor);
        CursorClient::PackPosition(w, at);
        w.PackU32(uint32_t(stream.size()));
        w.Pack(stream.data(), uint32_t(stream.size()));
        w.PackU8(2);
        w.PackBool(false);
        w.PackBool(true);
        c.client.Send();
        for (;;) {
            // An error reply raises its error.
            if (const uint16_t error = ErrorOf([&] { c.client.Receive(); })) return error;
            if (w.ReceivedCode() != kRemoteCallbackCode) return w.ReceivedCode();
            EXPECT_EQ(w.UnpackU16(), 8);
            CacheErrorSeen s;
            EXPECT_EQ(Item(w).size(), c.RecordSize);
            EXPECT_EQ(Item(w).size(), c.RecordSize);
            s.OriginalNumber = w.UnpackI32();
            s.Kind = w.UnpackU8();
            w.UnpackBool();  // retrying
            s.Code = w.UnpackU16();
            for (int i = 0; i < 8; ++i) w.UnpackString();
            w.UnpackI32();
            w.UnpackI32();
            seen.push_back(s);
            c.client.Begin(REQUEST_CALLBACKRESPONSE).PackU8(action);
            c.client.Send();
        }
    }
};

TEST_F(RemoteStreamCacheErrorTest, ARecordChangedMeanwhileIsPutToTheClientWhoseAnswerDecides) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 3);
    std::vector<uint8_t> stream = SaveStream(*owner, cursor, at, 1);
    ASSERT_GT(stream.size(), kFirstRecord + kHashInRecord);
    // The first record's hash no longer matches the table's: someone changed it.
    stream[kFirstRecord + kHashInRecord] ^= 0xFF;

    struct Case {
        uint8_t Action;
        uint16_t Reply;
    };
    for (const Case& c : {Case{3, 0}, Case{0, QDB_KEYORRECDELETED}}) {
        SCOPED_TRACE(int(c.Action));
        std::vector<CacheErrorSeen> seen;
        const uint16_t reply = LoadAnswering(*owner, cursor, at, stream, c.Action, seen);
        EXPECT_EQ(reply, c.Reply);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].OriginalNumber, 1);
        EXPECT_EQ(seen[0].Kind, 1);  // a modify
        EXPECT_EQ(seen[0].Code, QDB_KEYORRECDELETED);
    }
}

TEST_F(RemoteStreamCacheErrorTest, WithoutCacheErrorsWantedTheLoadFailsWithoutAQuestion) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 2);
    std::vector<uint8_t> stream = SaveStream(*owner, cursor, at, 1);
    stream[kFirstRecord + kHashInRecord] ^= 0xFF;
    TWireCodec& w = owner->client.Begin(REQUEST_LOADFROMSTREAM);
    w.PackHandle(cursor);
    CursorClient::PackPosition(w, at);
    w.PackU32(uint32_t(stream.size()));
    w.Pack(stream.data(), uint32_t(stream.size()));
    w.PackU8(2);
    w.PackBool(false);
    w.PackBool(false);
    owner->client.Send();
    EXPECT_EQ(ErrorOf([&] { owner->client.Receive(); }), QDB_KEYORRECDELETED);
}

}  // namespace
