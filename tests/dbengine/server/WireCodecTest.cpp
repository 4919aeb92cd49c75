/*
 * Checks the wire codec byte for byte: helpers lay out the header, item framing and zlib stream by
 * hand, and the tests compare them with what BeginPack, Pack and EndPack leave in Message. A
 * second codec then takes the bytes through AcceptMessage, BeginUnpack and the Unpack calls, so
 * both directions meet on the same frame. AcceptMessage answers false for a wrong digest or total,
 * while a malformed payload or item raises error 15002 later, from BeginUnpack or an Unpack call.
 * Settings that shape a frame, such as level, peer version and cipher, are put on the codec before
 * packing starts.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/server/TWireCodec.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbBlowfish.h"
#include "dbengine/util/QdbMD5.h"

using namespace qdb;

namespace {

using Bytes = std::vector<uint8_t>;

// Repeating text, so large payloads compress well. The literal has 11 characters, so i % 11 never
// reaches its terminating zero.
Bytes Payload(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t("quorv wire "[i % 11]);
    return bytes;
}

// A message built field by field, independent of the codec.
Bytes Header(uint32_t total, uint8_t compression, uint16_t code, uint32_t payloadLength) {
    // 16 digest bytes, 4 for the total, 1 for compression, 2 for the code and 4 for the payload
    // length make 27; the first item's length word therefore sits at offset 27.
    Bytes header(27);
    const TMD5Digest digest = MD5String("BJJYFP_WQV");
    std::copy(digest.begin(), digest.end(), header.begin());
    WriteUInt32LE(&header[16], total);
    header[20] = compression;
    WriteUInt16LE(&header[21], code);
    WriteUInt32LE(&header[23], payloadLength);
    return header;
}

// compressBound gives the worst-case size for the buffer; compress2 then overwrites size with the
// real length, and the resize drops the unused tail. The level matters because the result is
// compared byte for byte with the codec's own stream.
Bytes ZlibAt(const Bytes& data, int level) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), uLong(data.size()), level), Z_OK);
    out.resize(size);
    return out;
}

// One item of n - 4 bytes makes a payload of n bytes.
Bytes BuildMessage(TWireCodec& codec, uint16_t code, size_t payloadSize) {
    // payloadSize must be 0 or at least 4: the 4 bytes taken off are the item's length word, and
    // the subtraction is unsigned. With 0 no item is packed at all, which differs from packing one
    // empty item.
    codec.BeginPack(code);
    if (payloadSize > 0) {
        const Bytes item = Payload(payloadSize - 4);
        codec.Pack(item.data(), uint32_t(item.size()));
    }
    codec.EndPack();
    return codec.Message();
}

// The same payload as BuildMessage packs, before compression: ItemsOf(10) is the little-endian
// length 6 followed by 6 bytes of Payload.
Bytes ItemsOf(size_t payloadSize) {
    Bytes items(4);
    WriteUInt32LE(items.data(), uint32_t(payloadSize - 4));
    const Bytes item = Payload(payloadSize - 4);
    items.insert(items.end(), item.begin(), item.end());
    return items;
}

// The 27 header bytes are padded with zeros to the next multiple of 8, which is 32. The total
// counts the padding, the payload length does not.
TEST(WireCodec, EmptyPayloadIsAThirtyTwoByteMessage) {
    TWireCodec codec;
    const Bytes message = BuildMessage(codec, 150, 0);
    Bytes expected = Header(32, 0, 150, 0);
    expected.resize(32, 0);
    EXPECT_EQ(message, expected);
}

// For peer 42900 a payload up to 16 bytes goes raw and one up to 1024 at zlib level 1; larger ones
// use the session's level. When the level used differs from the session's, the byte is ten times
// the session level plus the level used: 6 gives 60 raw and 61 at level 1. When they agree the
// byte is the level itself, so level 1 with 500 bytes gives 1, not 11. Peers 41000 and 0 get the
// plain level at every size tried here.
TEST(WireCodec, CompressionByteFollowsSizeLevelAndPeerVersion) {
    struct Case {
        uint8_t level;
        int64_t peer;
        size_t payload;
        uint8_t byte;
        int usedLevel;
    };
    const Case cases[] = {
        {6, 42900, 10, 60, 0},   {6, 42900, 16, 60, 0},  {6, 42900, 17, 61, 1},  {6, 42900, 500, 61, 1},
        {6, 42900, 1024, 61, 1}, {6, 42900, 1025, 6, 6}, {6, 42900, 2000, 6, 6}, {6, 41000, 10, 6, 6},
        {6, 41000, 2000, 6, 6},  {1, 42900, 10, 10, 0},  {1, 42900, 500, 1, 1},  {1, 42900, 2000, 1, 1},
        {0, 42900, 10, 0, 0},    {0, 42900, 500, 0, 0},  {0, 42900, 2000, 0, 0}, {6, 0, 10, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << int(c.level) << " peer " << c.peer << " size " << c.payload);
        TWireCodec codec;
        codec.CompressionLevel = c.level;
        codec.PeerVersion = c.peer;
        const Bytes message = BuildMessage(codec, 7, c.payload);
        const Bytes items = ItemsOf(c.payload);
        const Bytes sent = c.usedLevel > 0 ? ZlibAt(items, c.usedLevel) : items;
        // The header's payload length is the size after compression and before padding. A raw
        // payload of 10 bytes gives 27 + 10 = 37, so the total is 40 and the length field 10.
        Bytes expected = Header(uint32_t((27 + sent.size() + 7) / 8 * 8), c.byte, 7, uint32_t(sent.size()));
        expected.insert(expected.end(), sent.begin(), sent.end());
        expected.resize((expected.size() + 7) / 8 * 8, 0);
        EXPECT_EQ(message, expected);

        TWireCodec reader;
        // With this set the reader takes over the session level carried in the byte, not the level
        // used for this one message: 60, 61 and 6 all leave it at 6.
        reader.LearnPeerLevel = true;
        ASSERT_TRUE(reader.AcceptMessage(message.data(), message.size()));
        reader.BeginUnpack();
        const TWireItem item = reader.Unpack();
        EXPECT_EQ(Bytes(item.Data, item.Data + item.Length), Payload(c.payload - 4));
        EXPECT_EQ(reader.CompressionLevel, c.level) << "the server answers at the client's level";
    }
}

// The digest and total stay readable, so a receiver can check them before deciphering. Blowfish
// works on 8-byte blocks, and a total that is a multiple of 8 always leaves 4 bytes over after the
// first 20. Here 32 - 20 = 12: bytes 20 to 27 form one enciphered block and bytes 28 to 31 stay
// plain.
TEST(WireCodec, EncipheredRangeStartsAtTwentyAndLeavesTheLastFourBytes) {
    TWireCodec codec;
    codec.SetCipherPassword("yhteinen");
    codec.IsEncrypted = true;
    // IsEncrypted alone is not enough: while FirstRequest keeps its initial value the message goes
    // out unenciphered.
    codec.FirstRequest = false;
    const Bytes message = BuildMessage(codec, 20, 5);
    // A hard stop, because the fixed offsets below are valid only for a message of 32 bytes: 27 of
    // header, 4 of item length and 1 of data.
    ASSERT_EQ(message.size(), 32u);
    Bytes plain = Header(32, 0, 20, 5);
    const Bytes items = ItemsOf(5);
    plain.insert(plain.end(), items.begin(), items.end());
    plain.resize(32, 0);
    Bytes expected = plain;
    TBlowfishData cipher{};
    BFInitPassword(cipher, "yhteinen");
    BFEncryptBuffer(cipher, expected.data() + 20, 12);
    EXPECT_EQ(message, expected);
    EXPECT_TRUE(std::equal(message.begin(), message.begin() + 20, plain.begin()));
    EXPECT_TRUE(std::equal(message.begin() + 28, message.end(), plain.begin() + 28));
    EXPECT_NE(Bytes(message.begin() + 20, message.begin() + 28),
              Bytes(plain.begin() + 20, plain.begin() + 28));

    TWireCodec reader;
    reader.SetCipherPassword("yhteinen");
    reader.IsEncrypted = true;
    reader.FirstRequest = false;
    ASSERT_TRUE(reader.AcceptMessage(message.data(), message.size()));
    reader.BeginUnpack();
    EXPECT_EQ(reader.ReceivedCode(), 20);
    EXPECT_EQ(reader.UnpackU8(), Payload(1)[0]);
}

// The codec with encryption switched on must give the same bytes as one without it, as
// FirstRequest is left untouched in both.
TEST(WireCodec, FirstRequestTravelsInTheClear) {
    TWireCodec codec;
    codec.IsEncrypted = true;
    Bytes plain = BuildMessage(codec, 0, 12);
    TWireCodec clear;
    EXPECT_EQ(plain, BuildMessage(clear, 0, 12));
}

// Each string is one length byte and its characters, so 1 + 5 + 1 + 9 = 16 fills two cipher blocks
// with no padding. The names "a" and "b" take 4 bytes and are padded to 8.
TEST(WireCodec, LoginBlockIsTwoShortStringsPaddedAndEnciphered) {
    TWireCodec codec;
    codec.SetCipherPassword("quimbarodex");
    const Bytes block = codec.BuildLoginBlock("Admin", "Salasana1");
    Bytes expected = {5, 'A', 'd', 'm', 'i', 'n', 9, 'S', 'a', 'l', 'a', 's', 'a', 'n', 'a', '1'};
    ASSERT_EQ(block.size(), 16u);
    TBlowfishData cipher{};
    BFInitPassword(cipher, "quimbarodex");
    BFEncryptBuffer(cipher, expected.data(), expected.size());
    EXPECT_EQ(block, expected);

    std::string user, password;
    ASSERT_TRUE(codec.ParseLoginBlock(block.data(), block.size(), user, password));
    EXPECT_EQ(user, "Admin");
    EXPECT_EQ(password, "Salasana1");
    const Bytes padded = codec.BuildLoginBlock("a", "b");
    EXPECT_EQ(padded.size(), 8u);
}

// No cipher password is set on this codec, yet it reads blocks enciphered with the key below, so
// that key is also its default.
TEST(WireCodec, LoginBlockLengthsPastTheEndAreRefused) {
    TWireCodec codec;
    struct Case {
        Bytes plain;
        bool valid;
    };
    // Zeros are two empty strings and valid. A first length of 8 overruns the 7 bytes left; with
    // 6, the second length sits in the last byte, so 0 fits and 1 does not; with 7, no byte
    // remains for the second length. An empty block and one above kMaxLoginBlockSize are refused
    // whatever they hold.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, true},
        {{8, 'a', 'b', 'c', 'd', 'e', 'f', 'g'}, false},
        {{6, 'a', 'b', 'c', 'd', 'e', 'f', 1}, false},
        {{6, 'a', 'b', 'c', 'd', 'e', 'f', 0}, true},
        {{7, 'a', 'b', 'c', 'd', 'e', 'f', 'g'}, false},
        {Bytes(kMaxLoginBlockSize + 8, 0), false},
        {{}, false},
    };
    for (const Case& c : cases) {
        Bytes block = c.plain;
        TBlowfishData cipher{};
        BFInitPassword(cipher, "quimbarodex");
        BFEncryptBuffer(cipher, block.data(), block.size());
        std::string user, password;
        EXPECT_EQ(codec.ParseLoginBlock(block.data(), block.size(), user, password), c.valid)
            << c.plain.size();
    }
    // Deciphered under another key the lengths are noise: never read past the block.
    TWireCodec other;
    other.SetCipherPassword("toinen");
    const Bytes block = other.BuildLoginBlock(std::string(200, 'u'), std::string(200, 'p'));
    std::string user, password;
    // Either answer is acceptable under the wrong key. If the parse succeeds, both strings and
    // their two length bytes must fit within the block.
    if (codec.ParseLoginBlock(block.data(), block.size(), user, password)) {
        EXPECT_LE(user.size() + password.size() + 2, block.size());
    }
}

// Items carry a length but no type, so the reader must call the Unpack methods in the order of
// packing. A string of 300 characters comes back as its first 255.
TEST(WireCodec, TypedItemsRoundTripAndStringsReadAsTheirLength) {
    TWireCodec codec;
    codec.BeginPack(0);
    codec.PackU8(200);
    codec.PackBool(true);
    codec.PackU16(65000);
    codec.PackU32(4000000000u);
    codec.PackI32(-5);
    codec.PackI64(-1234567890123LL);
    codec.PackCurrency(42900);
    codec.PackDouble(45000.75);
    codec.PackString("");
    codec.PackString(std::string(300, 'x'));
    codec.PackHandle(77);
    const Bytes block = Payload(5000);
    codec.Pack(block.data(), uint32_t(block.size()));
    codec.EndPack();

    TWireCodec reader;
    ASSERT_TRUE(reader.AcceptMessage(codec.Message().data(), codec.Message().size()));
    reader.BeginUnpack();
    EXPECT_EQ(reader.UnpackU8(), 200);
    EXPECT_TRUE(reader.UnpackBool());
    EXPECT_EQ(reader.UnpackU16(), 65000);
    EXPECT_EQ(reader.UnpackU32(), 4000000000u);
    EXPECT_EQ(reader.UnpackI32(), -5);
    EXPECT_EQ(reader.UnpackI64(), -1234567890123LL);
    EXPECT_EQ(reader.UnpackCurrency(), 42900);
    EXPECT_EQ(reader.UnpackDouble(), 45000.75);
    EXPECT_EQ(reader.UnpackString(), "");
    EXPECT_EQ(reader.UnpackString(), std::string(255, 'x'));
    EXPECT_EQ(reader.UnpackHandle(), 77u);
    // The item has 5000 bytes, and asking for 4999 raises an error instead of cutting it. The item
    // still counts as consumed, so nothing remains afterwards.
    EXPECT_THROW(reader.UnpackBlock(4999), EQDBEngineError);
    EXPECT_EQ(reader.RemainingItemBytes(), 0u);
}

// Returns 0 when nothing is raised, so a missing error fails the comparison with 15002. Exceptions
// of other types pass through and fail the test.
uint16_t ErrorCodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EQDBEngineError& e) {
        return e.ErrorCode();
    }
    return 0;
}

// The good message holds one item of 4 + 2 bytes: 27 + 6 = 33, padded to 40. Its 7 pad bytes could
// pass for a length word of zero, so only the payload length keeps them from being read as an
// item.
TEST(WireCodec, ItemsPastTheEndOrOfTheWrongSizeRaise15002) {
    TWireCodec codec;
    codec.BeginPack(0);
    codec.PackU16(1);
    codec.EndPack();
    const Bytes good = codec.Message();
    TWireCodec reader;
    ASSERT_TRUE(reader.AcceptMessage(good.data(), good.size()));
    reader.BeginUnpack();
    EXPECT_EQ(ErrorCodeOf([&] { reader.UnpackU32(); }), 15002);
    // BeginUnpack goes back to the first item, so the same accepted message can be read again
    // after an error.
    reader.BeginUnpack();
    EXPECT_EQ(reader.UnpackU16(), 1);
    EXPECT_EQ(ErrorCodeOf([&] { reader.Unpack(); }), 15002) << "the pad bytes are never items";

    Bytes longItem = good;
    // The item claims 3 bytes where the payload has 2 left; the pad byte behind them must not be
    // lent to it.
    WriteUInt32LE(&longItem[27], 3);
    ASSERT_TRUE(reader.AcceptMessage(longItem.data(), longItem.size()));
    reader.BeginUnpack();
    EXPECT_EQ(ErrorCodeOf([&] { reader.Unpack(); }), 15002);

    Bytes longPayload = good;
    // Only 40 - 27 = 13 bytes follow the header. AcceptMessage still says yes, as it does not
    // judge the payload length.
    WriteUInt32LE(&longPayload[23], 100);
    ASSERT_TRUE(reader.AcceptMessage(longPayload.data(), longPayload.size()));
    EXPECT_EQ(ErrorCodeOf([&] { reader.BeginUnpack(); }), 15002);

    Bytes badLevel = good;
    badLevel[20] = 100;
    ASSERT_TRUE(reader.AcceptMessage(badLevel.data(), badLevel.size()));
    EXPECT_EQ(ErrorCodeOf([&] { reader.BeginUnpack(); }), 15002);

    Bytes notDeflate = good;
    // The byte announces a zlib stream while the payload is still raw, so inflating it fails.
    notDeflate[20] = 6;
    ASSERT_TRUE(reader.AcceptMessage(notDeflate.data(), notDeflate.size()));
    EXPECT_EQ(ErrorCodeOf([&] { reader.BeginUnpack(); }), 15002);
}

// UnpackCount takes the least data size of one counted item and compares the count with the bytes
// left, so a caller can size a container from the result. Each item also costs its 4-byte length
// word: two items of 8 bytes need 24. That is why 0xFFFFFFFF is refused even for a size of 0.
TEST(WireCodec, CountsTheMessageCannotHoldAreRefusedBeforeUse) {
    TWireCodec codec;
    codec.BeginPack(0);
    codec.PackU32(2);
    codec.PackString("a");
    codec.PackString("b");
    codec.PackU32(0xFFFFFFFF);
    codec.EndPack();
    TWireCodec reader;
    ASSERT_TRUE(reader.AcceptMessage(codec.Message().data(), codec.Message().size()));
    reader.BeginUnpack();
    EXPECT_EQ(reader.UnpackCount(1), 2u);
    reader.UnpackString();
    reader.UnpackString();
    EXPECT_EQ(ErrorCodeOf([&] { reader.UnpackCount(0); }), 15002);
    reader.BeginUnpack();
    EXPECT_EQ(ErrorCodeOf([&] { reader.UnpackCount(8); }), 15002) << "two items of 8 bytes do not fit";
}

// The limit is on the inflated size: the message itself is under 4096 bytes and is accepted, but
// would grow to 100000.
TEST(WireCodec, InflatedPayloadIsCapped) {
    TWireLimits small;
    small.MaxPayloadSize = 4096;
    TWireCodec sender;
    sender.CompressionLevel = 9;
    const Bytes message = BuildMessage(sender, 0, 100000);
    EXPECT_LT(message.size(), 4096u);
    TWireCodec reader(small);
    ASSERT_TRUE(reader.AcceptMessage(message.data(), message.size()));
    EXPECT_EQ(ErrorCodeOf([&] { reader.BeginUnpack(); }), 15002);
}

TEST(WireCodec, ForeignDigestOrWrongTotalIsRefused) {
    TWireCodec codec;
    Bytes message = BuildMessage(codec, 1, 0);
    TWireCodec reader;
    EXPECT_TRUE(reader.AcceptMessage(message.data(), message.size()));
    EXPECT_FALSE(reader.AcceptMessage(message.data(), message.size() - 1));
    // One bit inside the 16-byte digest is changed; the length is right again, so the refusal
    // comes from the digest alone.
    message[3] ^= 1;
    EXPECT_FALSE(reader.AcceptMessage(message.data(), message.size()));
}

// Acceptance runs one way: a codec with its own signature also takes the default digest, but a
// default codec refuses a foreign one.
TEST(WireCodec, AnotherSignatureStillAcceptsTheDefaultDigest) {
    TWireCodec sender;
    const Bytes message = BuildMessage(sender, 1, 0);
    TWireCodec reader;
    reader.SetSignatureDigest(MD5String("OTHER"));
    EXPECT_TRUE(reader.AcceptMessage(message.data(), message.size()));
    TWireCodec other;
    other.SetSignatureDigest(MD5String("OTHER"));
    const Bytes foreign = BuildMessage(other, 1, 0);
    TWireCodec plain;
    EXPECT_FALSE(plain.AcceptMessage(foreign.data(), foreign.size()));
}

// Reads the eight strings of an error reply, then counts what follows without decoding it, so the
// caller can tell whether line and column were sent.
std::vector<std::string> ErrorItems(TWireCodec& sender, int64_t peer, uint16_t& code, size_t& count) {
    TWireCodec reader;
    reader.PeerVersion = peer;
    EXPECT_TRUE(reader.AcceptMessage(sender.Message().data(), sender.Message().size()));
    reader.BeginUnpack();
    code = reader.ReceivedCode();
    std::vector<std::string> texts;
    for (int i = 0; i < 8; ++i) texts.push_back(reader.UnpackString());
    count = 8;
    while (reader.RemainingItemBytes() > 0) {
        reader.Unpack();
        ++count;
    }
    return texts;
}

TEST(WireCodec, ErrorReplyCarriesTheContextAndLineColumnForNewerClients) {
    // RaiseError throws, and the lambda hands back a copy of what was caught. The fallback with
    // code 0 would fail the check for 9729 below.
    EQDBEngineError engineError = [] {
        try {
            DataEngine().RaiseError(9729, "server", "bob", "Sales", "/data/sales/Orders.dat", "ID", "PK",
                                    "dup", "P", "E", 3, 4);
        } catch (const EQDBEngineError& e) {
            return e;
        }
        return EQDBEngineError(0);
    }();
    // The server name is not among the eight strings, and the table path is cut to "Orders". Peers
    // from 40900 on get line and column as items 9 and 10; 40800 gets 8 items.
    for (int64_t peer : {int64_t(42900), int64_t(40800)}) {
        TWireCodec codec;
        codec.PeerVersion = peer;
        codec.PackException(engineError);
        codec.EndPack();
        uint16_t code = 0;
        size_t count = 0;
        const auto texts = ErrorItems(codec, peer, code, count);
        EXPECT_EQ(code, 9729);
        EXPECT_EQ(texts, (std::vector<std::string>{"bob", "Sales", "Orders", "ID", "PK", "dup", "P", "E"}));
        EXPECT_EQ(count, peer >= 40900 ? 10u : 8u);
    }
    TWireCodec codec;
    codec.PeerVersion = 42900;
    // An exception that is not an engine error becomes code 11279 with its text as the sixth
    // string. PackException opens the message itself, so no BeginPack comes first, but EndPack is
    // still needed.
    codec.PackException(std::runtime_error("boom"));
    codec.EndPack();
    uint16_t code = 0;
    size_t count = 0;
    const auto texts = ErrorItems(codec, 42900, code, count);
    EXPECT_EQ(code, 11279);
    EXPECT_EQ(texts, (std::vector<std::string>{"", "", "", "", "", "boom", "", ""}));
    codec.PackInvalidRequest();
    codec.EndPack();
    ErrorItems(codec, 42900, code, count);
    EXPECT_EQ(code, 11308);
    EXPECT_EQ(count, 10u);
}

TEST(WireCodec, ClientRaisesTheServersErrorWithItsOwnLocation) {
    TWireCodec server;
    server.PeerVersion = 42900;
    server.PackException(std::runtime_error("levy täynnä"));
    server.EndPack();
    TWireCodec client;
    client.PeerVersion = 42900;
    ASSERT_TRUE(client.AcceptMessage(server.Message().data(), server.Message().size()));
    client.BeginUnpack();
    try {
        // The location is supplied by the client and does not travel in the message.
        // UnpackException must not return; FAIL catches that case.
        client.UnpackException("palvelin:12005");
        FAIL();
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), 11279);
        EXPECT_EQ(e.ErrorRemoteName(), "palvelin:12005");
        EXPECT_EQ(e.ErrorMessage(), "levy täynnä");
    }
}

TEST(WireCodec, ParkedReplyComesBackAfterACallback) {
    TWireCodec codec;
    codec.BeginPack(0);
    codec.PackU32(5);
    // BeginPack starts a new message, so the half-built reply has to be parked before the callback
    // uses the same codec. After RestoreReply packing goes on where it stopped: code 0 with items
    // 5 and 6, and nothing of the callback.
    codec.SaveReply();
    codec.BeginPack(11284);
    codec.PackU16(2);
    codec.EndPack();
    codec.RestoreReply();
    codec.PackU32(6);
    codec.EndPack();
    TWireCodec reader;
    ASSERT_TRUE(reader.AcceptMessage(codec.Message().data(), codec.Message().size()));
    reader.BeginUnpack();
    EXPECT_EQ(reader.ReceivedCode(), 0);
    EXPECT_EQ(reader.UnpackU32(), 5u);
    EXPECT_EQ(reader.UnpackU32(), 6u);
}

}  // namespace
