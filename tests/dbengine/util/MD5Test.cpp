/*
 * Checks MD5 against published digests, then uses the verified forms to check the others:
 * incremental, one-shot, many inputs at once, stream and file. An incremental digest goes through
 * MD5Init, any number of MD5Update calls and MD5Final, with a new context for each digest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "dbengine/util/QdbMD5.h"
#include "support/TempDir.h"

using namespace qdb;

TEST(MD5, StringGivesTheRfc1321Digests) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MD5DigestToString(MD5String(c.text)), c.digest) << '"' << c.text << '"';
}

TEST(MD5, IncrementalUpdatesAcrossBlockBoundariesMatchOneShot) {
    std::string text;
    // The pattern repeats every 37 bytes, which does not divide 64, so neighbouring blocks differ
    // and a skipped or repeated block changes the digest.
    for (int i = 0; i < 1000; ++i) text += char('A' + i % 37);
    const TMD5Digest whole = MD5String(text);
    // MD5 works in 64-byte blocks and ends with a padding byte and an 8-byte length, so 55 bytes
    // are the most that fit in one final block. The steps sit on both sides of these limits.
    for (size_t step : {1u, 7u, 55u, 56u, 63u, 64u, 65u, 200u}) {
        TMD5Context context;
        MD5Init(context);
        // The last piece may be shorter: with step 65, fifteen pieces cover 975 bytes and the
        // final one has 25.
        for (size_t at = 0; at < text.size(); at += step)
            MD5Update(context, text.data() + at, std::min(step, text.size() - at));
        EXPECT_TRUE(MD5DigestCompare(MD5Final(context), whole)) << "step " << step;
    }
}

TEST(MD5, OneShotMatchesIncrementalAtEveryLengthAroundTheBlock) {
    std::string text;
    for (int i = 0; i < 130; ++i) text += char(i * 13 + 1);
    // Zero is included, where MD5Update is not called at all, and 130 goes past the second block.
    for (size_t length = 0; length <= text.size(); ++length) {
        TMD5Context context;
        MD5Init(context);
        for (size_t at = 0; at < length; ++at) MD5Update(context, text.data() + at, 1);
        EXPECT_TRUE(MD5DigestCompare(MD5Buffer(text.data(), length), MD5Final(context)))
            << "length " << length;
    }
}

TEST(MD5, ManyInputsGiveEachInputsOwnDigest) {
    std::vector<std::string> texts;
    // Up to two full groups of the widest lanes and every remainder after them.
    for (int i = 0; i < 19; ++i) {
        // Each text starts with a different byte, so digests written to the wrong slot are noticed
        // at every length but zero.
        std::string text;
        for (int j = 0; j < 130; ++j) text += char(i * 31 + j * 7 + 3);
        texts.push_back(text);
    }
    for (size_t length : {0u, 1u, 10u, 54u, 55u, 56u, 64u, 129u}) {
        for (size_t count = 0; count <= texts.size(); ++count) {
            std::vector<const uint8_t*> inputs;
            for (size_t i = 0; i < count; ++i)
                inputs.push_back(reinterpret_cast<const uint8_t*>(texts[i].data()));
            // MD5Buffers writes one digest per input into the caller's storage, so it must be
            // sized first. One length applies to all inputs of a call.
            std::vector<TMD5Digest> digests(count);
            MD5Buffers(inputs.data(), count, length, digests.data());
            for (size_t i = 0; i < count; ++i)
                EXPECT_TRUE(MD5DigestCompare(digests[i], MD5Buffer(texts[i].data(), length)))
                    << "length " << length << " input " << i << " of " << count;
        }
    }
}

TEST(MD5, DigestCompareLooksAtEveryByte) {
    TMD5Digest a = MD5String("abc");
    TMD5Digest b = a;
    EXPECT_TRUE(MD5DigestCompare(a, b));
    // Flips one bit in the last of the 16 bytes, which a comparison that stops early would miss.
    b[15] ^= 1;
    EXPECT_FALSE(MD5DigestCompare(a, b));
}

TEST(MD5, StreamDigestsWholeStreamAndKeepsPosition) {
    std::string content(10000, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = char(i * 31 + 7);
    std::istringstream stream(content);
    // Starting in the middle shows that the digest covers the stream from its beginning and that
    // the caller's position is put back.
    stream.seekg(5000);
    EXPECT_TRUE(MD5DigestCompare(MD5Stream(stream), MD5String(content)));
    EXPECT_EQ(stream.tellg(), std::streampos(5000));
}

TEST(MD5, FileDigestsContentAndMissingFileIsAnError) {
    testsupport::TempDir dir("qdb_md5");
    ASSERT_FALSE(dir.Path().empty());
    const std::string path = dir.Write("data.bin", "message digest");
    EXPECT_EQ(MD5DigestToString(MD5File(path)), "F96B697D7CB7938D525A2F31AAF161D0");
    // A file that cannot be opened must not pass for an empty one, which has a valid digest.
    EXPECT_THROW(MD5File(dir.File("missing.bin")), std::exception);
}
