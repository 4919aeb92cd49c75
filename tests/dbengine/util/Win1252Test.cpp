/*
 * Checks the conversion of text between UTF-8 and Windows-1252 in both directions, through the
 * returning, the writing-into-a-string and the Try forms of the functions. Valid text is converted
 * each way and compared byte for byte. Text that cannot be converted must raise EEncodingError,
 * with a message naming either the character or the byte offset, while the Try form answers false.
 * The expected values rest on the code page itself, and the later tests vary the text lengths
 * around the eight-byte steps of the ASCII path.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "dbengine/util/Win1252.h"

using qdb::EEncodingError;
using qdb::TryUtf8ToWin1252;
using qdb::Utf8ToWin1252;
using qdb::Win1252ToUtf8;

// Starting from bytes also covers 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the code page leaves
// undefined: they still need a UTF-8 form that leads back to the same byte.
TEST(Win1252, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Win1252ToUtf8(all);
    EXPECT_EQ(Utf8ToWin1252(utf8), all);
    for (int b = 0; b < 256; ++b) {
        // The count constructor gives a string of length 1 even for byte 0, where a C string would
        // be empty.
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(one)), one) << "byte " << b;
    }
}

TEST(Win1252, MapsCharactersToTheirCodePageBytes) {
    struct Case {
        const char* utf8;
        unsigned char byte;
    };
    // The 0x80 to 0x9F bytes are the ones whose code points differ from the byte, as 0x80 and
    // U+20AC; from 0xA0 on the two are equal.
    const Case cases[] = {
        {"A", 0x41},      {"\u20AC", 0x80} /* euro */,
        {"\u201A", 0x82}, {"\u0160", 0x8A},
        {"\u017D", 0x8E}, {"\u2122", 0x99},
        {"\u0178", 0x9F}, {"\u00A0", 0xA0},
        {"\u00E4", 0xE4}, {"\u00F6", 0xF6},
        {"\u00FF", 0xFF}, {"\u0081", 0x81},
        {"\u008D", 0x8D}, {"\u008F", 0x8F},
        {"\u0090", 0x90}, {"\u009D", 0x9D},
    };
    for (const Case& c : cases) {
        const std::string expected(1, static_cast<char>(c.byte));
        EXPECT_EQ(Utf8ToWin1252(c.utf8), expected) << c.utf8;
        EXPECT_EQ(Win1252ToUtf8(expected), c.utf8) << int(c.byte);
    }
}

TEST(Win1252, KeepsMixedTextAndEmbeddedZeroBytes) {
    // The zero is appended as a char, since a literal would end at it; the "x" behind it is lost
    // if a conversion stops at the zero.
    const std::string utf8 = std::string("P\u00E4\u00E4t\u00F6s 5 \u20AC") + '\0' + "x";
    const std::string ansi = std::string("P\xE4\xE4t\xF6s 5 \x80") + '\0' + "x";
    EXPECT_EQ(Utf8ToWin1252(utf8), ansi);
    EXPECT_EQ(Win1252ToUtf8(ansi), utf8);
    EXPECT_EQ(Utf8ToWin1252(""), "");
}

// Both forms get the same input, so the throwing one and the Try one cannot come to disagree about
// what is convertible.
TEST(Win1252, RefusesCharactersWithoutACodePageFormAndMalformedText) {
    struct Case {
        std::string utf8;
        const char* messagePart;
    };
    const Case cases[] = {
        {"ab\u0100", "U+0100"},                   // Latin A with macron
        {"\U0001F600", "U+1F600"},                // emoji
        {"\u0080", "U+0080"},                     // C1 control whose byte is the euro sign
        {"\u20AD", "U+20AD"},                     // a neighbour of the euro sign
        {"\xC3", "Malformed UTF-8"},              // truncated sequence
        {"a\x80", "Malformed UTF-8"},             // stray continuation byte
        {"\xC0\xAF", "Malformed UTF-8"},          // overlong form
        {"\xED\xA0\x80", "Malformed UTF-8"},      // surrogate
        {"\xF4\x90\x80\x80", "Malformed UTF-8"},  // past U+10FFFF
        {"\xFF", "Malformed UTF-8"},
        {"\xE2\x82x", "Malformed UTF-8"},  // continuation missing
    };
    for (const Case& c : cases) {
        try {
            Utf8ToWin1252(c.utf8);
            // ADD_FAILURE, unlike FAIL, lets the loop go on to the remaining cases.
            ADD_FAILURE() << "no error for " << c.messagePart;
        } catch (const EEncodingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
        std::string result;
        EXPECT_FALSE(TryUtf8ToWin1252(c.utf8, result)) << c.messagePart;
    }
}

// The whole message is compared here, and the offset counts from 0: in "ab\xC3" the bad byte is
// number 2.
TEST(Win1252, ErrorMessagesNameTheProblem) {
    try {
        Utf8ToWin1252("x\u0100");
        FAIL();
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), "Character U+0100 has no Windows-1252 form");
    }
    try {
        Utf8ToWin1252("ab\xC3");
        FAIL();
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), "Malformed UTF-8 text at byte 2");
    }
}

TEST(Win1252, TryConversionGivesTheTextOnSuccess) {
    // The old content shows that a successful conversion replaces the string instead of appending
    // to it.
    std::string result = "old";
    EXPECT_TRUE(TryUtf8ToWin1252("\u00C5ke \u20AC", result));
    EXPECT_EQ(result, "\xC5ke \x80");
}

// Plain ASCII runs are taken eight bytes at a time both ways: a character
// past the run, at every place around the word boundaries, converts (and in
// UTF-8 fails) as one taken byte by byte does, and its offset is the one the
// error names.
TEST(Win1252, AsciiRunsOfEveryLengthBeforeAndAfterOtherCharacters) {
    // Up to 19 letters in front give two whole words and three single bytes; up to 9 behind give
    // one word and one byte.
    for (size_t before = 0; before <= 19; ++before) {
        for (size_t after = 0; after <= 9; ++after) {
            const std::string head(before, 'a'), tail(after, 'z');
            const std::pair<std::string, std::string> cases[] = {
                {head + tail, head + tail},
                {head + "\u00E4" + tail, head + "\xE4" + tail},
                {head + "\u20AC" + tail + "\u00F6", head + "\x80" + tail + "\xF6"}};
            for (const auto& [utf8, win] : cases) {
                EXPECT_EQ(Utf8ToWin1252(utf8), win);
                EXPECT_EQ(Win1252ToUtf8(win), utf8);
            }
            try {
                // With an empty tail the lead byte ends the text, otherwise a 'z' stands where its
                // continuation should be; both must name the same offset.
                Utf8ToWin1252(head + "\xC3" + tail);
                ADD_FAILURE() << before << " " << after;
            } catch (const vcl::Exception& e) {
                // A lone lead byte before 'z' is malformed right where it stands.
                EXPECT_EQ(e.Message(), "Malformed UTF-8 text at byte " + std::to_string(before));
            }
        }
    }
    // Zero bytes and 0x7F are ASCII too.
    const std::string controls("\x00\x01\x7F\x00 abcdefgh\x7F", 14);
    // The explicit length of 14 keeps the text whole although its first byte is zero.
    EXPECT_EQ(Utf8ToWin1252(controls), controls);
    EXPECT_EQ(Win1252ToUtf8(controls), controls);
}

// The same string is reused for a shorter text, then a longer UTF-8 input with a non-ASCII start,
// then an empty one, so leftovers of an earlier result would show.
TEST(Win1252, ConversionIntoAStringReplacesWhatItHeld) {
    std::string out = "a much longer text that was there before";
    qdb::Utf8ToWin1252("Asiakas 000012345 Oy", out);
    EXPECT_EQ(out, "Asiakas 000012345 Oy");
    qdb::Utf8ToWin1252("\u00C5ke", out);
    EXPECT_EQ(out, "\xC5ke");
    qdb::Utf8ToWin1252("", out);
    EXPECT_EQ(out, "");
    EXPECT_THROW(qdb::Utf8ToWin1252("x\u0100", out), EEncodingError);
}
