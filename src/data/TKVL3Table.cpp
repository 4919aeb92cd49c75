/*
 * Moves rows between a table component and record objects, and positions, searches, filters and
 * sums over the same cursor. Writes go through the virtual write map and a check for a zero id
 * before they are posted; the component's events then show engine errors and note writes made
 * outside a transaction, which FlushIfWritten later puts on disk. The methods share KVLTable's
 * current row and state, so a read for update has to come before the Update that posts it.
 * SetDatabase must have run before an id is taken, and the searches need an open table.
 */
#include "data/TKVL3Table.h"

#include <strings.h>

#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CKVL3Oblist.h"
#include "data/DA3QuorvDbObj.h"
#include "data/TKVL3Database.h"
#include "data/WaitKeepingWindows.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/AnsiCase.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFields.h"

namespace {

constexpr int kOpenFailedMessage = 13;
constexpr int kNothingFoundMessage = 10;

// Upper-cases through Windows-1252 and converts back to UTF-8. Text with a character that does not
// fit that code page comes back unchanged, so comparing it stays case-sensitive.
std::string AnsiUpper(const std::string& text) {
    std::string native;
    if (!qdb::TryUtf8ToWin1252(text, native)) return text;
    return qdb::Win1252ToUtf8(qdb::AnsiUpperString(native));
}

// Runs a read or write step: a vcl::Exception of the step becomes the failure result.
template <class F>
int Guarded(F&& step) {
    try {
        return step();
    } catch (const vcl::Exception&) {
        // Other exception types are not caught here and reach the caller of the read or write.
        return 1;
    }
}

}  // namespace

// The text is used for a key violation alone, where it becomes the start of the sentence; the lock
// and deleted-row cases have fixed texts, and an unlisted code is shown as its bare number.
void ShowEngineError(uint16_t code, const std::string& text) {
    switch (code) {
        case qdb::QDB_KEYVIOL:
            ShowError(0, text + kDuplicateSuffix);
            break;
        case qdb::QDB_RECLOCKFAILED:
            ShowError(0, kRowLockedText);
            break;
        case qdb::QDB_KEYORRECDELETED:
            ShowError(0, kRowGoneText);
            break;
        default:
            ShowError(0, std::to_string(code));
            break;
    }
}

TKVL3Table::TKVL3Table(vcl::TComponent* owner) : vcl::TComponent(owner) {
    // Must come before SetDatabase, which writes the names into the KVLTable made here.
    BindEvents();
    SetDatabase(nullptr);
}

TKVL3Table::TKVL3Table(TKVL3Database* database) : vcl::TComponent(nullptr) {
    BindEvents();
    SetDatabase(database);
}

TKVL3Table::~TKVL3Table() {
    if (KVLTable && KVLTable->Active()) {
        try {
            KVLTable->Close();
        } catch (const std::exception&) {
            // A close that fails leaves nothing for the frame to keep.
        }
    }
}

void TKVL3Table::BindEvents() {
    KVLTable = std::make_unique<qdb::TQDBTable>();
    KVLTable->SetEngineVersion(kKvlEngineVersion);
    KVLTable->OnEditError = [this](vcl::TDataSet* d, vcl::EDatabaseError& e, vcl::TDataAction& a) {
        KVLTableEditError(d, e, a);
    };
    KVLTable->OnPostError = [this](vcl::TDataSet* d, vcl::EDatabaseError& e, vcl::TDataAction& a) {
        KVLTablePostError(d, e, a);
    };
    KVLTable->AfterPost = [this](vcl::TDataSet*) { NoteWrite(); };
    KVLTable->AfterDelete = [this](vcl::TDataSet*) { NoteWrite(); };
}

void TKVL3Table::NoteWrite() {
    // Inside a transaction nothing is noted, because the commit flushes those writes itself.
    if (!database_ || !database_->InTransaction()) unflushedWrites_ = true;
}

void TKVL3Table::FlushIfWritten() {
    // A closed table returns with the flag still set. The flag is cleared after the flush, so a
    // flush that raises leaves the write noted for the next call.
    if (!unflushedWrites_ || !KVLTable->Active()) return;
    KVLTable->FlushBuffers();
    unflushedWrites_ = false;
}

void TKVL3Table::KVLTableEditError(vcl::TDataSet*, vcl::EDatabaseError& error, vcl::TDataAction&) {
    // Errors that do not come from the engine show no box and leave ErrorShown as it was.
    auto* engine = dynamic_cast<qdb::EQDBEngineError*>(&error);
    if (!engine) return;
    ShowEngineError(engine->ErrorCode(), error.Message());
    ErrorShown = true;
}

void TKVL3Table::KVLTablePostError(vcl::TDataSet*, vcl::EDatabaseError& error, vcl::TDataAction&) {
    auto* engine = dynamic_cast<qdb::EQDBEngineError*>(&error);
    if (!engine) return;
    // Passes the caption where the edit handler passes the error's message, so a duplicate key
    // reads as the caption followed by kDuplicateSuffix.
    ShowEngineError(engine->ErrorCode(), caption_);
    ErrorShown = true;
}

// ---------------------------------------------------------------------------
// Names

void TKVL3Table::ResetNames() {
    idField_.clear();
    keyField_.clear();
    caption_.clear();
    tableName_.clear();
    ErrorShown = false;
}

void TKVL3Table::SetDatabase(TKVL3Database* database) {
    // The pointer itself is kept, not just the names: NoteWrite and IdForWrite call through it
    // later, so the database must outlive its use by this frame.
    database_ = database ? database : SessionDatabase();
    KVLTable->SetDatabaseName(database_->KVLDB->DatabaseName());
    KVLTable->SetSessionName(database_->KVLDB->SessionName());
}

void TKVL3Table::SetTableName(const std::string& name) {
    tableName_ = name;
    KVLTable->SetTableName(name);
}

void TKVL3Table::SetIndexName(const std::string& name) {
    KVLTable->SetIndexName(name);
}

bool TKVL3Table::TableExists() {
    // The component gets the frame's name only when it has none and is closed; a name already set
    // on it is the one tested.
    if (KVLTable->TableName().empty() && !KVLTable->Active()) KVLTable->SetTableName(tableName_);
    return KVLTable->GetExists();
}

// ---------------------------------------------------------------------------
// Reading and writing

void TKVL3Table::OpenIfClosed() {
    if (KVLTable->Active()) return;
    try {
        KVLTable->Open();
    } catch (const vcl::Exception& error) {
        ShowError(kOpenFailedMessage, tableName_ + "\n" + error.Message());
        // The user has just seen the message, so the exception that stops the caller carries an
        // empty text.
        throw vcl::Exception("");
    }
}

std::unique_ptr<DA3QuorvObj> TKVL3Table::ReadForUpdate() {
    std::unique_ptr<DA3QuorvObj> object;
    try {
        // Edit comes before the map, so the object is filled from the row as it stands once held
        // for editing. On success the dataset stays in edit state until the caller posts or
        // cancels; Update does the posting.
        KVLTable->Edit();
        object = CreateObject();
        if (!object) return nullptr;
        RecordToObject(object.get());
    } catch (const vcl::Exception&) {
        return nullptr;
    }
    return object;
}

int TKVL3Table::ReadIntoForUpdate(DA3QuorvObj* object) {
    return Guarded([&] {
        KVLTable->Edit();
        RecordToObject(object);
        return 0;
    });
}

std::unique_ptr<DA3QuorvObj> TKVL3Table::ReadNew() {
    try {
        std::unique_ptr<DA3QuorvObj> object = CreateObject();
        // Without an object from CreateObject nothing is read and the result is null.
        if (object) RecordToObject(object.get());
        return object;
    } catch (const vcl::Exception&) {
        return nullptr;
    }
}

int TKVL3Table::ReadInto(DA3QuorvObj* object) {
    return Guarded([&] {
        RecordToObject(object);
        return 0;
    });
}

int TKVL3Table::Insert(DA3QuorvObj* object) {
    try {
        KVLTable->Append();
        // The map may take a new id through IdForWrite; when that raises, the catch below drops
        // the appended row and the result is 1.
        ObjectToRecord(object);
        RefuseZeroId();
        KVLTable->Post();
        return 0;
    } catch (const vcl::Exception&) {
        try {
            // Cancel runs only while the row is still pending, and its own failure is swallowed so
            // that the caller still gets 1.
            if (KVLTable->State() == vcl::dsInsert) KVLTable->Cancel();
        } catch (const vcl::Exception&) {
        }
        return 1;
    }
}

int TKVL3Table::Update(DA3QuorvObj* object, bool edit) {
    try {
        // After ReadForUpdate the dataset is already in edit state, so Edit is not called a second
        // time. With edit false the caller must have started the edit itself.
        if (edit && KVLTable->State() != vcl::dsEdit) KVLTable->Edit();
        ObjectToRecord(object);
        RefuseZeroId();
        KVLTable->Post();
        return 0;
    } catch (const vcl::Exception&) {
        // A failed write must not keep the row held in edit.
        try {
            if (KVLTable->State() == vcl::dsEdit) KVLTable->Cancel();
        } catch (const vcl::Exception&) {
        }
        return 1;
    }
}

int TKVL3Table::Delete() {
    return Guarded([&] {
        KVLTable->Delete();
        return 0;
    });
}

std::string TKVL3Table::FieldText(const std::string& fieldName) {
    return AnsiUpper(KVLTable->FieldByName(fieldName)->AsString());
}

int32_t TKVL3Table::IdForWrite(int32_t id) {
    // An id already set is kept, so updating row 57 stores 57 again; an object with id 0 gets the
    // number NextId returns.
    if (id != 0) return id;
    const int32_t taken = database_->NextId();
    if (taken == 0) throw vcl::Exception(kNoIdText);
    return taken;
}

void TKVL3Table::RefuseZeroId() {
    if (!SequenceIds || idField_.empty()) return;
    // The id field may be a list separated by semicolons: "A;B" gives "A". Without a semicolon
    // find returns npos and substr takes the whole name.
    const std::string first = idField_.substr(0, idField_.find(';'));
    if (FieldNamed(first)->AsInteger() != 0) return;
    // Shown here because this exception is not an engine error of the post, so the event handlers
    // would not report it. Insert and Update turn the throw into 1.
    ShowError(0, kNoIdText);
    throw vcl::Exception(kNoIdText);
}

// ---------------------------------------------------------------------------
// Positioning and searching

bool TKVL3Table::FindById(int32_t id) {
    const std::string first = idField_.substr(0, idField_.find(';'));
    // SetKey starts a key search on the current index, so the id field must be the first field of
    // that index. GotoKey wants an exact match.
    KVLTable->SetKey();
    KVLTable->FieldByName(first)->SetAsInteger(id);
    return KVLTable->GotoKey();
}

bool TKVL3Table::LocateWith(const std::string& fields, const vcl::Variant& values, bool caseInsensitive,
                            bool partial) {
    vcl::TLocateOptions options;
    if (caseInsensitive) options.Include(vcl::loCaseInsensitive);
    if (partial) options.Include(vcl::loPartialKey);
    return KVLTable->Locate(fields, values, options);
}

namespace {

vcl::Variant ValuesOf(const std::vector<vcl::Variant>& values, int count) {
    // A count larger than the list is cut to its size. One value is passed plain and several as an
    // array, to match one field or a field list: from {5, 7, 9}, count 1 gives 5 and count 2 gives
    // the array 5, 7.
    std::vector<vcl::Variant> used(values.begin(),
                                   values.begin() + std::min<size_t>(size_t(count), values.size()));
    if (used.size() == 1) return used.front();
    return vcl::Variant::Array(std::move(used));
}

}  // namespace

bool TKVL3Table::LocateKeys(const std::vector<vcl::Variant>& values, int count) {
    return LocateWith(idField_, ValuesOf(values, count), false, false);
}

bool TKVL3Table::LocateFields(const std::string& fields, const std::vector<vcl::Variant>& values, int count) {
    return LocateWith(fields, ValuesOf(values, count), false, false);
}

bool TKVL3Table::LocateInt(const std::string& field, int32_t value) {
    return LocateWith(field, vcl::Variant(value), false, false);
}

bool TKVL3Table::LocateText(const std::string& field, const std::string& value) {
    return LocateWith(field, vcl::Variant(value), true, false);
}

// Ignores case and accepts a match on the start of the value. No result is returned, so the caller
// cannot tell a hit from a miss here.
void TKVL3Table::LocatePartial(const std::string& field, const std::string& value) {
    LocateWith(field, vcl::Variant(value), true, true);
}

bool TKVL3Table::LocateActiveInt(const std::string& field, int32_t value) {
    // Adds TILA = 0 as a last condition: field "A" with value 12 searches "A;TILA" for 12 and 0,
    // passing over rows with another TILA.
    return LocateWith(field + ";TILA", vcl::Variant::Array({vcl::Variant(value), vcl::Variant(int32_t(0))}),
                      false, false);
}

// The fields argument must name two fields joined by a semicolon, in the order of the two values.
bool TKVL3Table::LocateActiveInt2(const std::string& fields, int32_t value1, int32_t value2) {
    return LocateWith(
        fields + ";TILA",
        vcl::Variant::Array({vcl::Variant(value1), vcl::Variant(value2), vcl::Variant(int32_t(0))}), false,
        false);
}

bool TKVL3Table::LocateActiveText(const std::string& field, const std::string& value) {
    return LocateWith(field + ";TILA", vcl::Variant::Array({vcl::Variant(value), vcl::Variant(int32_t(0))}),
                      true, false);
}

// The text is compared with case here, unlike in LocateActiveText.
bool TKVL3Table::LocateActiveTextInt(const std::string& fields, const std::string& text, int32_t value) {
    return LocateWith(
        fields + ";TILA",
        vcl::Variant::Array({vcl::Variant(text), vcl::Variant(value), vcl::Variant(int32_t(0))}), false,
        false);
}

void TKVL3Table::GotoNearestInt(const std::string& field, int32_t value) {
    // Without an exact match GotoNearest stops at the next greater key of the current index, so
    // field must belong to that index.
    KVLTable->SetKey();
    KVLTable->FieldByName(field)->SetAsInteger(value);
    KVLTable->GotoNearest();
}

void TKVL3Table::GotoNearestText(const std::string& field, const std::string& value) {
    KVLTable->SetKey();
    KVLTable->FieldByName(field)->SetAsString(value);
    KVLTable->GotoNearest();
}

// The search starts at the current row and includes it, so a caller looking for the next hit has
// to move on first. Both sides are upper-cased the same way, and an empty text matches the first
// row tested.
bool TKVL3Table::FindNextContaining(const std::string& field, const std::string& text) {
    bool found = false;
    {
        // The inner block ends the hourglass before the message box below opens.
        Hourglass busy;
        KVLTable->DisableControls();
        const vcl::TBookmark start = KVLTable->GetBookmark();
        const std::string wanted = AnsiUpper(text);
        try {
            while (!KVLTable->Eof()) {
                if (FieldText(field).find(wanted) != std::string::npos) {
                    found = true;
                    break;
                }
                KVLTable->Next();
            }
        } catch (...) {
            KVLTable->EnableControls();
            throw;
        }
        KVLTable->EnableControls();
        if (!found) {
            // A miss returns to the start row and then goes one row further back, which undoes a
            // Next made by the caller before the search.
            if (!start.empty()) KVLTable->GotoBookmark(start);
            KVLTable->Prior();
        }
    }
    if (!found) ShowError(kNothingFoundMessage, "");
    return found;
}

void TKVL3Table::SetRangeTo(int32_t value) {
    // Equal start and end values keep the rows whose first index field is exactly this value.
    KVLTable->SetRange({vcl::Variant(value)}, {vcl::Variant(value)});
}

void TKVL3Table::SetFilter(const std::string& filter) {
    KVLTable->SetFilterText(filter);
    KVLTable->SetFiltered(true);
}

void TKVL3Table::FilterEquals(const std::string& field, int32_t value) {
    SetFilter("(" + field + "=" + std::to_string(value) + ")");
}

void TKVL3Table::ClearFilter() {
    // With filtering off, nothing is touched, and a filter text left on the component stays there.
    if (!KVLTable->Filtered()) return;
    KVLTable->SetFiltered(false);
    KVLTable->SetFilterText("");
}

// ---------------------------------------------------------------------------
// Whole table and fields

std::unique_ptr<CKVL3Oblist> TKVL3Table::ReadAll() {
    auto list = std::make_unique<CKVL3Oblist>();
    try {
        for (KVLTable->First(); !KVLTable->Eof(); KVLTable->Next()) {
            std::unique_ptr<DA3QuorvObj> object = ReadNew();
            // The list takes over the raw pointer. The cursor is left at the end of the table, and
            // an exception while moving drops the whole list and returns null.
            list->Add(object.release());
        }
    } catch (const std::exception&) {
        return nullptr;
    }
    return list;
}

double TKVL3Table::SumField(const std::string& field) {
    Hourglass busy;
    // Controls stay disabled during the loop so that bound views do not follow the cursor. Both
    // exits enable them again and return to the start row. Values are rounded before they are
    // added, so the result is a sum of rounded amounts, over the rows the active range and filter
    // let through.
    KVLTable->DisableControls();
    const vcl::TBookmark start = KVLTable->GetBookmark();
    double sum = 0;
    try {
        for (KVLTable->First(); !KVLTable->Eof(); KVLTable->Next())
            sum += RoundTo(KVLTable->FieldByName(field)->AsFloat(), 2);
    } catch (...) {
        KVLTable->EnableControls();
        if (!start.empty()) KVLTable->GotoBookmark(start);
        throw;
    }
    KVLTable->EnableControls();
    if (!start.empty()) KVLTable->GotoBookmark(start);
    return sum;
}

void TKVL3Table::EmptyTable() {
    const bool wasActive = KVLTable->Active();
    // Exclusive use can be set only on a closed table, so an open one is closed first and reopened
    // at the end.
    if (wasActive) KVLTable->Close();
    KVLTable->SetExclusive(true);
    try {
        KVLTable->Open();
        KVLTable->EmptyTable();
        KVLTable->Close();
    } catch (...) {
        // After a failure exclusive use is given up and the error passes, but the table stays
        // closed even if it was open before.
        KVLTable->Close();
        KVLTable->SetExclusive(false);
        throw;
    }
    KVLTable->SetExclusive(false);
    if (wasActive) KVLTable->Open();
}

int32_t TKVL3Table::GetFieldInt(const std::string& field) {
    return FieldNamed(field)->AsInteger();
}

void TKVL3Table::SetFieldInt(const std::string& field, int32_t value) {
    FieldNamed(field)->SetAsInteger(value);
}

vcl::TField* TKVL3Table::FieldNamed(const std::string& name) {
    const vcl::TFields& fields = KVLTable->Fields();
    // A dataset's field names differ ignoring case, so a match here is the field FieldByName finds.
    if (nextField_ < fields.Count()) {
        vcl::TField* next = fields[nextField_];
        if (strcasecmp(next->FieldName().c_str(), name.c_str()) == 0) {
            ++nextField_;
            return next;
        }
    }
    // A name out of order is looked up in full and the hint moves behind it. With fields A, B, C,
    // reading A, B, C hits the hint each time; asking for A again searches once and sets the hint
    // to 1, so B is found at once.
    vcl::TField* field = fields.FieldByName(name);
    nextField_ = fields.IndexOf(field) + 1;
    return field;
}
