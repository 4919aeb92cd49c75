#include <gtest/gtest.h>

#include <string>

#include "IndexTestSupport.h"
#include "dbengine/cursor/TWordIndex.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

class TextConditions : public ::testing::Test, protected IndexFixture {
  protected:
    void SetUp() override {
        CreateTable(directory_, "teksti", {Field(1, "N", NativeType::Integer),
                                           Field(2, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)});
        cursor_ = Open("teksti");
    }
    bool Search(const std::string& search, const std::string& text) {
        return cursor_->TextSearch(2, "MUISTIO", search.data(), int32_t(search.size()), text.data(),
                                   int32_t(text.size()));
    }
    int32_t Occurs(const std::string& search, const std::string& text) {
        return cursor_->TextOccurs(2, "MUISTIO", search.data(), int32_t(search.size()), text.data(),
                                   int32_t(text.size()));
    }
    std::unique_ptr<TDataCursor> cursor_;
};

TEST_F(TextConditions, SearchAndOccursFollowTheWordRules) {
    struct Case {
        const char* search;
        const char* text;
        bool found;
        int32_t occurs;
    } cases[] = {
        {"CAT* DOG", "CATERPILLAR AND DOG", true, 2},
        {"CAT* DOG", "CATERPILLAR", false, 1},
        {"THE CAT", "CAT CAT THE", true, 2},
        {"cat", "The Cat sat", true, 1},              // case does not matter
        {"kiss\xE4", "Kiss\xC4 ja koira", true, 1},  // nor for Finnish letters
        {"THE", "nothing here", true, 0},             // stop words only: nothing to fail
        {"dog", "hotdog dogs", false, 0},             // whole words only
        {"dog*", "hotdog dogs dog", true, 2},
        {"", "anything", true, 0},
        {"laskut tilaus", "Tilaus, laskut; tilaus.", true, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Search(c.search, c.text), c.found) << c.search << " / " << c.text;
        EXPECT_EQ(Occurs(c.search, c.text), c.occurs) << c.search << " / " << c.text;
    }
}

TEST_F(TextConditions, OwnParametersReplaceTheDefaults) {
    TLocaleStringList stop;
    stop.Add("JA");
    TCharSet space, include;
    space[' '] = true;
    for (int c = 33; c < 256; ++c) include[size_t(c)] = true;
    cursor_->Words().SetParams(&stop, space, include);
    EXPECT_TRUE(Search("ja the", "the"));
    EXPECT_FALSE(Search("the", "a-b"));
    EXPECT_TRUE(Search("a-b", "x a-b"));
    EXPECT_TRUE(cursor_->Words().ParamsChanged());
}

TEST(TextKey, WordKeySortsByFieldWordAndSignedRecordID) {
    uint8_t key[68];
    TWordIndex::BuildKey(258, "KISSA", -1, key);
    EXPECT_EQ(key[0], 1);
    EXPECT_EQ(key[1], 1);
    EXPECT_EQ(key[2], 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(key + 3)), "KISSA");
    EXPECT_EQ(key[64], 0x7F);
    EXPECT_EQ(key[67], 0xFF);
    uint8_t low[68];
    TWordIndex::BuildKey(258, "KISSA", 5, low);
    EXPECT_LT(std::memcmp(key, low, 68), 0);
}

}  // namespace
