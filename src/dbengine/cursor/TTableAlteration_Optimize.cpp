// Rewriting a table's records into a fresh table of the same structure:
// optimizing in place (in the order of an index, without deleted slots or free
// pages) and copying a cursor's records into a new table.
//
// Both build the new table under a temporary name and switch it into place
// only after every record is written and the files are flushed to disk, so a
// failure or a killed process in the middle leaves the old table as it was
// (and, at worst, the half-built table under its temporary name).
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/core/TableFileNames.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TProgressReporter.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TTableAlteration.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbPaths.h"

namespace qdb {

namespace {

// Closes a cursor however the scope is left.
class TCloseOnExit {
  public:
    // Only a reference is kept, so the cursor must be declared before this guard and outlive it.
    explicit TCloseOnExit(TDataCursor& cursor) : cursor_(cursor) {}
    ~TCloseOnExit() {
        try {
            cursor_.CloseCursor(true);
        } catch (...) {
            // The error that ended the operation is the one to report.
        }
    }
    // A copied guard would close the same cursor a second time.
    TCloseOnExit(const TCloseOnExit&) = delete;
    TCloseOnExit& operator=(const TCloseOnExit&) = delete;

  private:
    TDataCursor& cursor_;
};

// The table's definitions as fresh copies: fields 1 to count, index slots 0
// to the secondary count and the text index in slot 31.
struct TDefinitionCopies {
    // Zero-based, while field positions start at 1: position p stands in Fields[p - 1].
    std::vector<TFieldDefinition> Fields;
    // Sized to the full slot count from the start, so the text index slot can be assigned however
    // few secondary indexes there are, and unused slots hold default definitions.
    std::vector<TIndexDefinition> Indexes = std::vector<TIndexDefinition>(kIndexDefinitionCount);
    // Number of the last secondary slot, not the number of definitions: 0 means that only slot 0
    // is in use.
    uint8_t IndexCount = 0;
};

// Takes the definitions from the index file into storage of their own, to be handed to
// CreateTable. The loop runs up to and including IndexCount because slot 0 is not counted: with a
// count of 3 it copies slots 0, 1, 2 and 3. The text index lies outside that run and is fetched
// separately.
void CopyIndexDefinitions(TDataCursor& cursor, TIndexFile& file, TDefinitionCopies& copies) {
    copies.IndexCount = file.GetIndexCount();
    for (uint8_t n = 0; n <= copies.IndexCount; ++n) copies.Indexes[n] = file.GetIndexDefinition(n);
    copies.Indexes[kTextIndexNumber] = file.GetIndexDefinition(kTextIndexNumber);
    (void)cursor;
}

// A half-built table under its temporary name goes when the build fails.
void DropTemporaryTable(TDataDirectory& directory, const std::string& name) {
    // Called from catch blocks that rethrow afterwards. An exception escaping here would take the
    // place of the build's own error, so it is swallowed. The existence check covers a build that
    // failed before any file was created.
    try {
        if (directory.DataTableExists(name, false, false)) directory.DeleteDataTable(name);
    } catch (...) {
        // The failure of the build is the one to report.
    }
}

}  // namespace

// Writes a durable copy of the new table's files, then moves the old files
// aside (or deletes them) and the new ones into their place.
void TTableAlteration::SwitchRebuiltTable(TDataDirectory& work, const std::string& tempName, bool noBackup) {
    // Both the rebuilt table and the cursor's own table must be closed on entry: the files are
    // opened directly here, and DeleteTable refuses an open cursor.
    const TDataEngine& e = cursor_.Engine();
    const std::string root =
        work.Path + TableFileRoot(StripFilePathAndExtension(tempName, e.TableDataExtension));
    // The flush comes before the old files are touched, so the new contents have been handed to
    // the disk by the time the old ones go.
    for (const std::string* extension :
         {&e.TableDataExtension, &e.TableIndexExtension, &e.TableBlobExtension}) {
        TEngineFile file(cursor_.Engine());
        file.Name = root + *extension;
        file.InMemory = work.GetInMemory();
        // A table need not have all three files, for instance no BLOB file without BLOB fields;
        // one that is absent is skipped.
        if (!file.Exists()) continue;
        file.OpenFile();
        file.Flush();
        file.CloseFile();
    }
    // A table in memory gets no backup even when the caller asked for one. Either branch frees the
    // table's name, which the rename below then takes over.
    if (noBackup || cursor_.directory_.GetInMemory())
        TTableOperations(cursor_).DeleteTable();
    else
        TTableOperations(cursor_).InternalBackupTable();
    work.RenameDataTable(tempName, cursor_.directory_, cursor_.tableName_, false);
}

// Rebuilds one record in the target's layout, field by field, and appends it. Positions 1 to
// fieldCount must mean the same field with the same type and size in both tables, since values are
// moved without conversion; only the offsets may differ. The caller owns buffer, sized to the
// target's record, and reuses it for each record.
void TTableAlteration::CarryRecordAsIs(const uint8_t* source, uint16_t fieldCount, TDataCursor& target,
                                       uint8_t* buffer) {
    // The BLOB calls take a writable record, so they work on a private copy and the caller's
    // source stays untouched.
    std::vector<uint8_t> image(source, source + cursor_.recordSize_);
    std::vector<uint8_t> content;
    target.Rules().InitRecord(buffer);
    for (uint16_t position = 1; position <= fieldCount; ++position) {
        const TFieldDefinition& from = *cursor_.Fields().GetFieldDefinitionByPos(position);
        const TFieldDefinition& to = *target.Fields().GetPhysicalFieldDefinitionByPos(position);
        // The byte at a field's offset says whether it is null, and the value starts one byte
        // later. Null fields are finished here, so no BLOB is opened and no bytes are copied for
        // them.
        if (image[from.Offset] == FieldIsNull) {
            target.InternalPutField(to, buffer, nullptr, false, true);
            continue;
        }
        if (from.DataType == NativeType::Blob) {
            // The whole BLOB is read into memory, so the largest one sets the memory needed. The
            // source BLOB is freed on both paths, after a failed read and after a good one, so
            // that none stays open from record to record.
            const int32_t size =
                cursor_.Blobs().OpenBlob(from.FieldNo, image.data(), true, false, false, kBlobOpenRead);
            try {
                content.assign(size_t(std::max(size, 0)), 0);
                if (size > 0)
                    cursor_.Blobs().GetBlob(from.FieldNo, image.data(), 0, content.data(), size, false);
            } catch (...) {
                cursor_.Blobs().FreeBlob(from.FieldNo, image.data(), false);
                throw;
            }
            cursor_.Blobs().FreeBlob(from.FieldNo, image.data(), false);
            // An empty BLOB is still opened in the target but gets no PutBlob, which sets it apart
            // from a null one, handled above.
            target.Blobs().OpenBlob(to.FieldNo, buffer, true, true, true, kBlobOpenReadWrite);
            if (!content.empty())
                target.Blobs().PutBlob(to.FieldNo, buffer, 0, content.data(), int32_t(content.size()), true);
            continue;
        }
        // For a field at offset 40 in the source and 32 in the target, the marker goes to byte 32
        // and the value moves from byte 41 on to byte 33 on.
        buffer[to.Offset] = FieldHasValue;
        std::memcpy(buffer + to.Offset + 1, image.data() + from.Offset + 1, to.PhysicalSize);
    }
    // The record keeps its identity: ID and hash come from the source record. This goes together
    // with KeepRecordIDs, which both callers set on the target.
    PutRecordID(buffer, GetRecordID(source));
    PutRecordHash(buffer, GetRecordHash(source));
    // BLOBs opened in the target belong to this buffer. If the append fails they are cancelled
    // before the error goes on, so they do not linger for a record that was not written.
    try {
        target.AppendRecord(buffer, false, false, true, true, false);
    } catch (...) {
        target.Blobs().CancelAllBlobs(buffer);
        throw;
    }
}

// Returns the number of records written, or 0 for a remote cursor, where the server does the work.
// The cursor must come in closed, exclusive and writable; it is opened here for reading and is
// closed again on return.
int32_t TTableAlteration::OptimizeTable(std::string_view indexName, bool noBackup, bool hasProgressHandler) {
    cursor_.CheckTransaction();
    cursor_.CheckNotOpen();
    cursor_.CheckExclusive();
    cursor_.CheckNotReadOnly();
    TTableOperations(cursor_).CheckPlainTableName(cursor_.tableNameGiven_);
    if (cursor_.GetIsRemote()) {
        TRemoteCursorForwarder(cursor_).RemoteOptimizeTable(indexName, noBackup, hasProgressHandler);
        return 0;
    }
    cursor_.OpenCursor();
    int32_t written = 0;
    std::string tempName;
    {
        // The block around this guard ends before the return, so the cursor is closed however the
        // work ends.
        TCloseOnExit closeThis(cursor_);
        // The index chosen here sets the order in which the loop below reads, and so the order in
        // which the records are laid down in the new table.
        cursor_.SetIndexName(indexName);

        TDefinitionCopies copies;
        for (uint16_t p = 1; p <= cursor_.GetPhysicalFieldCount(); ++p)
            copies.Fields.push_back(*cursor_.Fields().GetPhysicalFieldDefinitionByPos(p));
        CopyIndexDefinitions(cursor_, cursor_.IndexFile(), copies);
        cursor_.Words().LoadParams();

        TDataDirectory& work = cursor_.directory_;
        TDataCursor target(work);
        tempName = work.GetTempDataTableName();
        target.SetTableName(tempName);
        // Errors raised while building name the table the user knows, not the temporary one.
        target.SetErrorTableName(cursor_.GetProperTableName());
        target.IsTemporary = false;
        // CreateTable checks for an exclusive cursor, so this must be set before it.
        target.Exclusive = true;
        const int32_t lastAutoInc = cursor_.GetLastAutoIncID();
        TCursorHeader& source = cursor_.Header();
        const int32_t lastRecordID = source.GetLastRecordID();
        try {
            // The last argument leaves the target closed after creation, which is why OpenCursor
            // follows. Overwrite is true, so CreateTable does not look for an existing table of
            // the temporary name.
            TTableOperations(target).CreateTable(
                int32_t(source.GetLocaleID()), source.GetUserMajorVersion(), source.GetUserMinorVersion(),
                source.GetEncrypted(), source.GetPassword(), source.GetDescription(),
                int32_t(source.GetIndexPageSize()), int32_t(source.GetBlobBlockSize()), lastAutoInc, true,
                uint16_t(copies.Fields.size()), copies.Fields.data(), copies.IndexCount,
                copies.Indexes.data(), false);
            target.OpenCursor();
            target.KeepRecordIDs = true;
            // The records are only being moved, so triggers must not fire for them as for new
            // ones.
            target.NoTriggers = true;
            TWordIndex& words = cursor_.Words();
            // The word rules must be in place before the first append, so that the new text index
            // splits words as the old one did.
            target.Words().SetParams(&words.StopWords(), words.SpaceChars(), words.IncludeChars());
            target.InternalSetIndexPos(kPhysicalIndexPos);
            std::vector<uint8_t> record(cursor_.recordSize_);
            std::vector<uint8_t> buffer(target.GetRecordSize());
            TProgressReporter progress(cursor_);
            const int32_t total = cursor_.GetTotalRecordCount();
            cursor_.SetToBegin();
            while (cursor_.GetNextRecord(record.data()) == 0) {
                CarryRecordAsIs(record.data(), cursor_.GetPhysicalFieldCount(), target, buffer.data());
                progress.Report(++written, total);
            }
            // Takes the higher counter, so the sequence does not fall back when the records with
            // the highest values were deleted: with 900 in the old table and 850 in the new one,
            // 900 is stored. The last record ID is carried over for the same reason.
            target.Header().SetLastAutoIncID(std::max(target.GetLastAutoIncID(), lastAutoInc));
            target.Header().SetLastRecordID(lastRecordID);
            // The engine's own buffers go out first, then the operating system's; the other way
            // round, the second step would miss what the first had just written.
            target.FlushBuffers(true, false, true, true, target.GetBlobFieldCount() > 0);
            target.FlushOSBuffers();
            progress.Finish();
        } catch (...) {
            // The target must be closed before its files can be deleted.
            target.CloseCursor(true);
            DropTemporaryTable(work, tempName);
            throw;
        }
        target.CloseCursor(true);
        // Closed explicitly, ahead of the guard, because the switch needs the table's files
        // released. The switch stands outside the try block: once the old files are gone, the
        // temporary table may be the only one holding the records, so no handler here drops it.
        cursor_.CloseCursor(true);
        SwitchRebuiltTable(work, tempName, noBackup);
    }
    return written;
}

// Copies the records that the open cursor yields, in its current order, into a table in the
// destination directory, or in the cursor's own when destination is empty. Without copyIndexes the
// new table gets default index definitions and no word rules.
void TTableAlteration::CopyTable(std::string_view destination, std::string_view newName, bool copyIndexes,
                                 bool hasProgressHandler, bool replaceExisting) {
    cursor_.CheckTransaction();
    if (!cursor_.isOpen_) cursor_.Raise(QDB_OSENOENT);
    TTableOperations(cursor_).CheckPlainTableName(newName);
    // The server never replaces an existing table with a copy.
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteCopyTable(destination, newName, copyIndexes,
                                                               hasProgressHandler);
    std::string target = std::string(destination);
    while (!target.empty() && (target.back() == '\\' || target.back() == '/')) target.pop_back();
    TDataSession& session = cursor_.directory_.Session();
    TDataDirectory* work = &cursor_.directory_;
    TDataDirectoryBase* opened = nullptr;
    if (!target.empty()) {
        if (AnsiSameText(target, kMemoryDatabaseName))
            opened = session.OpenDataDirectory(kMemoryDatabaseName, "", false, false, true);
        else
            opened = session.OpenDataDirectory(target, target, false, false, false);
        work = static_cast<TDataDirectory*>(opened);
    }
    // Declared before the copy's cursor, so it is destroyed after it and the directory outlasts
    // the cursor working in it. The pointer is null when the cursor's own directory is used, and
    // that one is left open.
    struct TDirectoryClose {
        TDataSession& session;
        TDataDirectoryBase* directory;
        ~TDirectoryClose() {
            if (directory) session.CloseDataDirectory(directory, false);
        }
    } closeDirectory{session, opened};

    const std::string finalName = StripFilePathAndExtension(newName, cursor_.Engine().TableDataExtension);
    const bool exists = work->DataTableExists(finalName, false, false);
    if (exists && !replaceExisting)
        cursor_.Engine().RaiseError(QDB_TABLEEXISTS, {}, {}, work->GetProperDataDirectoryName(), finalName);

    // Held until the function is left, so the records and the counters read below belong to one
    // state of the table. The guard releases it on errors too.
    cursor_.ReadLockTable();
    struct TReadUnlock {
        TDataCursor& cursor;
        ~TReadUnlock() {
            try {
                cursor.ReadUnlockTable();
            } catch (...) {
            }
        }
    } unlock{cursor_};

    // Fields: every field but the internal result columns, which stand last.
    TDefinitionCopies copies;
    for (uint16_t p = 1; p <= cursor_.GetFieldCount(); ++p) {
        TFieldDefinition field = *cursor_.Fields().GetFieldDefinitionByPos(p);
        if (field.Hidden) break;
        // Expression columns become ordinary stored fields: the copy holds their values, not the
        // expression.
        field.IsExpression = false;
        field.Expression = nullptr;
        copies.Fields.push_back(field);
    }
    const uint16_t fieldCount = uint16_t(copies.Fields.size());
    if (copyIndexes) {
        TIndexFile& file = cursor_.IndexFile();
        std::vector<TIndexDefinition> kept;
        for (uint8_t n = 0; n <= file.GetIndexCount(); ++n) {
            const TIndexDefinition& index = file.GetIndexDefinition(n);
            bool usable = true;
            // A zero field number ends the key list. An index is dropped when a key names a field
            // that was not copied: with 5 fields, an index on 3 and 7 goes because 7 is greater
            // than 5. The record ID and hash have special numbers outside the field range and are
            // let through.
            for (size_t k = 0; k < TIndexDefinition::MaxKeyFields && index.FieldNumbers[k] != 0; ++k) {
                const uint16_t number = index.FieldNumbers[k];
                if (number != RecordIDFieldNo && number != RecordHashFieldNo && number > fieldCount)
                    usable = false;
            }
            if (usable) kept.push_back(index);
        }
        for (size_t i = 0; i < kept.size(); ++i) copies.Indexes[i] = kept[i];
        // The count leaves out slot 0, so three kept definitions fill slots 0 to 2 and give a
        // count of 2.
        copies.IndexCount = kept.empty() ? 0 : uint8_t(kept.size() - 1);
        copies.Indexes[kTextIndexNumber] = file.GetIndexDefinition(kTextIndexNumber);
    }
    TWordIndex& words = cursor_.Words();
    words.LoadParams();

    TDataCursor copy(*work);
    // The temporary table is made in the destination directory, so the last step is a rename
    // within one directory.
    const std::string tempName = work->GetTempDataTableName();
    copy.SetTableName(tempName);
    copy.SetErrorTableName(finalName);
    copy.Exclusive = true;
    const int32_t lastAutoInc = cursor_.GetLastAutoIncID();
    TCursorHeader& source = cursor_.Header();
    const int32_t lastRecordID = source.GetLastRecordID();
    try {
        TTableOperations(copy).CreateTable(
            int32_t(source.GetLocaleID()), source.GetUserMajorVersion(), source.GetUserMinorVersion(),
            source.GetEncrypted(), source.GetPassword(), source.GetDescription(),
            int32_t(source.GetIndexPageSize()), int32_t(source.GetBlobBlockSize()), lastAutoInc, true,
            fieldCount, copies.Fields.data(), copies.IndexCount, copies.Indexes.data(), false);
        copy.OpenCursor();
        copy.KeepRecordIDs = true;
        copy.NoTriggers = true;
        if (copyIndexes) copy.Words().SetParams(&words.StopWords(), words.SpaceChars(), words.IncludeChars());
        copy.InternalSetIndexPos(kPhysicalIndexPos);
        std::vector<uint8_t> record(cursor_.recordSize_);
        std::vector<uint8_t> buffer(copy.GetRecordSize());
        TProgressReporter progress(cursor_);
        const int32_t total = cursor_.GetRecordCount();
        int32_t written = 0;
        cursor_.SetToBegin();
        while (cursor_.GetNextRecord(record.data()) == 0) {
            CarryRecordAsIs(record.data(), fieldCount, copy, buffer.data());
            progress.Report(++written, total);
        }
        progress.Finish();
        copy.Header().SetLastAutoIncID(std::max(copy.GetLastAutoIncID(), lastAutoInc));
        copy.Header().SetLastRecordID(lastRecordID);
        copy.FlushBuffers(true, false, true, true, copy.GetBlobFieldCount() > 0);
        copy.FlushOSBuffers();
    } catch (...) {
        copy.CloseCursor(true);
        DropTemporaryTable(*work, tempName);
        throw;
    }
    copy.CloseCursor(true);
    // Only a complete copy replaces the table of that name.
    if (exists) work->DeleteDataTable(finalName);
    // The copy is closed by now, and any table of the final name has been deleted, so the name is
    // free.
    work->RenameDataTable(tempName, *work, finalName, false);
}

}  // namespace qdb
