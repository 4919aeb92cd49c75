/*
 * Exercises IniDocument from text in memory, with no file on disk. Text is parsed into a document,
 * read or changed through section and key names, and serialized again. Two rules run through the
 * tests: what is not changed comes out byte for byte as it went in, and what is written must be
 * read back as the same value. Refused writes leave the document untouched, and typed reads fall
 * back to the caller's default.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ini/IniDocument.h"
#include "platform/ini/IniError.h"

using ini::IniDocument;

// The samples hold what a parser is tempted to tidy up: a missing last line end, loose lines,
// padding, a byte order mark, repeated sections, bare CR line ends and bytes that are not valid
// UTF-8. All must survive.
TEST(IniDocument, ParseThenSerializeGivesTheSameBytes) {
    const std::vector<std::string> files = {
        "",
        "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
        "[A]\nx=1\n",
        "[A]\nx=1",  // no line end at the end
        "; comment before any section\r\n\r\n[A]\r\n  x = 1  \r\nloose line\r\n",
        "\xEF\xBB\xBF[A]\nx=1\n",
        "[HAKEMISTO]\r\nTY\xD6HAK=C:\\Ty\xF6\r\n[A]\r\n[A]\r\nx=dup\r\n",
        "[A]\rx=old mac\r",
    };
    for (const std::string& bytes : files) {
        EXPECT_EQ(IniDocument::Parse(bytes).Serialize(), bytes) << bytes;
    }
}

// The first match wins, for sections as well as keys: the second Avain is ignored, and so is all
// of [osa], since it equals [Osa] without regard to case. Padding is cut off, and one pair of
// quotes of either kind is removed, which keeps the spaces inside it.
TEST(IniDocument, ReadsValuesAsWindowsDoes) {
    const IniDocument doc = IniDocument::Parse(
        "top=before any section\r\n"
        "[Osa]\r\n"
        "  Avain = arvo  \r\n"
        "tyhja=\r\n"
        "lainattu=\" kaksi \"\r\n"
        "yksi='x'\r\n"
        "; kommentti=ei\r\n"
        "ilman yhtäsuuruutta\r\n"
        "Avain=toinen\r\n"
        "[osa]\r\n"
        "myohempi=ei luettava\r\n"
        "[Muu]\r\n"
        "TY\xD6HAK=bytes\r\n");
    // An absent key gives nullopt, so it can be told from a key with an empty value, such as
    // tyhja.
    struct Case {
        std::string section, key;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"Osa", "Avain", "arvo"},
        {"OSA", "avain", "arvo"},  // ASCII letters compare without case
        {"Osa", "tyhja", ""},
        {"Osa", "lainattu", " kaksi "},
        {"Osa", "yksi", "x"},
        {"Osa", "; kommentti", std::nullopt},
        {"Osa", "myohempi", std::nullopt},  // only the first of duplicate sections counts
        {"Osa", "top", std::nullopt},
        {"Puuttuu", "Avain", std::nullopt},
        {"Muu", "TY\xD6HAK", "bytes"},
        {"muu", "ty\xD6hak", "bytes"},
        {"Muu", "TY\xF6HAK", std::nullopt},  // letters above ASCII are compared as bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.ReadValue(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_TRUE(doc.SectionExists("MUU"));
    EXPECT_FALSE(doc.SectionExists(""));
    // Listing differs from reading: repeated sections and keys are all named, as spelled in the
    // file. KeyNames still looks only into the first [Osa] and leaves out the comment and the line
    // without an equals sign.
    EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"Osa", "osa", "Muu"}));
    EXPECT_EQ(doc.KeyNames("Osa"), (std::vector<std::string>{"Avain", "tyhja", "lainattu", "yksi", "Avain"}));
}

// Split at its equals sign, "[A=B]" would look like a key "[A" with the value "B]". The header
// test must come first, for parsed headers and for those made by CreateSection.
TEST(IniDocument, SectionHeadersAreNeverKeys) {
    IniDocument doc = IniDocument::Parse(
        "[A=B]\r\n"
        "x=1\r\n"
        "[C]\r\n");
    EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"A=B", "C"}));
    EXPECT_EQ(doc.KeyNames("A=B"), (std::vector<std::string>{"x"}));
    EXPECT_EQ(doc.ReadValue("A=B", "[A"), std::nullopt);

    doc.CreateSection("p=q");
    EXPECT_TRUE(doc.SectionExists("p=q"));
    EXPECT_TRUE(doc.KeyNames("p=q").empty());
    EXPECT_EQ(doc.ReadValue("p=q", "[p"), std::nullopt);
}

TEST(IniDocument, WriteChangesOnlyTheValueWritten) {
    IniDocument doc = IniDocument::Parse(
        "; alku\r\n"
        "[Oma]\r\n"
        "vieras=1\r\n"
        "\r\n"
        "[Osa]\r\n"
        "  avain = vanha ; ei kommentti\r\n"
        "muu=2\r\n"
        "\r\n"
        "[Loppu]\r\n"
        "z=9\r\n");
    // The line keeps the key's spelling from the file but loses its padding. The whole rest of the
    // line was the value, so "; ei kommentti" is replaced with it.
    doc.WriteValue("OSA", "AVAIN", "uusi");
    // A new key goes after the last line with content, ahead of the blank line that separates the
    // sections.
    doc.WriteValue("Osa", "lisatty", "3");
    doc.WriteValue("Uusi", "k", "v");
    EXPECT_EQ(doc.Serialize(),
              "; alku\r\n"
              "[Oma]\r\n"
              "vieras=1\r\n"
              "\r\n"
              "[Osa]\r\n"
              "avain=uusi\r\n"
              "muu=2\r\n"
              "lisatty=3\r\n"
              "\r\n"
              "[Loppu]\r\n"
              "z=9\r\n"
              "[Uusi]\r\n"
              "k=v\r\n");
}

TEST(IniDocument, NewLinesFollowTheFilesLineEnds) {
    struct Case {
        std::string before, after;
    };
    // A last line without a line end must be closed before anything is added; otherwise "old=1"
    // and "k=v" would run together into one value.
    const std::vector<Case> cases = {
        {"", "[S]\r\nk=v\r\n"},  // a new file gets Windows line ends
        {"[S]\nold=1\n", "[S]\nold=1\nk=v\n"},
        {"[S]\nold=1", "[S]\nold=1\nk=v\n"},
        {"[T]\nold=1", "[T]\nold=1\n[S]\nk=v\n"},
    };
    for (const Case& c : cases) {
        IniDocument doc = IniDocument::Parse(c.before);
        doc.WriteValue("S", "k", "v");
        EXPECT_EQ(doc.Serialize(), c.after) << c.before;
    }
}

// Reading trims spaces and strips quotes, so WriteString has to protect such values. Serializing
// and parsing again tests the text itself, and "default" would come back if the key were lost.
TEST(IniDocument, WrittenTextsReadBackUnchanged) {
    const std::vector<std::string> values = {
        "",          "plain",      " leading",
        "trailing ", "\"quoted\"", "'single'",
        "a=b",       "x ; y",      "C:\\Ty\xF6\\RAPORTTI",
        "\"",
    };
    for (const std::string& value : values) {
        IniDocument doc;
        doc.WriteString("S", "k", value);
        const IniDocument reread = IniDocument::Parse(doc.Serialize());
        EXPECT_EQ(reread.ReadString("S", "k", "default"), value);
    }
}

TEST(IniDocument, RefusesNamesAndValuesThatALineCannotHold) {
    IniDocument doc = IniDocument::Parse("[S]\r\nk=v\r\n");
    const std::string before = doc.Serialize();
    struct Case {
        std::string section, key, value;
    };
    // Each name or value would come back as something else: a line break starts a new line, "a=b"
    // splits at its equals sign, " k" loses its space, "[k" reads as a header and ";k" as a
    // comment.
    const std::vector<Case> cases = {
        {"S", "k", "two\r\nlines"},
        {"S", "k", "line\n"},
        {"S", "a=b", "v"},
        {"S", "", "v"},
        {"S", " k", "v"},
        {"S", "[k", "v"},
        {"S", ";k", "v"},
        {"S]", "k", "v"},
        {"", "k", "v"},
        {"S\n", "k", "v"},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(doc.WriteValue(c.section, c.key, c.value), ini::EIniError) << c.section << "/" << c.key;
    }
    // The same document goes through all the refusals, so a check made only after a change would
    // leave a trace here.
    EXPECT_EQ(doc.Serialize(), before);
}

TEST(IniDocument, TypedReadsGiveTheDefaultForMissingOrInvalidText) {
    const IniDocument doc = IniDocument::Parse(
        "[S]\nint=42\nneg= -7 \nbig=70000\nbad=12abc\nempty=\nreal=7,25\nrealdot=7.25\n"
        "boolon=1\nbooloff=0\nboolbad=kyllä\ninf=inf\n");
    EXPECT_EQ(doc.ReadInteger("S", "int", 5), 42);
    EXPECT_EQ(doc.ReadInteger("S", "neg", 5), -7);
    // 70000 does not fit in 16 bits, so a narrower integer would give a different number.
    EXPECT_EQ(doc.ReadInteger("S", "big", 5), 70000);
    // The whole text must be a number; the leading 12 is not used. An empty value also gives the
    // default here, while ReadString returns it as an empty text.
    EXPECT_EQ(doc.ReadInteger("S", "bad", 5), 5);
    EXPECT_EQ(doc.ReadInteger("S", "empty", 5), 5);
    EXPECT_EQ(doc.ReadInteger("S", "missing", 5), 5);
    // Both the comma and the point are accepted as the decimal mark, whatever the file uses.
    EXPECT_DOUBLE_EQ(doc.ReadReal("S", "real", 1.0), 7.25);
    EXPECT_DOUBLE_EQ(doc.ReadReal("S", "realdot", 1.0), 7.25);
    EXPECT_DOUBLE_EQ(doc.ReadReal("S", "bad", 1.0), 1.0);
    EXPECT_DOUBLE_EQ(doc.ReadReal("S", "inf", 1.0), 1.0);
    EXPECT_TRUE(doc.ReadBoolean("S", "boolon", false));
    EXPECT_FALSE(doc.ReadBoolean("S", "booloff", true));
    // Read with both defaults, to show that the result is the caller's and not a fixed true or
    // false.
    EXPECT_TRUE(doc.ReadBoolean("S", "boolbad", true));
    EXPECT_FALSE(doc.ReadBoolean("S", "boolbad", false));
    EXPECT_EQ(doc.ReadString("S", "missing", "oletus"), "oletus");
}
