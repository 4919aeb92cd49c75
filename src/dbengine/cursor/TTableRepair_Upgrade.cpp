// Upgrading a table of an older format version (0 to 5) to the current one.
// The new data, index and BLOB files are built beside the old ones under a
// temporary table name; only when all three are complete are the old files
// moved to the upgrade extensions and the new ones given the table's names,
// so a failure half way leaves the table wholly in its old format. A repair
// that rebuilds every index and mends the counters ends the upgrade.
//
// Old data file: a 127-byte header (see OldHeader below), the field
// definitions (265 bytes each up to version 2, 768 from version 3), then the
// records: a 9-byte record header and the fields at their old offsets. Before
// version 5 every BLOB reference is a byte offset into the BLOB file.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/core/TFileRegistry.h"
#include "dbengine/core/TableFileNames.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TTableRepair.h"
#include "dbengine/cursor/storage/TableFileHeaders.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/QdbPaths.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

constexpr uint8_t kCurrentVersion = 6;
constexpr int32_t kOldHeaderSize = 127;
constexpr int32_t kHeaderSize = 512;
constexpr int32_t kOldRecordHeaderSize = 9;
constexpr int32_t kFullTextSlot = 31;

std::string ShortText(const uint8_t* slot, size_t capacity) {
    const size_t length = std::min<size_t>(slot[0], capacity);
    return std::string(reinterpret_cast<const char*>(slot + 1), length);
}

int32_t RoundUp8(int32_t value) {
    return (value + 7) / 8 * 8;
}

// What the conversion of the records needs of an old field.
struct OldField {
    uint16_t offset = 0;
    uint8_t bcdDecimals = 0;
};

class TUpgradeProgress {
  public:
    TUpgradeProgress(TDataCursor& cursor, std::string text)
        : cursor_(cursor),
          text_(std::move(text)),
          step_(cursor.GetDataSession() ? cursor.GetDataSession()->GetProgressPercent() : 100) {}
    void At(int64_t done, int64_t total) {
        if (total <= 0) return;
        const int32_t percent = int32_t(done * 100 / total);
        if (step_ + last_ <= percent) {
            last_ = percent;
            cursor_.Callbacks().DoSteppedProgress(text_, uint16_t(percent));
        }
    }
    void Finish() {
        if (last_ != 100) cursor_.Callbacks().DoSteppedProgress(text_, 100);
        last_ = 100;
    }

  private:
    TDataCursor& cursor_;
    std::string text_;
    int32_t step_;
    int32_t last_ = 0;
};

// A byte offset into an old BLOB file as a block number.
int32_t BlockOfOffset(int64_t offset, int32_t oldBlockSize) {
    if (offset <= 0 || oldBlockSize <= 0) return int32_t(offset);
    return int32_t((offset - kHeaderSize) / oldBlockSize + 1);
}

void OpenOld(TEngineFile& file, const std::string& name, bool inMemory) {
    file.Name = name;
    file.InMemory = inMemory;
    file.Exclusive = true;
    file.ReadOnly = true;
    file.OpenFile();
}

void OpenNew(TEngineFile& file, const std::string& name, bool inMemory) {
    file.Name = name;
    file.InMemory = inMemory;
    file.Exclusive = true;
    file.OpenFile();
}

}  // namespace

void TTableRepair::UpgradeTable(bool sendProgress, bool sendLog) {
    cursor_.CheckTransaction();
    cursor_.CheckNotOpen();
    cursor_.CheckExclusive();
    cursor_.CheckNotReadOnly();
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteUpgradeTable(sendProgress, sendLog);
    TDataEngine& engine = cursor_.Engine();
    const std::string table = cursor_.tableName_;
    const std::string latest = "latest table version " + TDataEngine::VersionToStr(kCurrentVersion);
    const bool inMemory = cursor_.directory_.GetInMemory();
    TFileRegistry& registry = engine.FileRegistry();
    const std::string root = cursor_.directory_.Path + TableFileRoot(table);

    TEngineFile oldData(engine, &cursor_);
    OpenOld(oldData, root + engine.TableDataExtension, inMemory);
    std::vector<uint8_t> head(kOldHeaderSize);
    oldData.Read(head.data(), kOldHeaderSize);
    const uint8_t version = head[8];
    if (version == kCurrentVersion) {
        cursor_.Callbacks().DoLog(table + " is already at the highest " + "table version of " +
                                  TDataEngine::VersionToStr(kCurrentVersion) + ", upgrade aborted");
        return;
    }
    if (version > kCurrentVersion) {
        cursor_.Callbacks().DoLog(table + " is already at a higher " +
                                  "table version then the current engine version" + ", upgrade aborted");
        return;
    }
    // Enciphered old tables need the legacy cipher's keys, which this engine
    // does not hold: refused before any new file exists.
    if (head[86] != 0)
        engine.RaiseError(QDB_NOTSUFFTABLERIGHTS, {}, {}, cursor_.GetProperDataDirectoryName(), table);
    cursor_.Callbacks().DoLog("Upgrade of table " + table + " to version " +
                              TDataEngine::VersionToStr(kCurrentVersion) + " started at " +
                              vcl::DateTimeToStr(vcl::Now()));

    const uint32_t changeCounter = ReadUInt32LE(&head[0]);
    const int32_t oldBlockSize = int32_t(ReadUInt32LE(&head[4]));
    const int32_t freeHead = int32_t(ReadUInt32LE(&head[9]));
    const int32_t slots = std::max(0, int32_t(ReadUInt32LE(&head[13])) - 1);
    const int32_t lastID = int32_t(ReadUInt32LE(&head[17]));
    const uint16_t oldRecordSize = ReadUInt16LE(&head[21]);
    const uint16_t fieldCount = ReadUInt16LE(&head[23]);
    const uint16_t blobFieldCount = ReadUInt16LE(&head[25]);
    const std::string description = ShortText(&head[35], 50);
    const uint32_t localeID = uint32_t(ReadUInt16LE(&head[103])) | (uint32_t(ReadUInt16LE(&head[105])) << 16);
    const uint16_t userMajor = ReadUInt16LE(&head[107]);
    const uint16_t userMinor = ReadUInt16LE(&head[109]);
    const int32_t lastBlobSignature =
        version >= 4 ? int32_t(ReadUInt32LE(&head[112])) : int32_t(blobFieldCount) * slots;
    const int32_t newBlockSize = RoundUp8(std::max(oldBlockSize, kMinBlobBlockSize));
    if (fieldCount == 0 || oldRecordSize < kOldRecordHeaderSize) cursor_.Raise(QDB_HEADERCORRUPT);

    // --- Field definitions -----------------------------------------------------------------
    const bool smallDefinitions = version <= 2;
    const int32_t definitionSize = smallDefinitions ? 265 : 768;
    std::vector<uint8_t> definitions(size_t(definitionSize) * fieldCount);
    oldData.Seek(kOldHeaderSize, kSeekFromStart);
    oldData.Read(definitions.data(), int32_t(definitions.size()));
    std::vector<TFieldDefinition> fields(fieldCount);
    std::vector<OldField> old(fieldCount);
    uint16_t running = RecordHeaderSize;
    {
        TUpgradeProgress progress(cursor_, "Upgrading field definitions for " + table);
        for (uint16_t i = 0; i < fieldCount; ++i) {
            const uint8_t* p = definitions.data() + size_t(i) * size_t(definitionSize);
            TFieldDefinition& field = fields[i];
            field.FieldNo = ReadUInt16LE(p);
            field.Name = ShortText(p + 2, 30);
            field.Description = ShortText(p + 33, 50);
            field.DataType = p[84];
            field.SubType = p[85];
            if (field.DataType == NativeType::Blob && field.SubType != 0 &&
                field.SubType != NativeSubType::Memo && field.SubType != NativeSubType::Graphic)
                field.SubType = 0;
            field.Size = p[86];
            field.Scale = p[87];
            old[i].bcdDecimals = smallDefinitions ? p[87] : p[89];
            old[i].offset = ReadUInt16LE(p + (smallDefinitions ? 88 : 90));
            field.Required = p[smallDefinitions ? 90 : 92] != 0;
            field.CharCase = version >= 4 ? TFieldCharCase(p[93]) : fcNoChange;
            field.MinValue = ShortText(p + (smallDefinitions ? 92 : 94), 50);
            field.MaxValue = ShortText(p + (smallDefinitions ? 143 : 145), 50);
            field.DefaultValue = ShortText(p + (smallDefinitions ? 194 : 196), 50);
            field.Compression = 0;
            if (AnsiSameText(field.Name, "RecordID") || AnsiSameText(field.Name, "RecordHash")) {
                cursor_.Callbacks().DoLog("Field name '" + field.Name + "'" +
                                          " is a reserved field name and has been changed to " + "'" + "_" +
                                          field.Name + "'");
                field.Name = ("_" + field.Name).substr(0, TFieldDefinition::NameLength);
            }
            UpdateFieldSize(field);
            field.Offset = running;
            running = uint16_t(running + field.PhysicalSize + 1);
            progress.At(i + 1, fieldCount);
        }
        progress.Finish();
    }
    cursor_.Callbacks().DoLog("Field definitions of " + table + " upgraded to " + latest);

    // --- Index definitions -----------------------------------------------------------------
    std::vector<TIndexDefinition> indexes(kIndexDefinitionCount);
    indexes[0] = TIndexDefinition::DefaultPrimary();
    uint8_t indexCount = 0;
    const bool hasIndexFile = registry.FileExists(root + engine.TableIndexExtension, inMemory);
    if (hasIndexFile) {
        TEngineFile oldIndex(engine, &cursor_);
        OpenOld(oldIndex, root + engine.TableIndexExtension, inMemory);
        const bool smallRegion = version <= 2;
        std::vector<uint8_t> region(smallRegion ? 2560 : 4096);
        oldIndex.Read(region.data(), int32_t(region.size()));
        oldIndex.CloseFile();
        const int32_t slotSize = smallRegion ? 76 : 120;
        const int32_t maximum = (int32_t(region.size()) - 14) / slotSize - 1;
        indexCount = uint8_t(std::min<int32_t>({region[13], maximum, kFullTextSlot - 1}));
        TUpgradeProgress progress(cursor_, "Upgrading index definitions for " + table);
        for (uint8_t slot = 0; slot <= indexCount; ++slot) {
            const uint8_t* p = region.data() + 14 + size_t(slot) * size_t(slotSize);
            TIndexDefinition& index = indexes[slot];
            index = TIndexDefinition();
            index.Name = ShortText(p, 30);
            index.Descending = p[smallRegion ? 32 : 33] != 0;
            index.FieldDescending.fill(index.Descending);
            index.CaseInsensitive = p[smallRegion ? 33 : 34] != 0;
            index.Unique = p[smallRegion ? 34 : 35] != 0;
            index.Compression = smallRegion ? icNone : TIndexCompression(std::min<uint8_t>(p[36], icFull));
            index.FieldCount = std::min<uint8_t>(p[smallRegion ? 35 : 37], 16);
            for (int k = 0; k < 16; ++k)
                index.FieldNumbers[size_t(k)] = ReadUInt16LE(p + (smallRegion ? 36 : 54) + 2 * k);
            if (slot > 0) progress.At(slot, indexCount);
        }
        if (!smallRegion && region[3978] != 0) indexes[0] = TIndexDefinition::DefaultPrimary();
        if (indexes[0].FieldCount == 0 || indexes[0].FieldNumbers[0] == 0)
            indexes[0] = TIndexDefinition::DefaultPrimary();
        indexes[0].Name.clear();
        indexes[0].Unique = true;
        progress.Finish();
    }
    // Key sizes from the new field sizes.
    for (uint8_t slot = 0; slot <= indexCount; ++slot) {
        TIndexDefinition& index = indexes[slot];
        uint16_t size = 0;
        for (uint8_t k = 0; k < index.FieldCount; ++k) {
            const uint16_t number = index.FieldNumbers[k];
            if (number == RecordIDFieldNo) {
                size = uint16_t(size + 5);
            } else if (number == RecordHashFieldNo) {
                size = uint16_t(size + 17);
            } else {
                for (const TFieldDefinition& field : fields)
                    if (field.FieldNo == number) size = uint16_t(size + GetIndexedSize(field) + 1);
            }
        }
        index.KeySize = uint16_t(size + (index.Unique ? 0 : NonUniqueKeySuffixSize));
    }

    // --- New files under a temporary name ------------------------------------------------------
    const std::string tempName =
        StripFilePathAndExtension(cursor_.directory_.GetTempDataTableName(), engine.TableDataExtension);
    const std::string tempRoot = cursor_.directory_.Path + TableFileRoot(tempName);
    const std::vector<std::string> extensions = {engine.TableDataExtension, engine.TableIndexExtension,
                                                 engine.TableBlobExtension};
    auto removeTemporary = [&] {
        for (const std::string& ext : extensions) registry.DeleteFile(tempRoot + ext, inMemory);
    };
    try {
        TDataTable* created = cursor_.directory_.CreateDataTable(
            tempName, int32_t(localeID), userMajor, userMinor, false, "", description, 4096, newBlockSize,
            lastID, fieldCount, fields.data(), indexCount, indexes.data(), false, false);
        cursor_.directory_.CloseDataTable(created, false, false, false, false);
        // BLOB files: blocks are copied one for one, unless the block size
        // had to grow; then every chain is written afresh in the new size, so
        // that its block lengths fit the new blocks.
        const bool hasBlobFile =
            blobFieldCount > 0 && registry.FileExists(root + engine.TableBlobExtension, inMemory);
        TEngineFile oldBlob(engine, &cursor_);
        TEngineFile newBlob(engine, &cursor_);
        std::vector<uint8_t> blobHead(kHeaderSize);
        int32_t nextFree = 0, nextIO = 1;
        if (hasBlobFile) {
            OpenOld(oldBlob, root + engine.TableBlobExtension, inMemory);
            oldBlob.Read(blobHead.data(), kHeaderSize);
            nextFree = int32_t(ReadUInt32LE(&blobHead[9]));
            nextIO = int32_t(ReadUInt32LE(&blobHead[13]));
            if (version <= 4) {
                if (nextFree > 0) nextFree = BlockOfOffset(nextFree, oldBlockSize);
                if (nextIO > 0) nextIO = BlockOfOffset(nextIO, oldBlockSize);
            }
            nextIO = std::max(nextIO, 1);
            OpenNew(newBlob, tempRoot + engine.TableBlobExtension, inMemory);
        }
        const bool repack = hasBlobFile && newBlockSize != oldBlockSize;
        int32_t nextNewBlock = 1;
        const auto repackChain = [&](int32_t first, int32_t signature) {
            std::vector<uint8_t> block(static_cast<size_t>(std::max(oldBlockSize, newBlockSize)));
            std::string bytes;
            int64_t total = -1;
            std::vector<int32_t> visited;
            for (int32_t n = first;
                 n > 0 && n < nextIO && std::find(visited.begin(), visited.end(), n) == visited.end();) {
                visited.push_back(n);
                oldBlob.Seek(kHeaderSize + int64_t(n - 1) * oldBlockSize, kSeekFromStart);
                oldBlob.Read(block.data(), oldBlockSize);
                if (total < 0) total = ReadInt32LE(&block[14]);
                const size_t length =
                    std::min<size_t>(ReadUInt16LE(&block[8]), size_t(oldBlockSize - kBlobBlockHeaderSize));
                bytes.append(reinterpret_cast<const char*>(block.data() + kBlobBlockHeaderSize), length);
                if (int64_t(bytes.size()) >= total) break;
                n = ReadInt32LE(&block[4]);
                if (version <= 4 && n > 0) n = BlockOfOffset(n, oldBlockSize);
            }
            if (total >= 0 && int64_t(bytes.size()) > total) bytes.resize(size_t(total));
            const int32_t payload = newBlockSize - kBlobBlockHeaderSize;
            const int32_t count =
                std::max<int32_t>(1, int32_t((bytes.size() + size_t(payload) - 1) / size_t(payload)));
            const int32_t start = nextNewBlock;
            for (int32_t k = 0; k < count; ++k) {
                std::fill(block.begin(), block.end(), 0);
                const size_t from = size_t(k) * size_t(payload);
                const size_t length =
                    from < bytes.size() ? std::min(bytes.size() - from, size_t(payload)) : 0;
                WriteInt32LE(&block[0], k > 0 ? start + k - 1 : 0);
                WriteInt32LE(&block[4], k + 1 < count ? start + k + 1 : 0);
                WriteUInt16LE(&block[8], uint16_t(length));
                WriteInt32LE(&block[10], k == 0 ? signature : 0);
                WriteInt32LE(&block[14], k == 0 ? int32_t(bytes.size()) : 0);
                if (length > 0) std::memcpy(block.data() + kBlobBlockHeaderSize, bytes.data() + from, length);
                newBlob.Seek(kHeaderSize + int64_t(start + k - 1) * newBlockSize, kSeekFromStart);
                newBlob.Write(block.data(), newBlockSize);
            }
            nextNewBlock += count;
            return start;
        };

        // Records, in the record size the new header was given.
        TEngineFile newData(engine, &cursor_);
        OpenNew(newData, tempRoot + engine.TableDataExtension, inMemory);
        TDataHeader createdHeader;
        newData.Read(createdHeader.Bytes().data(), kHeaderSize);
        const int32_t recordSize = createdHeader.RecordSize();
        if (recordSize < RoundUp8(running)) cursor_.Raise(QDB_HEADERCORRUPT);
        const int64_t headerEnd = kHeaderSize + int64_t(fieldCount) * TFieldDefinition::ImageSize;
        newData.Seek(headerEnd, kSeekFromStart);
        oldData.Seek(kOldHeaderSize + int64_t(definitions.size()), kSeekFromStart);
        std::vector<uint8_t> oldRecord(oldRecordSize);
        std::vector<uint8_t> a(static_cast<size_t>(recordSize));
        std::vector<uint8_t> b(static_cast<size_t>(recordSize));
        TUpgradeProgress recordProgress(cursor_, "Upgrading records for " + table);
        for (int32_t r = 1; r <= slots; ++r) {
            oldData.Read(oldRecord.data(), oldRecordSize);
            std::fill(a.begin(), a.end(), 0);
            std::fill(b.begin(), b.end(), 0);
            std::memcpy(a.data(), oldRecord.data(), kOldRecordHeaderSize);
            std::memcpy(b.data(), oldRecord.data(), kOldRecordHeaderSize);
            int32_t blobCounter = 1;
            for (uint16_t i = 0; i < fieldCount; ++i) {
                const TFieldDefinition& field = fields[i];
                const size_t from = old[i].offset;
                const size_t to = field.Offset;
                auto oldBytes = [&](size_t at, size_t count) {
                    if (at + count > oldRecord.size()) cursor_.Raise(QDB_HEADERCORRUPT);
                    return oldRecord.data() + at;
                };
                if (field.DataType == NativeType::Blob && version <= 4) {
                    const uint8_t* value = oldBytes(from, version == 4 ? 9 : 5);
                    a[to] = value[0];
                    const int32_t reference = ReadInt32LE(value + 1);
                    WriteInt32LE(&a[to + 1],
                                 reference > 0 ? BlockOfOffset(reference, oldBlockSize) : reference);
                    if (version == 4) {
                        std::memcpy(&a[to + 5], value + 5, 4);
                    } else {
                        WriteInt32LE(&a[to + 5], (r - 1) * int32_t(blobFieldCount) + blobCounter);
                        ++blobCounter;
                    }
                } else if (field.DataType == NativeType::BCD && version <= 4) {
                    const uint8_t* value = oldBytes(from, 9);
                    a[to] = b[to] = value[0];
                    if (value[0] != FieldIsNull) {
                        const TBcd bcd = CurrToTBCD(CompToCurr(ReadInt64LE(value + 1)), old[i].bcdDecimals);
                        std::memcpy(&a[to + 1], &bcd, std::min<size_t>(sizeof(bcd), field.PhysicalSize));
                        std::memcpy(&b[to + 1], &bcd, std::min<size_t>(sizeof(bcd), field.PhysicalSize));
                    }
                } else if (field.DataType == NativeType::Integer && field.SubType == NativeSubType::AutoInc) {
                    const uint8_t* value = oldBytes(from, field.PhysicalSize);
                    a[to] = b[to] = FieldHasValue;
                    std::memcpy(&a[to + 1], value, field.PhysicalSize);
                    std::memcpy(&b[to + 1], value, field.PhysicalSize);
                } else {
                    const uint8_t* value = oldBytes(from, size_t(field.PhysicalSize) + 1);
                    std::memcpy(&a[to], value, size_t(field.PhysicalSize) + 1);
                    if (field.DataType != NativeType::Blob)
                        std::memcpy(&b[to], value, size_t(field.PhysicalSize) + 1);
                }
                if (field.DataType == NativeType::Blob && repack) {
                    const int32_t first = ReadInt32LE(&a[to + 1]);
                    if (first > 0) WriteInt32LE(&a[to + 1], repackChain(first, ReadInt32LE(&a[to + 5])));
                }
            }
            const TMD5Digest hash =
                MD5Buffer(b.data() + RecordHeaderSize, size_t(recordSize - RecordHeaderSize));
            PutRecordHash(a.data(), hash);
            newData.Write(a.data(), recordSize);
            recordProgress.At(r, slots);
        }
        recordProgress.Finish();
        cursor_.Callbacks().DoLog(std::to_string(slots) + " records of " + table + " upgraded to " + latest);
        {
            TDataHeader header;
            newData.Seek(0, kSeekFromStart);
            newData.Read(header.Bytes().data(), kHeaderSize);
            header.SetUpdateStamp(changeCounter);
            header.SetNextFree(uint32_t(std::clamp(freeHead, 0, slots)));
            header.SetNextIOBlock(uint32_t(slots + 1));
            header.SetLastRecordID(uint32_t(lastID));
            header.SetLastAutoIncID(uint32_t(lastID));
            header.SetLastBlobSignature(uint32_t(lastBlobSignature));
            header.SetRecordCount(0);
            std::memcpy(header.Bytes().data() + TDataHeader::OffLastUpdated, &head[27], 8);
            header.SetHeaderChanged(false);
            newData.Seek(0, kSeekFromStart);
            newData.Write(header.Bytes().data(), kHeaderSize);
        }
        newData.CloseFile();
        if (hasIndexFile)
            cursor_.Callbacks().DoLog("Index definitions of " + table + " upgraded to " + latest);

        // BLOB blocks.
        if (hasBlobFile) {
            cursor_.Callbacks().DoLog("BLOB header of " + table + " upgraded to " + latest);
            TUpgradeProgress blobProgress(cursor_, "Upgrading BLOB blocks for " + table);
            std::vector<uint8_t> block(static_cast<size_t>(newBlockSize));
            newBlob.Seek(kHeaderSize, kSeekFromStart);
            if (repack) {
                // The chains were written with the records; free blocks are not carried over.
                nextIO = nextNewBlock;
                nextFree = 0;
            }
            for (int32_t n = 1; n < nextIO && !repack; ++n) {
                std::fill(block.begin(), block.end(), 0);
                oldBlob.Seek(kHeaderSize + int64_t(n - 1) * oldBlockSize, kSeekFromStart);
                oldBlob.Read(block.data(), oldBlockSize);
                if (version <= 4) {
                    for (size_t at : {size_t(0), size_t(4)}) {
                        const int32_t link = ReadInt32LE(&block[at]);
                        if (link > 0) WriteInt32LE(&block[at], BlockOfOffset(link, oldBlockSize));
                    }
                }
                newBlob.Write(block.data(), newBlockSize);
                blobProgress.At(n, nextIO - 1);
            }
            blobProgress.Finish();
            TTableFileHeader header;
            newBlob.Seek(0, kSeekFromStart);
            newBlob.Read(header.Bytes().data(), kHeaderSize);
            header.SetUpdateStamp(ReadUInt32LE(&blobHead[0]));
            header.SetNextFree(uint32_t(std::max(nextFree, 0)));
            header.SetNextIOBlock(uint32_t(nextIO));
            newBlob.Seek(0, kSeekFromStart);
            newBlob.Write(header.Bytes().data(), kHeaderSize);
            newBlob.CloseFile();
            oldBlob.CloseFile();
            cursor_.Callbacks().DoLog(std::to_string(nextIO - 1) + " BLOB blocks of " + table +
                                      " upgraded to " + latest);
        }
        oldData.CloseFile();

        // All three new files are complete: the old ones step aside together.
        const std::vector<std::string> upgradeExtensions = {engine.TableDataUpgradeExtension,
                                                            engine.TableIndexUpgradeExtension,
                                                            engine.TableBlobUpgradeExtension};
        const size_t kinds = blobFieldCount > 0 ? 3 : 2;
        std::vector<size_t> moved;
        try {
            for (size_t k = 0; k < kinds; ++k) {
                if (!registry.FileExists(root + extensions[k], inMemory)) continue;
                registry.DeleteFile(root + upgradeExtensions[k], inMemory);
                const int32_t result =
                    registry.RenameFile(root + extensions[k], inMemory, root + upgradeExtensions[k]);
                if (result < 0) cursor_.Raise(uint16_t(-result));
                moved.push_back(k);
            }
            for (size_t k = 0; k < kinds; ++k) {
                const int32_t result =
                    registry.RenameFile(tempRoot + extensions[k], inMemory, root + extensions[k]);
                if (result < 0) cursor_.Raise(uint16_t(-result));
            }
        } catch (...) {
            // Back to the old files; the new ones are dropped below.
            for (size_t k = 0; k < kinds; ++k) {
                if (std::find(moved.begin(), moved.end(), k) == moved.end()) continue;
                if (registry.FileExists(tempRoot + extensions[k], inMemory))
                    registry.DeleteFile(root + extensions[k], inMemory);
                else
                    registry.RenameFile(root + extensions[k], inMemory, tempRoot + extensions[k]);
                registry.RenameFile(root + upgradeExtensions[k], inMemory, root + extensions[k]);
            }
            throw;
        }
    } catch (...) {
        oldData.CloseFile();
        removeTemporary();
        throw;
    }
    removeTemporary();

    // The closing repair rebuilds every index and mends the counters.
    TCursorCallbacks& callbacks = cursor_.Callbacks();
    const auto log = callbacks.Log();
    const auto progress = callbacks.SteppedProgress();
    RepairTable(false, true, false, false, true, false);
    callbacks.SetLogCallback(log.UserData, log.Callback);
    callbacks.SetSteppedProgressCallback(progress.UserData, progress.Callback);
    cursor_.Callbacks().DoLog("Upgrade of table " + table + " to version " +
                              TDataEngine::VersionToStr(kCurrentVersion) + " completed at " +
                              vcl::DateTimeToStr(vcl::Now()));
    cursor_.Callbacks().SetSteppedProgressCallback(0, nullptr);
    cursor_.Callbacks().SetLogCallback(0, nullptr);
}

}  // namespace qdb
