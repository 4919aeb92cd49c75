// Feeds any bytes to a table's data file as its image on disk: the header and
// field definitions are read and checked, and when the file is accepted every
// field of every slot (up to a bound) is read through the record cache.
// Refusals with an engine error are expected; crashes and reads outside a
// record are not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/cursor/storage/DataFileLayout.h"
#include "dbengine/cursor/storage/TDataFile.h"

using namespace qdb;

namespace {

// Stands in for the table that owns the data file: no session, local, outside any transaction.
// VerifyDigest accepts any digest and Encrypt and Decrypt leave the bytes alone, so the fuzzer's
// bytes are parsed exactly as given.
class FuzzTable : public TTableFileOwner {
  public:
    TDataSession* GetDataSession() override { return nullptr; }
    bool GetIsRemote() override { return false; }
    bool GetInTransaction() override { return false; }
    bool GetWritten() override { return false; }
    void SetWritten(bool) override {}
    std::string GetTableName() override { return "fuzz"; }
    std::string GetProperDataDirectoryName() override { return "Memory"; }
    void VerifyDigest(const TMD5Digest&) override {}
    void Encrypt(void*, int32_t) override {}
    void Decrypt(void*, int32_t) override {}
};

// Built and initialized on the first call, then shared by all later inputs; it is never deleted,
// so no destructor runs at exit.
TDataEngine& Engine() {
    static TDataEngine* engine = [] {
        auto* e = new TDataEngine;
        e->Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
        return e;
    }();
    return *engine;
}

void CheckLayout(const uint8_t* data, size_t size) {
    TDataHeader header;
    std::vector<TFieldDefinition> fields;
    const TMD5Digest signature = MD5String(kDefaultEngineSignature);
    if (ReadDataFileLayout({data, size}, signature, signature, header, fields) != 0) return;
    // A stored field takes PhysicalSize + 1 bytes from Offset: with Offset 10 and PhysicalSize 4
    // it covers bytes 10 to 14, so the record must have at least 15. Expression fields are exempt.
    for (const TFieldDefinition& field : fields)
        if (!field.IsExpression && field.Offset + 1u + field.PhysicalSize > header.RecordSize()) std::abort();
}

void ReadThroughTheFile(const uint8_t* data, size_t size) {
    const std::string name = "fuzz.dat";
    {
        TEngineFile image(Engine());
        image.InMemory = true;
        image.Name = name;
        image.CreateFile();
        // An empty input still leaves a created file of zero length to open.
        if (size > 0) image.Write(data, int32_t(size));
        image.CloseFile();
    }
    FuzzTable table;
    {
        // Declared after table and in its own scope, so the file is gone before its owner and
        // before the image is deleted.
        TDataFile file(Engine(), table);
        file.InMemory = true;
        file.Name = name;
        try {
            file.OpenFile();
            // Slots count from 1; a count of zero or less reads none.
            const int32_t slots = std::min(file.GetIOBlocksUsed(), 64);
            std::vector<uint8_t> value(65536);
            for (int32_t n = 1; n <= slots; ++n) {
                TBuffer* buffer = nullptr;
                // A slot that yields no buffer has nothing to hand back, so PutBuffer is skipped.
                if (!file.GetBuffer(nullptr, 0, n, true, kDirectionForward, buffer)) continue;
                for (uint16_t p = 1; p <= file.GetFieldCount(); ++p) {
                    const TFieldDefinition* field = file.GetFieldDefinitionByPos(p);
                    if (field->IsExpression) continue;
                    // The value is never looked at: the copy only touches every byte of the field.
                    std::memcpy(value.data(), buffer->Data() + field->Offset,
                                size_t(field->PhysicalSize) + 1);
                }
                file.PutBuffer(buffer);
            }
        } catch (const EQDBEngineError&) {
        }
    }
    // Reached after an engine error too, so the next input can create the name afresh.
    TEngineFile image(Engine());
    image.InMemory = true;
    image.Name = name;
    image.DeleteFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Also keeps the int32_t cast of the size in range.
    if (size > 1 << 20) return 0;
    CheckLayout(data, size);
    ReadThroughTheFile(data, size);
    return 0;
}
