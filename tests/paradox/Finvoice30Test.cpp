// The Finvoice 3.0 texts of sales orders: written by two workstations at once,
// read back whole, and an over-long text refused rather than cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CodeTableTestSupport.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB3Finvoice30.h"

namespace {

using datatest::StartChild;
using datatest::TestCompanyDatabase;
using datatest::WaitChild;

// A text of exactly count characters, with Finnish letters in it.
std::string Letters(size_t count, char seed) {
    const std::vector<std::string> pieces = {"ä", "ö", "å", "Ä", "Ö", "Å", std::string(1, seed), "x"};
    std::string text;
    for (size_t i = 0; i < count; ++i) text += pieces[i % pieces.size()];
    return text;
}

// The texts list number list carries after round 0 (appended) or 1 (updated).
void Fill(COB1Myyntila& header, int32_t list, int round) {
    header.Myyntilista = list;
    const char seed = static_cast<char>('a' + (list + round) % 26);
    // Every other list fills its columns to the last character.
    const bool longest = list % 2 == 0;
    header.BUYERREFERENCEIDENTIFIER = longest ? Letters(70, seed) : "Ostajan viite " + std::to_string(list);
    header.ACCOUNTDIMENSIONTEXT = longest ? Letters(70, seed) : "Kustannuspaikka Äänekoski";
    header.DELIVERYSITECODE = longest ? Letters(35, seed) : "TOIMIPISTE-" + std::to_string(round);
    header.CLASSIFICATIONCODE = longest ? Letters(10, seed) : "LUOKKA" + std::to_string(round);
    header.CLASSIFICATIONTEXT = longest ? Letters(100, seed) : "Luokitus kierros " + std::to_string(round);
    header.TENDERREFERENCE = longest ? Letters(70, seed) : "Tarjouspyyntö " + std::to_string(list);
}

std::vector<std::string> Texts(const COB1Myyntila& h) {
    return {h.BUYERREFERENCEIDENTIFIER, h.ACCOUNTDIMENSIONTEXT, h.DELIVERYSITECODE,
            h.CLASSIFICATIONCODE,       h.CLASSIFICATIONTEXT,   h.TENDERREFERENCE};
}

std::vector<std::string> Texts(int32_t list, int round) {
    COB1Myyntila header;
    Fill(header, list, round);
    return Texts(header);
}

class Finvoice30 : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(datatest::CreateFromDefinitions(company_, {&TDB3Finvoice30::Definition()}));
    }
    TestCompanyDatabase company_;
};

// One workstation: appends its lists, then updates each of them.
int WriteLists(TestCompanyDatabase& company, int32_t first, int32_t count) {
    TKVL3Database& database = company.Open(2, 50);
    TDB3Finvoice30 table(&database, 1);
    for (int round = 0; round < 2; ++round) {
        for (int32_t list = first; list < first + count; ++list) {
            COB1Myyntila header;
            Fill(header, list, round);
            if (round == 0) {
                if (table.Insert(&header) != 0) return 10;
            } else {
                if (!table.FindById(list)) return 11;
                if (table.Update(&header, true) != 0) return 12;
            }
        }
    }
    return company.Messages().Messages().empty() ? 0 : 13;
}

TEST_F(Finvoice30, TwoWorkstationsWriteTheirListsAndEveryTextReadsBack) {
    constexpr int32_t kLists = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p)
        children.push_back(StartChild([&, p] { return WriteLists(company_, 1 + p * kLists, kLists); }));
    for (pid_t child : children) EXPECT_EQ(WaitChild(child), 0);

    TDB3Finvoice30 table(&company_.Open(), 1);
    for (int32_t list = 1; list <= 2 * kLists; ++list) {
        ASSERT_TRUE(table.FindById(list)) << list;
        COB1Myyntila read;
        ASSERT_EQ(table.ReadInto(&read), 0);
        EXPECT_EQ(Texts(read), Texts(list, 1)) << list;
    }
}

TEST_F(Finvoice30, AnOverLongTextIsRefusedAndNothingIsCut) {
    TDB3Finvoice30 table(&company_.Open(), 1);
    COB1Myyntila header;
    Fill(header, 7, 0);
    ASSERT_EQ(table.Insert(&header), 0);

    COB1Myyntila tooLong;
    Fill(tooLong, 7, 1);
    tooLong.DELIVERYSITECODE = Letters(36, 'q');
    ASSERT_TRUE(table.FindById(7));
    EXPECT_EQ(table.Update(&tooLong, true), 1);
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_NE(company_.MessageTexts()[0].find("DELIVERYSITECODE"), std::string::npos);
    // The refused update leaves the row as it was and not held.
    EXPECT_EQ(table.KVLTable->State(), vcl::dsBrowse);
    ASSERT_TRUE(table.FindById(7));
    COB1Myyntila read;
    ASSERT_EQ(table.ReadInto(&read), 0);
    EXPECT_EQ(Texts(read), Texts(header));

    COB1Myyntila newRow;
    Fill(newRow, 8, 0);
    newRow.CLASSIFICATIONCODE = "LUOKKA12345";
    EXPECT_EQ(table.Insert(&newRow), 1);
    EXPECT_FALSE(table.FindById(8));
}

}  // namespace
