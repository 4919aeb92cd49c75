/*
 * Saves tables to a byte stream and loads them again, checking that values survive, that fields
 * are matched by name and that damaged streams are refused with the right message. Fill writes
 * rows through a cursor, SourceStream saves them and keeps a Dump of the source, and a test loads
 * the stream into another table and compares its Dump. Mode 1 carries record IDs and hashes along,
 * while mode 0 lets the target assign its own. The damage tests cut or alter a good stream and
 * also watch that no BLOB stays open on the target cursor.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableStream.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/cursor/storage/TRecord.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/util/QdbDates.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// The 16 fields and the 72 characters of their names are part of the header size worked out in the
// damage test, so a field added, removed or renamed here changes that sum too.
std::vector<TFieldDefinition> EveryType() {
    TFieldDefinition autoInc = Field(16, "JUOKSU", NativeType::Integer, 0, NativeSubType::AutoInc);
    TFieldDefinition bcd = Field(9, "BCD", NativeType::BCD, 20);
    bcd.Scale = 2;
    // The scale is set after Field has returned, so the sizes are worked out again.
    UpdateFieldSize(bcd);
    return {Field(1, "NIMI", NativeType::String, 20),
            Field(2, "PVM", NativeType::Date),
            Field(3, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo),
            Field(4, "KUVA", NativeType::Blob, 0, NativeSubType::Graphic),
            Field(5, "TOSI", NativeType::Boolean),
            Field(6, "PIENI", NativeType::SmallInt),
            Field(7, "KOKO", NativeType::Integer),
            Field(8, "LIUKU", NativeType::Float),
            bcd,
            Field(10, "TAVUT", NativeType::Bytes, 6),
            Field(11, "AIKA", NativeType::Time),
            Field(12, "LEIMA", NativeType::Timestamp),
            Field(13, "SANA", NativeType::Word),
            Field(14, "VTAVUT", NativeType::VarBytes, 8),
            Field(15, "ISO", NativeType::LargeInt),
            autoInc};
}

class TableStream : public ::testing::Test, protected IndexFixture {
  protected:
    void SetUp() override {
        CreateIndexedTable(directory_, "lahde", EveryType(), {});
        CreateIndexedTable(directory_, "kohde", EveryType(), {});
    }
    // Only writes the value into the open BLOB. The caller must still call SaveRecordBlobs before
    // it appends the record.
    void Blob(TDataCursor& cursor, uint8_t* record, uint16_t field, const std::string& value) {
        cursor.Blobs().OpenBlob(field, record, true, true, false, kBlobOpenReadWrite);
        cursor.Blobs().PutBlob(field, record, 0, value.data(), int32_t(value.size()), false);
    }
    // Nearly all values depend on n, so a row that is swapped or loaded twice shows in a
    // comparison. The auto-increment field 16 is not set here. n must stay at 22 or below for the
    // shift that makes the large integer.
    void Fill(TDataCursor& cursor, int n) {
        std::vector<uint8_t> r(cursor.GetRecordSize());
        cursor.Rules().InitRecord(r.data());
        SetText(cursor, r.data(), 1, "Rivi \xE4 " + std::to_string(n));
        const int32_t day = 739000 + n;
        cursor.PutField(2, r.data(), &day);
        // The length grows with n: rows 1 to 3 get memos of 708, 1408 and 2108 bytes.
        Blob(cursor, r.data(), 3, "muistio " + std::string(size_t(n) * 700, char('a' + n)));
        // Row 2 leaves the picture null, so the stream also holds a missing BLOB. The length 7 is
        // given because the text starts with a zero byte, where a plain C string would end.
        if (n != 2) Blob(cursor, r.data(), 4, std::string("\0\1\2kuva", 7));
        const uint16_t yes = 1;
        cursor.PutField(5, r.data(), &yes);
        const int16_t small = int16_t(-5 * n);
        cursor.PutField(6, r.data(), &small);
        const int32_t big = 100000 * n;
        cursor.PutField(7, r.data(), &big);
        const double f = 1.25 * n;
        cursor.PutField(8, r.data(), &f);
        // The number is written as text, for example 3.75 for row 3, and converted in place. The
        // zeros in the rest of the buffer end the text.
        std::vector<uint8_t> bcd(64, 0);
        const std::string text = std::to_string(n) + ".75";
        std::memcpy(bcd.data(), text.data(), text.size());
        ConvertFormatToNumber(bcd, NativeType::BCD, 2, '.');
        cursor.PutField(9, r.data(), bcd.data());
        const uint8_t bytes[6] = {1, 2, 3, 0, 5, uint8_t(n)};
        cursor.PutField(10, r.data(), bytes);
        const int32_t ms = 3600000 + n;
        cursor.PutField(11, r.data(), &ms);
        // Days times the milliseconds in a day. The result is about 6.4e13, below 2^53, so a
        // double keeps the added n exactly.
        const double stamp = 739000.0 * 86400000 + n;
        cursor.PutField(12, r.data(), &stamp);
        const uint16_t word = uint16_t(60000 + n);
        cursor.PutField(13, r.data(), &word);
        // The first two bytes give the length, 3, and the three data bytes follow.
        const uint8_t var[10] = {3, 0, 'a', 'b', uint8_t(n)};
        cursor.PutField(14, r.data(), var);
        const int64_t large = int64_t(1) << (40 + n);
        cursor.PutField(15, r.data(), &large);
        // Must come before the append, so that the record is stored with references to saved
        // BLOBs.
        cursor.Blobs().SaveRecordBlobs(r.data(), false, false);
        cursor.AppendRecord(r.data());
    }
    // Every field of every record in order, BLOBs by content.
    std::vector<std::string> Dump(TDataCursor& cursor, bool withIdentity = false) {
        std::vector<std::string> rows;
        std::vector<uint8_t> r(cursor.GetRecordSize());
        cursor.SetToBegin();
        while (cursor.GetNextRecord(r.data()) == 0) {
            std::string row;
            // The record ID and hash go in front on request only, because rows loaded in mode 0
            // get new ones and would not compare equal.
            if (withIdentity) {
                row += std::to_string(GetRecordID(r.data())) + "/";
                const TMD5Digest hash = GetRecordHash(r.data());
                row.append(reinterpret_cast<const char*>(hash.data()), hash.size());
            }
            for (uint16_t n = 1; n <= cursor.GetFieldCount(); ++n) {
                const TFieldDefinition& field = *cursor.Fields().GetFieldDefinition(n);
                bool isNull = false;
                // No buffer is passed: the call is made only to learn whether the field is null.
                cursor.GetField(n, r.data(), nullptr, isNull);
                row += "|" + field.Name + "=";
                if (isNull) {
                    row += "NULL";
                } else if (field.DataType == NativeType::Blob) {
                    // The record holds a reference that can differ between two tables, so the
                    // content is read and compared instead. OpenBlob returns the size, and the
                    // BLOB is freed afterwards so that open ones do not pile up on the cursor.
                    const int32_t size =
                        cursor.Blobs().OpenBlob(n, r.data(), true, false, false, kBlobOpenRead);
                    std::string value(size_t(size), '\0');
                    cursor.Blobs().GetBlob(n, r.data(), 0, value.data(), size, false);
                    cursor.Blobs().FreeBlob(n, r.data(), false);
                    row += value;
                } else {
                    // Skips the null byte at the field's offset and takes the stored bytes as they
                    // are, without formatting that could hide a difference.
                    row.append(reinterpret_cast<const char*>(r.data() + field.Offset + 1), field.PhysicalSize);
                }
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Adds its rows to the table lahde, so a second call in one test would save the earlier rows
    // as well. The dump includes the identity just for mode 1, the mode that is meant to preserve
    // it.
    std::vector<uint8_t> SourceStream(uint8_t mode, int rows = 3) {
        auto source = Open("lahde", true);
        for (int n = 1; n <= rows; ++n) Fill(*source, n);
        std::vector<uint8_t> stream;
        TTableStream(*source).SaveToStream(stream, mode);
        sourceRows_ = Dump(*source, mode == 1);
        return stream;
    }
    // The size is separate from the vector, so a stream can be cut short without a copy. message_
    // keeps the text of the last failure and is not cleared by a successful load, so it tells
    // something only after a nonzero result.
    uint16_t Load(TDataCursor& cursor, const std::vector<uint8_t>& stream, uint8_t mode, size_t size) {
        try {
            TTableStream(cursor).LoadFromStream(stream.data(), size, mode);
        } catch (const EQDBEngineError& e) {
            message_ = e.ErrorMessage();
            return e.ErrorCode();
        }
        return 0;
    }
    std::vector<std::string> sourceRows_;
    std::string message_;
};

TEST_F(TableStream, EveryFieldTypeAndBlobRoundTrips) {
    const auto stream = SourceStream(0);
    auto target = Open("kohde", true);
    TTableStream(*target).LoadFromStream(stream.data(), stream.size(), 0);
    EXPECT_EQ(Dump(*target), sourceRows_);
    EXPECT_EQ(CheckTableConsistent(*target), "");
}

TEST_F(TableStream, ModeOneKeepsRecordIDsAndHashesModeZeroGivesNewOnes) {
    const auto stream = SourceStream(1);
    auto target = Open("kohde", true);
    TTableStream(*target).LoadFromStream(stream.data(), stream.size(), 1);
    EXPECT_EQ(Dump(*target, true), sourceRows_);

    // The same records through mode 0 get IDs of the target's own counter,
    // which the loaded records moved on.
    std::vector<uint8_t> plain;
    {
        auto source = Open("lahde", true);
        TTableStream(*source).SaveToStream(plain, 0);
    }
    CreateIndexedTable(directory_, "toinen", EveryType(), {});
    auto other = Open("toinen", true);
    // Uses up a record ID in the target first. In an empty table the loaded rows could get the
    // same IDs as in the source, and the comparison would prove nothing.
    Fill(*other, 9);
    TTableStream(*other).LoadFromStream(plain.data(), plain.size(), 0);
    auto renumbered = Dump(*other, true);
    // Drops the row added by the test, which comes first, so that the three loaded rows remain.
    renumbered.erase(renumbered.begin());
    ASSERT_EQ(renumbered.size(), sourceRows_.size());
    EXPECT_NE(renumbered, sourceRows_);
}

TEST_F(TableStream, FieldsMapByNameAndConvert) {
    // The target has the fields in another order, a longer string and an extra field.
    std::vector<TFieldDefinition> fields = {Field(1, "EXTRA", NativeType::Integer), Field(2, "KOKO", NativeType::Integer),
                                            Field(3, "NIMI", NativeType::String, 30)};
    // The stream has no such field, so the loaded record must get this default.
    fields[0].DefaultValue = "42";
    CreateIndexedTable(directory_, "kapea", fields, {});
    auto source = Open("lahde", true);
    Fill(*source, 1);
    // A stream of two of the source's fields: written by a cursor on a narrow copy.
    std::vector<TFieldDefinition> two = {Field(1, "NIMI", NativeType::String, 20), Field(2, "KOKO", NativeType::Integer)};
    CreateIndexedTable(directory_, "kaksi", two, {});
    auto writer = Open("kaksi", true);
    std::vector<uint8_t> r(writer->GetRecordSize());
    writer->Rules().InitRecord(r.data());
    SetText(*writer, r.data(), 1, "pitk\xE4 nimi");
    SetInt(*writer, r.data(), 2, 7);
    writer->AppendRecord(r.data());
    std::vector<uint8_t> stream;
    TTableStream(*writer).SaveToStream(stream, 0);
    auto target = Open("kapea", true);
    TTableStream(*target).LoadFromStream(stream.data(), stream.size(), 0);
    r.assign(target->GetRecordSize(), 0);
    target->SetToBegin();
    ASSERT_EQ(target->GetNextRecord(r.data()), 0);
    EXPECT_EQ(GetInt(*target, r.data(), 1), 42);
    EXPECT_EQ(GetInt(*target, r.data(), 2), 7);
    EXPECT_EQ(GetText(*target, r.data(), 3), "pitk\xE4 nimi");

    // The full stream into the narrow table: its first unknown name fails.
    std::vector<uint8_t> full;
    TTableStream(*source).SaveToStream(full, 0);
    // NIMI is found in the target, but PVM, the next name in the stream, is not. This gives
    // QDB_OUTOFRANGE and not the code for a damaged stream.
    EXPECT_EQ(Load(*target, full, 0, full.size()), QDB_OUTOFRANGE);
}

TEST_F(TableStream, DamagedAndTruncatedStreamsGiveTheirErrors) {
    const auto stream = SourceStream(0);
    auto target = Open("kohde", true);
    struct Case {
        size_t size;
        const char* message;
    } cases[] = {
        {10, "Invalid signature in stream data"},
        {20, "Invalid engine version number in stream data"},
        {25, "Invalid field count in stream data"},
        {27, "Invalid field definitions in stream data"},
        {30, "Invalid field definitions in stream data"},
    };
    // Each size ends inside another part of the header. The field count lies in bytes 24 and 25,
    // so 25 bytes cut it in half; the descriptors start at byte 26, so 27 and 30 bytes leave the
    // first one incomplete.
    for (const Case& c : cases) {
        EXPECT_EQ(Load(*target, stream, 0, c.size), QDB_LOADSTREAMERROR) << c.size;
        EXPECT_EQ(message_, c.message) << c.size;
    }
    // Every cut ends in an error or at a record boundary, never in a crash, and
    // the records before the cut stay.
    std::set<std::string> messages;
    // The same cursor takes each cut in turn, and whole records before a cut are stored again each
    // time. The record count is therefore read only after this loop.
    for (size_t size = 0; size < stream.size(); ++size) {
        const uint16_t code = Load(*target, stream, 0, size);
        if (code != 0) {
            EXPECT_EQ(code, QDB_LOADSTREAMERROR) << size;
            messages.insert(message_);
        }
        EXPECT_EQ(target->Blobs().OpenBlobCount(), 0) << size;
    }
    // Shows that the cuts really reached each kind of data within a record, and not just the
    // header.
    for (const char* text : {"Invalid NULL byte in stream data", "Invalid data value in stream data",
                             "Invalid BLOB field size in stream data", "Invalid BLOB data value in stream data"}) {
        EXPECT_TRUE(messages.count(text)) << text;
    }
    // Another signature is refused before anything is stored.
    const int32_t before = target->GetRecordCount();
    auto forged = stream;
    // An exclusive or with a nonzero value is sure to change the byte, whatever it was.
    forged[3] ^= 0x55;
    EXPECT_EQ(Load(*target, forged, 0, forged.size()), QDB_LOADSTREAMERROR);
    EXPECT_EQ(message_, "Invalid signature in stream data");
    EXPECT_EQ(target->GetRecordCount(), before);
    // A field count above the limit.
    auto counted = stream;
    // Both bytes are FF, which reads as 65535 in either byte order.
    counted[24] = 0xFF;
    counted[25] = 0xFF;
    EXPECT_EQ(Load(*target, counted, 0, counted.size()), QDB_LOADSTREAMERROR);
    EXPECT_EQ(message_, "Invalid field count in stream data");
    // An empty stream loads nothing; a header alone loads no record.
    EXPECT_EQ(Load(*target, stream, 0, 0), 0);
    // 26 bytes, then five per descriptor and the 72 characters of the names.
    const size_t headerSize = 26 + 16 * 5 + 72;
    EXPECT_EQ(Load(*target, stream, 0, headerSize), 0);
    EXPECT_EQ(target->GetRecordCount(), before);
}

// A record whose memo is present but empty, then a field cut short: each refused
// load gives its BLOB back, so the cursor never runs out of BLOBs to open.
TEST_F(TableStream, RefusedLoadsOfAnEmptyMemoLeaveNoBlobOpen) {
    CreateIndexedTable(directory_, "muistot",
                       {Field(1, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo),
                        Field(2, "NIMI", NativeType::String, 20)},
                       {});
    auto source = Open("muistot", true);
    std::vector<uint8_t> header;
    // The table is still empty, so this stream is the header alone and can be continued by hand
    // below.
    TTableStream(*source).SaveToStream(header, 0);
    std::vector<uint8_t> record(source->GetRecordSize());
    source->Rules().InitRecord(record.data());
    SetText(*source, record.data(), 2, "Rivi");
    source->AppendRecord(record.data());
    std::vector<uint8_t> full;
    TTableStream(*source).SaveToStream(full, 0);
    ASSERT_GT(full.size(), header.size() + 2);
    // The memo: present, length 0; the name: present, its bytes cut to three.
    std::vector<uint8_t> stream = header;
    // The casts give the list a single type, int; with plain characters among the numbers its type
    // could not be deduced.
    for (uint8_t byte : {1, 0, 0, 0, 0, 1, int('R'), int('i'), int('v')}) stream.push_back(byte);
    auto target = Open("kohde", true);
    // One cursor is used for all rounds, so a BLOB left open by each refused load would add up.
    for (int round = 0; round < 200; ++round) {
        ASSERT_EQ(Load(*target, stream, 0, stream.size()), QDB_LOADSTREAMERROR) << round;
        ASSERT_EQ(target->Blobs().OpenBlobCount(), 0) << round;
    }
    // The same cursor still loads a good stream after the refusals. The count of 1 shows that none
    // of the cut records was stored.
    EXPECT_EQ(Load(*target, full, 0, full.size()), 0) << message_;
    EXPECT_EQ(target->GetRecordCount(), 1);
}

}  // namespace
