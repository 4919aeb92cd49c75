// Altering a table's structure and settings. A change of names, descriptions,
// the user version or the auto-increment counter is written into the header
// and definitions in place. Any other change rebuilds the table: the records
// are carried field by field, with type conversion, into a new table under a
// temporary name, which replaces the old files only once it is complete and
// on disk. Index changes take the same road, so every new index is built
// through the ordinary record writes and checked for key violations.
//
// Nothing is lost without consent: a value, field or record that cannot be
// carried is reported to the data-lost callback, or accepted when the caller
// named its cause in acceptedLosses, or else stops the alteration with the
// matching engine error and leaves the table as it was.
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableAlteration.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/TTableStructureVerifier.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace {

// Rounds up to a multiple of 8: 4090 becomes 4096, and 4096 stays as it is. The sum is done in 64
// bits because adding 7 near the top of the range would overflow int32_t. A result that no longer
// fits is held at INT32_MAX, which is not itself a multiple of 8.
int32_t RoundUpTo8(int32_t size) {
    const int64_t rounded = (int64_t(size) + 7) / 8 * 8;
    return rounded > INT32_MAX ? INT32_MAX : int32_t(rounded);
}

// The lists are compared position by position and without regard to case. The same words in
// another order therefore count as a change, and AlterTable then rebuilds the table.
bool SameStopWords(const TLocaleStringList& a, const TLocaleStringList& b) {
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!AnsiSameText(a.Strings(i), b.Strings(i))) return false;
    return true;
}

// Counts the bytes before the first zero and never reads past capacity, so a text that fills its
// field without a closing zero is measured correctly. The result is 16 bits wide, so capacity must
// stay within 65535.
uint16_t TextLengthOf(const uint8_t* bytes, size_t capacity) {
    size_t length = 0;
    while (length < capacity && bytes[length] != 0) ++length;
    return uint16_t(length);
}

}  // namespace

// Sums the counters, not Items. ReportLoss stops adding items at kMaxItems but goes on counting,
// so this total can exceed the number of items listed.
int32_t TDataLossReport::Total() const {
    int32_t total = 0;
    for (int32_t count : Counts) total += count;
    return total;
}

// Everything one alteration needs, filled by AlterTable and passed by reference down every road.
// Text settings left out by the caller are already replaced by the table's own when a road starts.
// The lower members carry the outcome back: a refusal is noted here and raised only at the end of
// AlterTable.
struct TTableAlteration::TAlterState {
    int32_t LocaleID = 0;
    uint16_t UserMajorVersion = 0;
    uint16_t UserMinorVersion = 0;
    bool Encrypted = false;
    std::string Password;
    std::string Description;
    int32_t IndexPageSize = 0;
    int32_t BlobBlockSize = 0;
    int32_t LastAutoIncValue = 0;
    TLocaleStringList StopWords;
    TCharSet SpaceChars;
    TCharSet IncludeChars;
    bool NoBackup = false;
    uint16_t FieldCount = 0;
    // Still the caller's array, not a copy, counted from 0 while field positions count from 1:
    // position p is Fields[p - 1].
    TFieldDefinition* Fields = nullptr;
    uint8_t IndexCount = 0;
    // The caller's array, indexed by index number: 0 is the primary index, 1 to IndexCount are the
    // secondary ones, and the text index sits at kTextIndexNumber. It must reach that far whatever
    // IndexCount says.
    TIndexDefinition* Indexes = nullptr;
    // One AcceptLoss bit per cause. ReportLoss consults it only when no data-lost callback is set.
    uint8_t AcceptedLosses = 0;

    // For each current field position (from 1), the new field position that
    // receives its values, 0 when the field is dropped.
    std::vector<uint16_t> Targets;
    qdb::TDataLossReport Report;
    // Cleared by the callback or by a refusal. The record loops test it before each record, so
    // clearing it ends the work without an exception.
    bool ContinueOperation = true;
    // Set by the callback to silence later reports, except those ReportLoss is told to make in any
    // case. Losses are still counted.
    bool StopAsking = false;
    // The engine error that ends a refused alteration.
    uint16_t RefusalCode = 0;
    std::string RefusalField;
    std::string RefusalIndex;
};

// Checks the request, opens the cursor, compares the wanted structure with the present one and
// picks one of three roads. The cursor must be closed on entry and is closed again on every local
// way out.
qdb::TDataLossReport TTableAlteration::AlterTable(
    int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion, bool encrypted,
    std::string_view password, std::string_view description, int32_t indexPageSize, int32_t blobBlockSize,
    int32_t lastAutoIncValue, const TLocaleStringList* stopWords, const TCharSet& spaceChars,
    const TCharSet& includeChars, bool noBackup, bool hasProgressHandler, bool hasDataLostHandler,
    uint16_t fieldCount, TFieldDefinition* fields, uint8_t indexCount, TIndexDefinition* indexes,
    uint8_t acceptedLosses) {
    cursor_.CheckTransaction();
    cursor_.CheckNotOpen();
    cursor_.CheckExclusive();
    cursor_.CheckNotReadOnly();
    TTableOperations(cursor_).CheckPlainTableName(cursor_.tableNameGiven_);
    // Rounded before the check and the comparison with the header, so a request for 4090 on a
    // table that has 4096 is no change and causes no rebuild.
    indexPageSize = RoundUpTo8(indexPageSize);
    blobBlockSize = RoundUpTo8(blobBlockSize);
    TTableStructureVerifier(cursor_).VerifyStructureInformation(uint32_t(localeID), encrypted, password,
                                                                indexPageSize, blobBlockSize, fieldCount,
                                                                fields, indexCount, indexes, false);
    // The remote case leaves here, after the checks but before the cursor is opened, and hands on
    // the rounded sizes.
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteAlterTable(
            localeID, userMajorVersion, userMinorVersion, encrypted, password, description, indexPageSize,
            blobBlockSize, lastAutoIncValue, stopWords, spaceChars, includeChars, noBackup,
            hasProgressHandler, hasDataLostHandler, fieldCount, fields, indexCount, indexes, acceptedLosses);

    TAlterState state;
    state.LocaleID = localeID;
    state.UserMajorVersion = userMajorVersion;
    state.UserMinorVersion = userMinorVersion;
    state.Encrypted = encrypted;
    state.Password = std::string(password);
    state.Description = std::string(description);
    state.IndexPageSize = indexPageSize;
    state.BlobBlockSize = blobBlockSize;
    state.NoBackup = noBackup;
    state.FieldCount = fieldCount;
    state.Fields = fields;
    state.IndexCount = indexCount;
    state.Indexes = indexes;
    state.AcceptedLosses = acceptedLosses;

    cursor_.OpenCursor();
    try {
        cursor_.InternalSetIndexPos(kPhysicalIndexPos);
        // A value of -1 keeps the table's present counter; any other value is taken as the new
        // one.
        state.LastAutoIncValue = lastAutoIncValue == -1 ? cursor_.GetLastAutoIncID() : lastAutoIncValue;
        TWordIndex& words = cursor_.Words();
        words.LoadParams();
        // A null pointer keeps the table's stop words, while a list without entries is taken as
        // given and removes them. The character sets below have no such distinction: an empty set
        // means keep.
        state.StopWords = stopWords ? *stopWords : words.StopWords();
        state.StopWords.SetLocaleID(uint32_t(localeID));
        state.SpaceChars = spaceChars.none() ? words.SpaceChars() : spaceChars;
        state.IncludeChars = includeChars.none() ? words.IncludeChars() : includeChars;

        TCursorHeader& header = cursor_.Header();
        // An unencrypted table compares as having an empty password. A password passed along with
        // encrypted false therefore differs from it and leads to a rebuild.
        const std::string tablePassword = header.GetEncrypted() ? header.GetPassword() : std::string();
        // Settings that shape the stored files or the index keys cannot be changed in place, so a
        // difference in any of them forces the rebuild.
        bool restructure = encrypted != header.GetEncrypted() || password != tablePassword ||
                           uint32_t(indexPageSize) != header.GetIndexPageSize() ||
                           uint32_t(blobBlockSize) != header.GetBlobBlockSize() ||
                           uint32_t(localeID) != header.GetLocaleID() ||
                           fieldCount != cursor_.GetPhysicalFieldCount();
        // Positions are compared only while restructure is still false, which implies equal field
        // counts. Without that guard the loop could ask for a position the current table does not
        // have.
        for (uint16_t p = 1; !restructure && p <= fieldCount; ++p)
            restructure = TTableStructureVerifier::FieldDefinitionHasChanged(
                *cursor_.Fields().GetPhysicalFieldDefinitionByPos(p), fields[p - 1]);
        // The primary index and the text index are rebuilt through the record
        // writes; secondary indexes alone over the records where they stand.
        bool indexRoad = false;
        // The index comparisons are skipped once a rebuild is certain, because the rebuild creates
        // all indexes anew.
        if (!restructure) {
            restructure = !SameStopWords(state.StopWords, words.StopWords()) ||
                          state.SpaceChars != words.SpaceChars() ||
                          state.IncludeChars != words.IncludeChars() ||
                          TTableStructureVerifier(cursor_).IndexDefinitionHasChanged(
                              cursor_.IndexFile().GetIndexDefinition(0), indexes[0], fieldCount, fields);
            // A text index without fields is none, whatever key size its slot carries.
            const TIndexDefinition& text = cursor_.IndexFile().GetIndexDefinition(kTextIndexNumber);
            if (!restructure && (text.FieldCount != 0 || indexes[kTextIndexNumber].FieldCount != 0))
                restructure = TTableStructureVerifier(cursor_).IndexDefinitionHasChanged(
                    text, indexes[kTextIndexNumber], fieldCount, fields);
            // Differing counts settle the matter at once, so the loop below asks the index file
            // only for numbers it holds.
            indexRoad = indexCount != cursor_.GetIndexCount();
            for (uint8_t n = 1; !indexRoad && n <= indexCount; ++n)
                indexRoad = TTableStructureVerifier(cursor_).IndexDefinitionHasChanged(
                    cursor_.IndexFile().GetIndexDefinition(n), indexes[n], fieldCount, fields);
        }
        // The order matters: a rebuild covers index changes as well, and the index road ends with
        // the header road. Each road therefore includes the cheaper changes.
        if (restructure)
            AlterRestructure(state);
        else if (indexRoad)
            AlterIndexes(state);
        else
            AlterHeaderOnly(state);
    } catch (...) {
        // The cursor is closed before the error goes on, so the caller finds it in the closed
        // state it was in before the call.
        cursor_.CloseCursor(true);
        throw;
    }
    cursor_.CloseCursor(true);
    // A refused loss comes back from its road as a normal return, with the undoing already done
    // there. It is raised only now, after the close. A stop asked for by the callback leaves the
    // code at 0 and returns the report instead.
    if (state.RefusalCode != 0)
        cursor_.RaiseStructureError(state.RefusalCode, state.RefusalField, state.RefusalIndex);
    return state.Report;
}

// Writes all definitions, including unchanged ones, over the existing ones, then the header, then
// flushes to disk. It must run only when no difference needs a rebuild, since no record or key is
// touched. AlterIndexes also ends here, so renamed but otherwise unchanged indexes get their new
// names.
void TTableAlteration::AlterHeaderOnly(TAlterState& state) {
    for (uint16_t p = 1; p <= state.FieldCount; ++p)
        cursor_.Fields().UpdatePhysicalFieldDefinitionByPos(p, state.Fields[p - 1]);
    for (uint8_t n = 0; n <= state.IndexCount; ++n)
        TTableOperations(cursor_).UpdateIndexDefinition(n, state.Indexes[n]);
    TTableOperations(cursor_).UpdateDataHeader(
        state.LocaleID, state.UserMajorVersion, state.UserMinorVersion, state.Encrypted, state.Password,
        state.Description, state.IndexPageSize, state.BlobBlockSize, state.LastAutoIncValue);
    cursor_.FlushBuffers(true, false, true, true, cursor_.GetBlobFieldCount() > 0);
    cursor_.FlushOSBuffers();
}

// Rebuilds the new and changed secondary indexes and leaves the rest alone. Definitions are
// settled first, then one pass over the records adds keys to the marked indexes. Until that pass
// is accepted, records stay untouched, so restoring the index file is enough to undo the work.
void TTableAlteration::AlterIndexes(TAlterState& state) {
    using TMarks = std::array<bool, kIndexDefinitionCount>;
    // Marks, by index number, the indexes emptied or added here. Only these get keys in the record
    // pass; adding keys to the others would enter each record twice.
    TMarks marked{};
    cursor_.dataTable_->InternalBackupIndex(cursor_.directory_);
    try {
        cursor_.CancelRange();
        // Taken before any deletion, because the loops below need the original count. With 3
        // indexes now and 2 wanted, index 3 is deleted; with 5 wanted, 4 and 5 are added.
        const uint8_t current = cursor_.GetIndexCount();
        // Surplus indexes go from the highest number down, so a deletion cannot shift the number
        // of one still to be deleted.
        for (uint8_t n = current; n > state.IndexCount; --n)
            TIndexMaintenance(cursor_).DeleteIndexByPos(n, false, true);
        for (uint8_t n = 1; n <= std::min(current, state.IndexCount); ++n) {
            if (!TTableStructureVerifier(cursor_).IndexDefinitionHasChanged(
                    cursor_.IndexFile().GetIndexDefinition(n), state.Indexes[n], state.FieldCount,
                    state.Fields))
                continue;
            TIndexMaintenance(cursor_).DeleteIndexByPos(n, false, false);
            TTableOperations(cursor_).SetIndexDefinition(n, state.Indexes[n]);
            marked[n] = true;
        }
        for (uint8_t n = uint8_t(current + 1); n <= state.IndexCount; ++n) {
            cursor_.IndexFile().AddSecondaryIndex(state.Indexes[n]);
            TTableOperations(cursor_).SetIndexDefinition(n, state.Indexes[n]);
            marked[n] = true;
        }
        cursor_.ClearKeyInformation();

        std::vector<uint8_t> key(kMaxKeySize);
        std::vector<int32_t> duplicates;
        const int32_t used = cursor_.Header().GetPhysicalRecordsUsed();
        TDataSession* session = cursor_.GetDataSession();
        // The lowest rise in percent between two progress calls. It is at least 1; without a
        // session it is 100, so progress is reported only at the end.
        const int step = std::max<int>(1, session ? session->GetProgressPercent() : 100);
        int last = 0;
        for (int32_t r = 1; r <= used && state.ContinueOperation; ++r) {
            // Set again for each record, because the key checks and additions below move the
            // cursor to other indexes.
            cursor_.InternalSetIndexPos(kPhysicalIndexPos);
            TRecord* slot = nullptr;
            while (!cursor_.GetRecord(r, false, kDirectionNone, slot, true)) {
            }
            // The record is copied so that its slot can be given back at once, before the index
            // work starts.
            std::vector<uint8_t> image(slot->Data(), slot->Data() + cursor_.recordSize_);
            const bool deleted = slot->GetStatus() == kRecordDeleted;
            cursor_.PutRecord(slot);
            if (!deleted) {
                // Every unique index is asked first, so a record left out holds
                // keys in the untouched indexes only.
                int violated = -1;
                for (uint8_t n = 1; n <= state.IndexCount && violated < 0; ++n) {
                    if (!marked[n] || !cursor_.IsUniqueIndex(n)) continue;
                    cursor_.InternalSetIndexPos(n);
                    cursor_.GetKeyValues(image.data(), key.data());
                    if (cursor_.TreeWriter().CheckForKeyViolation(key.data())) violated = n;
                }
                // A record that breaks several unique indexes is reported once, under the lowest
                // index number, because the search stops at the first violation.
                if (violated >= 0) {
                    const std::string name = cursor_.IndexFile().GetIndexDefinition(uint8_t(violated)).Name;
                    // Taken out only once the rebuild is kept: a stopped one
                    // restores the index file, which must still match the records.
                    if (ReportLoss(state, qdb::dlKeyViolation, name, GetRecordID(image.data()), true,
                                   QDB_KEYVIOL))
                        duplicates.push_back(r);
                } else {
                    for (uint8_t n = 1; n <= state.IndexCount; ++n) {
                        if (!marked[n]) continue;
                        cursor_.InternalSetIndexPos(n);
                        cursor_.GetKeyValues(image.data(), key.data());
                        cursor_.TreeWriter().AddIndexKey(key.data(), r);
                    }
                }
            }
            // The product is formed in 64 bits, as the record number times 100 can exceed int32_t.
            // The divisor cannot be 0 here, since the loop body runs only when there is at least
            // one record.
            const int percent = int(int64_t(r) * 100 / used);
            if (last + step <= percent) {
                last = percent;
                cursor_.Callbacks().DoProgress(uint16_t(percent));
            }
        }
        cursor_.InternalSetIndexPos(kPhysicalIndexPos);
        if (!state.ContinueOperation) {
            // Stopped means the callback ended the work. A refusal has set RefusalCode and is
            // raised as an error by AlterTable instead.
            state.Report.Stopped = state.RefusalCode == 0;
            TIndexMaintenance(cursor_).RestoreIndexFile();
            return;
        }
        // Reached only when the whole pass was accepted. The marks are handed over because these
        // records never got keys in the rebuilt indexes.
        for (int32_t r : duplicates) TIndexMaintenance(cursor_).RemoveDuplicateRecord(r, marked);
        if (last != 100) cursor_.Callbacks().DoProgress(100);
    } catch (...) {
        TIndexMaintenance(cursor_).RestoreIndexFile();
        throw;
    }
    cursor_.FlushBuffers(true, false, true, true, cursor_.GetBlobFieldCount() > 0);
    cursor_.dataTable_->InternalRestoreIndex(cursor_.directory_, true, state.NoBackup);
    AlterHeaderOnly(state);
}

// Whether the alteration goes on after a loss. always: reported even after
// the callback asked not to be asked again.
bool TTableAlteration::ReportLoss(TAlterState& state, qdb::TDataLossCause cause,
                                  std::string_view context, int32_t recordID, bool always,
                                  uint16_t errorCode) {
    qdb::TDataLossReport& report = state.Report;
    // Counted before the decision, so a loss that is then refused or stops the work is in the
    // report too.
    ++report.Counts[cause];
    if (report.Items.size() < qdb::TDataLossReport::kMaxItems)
        report.Items.push_back({cause, std::string(context), recordID});
    // With a callback set, its answer alone decides and acceptedLosses is not looked at. Once it
    // has asked not to be asked again, losses that need no report pass with the answer still
    // standing in ContinueOperation.
    if (cursor_.Callbacks().HasDataLostCallback()) {
        if (always || !state.StopAsking)
            cursor_.Callbacks().DoDataLost(cause, context, state.ContinueOperation, state.StopAsking);
        return state.ContinueOperation;
    }
    // Without a callback, an accepted cause goes on silently. Any other cause records the error
    // and the index or field name for AlterTable to raise, and ends the record loop through
    // ContinueOperation.
    if (state.AcceptedLosses & AcceptLoss(cause)) return true;
    state.ContinueOperation = false;
    state.RefusalCode = errorCode;
    if (cause == qdb::dlKeyViolation)
        state.RefusalIndex = std::string(context);
    else
        state.RefusalField = std::string(context);
    return false;
}

// Builds a complete second table under a temporary name and puts it in place of the old one as the
// last step. Until then the current table is only read, so every earlier failure is undone by
// dropping the temporary table.
void TTableAlteration::AlterRestructure(TAlterState& state) {
    const uint16_t currentCount = cursor_.GetPhysicalFieldCount();
    // Fields are matched by FieldNo, not by name or position, so renamed and moved fields keep
    // their values. With current numbers 1, 2, 3 and a new list numbered 3, 1, the targets are 2,
    // 0, 1: the second field is dropped. Slot 0 is unused.
    state.Targets.assign(size_t(currentCount) + 1, 0);
    for (uint16_t p = 1; p <= currentCount; ++p) {
        const uint16_t number = cursor_.Fields().GetPhysicalFieldDefinitionByPos(p)->FieldNo;
        for (uint16_t q = 1; q <= state.FieldCount; ++q)
            if (state.Fields[q - 1].FieldNo == number) {
                state.Targets[p] = q;
                break;
            }
    }

    TDataDirectory& work = cursor_.directory_;
    TDataSession& session = work.Session();
    // Only a password the session did not already hold is added, and only that one is removed
    // again; the caller's own passwords survive the call.
    const bool addPassword = state.Encrypted && !session.CheckForPassword(state.Password);
    if (addPassword) session.AddPassword(state.Password);
    struct TPasswordRemoval {
        TDataSession& session;
        bool active;
        std::string password;
        // Runs on every way out, including exceptions. The object is declared before target, so
        // target is destroyed first and the password is still in the session while the encrypted
        // table is being closed.
        ~TPasswordRemoval() {
            if (active) session.DeletePassword(password);
        }
    } removePassword{session, addPassword, state.Password};

    TDataCursor target(work);
    target.AlterMode = true;
    const std::string tempName = work.GetTempDataTableName();
    target.SetTableName(tempName);
    // Errors raised while writing the temporary table then name the table the caller knows.
    target.SetErrorTableName(cursor_.GetProperTableName());
    target.Exclusive = true;
    // Read while the source is still open and written to the new header after the copy, so record
    // numbering goes on from the old table's last ID.
    const int32_t lastRecordID = cursor_.Header().GetLastRecordID();
    // Closes before deleting and swallows its own errors, so that cleaning up cannot replace the
    // exception being handled.
    auto dropTemporary = [&] {
        try {
            target.CloseCursor(true);
            if (work.DataTableExists(tempName, false, false)) work.DeleteDataTable(tempName);
        } catch (...) {
            // The failure that ended the alteration is the one to report.
        }
    };
    try {
        TTableOperations(target).CreateTable(
            state.LocaleID, state.UserMajorVersion, state.UserMinorVersion, state.Encrypted, state.Password,
            state.Description, state.IndexPageSize, state.BlobBlockSize, state.LastAutoIncValue, true,
            state.FieldCount, state.Fields, state.IndexCount, state.Indexes, false);
        target.OpenCursor();
        // Goes with the PutRecordID call in CarryAlteredRecord: records keep the IDs they had in
        // the old table.
        target.KeepRecordIDs = true;
        target.NoTriggers = true;
        // Must come before the first append, since the text index is filled as records are
        // written.
        target.Words().SetParams(&state.StopWords, state.SpaceChars, state.IncludeChars);
        target.InternalSetIndexPos(kPhysicalIndexPos);

        std::vector<uint8_t> record(cursor_.recordSize_);
        std::vector<uint8_t> buffer(target.GetRecordSize());
        const int32_t total = cursor_.GetTotalRecordCount();
        TDataSession* progressSession = cursor_.GetDataSession();
        const int step = std::max<int>(1, progressSession ? progressSession->GetProgressPercent() : 100);
        int last = 0;
        int32_t done = 0;
        cursor_.SetToBegin();
        while (state.ContinueOperation && cursor_.GetNextRecord(record.data()) == 0) {
            CarryAlteredRecord(state, target, record.data(), buffer.data());
            // Capped at 100 in case more records are read than were counted at the start. With 250
            // records, the 100th gives 40.
            const int percent = total > 0 ? int(std::min<int64_t>(100, int64_t(++done) * 100 / total)) : 100;
            if (last + step <= percent) {
                last = percent;
                cursor_.Callbacks().DoProgress(uint16_t(percent));
            }
        }
        if (!state.ContinueOperation) {
            state.Report.Stopped = state.RefusalCode == 0;
            dropTemporary();
            return;
        }
        // Done only after the last record, because the carrying addresses the new table's blob
        // fields by FieldNo.
        target.Fields().ResetFieldNumbers();
        // The counter is only ever raised here, so a requested value below one already reached in
        // the new table does not lower it.
        if (target.GetLastAutoIncID() < state.LastAutoIncValue)
            target.Header().SetLastAutoIncID(state.LastAutoIncValue);
        target.Header().SetLastRecordID(lastRecordID);
        target.FlushBuffers(true, false, true, true, target.GetBlobFieldCount() > 0);
        target.FlushOSBuffers();
        target.CloseCursor(true);
        if (last != 100) cursor_.Callbacks().DoProgress(100);
    } catch (...) {
        dropTemporary();
        throw;
    }
    // Both cursors must be closed before the switch, because it replaces the files the old one has
    // open; target was closed above.
    cursor_.CloseCursor(true);
    SwitchRebuiltTable(work, tempName, state.NoBackup);
}

// Builds the new record field by field in buffer and appends it to target. A refused loss abandons
// the record. An accepted one leaves the field as InitRecord set it, or keeps the shortened text,
// and the record is still written. A failed append loses the whole record, if the loss is
// accepted.
void TTableAlteration::CarryAlteredRecord(TAlterState& state, TDataCursor& target, const uint8_t* source,
                                          uint8_t* buffer) {
    // Fields are read from this copy and the blob calls work on it, so the caller's record stays
    // untouched.
    std::vector<uint8_t> image(source, source + cursor_.recordSize_);
    const int32_t recordID = GetRecordID(source);
    std::vector<uint8_t> value;
    // Sets the starting state of every field. New fields, which no source position targets, keep
    // it, and so do fields whose conversion failed with consent.
    target.Rules().InitRecord(buffer);
    bool carried = true;
    for (uint16_t p = 1; p <= cursor_.GetPhysicalFieldCount() && carried; ++p) {
        const TFieldDefinition& from = *cursor_.Fields().GetPhysicalFieldDefinitionByPos(p);
        // The first byte at a field's offset is its null flag, and the value starts one byte
        // later. That is why the reads below use Offset + 1.
        const bool isNull = image[from.Offset] == FieldIsNull;
        const uint16_t q = state.Targets[p];
        if (q == 0) {
            // A dropped field loses something only where it held a value.
            if (!isNull)
                carried = ReportLoss(state, qdb::dlFieldDeletion, from.Name, recordID, false,
                                     QDB_INVALIDFLDTYPE);
            continue;
        }
        const TFieldDefinition& to = *target.Fields().GetPhysicalFieldDefinitionByPos(q);
        if (isNull) {
            target.InternalPutField(to, buffer, nullptr, false, true);
            continue;
        }
        if (from.DataType == NativeType::Blob || to.DataType == NativeType::Blob) {
            std::vector<uint8_t> content;
            if (from.DataType == NativeType::Blob && to.DataType == NativeType::Blob) {
                const int32_t size =
                    cursor_.Blobs().OpenBlob(from.FieldNo, image.data(), true, false, true, kBlobOpenRead);
                try {
                    content.assign(size_t(std::max(size, 0)), 0);
                    if (size > 0)
                        cursor_.Blobs().GetBlob(from.FieldNo, image.data(), 0, content.data(), size, true);
                } catch (...) {
                    // The source blob is freed on the failing path as well as on the normal one,
                    // so no open blob is left behind.
                    cursor_.Blobs().FreeBlob(from.FieldNo, image.data(), true);
                    throw;
                }
                cursor_.Blobs().FreeBlob(from.FieldNo, image.data(), true);
            } else if (from.DataType == NativeType::String && from.SubType != NativeSubType::WideChar) {
                const uint8_t* text = image.data() + from.Offset + 1;
                content.assign(text, text + TextLengthOf(text, from.PhysicalSize));
            } else {
                // Only blob to blob and plain string to blob are carried. Every other pairing with
                // a blob, such as a number to a blob or a blob to a string, is a conversion loss.
                carried = ReportLoss(state, qdb::dlFieldConversion, from.Name, recordID, false,
                                     QDB_INVALIDFLDTYPE);
                continue;
            }
            // Opened even when the content is empty; only the write is skipped then.
            target.Blobs().OpenBlob(to.FieldNo, buffer, true, true, true, kBlobOpenReadWrite);
            if (!content.empty())
                target.Blobs().PutBlob(to.FieldNo, buffer, 0, content.data(), int32_t(content.size()), true);
            continue;
        }
        // Used for both input and output of the conversion, so it must hold the larger of the two.
        // It has at least 1024 bytes plus one, all zero, so a text copied in is followed by a zero
        // even when it fills its field.
        value.assign(std::max<size_t>({size_t(from.PhysicalSize), size_t(to.PhysicalSize), 1024}) + 1, 0);
        std::memcpy(value.data(), image.data() + from.Offset + 1, from.PhysicalSize);
        // Texts are converted at full length first, so that a cut is seen below.
        const uint16_t toSize = to.DataType == NativeType::String ? uint16_t(value.size() - 1) : to.Size;
        bool converted = ConvertExpression(from.DataType, from.PhysicalSize, from.PhysicalScale, to.DataType,
                                           toSize, to.Scale, value);
        // A text cut to a shorter field is a loss as well, though the rest is kept.
        if (converted && to.DataType == NativeType::String && to.SubType != NativeSubType::WideChar &&
            TextLengthOf(value.data(), value.size()) > std::max<int>(0, to.PhysicalSize - 1))
            carried = ReportLoss(state, qdb::dlFieldConversion, from.Name, recordID, false,
                                 QDB_INVALIDFLDTYPE);
        // Not reached with a cut text in mind: that case leaves converted true and goes on to the
        // write below, so one value is never reported twice.
        if (!converted) {
            carried = ReportLoss(state, qdb::dlFieldConversion, from.Name, recordID, false,
                                 QDB_INVALIDFLDTYPE);
            continue;
        }
        target.InternalPutField(to, buffer, value.data(), false, false);
    }
    // A false here means ReportLoss has already cleared ContinueOperation. The blobs opened for
    // the unfinished record are dropped, and the caller's loop ends.
    if (!carried) {
        target.Blobs().CancelAllBlobs(buffer);
        return;
    }
    PutRecordID(buffer, recordID);
    try {
        target.AppendRecord(buffer, false, true, false, false, false);
    } catch (const std::exception& e) {
        // The record was not added, so its open blobs are dropped before the failure is sorted
        // into a cause.
        target.Blobs().CancelAllBlobs(buffer);
        const auto* engineError = dynamic_cast<const EQDBEngineError*>(&e);
        const uint16_t code = engineError ? engineError->ErrorCode() : 0;
        if (code == QDB_KEYVIOL) {
            // The result is not needed: if the loss is refused, ContinueOperation is already false
            // and the caller's loop stops. If it is accepted, this record is left out and the next
            // one follows.
            ReportLoss(state, qdb::dlKeyViolation, Utf8ToWin1252(engineError->ErrorIndexName()),
                       recordID, true, code);
        } else if (code == QDB_MINVALERR || code == QDB_MAXVALERR || code == QDB_REQDERR) {
            ReportLoss(state, qdb::dlValidityCheckFail, Utf8ToWin1252(engineError->ErrorFieldName()),
                       recordID, true, code);
        } else {
            // Anything else is no loss to accept: the alteration fails and the table stays.
            if (!cursor_.Callbacks().HasDataLostCallback()) throw;
            ReportLoss(state, qdb::dlUnknown, {}, recordID, true, code);
        }
    }
}

}  // namespace qdb
