// A text put into a record takes the characters up to its first zero, at
// most the column's size, without the blanks at its end; the rest of the
// column's place is zero, and an empty text is null.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FilterTestSupport.h"
#include "dbengine/cursor/TCursorFields.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

class PutFieldText : public ::testing::Test, protected FilterFixture {
  protected:
    void SetUp() override {
        Create("tekstit", {Field(1, "N", NativeType::Integer), Field(2, "NIMI", NativeType::String, 20)});
        cursor = Open("tekstit");
    }
    // The column's stored bytes after putting text into a record full of 0xFF.
    std::string Stored(const char* text, size_t length, bool& isNull) {
        std::vector<uint8_t> image(cursor->GetRecordSize(), 0xFF);
        const TFieldDefinition& field = *cursor->Fields().GetFieldDefinition(2);
        const std::string value(text, length);
        cursor->PutField(2, image.data(), value.data());
        isNull = image[field.Offset] == 0;
        return std::string(reinterpret_cast<const char*>(image.data()) + field.Offset + 1,
                           field.PhysicalSize);
    }
    static std::string Padded(const std::string& text) { return text + std::string(21 - text.size(), '\0'); }
    std::unique_ptr<TDataCursor> cursor;
};

TEST_F(PutFieldText, TakesTheTextUpToItsZeroOrTheColumnsSize) {
    bool isNull = true;
    EXPECT_EQ(Stored("Asiakas 12 Oy\0", 14, isNull), Padded("Asiakas 12 Oy"));
    EXPECT_FALSE(isNull);
    // Exactly the column's size, and longer: the column's size.
    EXPECT_EQ(Stored("abcdefghijklmnopqrst\0", 21, isNull), Padded("abcdefghijklmnopqrst"));
    EXPECT_EQ(Stored("abcdefghijklmnopqrstuvwxyz\0", 27, isNull), Padded("abcdefghijklmnopqrst"));
    // A zero inside ends it; blanks at the end go.
    EXPECT_EQ(Stored("ab\0cd\0", 6, isNull), Padded("ab"));
    EXPECT_EQ(Stored("Oy   \0", 6, isNull), Padded("Oy"));
    EXPECT_FALSE(isNull);
    EXPECT_EQ(Stored("\0", 1, isNull), Padded(""));
    EXPECT_TRUE(isNull);
    EXPECT_EQ(Stored("    \0", 5, isNull), Padded(""));
    EXPECT_TRUE(isNull);
}

}  // namespace
