// Feeds any bytes to a cursor's table-stream loader in modes 0, 1 and 2, over an
// in-memory table of a string, an integer, a float and a memo. Refusals with an
// engine error are expected; crashes, leaks of open BLOBs and endless loads are not.
// Loaded records stay: fuzzed streams are small.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TTableStream.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"

using namespace qdb;

namespace {

// Size counts only for the string column here; the other three pass 0. UpdateFieldSize comes last
// because it works on the finished definition.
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

// Members are built top to bottom before the constructor body runs: the session takes the engine
// and the directory takes the session, so their order must stay.
struct Fixture {
    Fixture() {
        engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields = {Field(1, "NIMI", NativeType::String, 20),
                                                Field(2, "KOKO", NativeType::Integer, 0),
                                                Field(3, "LIUKU", NativeType::Float, 0),
                                                Field(4, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)};
        // Offsets are laid out over the whole list, so this follows the last Field call and
        // precedes the table's creation from the same array.
        AssignFieldOffsets(fields);
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = TIndexDefinition::DefaultPrimary();
        TDataTable* table = directory.CreateDataTable("virta", 0, 0, 0, false, "", "", 4096, 512, 0,
                                                      uint16_t(fields.size()), fields.data(), 0, indexes.data(),
                                                      false, false);
        // The creating handle is given back before the cursor opens the same table by name as its
        // exclusive user.
        directory.CloseDataTable(table, false, false, false, false);
        cursor = new TDataCursor(directory);
        cursor->SetTableName("virta");
        cursor->Exclusive = true;
        cursor->OpenCursor();
    }
    TDataEngine engine;
    TDataSession session{engine};
    TDataDirectory directory{session, "Memory", "Temp"};
    TDataCursor* cursor = nullptr;
};

Fixture& Get() {
    // Built on the first input and never deleted, so no destructor runs at exit. All inputs share
    // one cursor, and what one load leaves behind is there for the next.
    static Fixture* fixture = new Fixture;
    return *fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDataCursor& cursor = *Get().cursor;
    // A first byte of 5 gives mode 2, and 48 gives mode 0. Empty input loads an empty stream in
    // mode 0.
    const uint8_t mode = size > 0 ? data[0] % 3 : 0;
    const uint8_t* stream = size > 0 ? data + 1 : data;
    // Without the size test, 0 - 1 would wrap to the largest size_t.
    const size_t streamSize = size > 0 ? size - 1 : 0;
    try {
        // The loader is a temporary, destroyed before the BLOB count below is read. Exceptions of
        // other types are not caught and end the run.
        TTableStream(cursor).LoadFromStream(stream, streamSize, mode);
    } catch (const EQDBEngineError&) {
    }
    // Checked after refused loads as well as accepted ones, so a BLOB left open is blamed on the
    // input that opened it.
    if (cursor.Blobs().OpenBlobCount() != 0) std::abort();
    return 0;
}
