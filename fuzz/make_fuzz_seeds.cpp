// Writes a seed corpus for every fuzz target, made by the engine's own code:
// real table files, table streams, copy streams, packed trees, wire messages,
// login blocks, configuration bodies, filter texts and SQL statements.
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

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TFileRegistry.h"
#include "dbengine/cursor/TDataCursor.h"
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

using namespace qdb;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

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

class Corpus {
  public:
    explicit Corpus(fs::path root) : root_(std::move(root)) {}
    void Add(const std::string& target, const Bytes& bytes) {
        const fs::path dir = root_ / target;
        fs::create_directories(dir);
        const fs::path file = dir / ("seed-" + std::to_string(++count_[target]));
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Add(const std::string& target, uint8_t first, const Bytes& rest) {
        Bytes bytes{first};
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        Add(target, bytes);
    }

  private:
    fs::path root_;
    std::map<std::string, int> count_;
};

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes TextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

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
    RegisterTableFiles();
    std::vector<TFieldDefinition> fields = {Field(1, "NIMI", NativeType::String, 20),
                                            Field(2, "KOKO", NativeType::Integer, 0),
                                            Field(3, "LIUKU", NativeType::Float, 0),
                                            Field(4, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)};
    AssignFieldOffsets(fields);
    std::vector<TIndexDefinition> indexes(32);
    indexes[0] = TIndexDefinition::DefaultPrimary();
    TDataTable* table =
        directory.CreateDataTable(name, 0, 0, 0, false, "", "", 4096, 512, 0, uint16_t(fields.size()),
                                  fields.data(), 0, indexes.data(), false, false);
    directory.CloseDataTable(table, false, false, false, false);
    TDataCursor cursor(directory);
    cursor.SetTableName(name);
    cursor.Exclusive = true;
    cursor.OpenCursor();
    std::vector<uint8_t> record(cursor.GetRecordSize());
    const char* names[] = {"Anna", "Bertta", "Cecilia"};
    for (int32_t i = 0; i < 3; ++i) {
        cursor.InitRecord(record.data());
        cursor.PutField(1, record.data(), names[i]);
        const int32_t size = 5 + i;
        cursor.PutField(2, record.data(), &size);
        const double ratio = 1.25 * i;
        cursor.PutField(3, record.data(), &ratio);
        const std::string memo = std::string("kissa ja koira ") + names[i];
        cursor.OpenBlob(4, record.data(), true, true, false, kBlobOpenReadWrite);
        cursor.PutBlob(4, record.data(), 0, memo.data(), int32_t(memo.size()), false);
        cursor.AppendRecord(record.data());
    }
    cursor.CloseCursor();
}

void TableSeeds(Corpus& corpus, const fs::path& work) {
    TDataEngine engine;
    engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
    TDataSession session(engine);
    fs::create_directories(work);
    {
        TDataDirectory directory(session, "Seeds", work.string() + "/");
        MakeTable(directory, "virta");
        TDataCursor cursor(directory);
        cursor.SetTableName("virta");
        cursor.OpenCursor();
        for (uint8_t mode = 0; mode < 3; ++mode) {
            Bytes stream;
            cursor.SaveToStream(stream, mode);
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
    for (const auto& entry : fs::directory_iterator(work)) {
        if (entry.path().extension() != ".dat") continue;
        TBaseFile* source = nullptr;
        bool readOnlyAttribute = false, readOnly = true;
        const int32_t handle = registry.OpenFile(entry.path().string(), false, source, readOnlyAttribute,
                                                 readOnly, false, false, false);
        if (handle <= 0) continue;
        const std::string copy = (work / "copy.bak").string();
        if (registry.CopyToFile(source, handle, false, copy, 1, 0, nullptr, 0) >= 0) {
            const Bytes stream = ReadFile(copy);
            corpus.Add("fuzz_copy_stream", stream);
            Bytes sized(4);
            WriteUInt32LE(sized.data(), uint32_t(fs::file_size(entry.path())));
            sized.insert(sized.end(), stream.begin(), stream.end());
            corpus.Add("fuzz_copy_stream", sized);
            fs::remove(copy);
        }
        registry.CloseFile(source, false, handle);
    }
}

void ExpressionSeeds(Corpus& corpus) {
    for (const char* text : kFilters) {
        corpus.Add("fuzz_scanner", 0, TextBytes(text));
        TExpressionParser parser(nullptr);
        parser.ErrorCode = QDB_INVALIDFILTER;
        parser.ContextName = kFilterExpressionContext;
        TExpToken* root = nullptr;
        try {
            parser.SetExpression(text, 1, 1);
            parser.NextToken();
            root = parser.ParseExpression1(TParseModifiers{pmAllowExtPredicates});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "filter not parsed: %s: %s\n", text, e.what());
            continue;
        }
        Bytes packed;
        PackExpressionTokens(root, packed);
        FreeExpressionTokens(root);
        corpus.Add("fuzz_packed_tree", packed);
    }
}

void SqlSeeds(Corpus& corpus, const fs::path& statements) {
    std::ifstream in(statements);
    std::string line, statement;
    bool inTree = false;
    while (std::getline(in, line)) {
        if (inTree) {
            if (line == "===") inTree = false;
            continue;
        }
        if (line.rfind("#", 0) == 0) continue;
        if (line == "---") {
            if (!statement.empty()) corpus.Add("fuzz_sql_parser", TextBytes(statement));
            statement.clear();
            inTree = true;
            continue;
        }
        statement += (statement.empty() ? "" : "\n") + line;
    }
}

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
    codec.PackU32(4);
    codec.Pack("\x01\x02\x03\x04", 4);
    codec.PackDouble(1.5);
    codec.EndPack();
    corpus.Add("fuzz_wire_frame", 0, codec.Message());
    // A payload big enough to be compressed.
    TWireCodec large;
    large.FirstRequest = false;
    large.BeginPack(1300);
    for (int i = 0; i < 200; ++i) large.PackString("rivi " + std::to_string(i));
    large.EndPack();
    corpus.Add("fuzz_wire_frame", 0, large.Message());
}

// The configuration target takes a body that it compresses and enciphers
// itself, after one byte that is not 0 and two that pick the stamp.
void ConfigSeeds(Corpus& corpus, const fs::path& work) {
    const std::string path = (work / "seed.scf").string();
    {
        TConfiguration config(nullptr);
        config.SetFileName(path);
        config.SetPassword("fuzz");
        config.AdminInitialPassword = "x";
        config.ReadFromFile();
        config.AddUser("alice", "salasana", "Kirjanpito", false, 5);
        bool failed = false;
        config.AddDatabase("Myynti", "Myyntitietokanta", work.string(), failed);
        config.AddDatabaseUser("Myynti", "alice", kAllDatabaseRights);
        config.WriteToFile();
    }
    Bytes file = ReadFile(path);
    if (file.size() < 8) return;
    const int64_t stamp = ReadInt64LE(file.data());
    Bytes rest(file.begin() + 8, file.end());
    TDataEngine& engine = DataEngine();
    const TMD5Digest key = MD5String("fuzz");
    void* context = nullptr;
    int32_t contextSize = 0;
    engine.CryptoInit(key.data(), int32_t(key.size()), context, contextSize);
    engine.Decrypt(context, rest.data(), int32_t(rest.size()));
    std::free(context);
    void* body = nullptr;
    int32_t bodySize = 1 << 24;
    engine.Decompress(rest.data(), int32_t(rest.size()), body, bodySize);
    Bytes seed(3);
    seed[0] = 1;
    WriteUInt16LE(seed.data() + 1, uint16_t((stamp - 40000) % 3000));
    seed.insert(seed.end(), static_cast<uint8_t*>(body), static_cast<uint8_t*>(body) + bodySize);
    std::free(body);
    corpus.Add("fuzz_config_reader", seed);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <corpus root> <SQL statements file>\n", argv[0]);
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "quorv-fuzz-seeds-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path work = pattern;
    Corpus corpus(argv[1]);
    int status = 0;
    try {
        TableSeeds(corpus, work / "tables");
        ExpressionSeeds(corpus);
        SqlSeeds(corpus, argv[2]);
        WireSeeds(corpus);
        ConfigSeeds(corpus, work);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seeds: %s\n", e.what());
        status = 1;
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return status;
}
