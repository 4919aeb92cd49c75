// Writes a seed corpus for every fuzz target, made by the engine's own code:
// real table files, table streams, copy streams, packed trees, wire messages,
// login blocks, configuration bodies, filter texts, SQL statements and request
// runs of a logged-in server session.
//   make_fuzz_seeds <corpus root> <SQL statements file>
// Each target's seeds go to <corpus root>/<target>/seed-<n>; the statements
// are those of the SQL tests (each ends at a line "---").
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FuzzServerSessionCodes.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TFileRegistry.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableStream.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/server/ServerTypes.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/server/TWireCodec.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/TIndexDefinition.h"
#include "dbengine/util/expr/TExpToken.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "support/PrimaryKeyTable.h"

using namespace qdb;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the engine's own writers over small fixed inputs and stores each result as a numbered file
// in the directory of one fuzz target. main makes a scratch directory, passes one Corpus through
// the seed functions in turn and deletes the scratch files at the end. The table, configuration
// and session functions first build real files or cursors there and then lift the bytes out, while
// the filter and wire functions work in memory. An exception from a seed function ends the run
// with status 1, but the seeds written before it stay.
const char* const kFilters[] = {
    "NIMI = 'Anna' AND KOKO > 5",
    "UPPER(NIMI) LIKE 'AN%' OR KOKO IN (1, 2, 3)",
    "KOKO BETWEEN 10 AND 20 AND NOT (LIUKU < 1.5)",
    "TEXTSEARCH('kissa koira' IN MUISTIO)",
    "SUBSTRING(NIMI FROM 2 FOR 3) = 'nna' AND TRIM(BOTH ' ' FROM NIMI) <> ''",
    "CAST(KOKO AS VARCHAR(10)) || 'x' = '5x'",
    "EXTRACT(YEAR FROM CURRENT_DATE) > 2000 AND NIMI IS NOT NULL",
    "CASE WHEN KOKO > 1 THEN 'a' ELSE 'b' END = 'a'",
    "COALESCE(NIMI, 'tyhja') = 'tyhja' AND ROUND(LIUKU, 2) >= 0",
};

// Numbers the seeds of each target from 1. The counters live in memory, so another run over the
// same root starts again at seed-1 and replaces files of that name, while leftovers with higher
// numbers stay.
class Corpus {
  public:
    explicit Corpus(fs::path root) : root_(std::move(root)) {}
    void Add(const std::string& target, const Bytes& bytes) {
        const fs::path dir = root_ / target;
        fs::create_directories(dir);
        // A target not seen before gets a counter of 0 from the map, and the increment comes
        // first, so its first file is seed-1.
        const fs::path file = dir / ("seed-" + std::to_string(++count_[target]));
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Puts one selector byte before the payload, for targets whose input starts with one: a first
    // byte of 2 and the rest "AB" are stored as 02 41 42.
    void Add(const std::string& target, uint8_t first, const Bytes& rest) {
        // The braces matter: they make a vector holding the one value, where parentheses would
        // make a vector of that many zero bytes.
        Bytes bytes{first};
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        Add(target, bytes);
    }

  private:
    fs::path root_;
    std::map<std::string, int> count_;
};

// Reads in binary mode, so no byte is translated. A file that can't be opened gives an empty
// vector, not an exception; the size test in ConfigSeeds covers that case.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives the characters alone, with neither a length nor a closing zero.
Bytes TextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Builds one field definition. UpdateFieldSize runs once type, subtype and size are set; callers
// give a size only for strings and pass 0 for the other types.
TFieldDefinition Field(uint16_t number, const char* name, uint8_t type, uint16_t size, uint8_t subType = 0) {
    TFieldDefinition field;
    field.FieldNo = number;
    field.Name = name;
    field.DataType = type;
    field.SubType = subType;
    field.Size = size;
    UpdateFieldSize(field);
    return field;
}

// The table of the table-stream target: NIMI, KOKO, LIUKU and MUISTIO, three rows.
void MakeTable(TDataDirectory& directory, const std::string& name) {
    // ServerSessionSeeds makes this call as well, so it runs twice in one process and has to stand
    // repetition.
    RegisterTableFiles();
    std::vector<TFieldDefinition> fields = {Field(1, "NIMI", NativeType::String, 20),
                                            Field(2, "KOKO", NativeType::Integer, 0),
                                            Field(3, "LIUKU", NativeType::Float, 0),
                                            Field(4, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)};
    AssignFieldOffsets(fields);
    // Only slot 0 of the 32 is filled. The field and index arrays go to the engine as bare
    // pointers, so both vectors must live until CreateDataTable returns.
    std::vector<TIndexDefinition> indexes(32);
    indexes[0] = TIndexDefinition::DefaultPrimary();
    TDataTable* table =
        directory.CreateDataTable(name, 0, 0, 0, false, "", "", 4096, 512, 0, uint16_t(fields.size()),
                                  fields.data(), 0, indexes.data(), false, false);
    // Creation hands back an open table. It is closed first, because the cursor below opens the
    // same table by name and exclusively.
    directory.CloseDataTable(table, false, false, false, false);
    TDataCursor cursor(directory);
    cursor.SetTableName(name);
    cursor.Exclusive = true;
    cursor.OpenCursor();
    std::vector<uint8_t> record(cursor.GetRecordSize());
    const char* names[] = {"Anna", "Bertta", "Cecilia"};
    // One buffer serves all rows, so InitRecord starts each pass and nothing of the row before
    // remains. For i = 2 the row is "Cecilia", 7, 2.5 and the memo "kissa ja koira Cecilia".
    for (int32_t i = 0; i < 3; ++i) {
        cursor.Rules().InitRecord(record.data());
        cursor.PutField(1, record.data(), names[i]);
        const int32_t size = 5 + i;
        // PutField takes an untyped address, so the variable behind it must have the field's own
        // type: int32_t here, double for LIUKU, characters for NIMI.
        cursor.PutField(2, record.data(), &size);
        const double ratio = 1.25 * i;
        cursor.PutField(3, record.data(), &ratio);
        const std::string memo = std::string("kissa ja koira ") + names[i];
        // The memo is opened and written against this record buffer before AppendRecord, so that
        // the appended row already carries its blob.
        cursor.Blobs().OpenBlob(4, record.data(), true, true, false, kBlobOpenReadWrite);
        cursor.Blobs().PutBlob(4, record.data(), 0, memo.data(), int32_t(memo.size()), false);
        cursor.AppendRecord(record.data());
    }
    // Ends the exclusive use; TableSeeds opens the same table again with a cursor of its own.
    cursor.CloseCursor();
}

// Makes one table and uses it three ways: as streams saved through a cursor, as the raw data file,
// and as compressed copies of that file.
void TableSeeds(Corpus& corpus, const fs::path& work) {
    TDataEngine engine;
    engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
    TDataSession session(engine);
    fs::create_directories(work);
    {
        // The inner block destroys the cursor and the directory before the loops below read the
        // table's files straight from disk.
        TDataDirectory directory(session, "Seeds", work.string() + "/");
        MakeTable(directory, "virta");
        TDataCursor cursor(directory);
        cursor.SetTableName("virta");
        cursor.OpenCursor();
        // The mode goes both to SaveToStream and in front of the seed, so each of the three
        // streams carries the mode it was written with.
        for (uint8_t mode = 0; mode < 3; ++mode) {
            Bytes stream;
            TTableStream(cursor).SaveToStream(stream, mode);
            corpus.Add("fuzz_table_stream", mode, stream);
        }
        cursor.CloseCursor();
    }
    for (const auto& entry : fs::directory_iterator(work)) {
        const Bytes bytes = ReadFile(entry.path());
        // The data file: its 512-byte header, the field definitions, the records.
        if (entry.path().extension() == ".dat") corpus.Add("fuzz_data_header", bytes);
    }

    // A table file copied compressed, as a whole file and as a stream of a backup
    // after its recorded size.
    TFileRegistry& registry = engine.FileRegistry();
    // The loop creates copy.bak in the directory it is walking. Its extension keeps it out of the
    // work if the iterator comes upon it, so the copy must never be named .dat.
    for (const auto& entry : fs::directory_iterator(work)) {
        if (entry.path().extension() != ".dat") continue;
        TBaseFile* source = nullptr;
        bool readOnlyAttribute = false, readOnly = true;
        const int32_t handle = registry.OpenFile(entry.path().string(), false, source, readOnlyAttribute,
                                                 readOnly, false, false, false);
        // A handle of zero or less counts as not opened; the file is skipped and there is nothing
        // to close.
        if (handle <= 0) continue;
        const std::string copy = (work / "copy.bak").string();
        // A negative result means no copy, and then neither seed is written. Control still reaches
        // CloseFile below, which gives back the handle.
        if (registry.CopyToFile(source, handle, false, copy, 1, 0, nullptr, 0) >= 0) {
            const Bytes stream = ReadFile(copy);
            corpus.Add("fuzz_copy_stream", stream);
            Bytes sized(4);
            // The size is that of the uncompressed source, not of the stream after it, in four
            // bytes with the lowest first: 1536 becomes 00 06 00 00.
            WriteUInt32LE(sized.data(), uint32_t(fs::file_size(entry.path())));
            sized.insert(sized.end(), stream.begin(), stream.end());
            corpus.Add("fuzz_copy_stream", sized);
            fs::remove(copy);
        }
        registry.CloseFile(source, false, handle);
    }
}

// Every filter gives a scanner seed, but only one that parses also gives a packed tree, so the
// numbers of the two targets need not match.
void ExpressionSeeds(Corpus& corpus) {
    for (const char* text : kFilters) {
        corpus.Add("fuzz_scanner", 0, TextBytes(text));
        TExpressionParser parser(nullptr);
        parser.ErrorCode = QDB_INVALIDFILTER;
        parser.ContextName = kFilterExpressionContext;
        TExpToken* root = nullptr;
        try {
            // The order is fixed: the text is set, NextToken fetches the first token, and only
            // then does the parser start on the expression.
            parser.SetExpression(text, 1, 1);
            parser.NextToken();
            root = parser.ParseExpression1(TParseModifiers{pmAllowExtPredicates});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "filter not parsed: %s: %s\n", text, e.what());
            // A rejected filter doesn't stop the run or change the exit status; the line on stderr
            // is the only sign of it.
            continue;
        }
        Bytes packed;
        // Packing comes before freeing because it reads the tree. The tree belongs to this
        // function once parsing has returned it.
        PackExpressionTokens(root, packed);
        FreeExpressionTokens(root);
        corpus.Add("fuzz_packed_tree", packed);
    }
}

// Reads the test file with two states. Lines gather into a statement until "---", then everything
// through "===" is skipped as the expected tree. The lines "SELECT a", "FROM b", "---", "x", "==="
// give one seed, "SELECT a", a newline and "FROM b". Text that no "---" follows is not stored.
void SqlSeeds(Corpus& corpus, const fs::path& statements) {
    std::ifstream in(statements);
    std::string line, statement;
    bool inTree = false;
    while (std::getline(in, line)) {
        if (inTree) {
            if (line == "===") inTree = false;
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this drops lines
        // beginning with "#" and keeps those with "#" further in.
        if (line.rfind("#", 0) == 0) continue;
        if (line == "---") {
            // A section with nothing but comments or blank lines leaves the statement empty and
            // gives no seed.
            if (!statement.empty()) corpus.Add("fuzz_sql_parser", TextBytes(statement));
            statement.clear();
            inTree = true;
            continue;
        }
        // The newline goes between lines, never at the end. Blank lines before the first text
        // vanish, since the statement is still empty then; later ones are kept.
        statement += (statement.empty() ? "" : "\n") + line;
    }
}

// Messages are built between BeginPack and EndPack, and Message is read only after EndPack has
// finished the frame.
void WireSeeds(Corpus& corpus) {
    TWireCodec codec;
    corpus.Add("fuzz_login_block", codec.BuildLoginBlock("alice", "salasana"));
    // Mode 0: not enciphered, past the first request; every kind of item.
    codec.FirstRequest = false;
    codec.BeginPack(140);
    codec.PackU8(1);
    codec.PackU16(2);
    codec.PackU32(3);
    codec.PackI64(4);
    codec.PackString("kirjaus");
    // This 4 is the byte count of the raw block packed next. The literal's closing zero is not
    // part of that count.
    codec.PackU32(4);
    codec.Pack("\x01\x02\x03\x04", 4);
    codec.PackDouble(1.5);
    codec.EndPack();
    corpus.Add("fuzz_wire_frame", 0, codec.Message());
    // A payload big enough to be compressed.
    TWireCodec large;
    // The setting belongs to each codec, so this new one needs it again.
    large.FirstRequest = false;
    large.BeginPack(1300);
    // "rivi 0" to "rivi 199" hold 1490 characters: 10 strings of 6, 90 of 7 and 100 of 8. The
    // repeated text also compresses well.
    for (int i = 0; i < 200; ++i) large.PackString("rivi " + std::to_string(i));
    large.EndPack();
    corpus.Add("fuzz_wire_frame", 0, large.Message());
}

// The configuration target takes a body that it compresses and enciphers
// itself, after one byte that is not 0 and two that pick the stamp.
void ConfigSeeds(Corpus& corpus, const fs::path& work) {
    // Lets TConfiguration write a real file and then undoes its outer layers in reverse: the stamp
    // is cut off, the rest deciphered, then decompressed. What remains is the plain body that the
    // target wants.
    const std::string path = (work / "seed.scf").string();
    {
        TConfiguration config(nullptr);
        config.SetFileName(path);
        // The password must match the one hashed into the key below, or the deciphering gives
        // noise.
        config.SetPassword("fuzz");
        config.AdminInitialPassword = "x";
        config.ReadFromFile();
        config.AddUser("alice", "salasana", "Kirjanpito", false, 5);
        bool failed = false;
        // The database and the user are both added before AddDatabaseUser, which refers to them by
        // name.
        config.AddDatabase("Myynti", "Myyntitietokanta", work.string(), failed);
        config.AddDatabaseUser("Myynti", "alice", kAllDatabaseRights);
        config.WriteToFile();
    }
    Bytes file = ReadFile(path);
    // The first 8 bytes are the stamp. A shorter file, or one that could not be read, has none, so
    // no seed is made and the reads below stay within the buffer.
    if (file.size() < 8) return;
    const int64_t stamp = ReadInt64LE(file.data());
    Bytes rest(file.begin() + 8, file.end());
    TDataEngine& engine = DataEngine();
    // The cipher key is the MD5 digest of the password, 16 bytes, not the password text.
    const TMD5Digest key = MD5String("fuzz");
    void* context = nullptr;
    int32_t contextSize = 0;
    engine.CryptoInit(key.data(), int32_t(key.size()), context, contextSize);
    // Works in place on the buffer and has to come before Decompress, as the file was compressed
    // first and enciphered afterwards.
    engine.Decrypt(context, rest.data(), int32_t(rest.size()));
    std::free(context);
    void* body = nullptr;
    // Goes in as 16777216 and is read after the call as the length of the body.
    int32_t bodySize = 1 << 24;
    engine.Decompress(rest.data(), int32_t(rest.size()), body, bodySize);
    Bytes seed(3);
    seed[0] = 1;
    // For stamps from 40000 up this is 0 to 2999 and fits two bytes. A stamp of 45000 gives 2000,
    // stored as D0 07.
    WriteUInt16LE(seed.data() + 1, uint16_t((stamp - 40000) % 3000));
    // The body is copied into the seed before its buffer, which this function has to free, is
    // released.
    seed.insert(seed.end(), static_cast<uint8_t*>(body), static_cast<uint8_t*>(body) + bodySize);
    std::free(body);
    corpus.Add("fuzz_config_reader", seed);
}

// --- The server-session target ---------------------------------------------------------------
// Runs of requests in the target's own input language (see fuzz_server_session.cpp):
// a mode byte, then per request the index of its code, its item count and its items,
// each a kind byte and the kind's bytes. Records and bookmarks are images the engine
// makes of a table laid out as the target's "rivit".

class SessionRun {
  public:
    explicit SessionRun(uint8_t mode) { bytes_.push_back(mode); }
    // Appends one request and returns the run itself, so calls can be chained. A code at index 5
    // with the single item HandleItem(1) adds 05 01 00 01. The count takes one byte, so a request
    // holds at most 255 items.
    SessionRun& Request(uint16_t code, std::initializer_list<Bytes> items) {
        // The code must be present in kSessionFuzzCodes, since only a match ends the search. The
        // index, not the code, is stored, so seeds go stale when the table is reordered.
        uint8_t index = 0;
        while (kSessionFuzzCodes[index] != code) ++index;
        bytes_.push_back(index);
        bytes_.push_back(uint8_t(items.size()));
        for (const Bytes& item : items) bytes_.insert(bytes_.end(), item.begin(), item.end());
        return *this;
    }
    // Refers into the run. In the chains below the run is a temporary that lives until the full
    // statement ends, which is after Corpus::Add has written the bytes.
    const Bytes& Data() const { return bytes_; }

  private:
    Bytes bytes_;
};

// Items: kinds 0 handle, 1 u8, 2 u16, 3 u32, 4 string, 5 record, 6 bookmark, 7 block.
Bytes HandleItem(uint8_t handle) {
    return {0, handle};
}
// Shares kind 1 with U8Item: BoolItem(true) and U8Item(1) give the same two bytes, 01 01.
Bytes BoolItem(bool value) {
    return {1, uint8_t(value ? 1 : 0)};
}
Bytes U8Item(uint8_t value) {
    return {1, value};
}
// Low byte first: 3 becomes 02 03 00.
Bytes U16Item(uint16_t value) {
    return {2, uint8_t(value), uint8_t(value >> 8)};
}
Bytes U32Item(uint32_t value) {
    Bytes b(5);
    b[0] = 3;
    WriteUInt32LE(b.data() + 1, value);
    return b;
}
// The length has one byte, so the text may be at most 255 bytes; "rivit" becomes 04 05 and its
// five letters.
Bytes StringItem(const std::string& text) {
    Bytes b{4, uint8_t(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    return b;
}
// Writes no length. The reader must know the size from the table's layout, so the table built
// below has to match the target's.
Bytes ImageItem(uint8_t kind, const Bytes& image) {
    Bytes b{kind};
    b.insert(b.end(), image.begin(), image.end());
    return b;
}
// Unlike a string, a block has a two-byte length, up to 65535: "muist" becomes 07 05 00 and five
// bytes.
Bytes BlockItem(const Bytes& block) {
    Bytes b{7, uint8_t(block.size()), uint8_t(block.size() >> 8)};
    b.insert(b.end(), block.begin(), block.end());
    return b;
}

// Takes record, bookmark and key images from a small table, then writes four runs for each of
// three modes and one for mode 0, 13 seeds in all.
void ServerSessionSeeds(Corpus& corpus, const fs::path& work) {
    TDataEngine engine;
    engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
    TDataSession session(engine);
    fs::create_directories(work);
    TDataDirectory directory(session, "Seeds", work.string() + "/");
    RegisterTableFiles();
    std::vector<TFieldDefinition> fields = {Field(1, "ID", NativeType::Integer, 0),
                                            Field(2, "NAME", NativeType::String, 20),
                                            Field(3, "NOTE", NativeType::Blob, 0)};
    AssignFieldOffsets(fields);
    TDataCursor cursor(directory);
    // Has to leave the cursor open, because its record and bookmark sizes are read right after.
    CreatePrimaryKeyTable(cursor, "rivit", fields);
    Bytes record(cursor.GetRecordSize());
    Bytes begin(cursor.GetBookmarkSize());
    for (int32_t i = 1; i <= 3; ++i) {
        cursor.Rules().InitRecord(record.data());
        cursor.PutField(1, record.data(), &i);
        cursor.PutField(2, record.data(), "Rivi");
        cursor.AppendRecord(record.data());
    }
    cursor.SetToBegin();
    // Taken before GetNextRecord moves the cursor, so this marks the place before the first row,
    // while the later bookmark marks the row itself.
    cursor.GetBookmark(begin.data());
    cursor.GetNextRecord(record.data());
    Bytes first(cursor.GetBookmarkSize());
    cursor.GetBookmark(first.data());
    // A copy, because the same buffer is filled again for the new row.
    const Bytes firstRow = record;
    // Differs from the stored IDs 1 to 3. The row is never appended here; only its image goes into
    // the append request.
    int32_t newID = 99;
    cursor.Rules().InitRecord(record.data());
    cursor.PutField(1, record.data(), &newID);
    cursor.PutField(2, record.data(), "Uusi");
    const Bytes newRow = record;
    // Five bytes, 01 02 00 00 00: a leading 1 and the ID 2, which is the middle row of the three.
    Bytes key(1 + 4);
    key[0] = 1;
    WriteInt32LE(key.data() + 1, 2);
    cursor.CloseCursor();

    const Bytes rec = ImageItem(5, firstRow), fresh = ImageItem(5, newRow);
    const Bytes atBegin = ImageItem(6, begin), atFirst = ImageItem(6, first);
    // Mode bits: 1 the reader, 2 a cursor opened first, 4 an older client.
    for (uint8_t mode : {uint8_t(2), uint8_t(3), uint8_t(6)}) {
        // All three modes have bit 2 set: 2 is that alone, 3 adds the reader and 6 the older
        // client. This run only moves and reads.
        corpus.Add(
            "fuzz_server_session",
            SessionRun(mode)
                .Request(REQUEST_SETTOBEGIN, {HandleItem(1)})
                .Request(REQUEST_READFIRSTRECORDBLOCK, {HandleItem(1), U32Item(10)})
                .Request(REQUEST_GETNEXTRECORD,
                         {HandleItem(1), atBegin, BoolItem(true), BoolItem(false), U32Item(2)})
                .Request(REQUEST_SETTOBOOKMARK, {HandleItem(1), atFirst, BoolItem(false), BoolItem(false)})
                .Request(REQUEST_GETCURRECORD,
                         {HandleItem(1), atFirst, BoolItem(false), BoolItem(false), rec, BoolItem(false)})
                .Data());
        // The append lies inside a transaction that is rolled back, and the table lock is released
        // again, so the run closes what it opens.
        corpus.Add("fuzz_server_session",
                   SessionRun(mode)
                       .Request(REQUEST_STARTTRANS, {HandleItem(1)})
                       .Request(REQUEST_APPENDRECORD, {HandleItem(1), atBegin, BoolItem(true),
                                                       BoolItem(false), fresh, BoolItem(true), U32Item(0)})
                       .Request(REQUEST_ROLLBACKTRANS, {HandleItem(1)})
                       .Request(REQUEST_LOCKTABLE, {HandleItem(1)})
                       .Request(REQUEST_UNLOCKTABLE, {HandleItem(1)})
                       .Data());
        // One blob from opening to release. Field 3 is NOTE, the length 5 matches "muist", and the
        // truncation then asks for 2 bytes.
        corpus.Add(
            "fuzz_server_session",
            SessionRun(mode)
                .Request(REQUEST_OPENBLOB,
                         {HandleItem(1), U16Item(3), rec, U8Item(kBlobOpenReadWrite), BoolItem(false)})
                .Request(REQUEST_PUTBLOB, {HandleItem(1), U16Item(3), rec, U32Item(0), U32Item(5),
                                           BlockItem(TextBytes("muist")), BoolItem(false)})
                .Request(REQUEST_GETBLOBSIZE, {HandleItem(1), U16Item(3), rec, BoolItem(false)})
                .Request(REQUEST_TRUNCATEBLOB, {HandleItem(1), U16Item(3), rec, U32Item(2), BoolItem(false)})
                .Request(REQUEST_FREEALLBLOBS, {HandleItem(1), BoolItem(true)})
                .Data());
        // Both ends of the range use the same key, ID 2, so the following find looks for a row
        // inside the range.
        corpus.Add("fuzz_server_session",
                   SessionRun(mode)
                       .Request(REQUEST_SETRANGE, {HandleItem(1), atBegin, BoolItem(true), BoolItem(false),
                                                   BlockItem(key), U32Item(1), BlockItem(key), U32Item(1)})
                       .Request(REQUEST_FIND,
                                {HandleItem(1), atBegin, BoolItem(true), BoolItem(false), BlockItem(key),
                                 U32Item(1), BoolItem(true), U16Item(0), BoolItem(true)})
                       .Request(REQUEST_RESETRANGE, {HandleItem(1), atBegin, BoolItem(true), BoolItem(false)})
                       .Request(REQUEST_SAVETOSTREAM, {HandleItem(1), atBegin, BoolItem(true),
                                                       BoolItem(false), U8Item(0), BoolItem(false)})
                       .Request(REQUEST_ADDCALLBACKFILTER, {HandleItem(1), BoolItem(false), BoolItem(false)})
                       .Data());
    }
    // Without the opened cursor: the session's own objects made and freed.
    corpus.Add("fuzz_server_session",
               SessionRun(0)
                   .Request(REQUEST_GETTABLENAMES, {HandleItem(1)})
                   .Request(REQUEST_CREATECURSOR, {HandleItem(1)})
                   .Request(REQUEST_OPENCURSOR,
                            {HandleItem(2), StringItem("rivit"), BoolItem(false), BoolItem(true)})
                   .Request(REQUEST_CLOSECURSOR, {HandleItem(2)})
                   .Request(REQUEST_FREECURSOR, {HandleItem(2)})
                   .Request(REQUEST_GETDATAHEADER, {HandleItem(1), StringItem("rivit")})
                   .Data());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <corpus root> <SQL statements file>\n", argv[0]);
        return 2;
    }
    // mkdtemp replaces the six X characters in this very string, so it must be writable, and the
    // path is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "quorv-fuzz-seeds-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path work = pattern;
    Corpus corpus(argv[1]);
    int status = 0;
    try {
        // A subdirectory of its own keeps the directory scans in TableSeeds to the files of its
        // one table.
        TableSeeds(corpus, work / "tables");
        ExpressionSeeds(corpus);
        SqlSeeds(corpus, argv[2]);
        WireSeeds(corpus);
        ConfigSeeds(corpus, work);
        ServerSessionSeeds(corpus, work / "session");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seeds: %s\n", e.what());
        status = 1;
    }
    // With an error code argument remove_all reports failure without throwing, so a failed cleanup
    // doesn't change the status.
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return status;
}
