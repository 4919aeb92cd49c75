// The main listener's table and index maintenance requests: tables are created,
// altered, verified, repaired, upgraded, optimized, copied, emptied, deleted and
// renamed, indexes added and deleted, delimited text imported and exported,
// through a cursor of the client's session.
#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TDelimitedTextTransfer.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TTableAlteration.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/TTableRepair.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/ServerRequestSupport.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/TLocaleStringList.h"

namespace qdb {

using namespace serverrequests;

namespace {

constexpr uint32_t kNoStopWords = 0xFFFFFFFF;
// A string item with its length.
constexpr size_t kMinStringItem = 4;

// Table parameters of create and alter, in wire order.
struct TTableParameters {
    int32_t LocaleID = 0;
    uint16_t UserMajorVersion = 0;
    uint16_t UserMinorVersion = 0;
    bool Encrypted = false;
    std::string Password;
    std::string Description;
    int32_t IndexPageSize = 0;
    int32_t BlobBlockSize = 0;
    int32_t LastAutoIncValue = 0;
    bool HasStopWords = false;
    std::unique_ptr<TLocaleStringList> StopWords;
    TCharSet SpaceChars;
    TCharSet IncludeChars;
};

void UnpackTextIndexParameters(TWireCodec& codec, TTableParameters& p) {
    const uint32_t count = codec.UnpackU32();
    p.StopWords = std::make_unique<TLocaleStringList>();
    p.HasStopWords = count != kNoStopWords;
    if (p.HasStopWords) {
        if (count > codec.RemainingItemBytes() / kMinStringItem)
            RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
        for (uint32_t i = 0; i < count; ++i) p.StopWords->Add(codec.UnpackString());
    }
    p.SpaceChars = StringToCharSet(codec.UnpackString());
    p.IncludeChars = StringToCharSet(codec.UnpackString());
}

TTableParameters UnpackTableParameters(TWireCodec& codec) {
    TTableParameters p;
    p.LocaleID = codec.UnpackI32();
    p.UserMajorVersion = codec.UnpackU16();
    p.UserMinorVersion = codec.UnpackU16();
    p.Encrypted = codec.UnpackBool();
    p.Password = codec.UnpackString();
    p.Description = codec.UnpackString();
    p.IndexPageSize = codec.UnpackI32();
    p.BlobBlockSize = codec.UnpackI32();
    p.LastAutoIncValue = codec.UnpackI32();
    UnpackTextIndexParameters(codec, p);
    return p;
}

// Field and index definitions: counts over the capacity are refused before any
// definition is read.
struct TDefinitions {
    std::vector<TFieldDefinition> Fields;
    uint8_t SecondaryCount = 0;
    std::array<TIndexDefinition, kIndexDefinitionCount> Indexes{};
};

std::vector<TFieldDefinition> UnpackFieldDefinitions(TWireCodec& codec) {
    const uint16_t count = codec.UnpackU16();
    if (count > kMaxFieldDefinitions) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    std::vector<TFieldDefinition> fields(count);
    for (TFieldDefinition& field : fields) field.ReadFrom(UnpackExact(codec, kDefinitionSize).data());
    return fields;
}

TIndexDefinition UnpackIndexDefinition(TWireCodec& codec) {
    TIndexDefinition index;
    index.ReadFrom(UnpackExact(codec, kDefinitionSize).data());
    return index;
}

TDefinitions UnpackDefinitions(TWireCodec& codec) {
    TDefinitions d;
    d.Fields = UnpackFieldDefinitions(codec);
    d.SecondaryCount = codec.UnpackU8();
    if (d.SecondaryCount > kMaxSecondaryDefinitions) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    for (uint8_t i = 0; i <= d.SecondaryCount; ++i) d.Indexes[i] = UnpackIndexDefinition(codec);
    d.Indexes[kIndexDefinitionCount - 1] = UnpackIndexDefinition(codec);
    return d;
}

// Maintenance on a table named by the client opens it exclusively and writable.
void NameTable(TDataCursor& cursor, const std::string& name) {
    cursor.SetTableName(name);
    cursor.Exclusive = true;
    cursor.ReadOnly = false;
}

void CreateTable(TBaseThread& t) {
    TDataCursor& cursor = UnpackCursor(t);
    CheckRight(t, cursor, drCreate);
    const std::string name = t.Codec.UnpackString();
    const bool temporary = t.Codec.UnpackBool();
    TTableParameters p = UnpackTableParameters(t.Codec);
    const bool option = t.Codec.UnpackBool();
    TDefinitions d = UnpackDefinitions(t.Codec);
    NameTable(cursor, name);
    cursor.IsTemporary = temporary;
    cursor.Words().SetParams(p.HasStopWords ? p.StopWords.get() : nullptr, p.SpaceChars, p.IncludeChars);
    TTableOperations(cursor).CreateTable(p.LocaleID, p.UserMajorVersion, p.UserMinorVersion, p.Encrypted,
                                         p.Password, p.Description, p.IndexPageSize, p.BlobBlockSize,
                                         p.LastAutoIncValue, option, uint16_t(d.Fields.size()),
                                         d.Fields.data(), d.SecondaryCount, d.Indexes.data(), false);
}

void AlterTable(TBaseThread& t) {
    TDataCursor& cursor = UnpackCursor(t);
    CheckRight(t, cursor, drAlter);
    const std::string name = t.Codec.UnpackString();
    TTableParameters p = UnpackTableParameters(t.Codec);
    const bool noBackup = t.Codec.UnpackBool();
    const bool progress = t.Codec.UnpackBool();
    const bool dataLost = t.Codec.UnpackBool();
    TDefinitions d = UnpackDefinitions(t.Codec);
    NameTable(cursor, name);
    if (progress) cursor.Callbacks().SetProgressCallback(0, ProgressCallback);
    if (dataLost) cursor.Callbacks().SetDataLostCallback(0, DataLostCallback);
    // Without the client's data-lost answers no loss is accepted: the engine
    // refuses the change with its error and the table stays as it was.
    TTableAlteration(cursor).AlterTable(
        p.LocaleID, p.UserMajorVersion, p.UserMinorVersion, p.Encrypted, p.Password, p.Description,
        p.IndexPageSize, p.BlobBlockSize, p.LastAutoIncValue, p.HasStopWords ? p.StopWords.get() : nullptr,
        p.SpaceChars, p.IncludeChars, noBackup, false, false, uint16_t(d.Fields.size()), d.Fields.data(),
        d.SecondaryCount, d.Indexes.data());
}

// Repair, upgrade and optimize: the name, their options and the callbacks asked for.
void MaintainTable(TBaseThread& t, uint16_t code) {
    TDataCursor& cursor = UnpackCursor(t);
    CheckRight(t, cursor, drMaintain);
    const std::string name = t.Codec.UnpackString();
    bool verifyOnly = false, secondOption = false, forceRebuild = false, noBackup = false;
    bool stepped = false, log = false, progress = false;
    std::string indexName;
    if (code == REQUEST_REPAIRTABLE) {
        verifyOnly = t.Codec.UnpackBool();
        secondOption = t.Codec.UnpackBool();
        stepped = t.Codec.UnpackBool();
        log = t.Codec.UnpackBool();
        forceRebuild = t.Codec.UnpackBool();
    } else if (code == REQUEST_UPGRADETABLE) {
        stepped = t.Codec.UnpackBool();
        log = t.Codec.UnpackBool();
    } else {
        indexName = t.Codec.UnpackString();
        noBackup = t.Codec.UnpackBool();
        progress = t.Codec.UnpackBool();
    }
    NameTable(cursor, name);
    if (stepped) cursor.Callbacks().SetSteppedProgressCallback(0, SteppedProgressCallback);
    if (log) cursor.Callbacks().SetLogCallback(0, LogCallback);
    if (progress) cursor.Callbacks().SetProgressCallback(0, ProgressCallback);
    if (code == REQUEST_REPAIRTABLE)
        t.Codec.PackBool(
            TTableRepair(cursor).RepairTable(verifyOnly, secondOption, false, false, forceRebuild, false));
    else if (code == REQUEST_UPGRADETABLE)
        TTableRepair(cursor).UpgradeTable(false, false);
    else
        TTableAlteration(cursor).OptimizeTable(indexName, noBackup, false);
}

// The destination of a copy is a database of the server's configuration that the
// session's user may create tables in (empty: the cursor's own), never a path
// the client names.
std::string CopyDestination(TBaseThread& t, TDataCursor& cursor, const std::string& database) {
    TDataDirectory& own = cursor.GetDataDirectory();
    if (database.empty() || AnsiSameText(database, own.Name)) return {};
    TServerSession& session = SessionOf(t);
    std::string path;
    if (AnsiSameText(database, kMemoryDatabaseName) ||
        !session.Server.Configuration().CheckForDatabase(session.UserName, database, path))
        RaiseEngineError(nullptr, QDB_REMOTENODB, {}, {}, database);
    const uint32_t rights = session.Server.Configuration().GetDatabaseRights(session.UserName, database);
    if ((rights & (1u << drCreate)) == 0)
        RaiseEngineError(nullptr, QDB_REMOTENOTAUTH, {}, t.GetSessionUserName(), database);
    return path;
}

std::string ConfinedFileName(TDataCursor& cursor, const std::string& name, uint16_t errorCode) {
    TDataDirectory& directory = cursor.GetDataDirectory();
    return serverrequests::ConfinedFileName(directory, name, [&](const char* why) {
        RaiseEngineError(nullptr, errorCode, {}, {}, directory.Name, cursor.GetTableName(), {}, {}, why);
    });
}

// Import and export: the client position, the file and its layout.
void TransferText(TBaseThread& t, bool import) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    // Writing a file into the database's directory takes the create right.
    CheckRight(t, cursor, import ? drInsert : drCreate);
    CheckPosition(t.Codec, cursor);
    const std::string fileName = t.Codec.UnpackString();
    const char delimiter = char(t.Codec.UnpackU8());
    const std::vector<TFieldDefinition> fields = UnpackFieldDefinitions(t.Codec);
    const std::string dateFormat = t.Codec.UnpackString();
    const std::string timeFormat = t.Codec.UnpackString();
    const char decimalSeparator = char(t.Codec.UnpackU8());
    const bool headers = t.Codec.UnpackBool();
    const bool progress = t.Codec.UnpackBool();
    const std::string path = ConfinedFileName(cursor, fileName, import ? QDB_IMPORTERROR : QDB_EXPORTERROR);
    if (progress) cursor.Callbacks().SetProgressCallback(0, ProgressCallback);
    // Each column is the cursor's own field of the number the client names, so a
    // type or size the client made up never sizes a value; a number the cursor has
    // no field of is the engine's error. Only an import may leave a column of the
    // file unread: it travels as a definition of field 0.
    std::vector<const TFieldDefinition*> columns;
    for (const TFieldDefinition& field : fields)
        columns.push_back(import && field.FieldNo == 0 ? nullptr
                                                       : cursor.Fields().GetFieldDefinition(field.FieldNo));
    if (import)
        TDelimitedTextTransfer(cursor).ImportTable(path, delimiter, columns, dateFormat, timeFormat,
                                                   decimalSeparator, headers);
    else
        TDelimitedTextTransfer(cursor).ExportTable(path, delimiter, columns, dateFormat, timeFormat,
                                                   decimalSeparator, headers, false);
    PackCursorInfo(t.Codec, cursor);
}

void AddIndex(TBaseThread& t, bool primary) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    CheckRight(t, cursor, drCreate);
    CheckPosition(t.Codec, cursor);
    const TIndexDefinition index = UnpackIndexDefinition(t.Codec);
    const bool progress = t.Codec.UnpackBool();
    const bool dataLost = t.ClientVersion() >= kVersionIndexDataLost && t.Codec.UnpackBool();
    cursor.Callbacks().SetProgressCallback(0, progress ? ProgressCallback : nullptr);
    cursor.Callbacks().SetDataLostCallback(0, dataLost ? DataLostCallback : nullptr);
    if (primary)
        TIndexMaintenance(cursor).AddPrimaryIndex(index, false, false, false);
    else
        TIndexMaintenance(cursor).AddSecondaryIndex(index, false, false, false);
    PackCursorInfo(t.Codec, cursor);
}

void TextIndexParams(TBaseThread& t) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    TWordIndex& index = cursor.Words();
    index.LoadParams();
    const TLocaleStringList& words = index.StopWords();
    t.Codec.PackU32(uint32_t(words.Count()));
    for (int i = 0; i < words.Count(); ++i) t.Codec.PackString(words.Strings(i));
    t.Codec.PackString(CharSetToString(index.SpaceChars()));
    t.Codec.PackString(CharSetToString(index.IncludeChars()));
}

}  // namespace

void RegisterTableRequests(TRequestHandlers& h) {
    Register(h, REQUEST_TABLEEXISTS, [](TBaseThread& t) {
        TDataDirectory* directory = SessionOf(t).FindDirectory(t.Codec.UnpackHandle());
        t.Codec.PackBool(directory->DataTableExists(t.Codec.UnpackString(), false, false));
    });
    Register(h, REQUEST_TABLESIZE,
             [](TBaseThread& t) { t.Codec.PackI64(int64_t(UnpackCursor(t).Header().GetTableSize())); });
    Register(h, REQUEST_CREATETABLE, CreateTable);
    Register(h, REQUEST_ALTERTABLE, AlterTable);
    Register(h, REQUEST_REPAIRTABLE, [](TBaseThread& t) { MaintainTable(t, REQUEST_REPAIRTABLE); });
    Register(h, REQUEST_UPGRADETABLE, [](TBaseThread& t) { MaintainTable(t, REQUEST_UPGRADETABLE); });
    Register(h, REQUEST_OPTIMIZETABLE, [](TBaseThread& t) { MaintainTable(t, REQUEST_OPTIMIZETABLE); });
    Register(h, REQUEST_EMPTYTABLE, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        CheckRight(t, cursor, drDelete);
        TTableOperations(cursor).EmptyTable();
        PackCursorInfo(t.Codec, cursor);
    });
    Register(h, REQUEST_DELETETABLE, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackCursor(t);
        CheckRight(t, cursor, drDrop);
        NameTable(cursor, t.Codec.UnpackString());
        TTableOperations(cursor).DeleteTable();
    });
    Register(h, REQUEST_RENAMETABLE, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackCursor(t);
        CheckRight(t, cursor, drRename);
        const std::string name = t.Codec.UnpackString();
        const std::string newName = t.Codec.UnpackString();
        NameTable(cursor, name);
        TTableOperations(cursor).RenameTable(newName);
    });
    Register(h, REQUEST_COPYTABLE, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        CheckRight(t, cursor, drCreate);
        const std::string database = t.Codec.UnpackString();
        const std::string newName = t.Codec.UnpackString();
        const bool copyIndexes = t.Codec.UnpackBool();
        cursor.Callbacks().SetProgressCallback(0, t.Codec.UnpackBool() ? ProgressCallback : nullptr);
        TTableAlteration(cursor).CopyTable(CopyDestination(t, cursor, database), newName, copyIndexes, false);
        PackCursorInfo(t.Codec, cursor);
    });
    Register(h, REQUEST_IMPORTTABLE, [](TBaseThread& t) { TransferText(t, true); });
    Register(h, REQUEST_EXPORTTABLE, [](TBaseThread& t) { TransferText(t, false); });
    Register(h, REQUEST_ADDPRIMARYINDEX, [](TBaseThread& t) { AddIndex(t, true); });
    Register(h, REQUEST_ADDSECONDARYINDEX, [](TBaseThread& t) { AddIndex(t, false); });
    Register(h, REQUEST_DELETEINDEX, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        CheckRight(t, cursor, drDrop);
        CheckPosition(t.Codec, cursor);
        TIndexMaintenance(cursor).DeleteIndex(t.Codec.UnpackString());
        PackCursorInfo(t.Codec, cursor);
    });
    Register(h, REQUEST_DELETEALLINDEXES, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        CheckRight(t, cursor, drDrop);
        CheckPosition(t.Codec, cursor);
        TIndexMaintenance(cursor).DeleteAllIndexes();
        PackCursorInfo(t.Codec, cursor);
    });
    Register(h, REQUEST_TEXTINDEXPARAMS, TextIndexParams);
}

}  // namespace qdb
