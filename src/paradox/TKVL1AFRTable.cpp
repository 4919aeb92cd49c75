/*
 * Wraps a legacy table, its own or one passed in, with the shared work of table frames: setup,
 * opening, moving rows to and from objects, searching, filtering and error messages. Derived
 * classes supply the columns, names and row mapping through virtual methods, which Construct and
 * the row methods call. Most row methods turn exceptions into a return code or null, whereas Open
 * and the searches let them through. Errors the engine reports on Edit and Post reach the user
 * through handlers hooked to an owned table.
 */
#include "paradox/TKVL1AFRTable.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "common/Ckvl3virhe.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/legacydb/TSession.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"

namespace {

// The text cut to at most n characters, never inside a UTF-8 sequence.
std::string CutToCharacters(const std::string& text, int n) {
    // A size of 0 means no limit, so such a text passes whole.
    if (n <= 0) return text;
    size_t pos = 0;
    int count = 0;
    while (pos < text.size() && count < n) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        // The lead byte gives the sequence length. Cutting "Öljy" to 2 characters takes two bytes
        // for Ö and one for l, which leaves "Öl". A stray byte counts as one, so the loop always
        // moves on.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        pos += length;
        ++count;
    }
    return text.substr(0, std::min(pos, text.size()));
}

}  // namespace

int CurrentUnixSeconds() {
    using namespace std::chrono;
    return int(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// The object is not ready yet: the derived constructor has to call Construct, as virtual calls
// made here would not reach it.
TKVL1AFRTable::TKVL1AFRTable() : ownTable_(std::make_unique<legacydb::TTable>()) {
    KVLTable = ownTable_.get();
    KVLTable->SetDatabaseName("Quorv");
    HookErrors();
}

TKVL1AFRTable::TKVL1AFRTable(legacydb::TTable* table) {
    KVLTable = table;
}

// DefineTable goes first because InitNames may resize the definitions. ownsTable_ is cleared last
// because the base InitNames sets it to true. The alias is used only for a table of the frame's
// own.
void TKVL1AFRTable::Construct(TKVL1Database* module, bool useAlias) {
    if (ownTable_) DefineTable();
    InitNames(useAlias && ownTable_ != nullptr);
    if (ownTable_) {
        SetSession(module);
    } else {
        ownsTable_ = false;
    }
}

TKVL1AFRTable::~TKVL1AFRTable() {
    // A later InitNames sets ownsTable_ again even for a table passed in; the ownTable_ test still
    // keeps that one open, and it is not even looked at, so it may already be gone.
    if (ownsTable_ && ownTable_ && KVLTable->Active()) {
        try {
            KVLTable->Close();
        } catch (...) {
        }
    }
}

// The handlers capture this and read entityCaption_ when an error occurs, so a caption set later
// by InitNames is the one shown. Errors that do not come from the engine get no message here.
void TKVL1AFRTable::HookErrors() {
    KVLTable->OnEditError = [this](vcl::TDataSet*, vcl::EDatabaseError& error, vcl::TDataAction&) {
        if (auto* engine = dynamic_cast<legacydb::EDBEngineError*>(&error);
            engine && engine->ErrorCount() > 0) {
            // Edit passes the engine's own text, from which EngineErrorText can pick the table and
            // user of a lock. Post passes the caption instead, to name what already exists.
            ShowEngineError(engine->Errors(0).ErrorCode, engine->Message());
            errorFlag_ = true;
        }
    };
    KVLTable->OnPostError = [this](vcl::TDataSet*, vcl::EDatabaseError& error, vcl::TDataAction&) {
        if (auto* engine = dynamic_cast<legacydb::EDBEngineError*>(&error);
            engine && engine->ErrorCount() > 0) {
            ShowEngineError(engine->Errors(0).ErrorCode, entityCaption_);
            errorFlag_ = true;
        }
    };
}

void TKVL1AFRTable::InitNames(bool) {
    keyFields_.clear();
    entityCaption_.clear();
    tableBaseName_.clear();
    errorFlag_ = false;
    ownsTable_ = true;
}

// An existing table is left as it is and counts as success.
int TKVL1AFRTable::CreateTable() {
    try {
        if (KVLTable->TableName().empty()) KVLTable->SetTableName(tableBaseName_);
        if (!KVLTable->Exists()) KVLTable->CreateTable();
        return 0;
    } catch (...) {
        return 1;
    }
}

// The caller owns the returned object, and the row stays in edit state for UpdateFromObject. Null
// means failure, except in a frame whose NewObject gives null, such as VARAARVO's.
DA3QuorvObj* TKVL1AFRTable::EditToObject() {
    DA3QuorvObj* object = nullptr;
    try {
        KVLTable->Edit();
        object = NewObject();
        RecordToObject(object);
        return object;
    } catch (...) {
        delete object;
        return nullptr;
    }
}

DA3QuorvObj* TKVL1AFRTable::ReadToObject() {
    DA3QuorvObj* object = nullptr;
    try {
        object = NewObject();
        RecordToObject(object);
        return object;
    } catch (...) {
        delete object;
        return nullptr;
    }
}

int TKVL1AFRTable::AppendFromObject(DA3QuorvObj* object) {
    try {
        KVLTable->Append();
        ObjectToRecord(object);
        KVLTable->Post();
        return 0;
    } catch (...) {
        // Only the row being inserted goes; a failed Append leaves the current row alone.
        try {
            if (KVLTable->State() == vcl::dsInsert) KVLTable->Cancel();
        } catch (...) {
        }
        return 1;
    }
}

int TKVL1AFRTable::UpdateFromObject(DA3QuorvObj* object, bool doEdit) {
    try {
        // A row already opened by EditToObject or EditAndRead is not edited again. With doEdit
        // false the caller must have done that. On failure no Cancel is made, so the edit is still
        // the caller's to end.
        if (doEdit && KVLTable->State() != vcl::dsEdit) KVLTable->Edit();
        ObjectToRecord(object);
        KVLTable->Post();
        return 0;
    } catch (...) {
        return 1;
    }
}

int TKVL1AFRTable::DeleteCurrent() {
    try {
        KVLTable->Delete();
        return 0;
    } catch (...) {
        return 1;
    }
}

void TKVL1AFRTable::SetSession(TKVL1Database* module) {
    if (module == nullptr) module = DataModule();
    KVLTable->SetSessionName(module->Session().SessionName());
    module_ = module;
}

void TKVL1AFRTable::Open() {
    if (KVLTable->Active()) return;
    try {
        // A name set earlier wins over the frame's base name.
        if (KVLTable->TableName().empty()) KVLTable->SetTableName(tableBaseName_);
        KVLTable->Open();
    } catch (const std::exception& error) {
        ShowError(13, tableBaseName_ + "\n" + error.what());
        // Thrown after the error is shown, so that the caller does not go on with a closed table.
        throw vcl::Exception("");
    }
}

int TKVL1AFRTable::EditAndRead(DA3QuorvObj* object) {
    try {
        KVLTable->Edit();
        RecordToObject(object);
        return 0;
    } catch (...) {
        return 1;
    }
}

int TKVL1AFRTable::ReadCurrent(DA3QuorvObj* object) {
    try {
        RecordToObject(object);
        return 0;
    } catch (...) {
        return 1;
    }
}

// The whole of keyFields_ serves as one column name here, so this works only for a one-column key,
// and the search runs on the current index.
bool TKVL1AFRTable::FindKey(int value) {
    KVLTable->SetKey();
    KVLTable->FieldByName(keyFields_)->SetAsInteger(value);
    return KVLTable->GotoKey();
}

bool TKVL1AFRTable::FindKeyStr(const std::string& value) {
    KVLTable->SetKey();
    KVLTable->FieldByName(keyFields_)->SetAsString(value);
    return KVLTable->GotoKey();
}

bool TKVL1AFRTable::LocateKey(const vcl::Variant* values, int count) {
    return LocateFields(keyFields_, values, count);
}

bool TKVL1AFRTable::Locate(const std::string& field, int value) {
    return KVLTable->Locate(field, vcl::Variant(int32_t(value)), {});
}

bool TKVL1AFRTable::LocateText(const std::string& field, const std::string& value) {
    return KVLTable->Locate(field, vcl::Variant(value), vcl::TLocateOptions{vcl::loCaseInsensitive});
}

bool TKVL1AFRTable::LocateFields(const std::string& fields, const vcl::Variant* values, int count) {
    std::vector<vcl::Variant> items(values, values + count);
    return KVLTable->Locate(fields, vcl::Variant::Array(std::move(items)), {});
}

// Matches the beginning of the text without regard to case, so "ter" stops at "Terva". No result
// is returned; without a match the cursor stays put.
void TKVL1AFRTable::LocatePartial(const std::string& field, const std::string& value) {
    KVLTable->Locate(field, vcl::Variant(value),
                     vcl::TLocateOptions{vcl::loCaseInsensitive, vcl::loPartialKey});
}

// With keys 10, 20 and 30, a search for 25 lands on 30.
void TKVL1AFRTable::FindNearest(const std::string& field, int value) {
    KVLTable->SetKey();
    KVLTable->FieldByName(field)->SetAsInteger(value);
    KVLTable->GotoNearest();
}

void TKVL1AFRTable::FindNearestStr(const std::string& field, const std::string& value) {
    KVLTable->SetKey();
    KVLTable->FieldByName(field)->SetAsString(value);
    KVLTable->GotoNearest();
}

// Walks forward from the current row, that row included, and stops on the first whose text
// contains the wanted one in any case. An empty text therefore matches the starting row at once.
bool TKVL1AFRTable::SearchText(const std::string& field, const std::string& text) {
    const std::string wanted = vcl::UpperCase(text);
    KVLTable->DisableControls();
    const vcl::TBookmark start = KVLTable->GetBookmark();
    bool found = false;
    try {
        // Held only over the walk: the message below must not keep writers out.
        legacydb::TTableReadSpan span(*KVLTable);
        vcl::TField* searched = KVLTable->FieldByName(field);
        while (!KVLTable->Eof()) {
            if (vcl::UpperCase(searched->AsString()).find(wanted) != std::string::npos) {
                found = true;
                break;
            }
            KVLTable->Next();
            span.Step();
        }
    } catch (...) {
        // DisableControls needs its matching call on this path too, or the bound controls would
        // stay frozen.
        KVLTable->EnableControls();
        throw;
    }
    KVLTable->EnableControls();
    if (!found) {
        // Without a match the cursor returns to the starting row and then goes one row back, where
        // there is one.
        if (!start.empty()) KVLTable->GotoBookmark(start);
        KVLTable->Prior();
        ShowError(10, "");
    }
    return found;
}

// Equal bounds on the leading column of the current index: on the TUOTTOIM key, 120 leaves all
// suppliers of product 120.
void TKVL1AFRTable::SetRangeInt(int value) {
    KVLTable->SetRange({vcl::Variant(int32_t(value))}, {vcl::Variant(int32_t(value))});
}

void TKVL1AFRTable::SetRangeText(const char* value) {
    KVLTable->SetRange({vcl::Variant(value)}, {vcl::Variant(value)});
}

void TKVL1AFRTable::SetFilter(const std::string& filter) {
    KVLTable->SetFilterText(filter);
    KVLTable->SetFiltered(true);
}

void TKVL1AFRTable::FilterEquals(const std::string& field, int value) {
    // Field ToimittajaID with value 7 gives the filter (ToimittajaID=7).
    SetFilter("(" + field + "=" + std::to_string(value) + ")");
}

void TKVL1AFRTable::ClearFilter() {
    if (!KVLTable->Filtered()) return;
    KVLTable->SetFiltered(false);
    KVLTable->SetFilterText("");
}

// Emptying needs exclusive use, which can be switched only while the table is closed, hence the
// closing on both sides. The table is opened directly here, so its name must already be set.
void TKVL1AFRTable::EmptyTable() {
    const bool wasActive = KVLTable->Active();
    if (wasActive) KVLTable->Close();
    KVLTable->SetExclusive(true);
    KVLTable->Open();
    KVLTable->EmptyTable();
    KVLTable->Close();
    KVLTable->SetExclusive(false);
    if (wasActive) KVLTable->Open();
}

double TKVL1AFRTable::GetFloat(const std::string& field) {
    return KVLTable->FieldByName(field)->AsFloat();
}
int TKVL1AFRTable::GetInt(const std::string& field) {
    return KVLTable->FieldByName(field)->AsInteger();
}
std::string TKVL1AFRTable::GetString(const std::string& field) {
    return KVLTable->FieldByName(field)->AsString();
}
void TKVL1AFRTable::SetInt(const std::string& field, int value) {
    KVLTable->FieldByName(field)->SetAsInteger(value);
}
void TKVL1AFRTable::SetString(const std::string& field, const std::string& value) {
    KVLTable->FieldByName(field)->SetAsString(value);
}
void TKVL1AFRTable::SetIndexName(const std::string& name) {
    KVLTable->SetIndexName(name);
}

bool TKVL1AFRTable::Exists() {
    if (KVLTable->TableName().empty() && !KVLTable->Active()) KVLTable->SetTableName(tableBaseName_);
    return KVLTable->Exists();
}

void TKVL1AFRTable::SetTableName(const std::string& name) {
    // Both names change together, so that messages and later defaults follow the new table.
    tableBaseName_ = name;
    KVLTable->SetTableName(name);
}

std::string TKVL1AFRTable::EngineErrorText(int code, const std::string& text) {
    // With the caption Tilausrivi this reads "Tilausrivi on jo olemassa !!!".
    if (code == legacydb::DBIERR_KEYVIOL) return text + " on jo olemassa !!!";
    if (code == legacydb::DBIERR_LOCKED) {
        std::string message = "Tiedot käytössä !!!";
        const size_t t = text.find("Table:");
        const size_t u = text.find("User:");
        if (t != std::string::npos && u != std::string::npos) {
            // 6 and 5 are the lengths of "Table:" and "User:". From "Table: A User: B" come " A "
            // and " B", with anything between them kept. If either mark is missing, only the short
            // message is shown.
            const size_t from = t + 6;
            message += "\n\rTaulu     : " + (u > from ? text.substr(from, u - from) : std::string()) +
                       "Käyttäjä : " + text.substr(std::min(text.size(), u + 5));
        }
        return message;
    }
    return "Virhe : " + std::to_string(code);
}

void TKVL1AFRTable::ShowEngineError(int code, const std::string& text) {
    ShowError(0, EngineErrorText(code, text));
}

vcl::TField* TKVL1AFRTable::Field(int index) const {
    return KVLTable->Fields()[index];
}

void TKVL1AFRTable::SetText(int index, const std::string& value) {
    vcl::TField* field = Field(index);
    field->SetAsString(CutToCharacters(value, field->Size()));
}

void TKVL1AFRTable::SetDay(int index, int day) {
    // Day 0 stands for no date and is stored as null, which GetDay turns back into 0.
    if (day == 0)
        Field(index)->Clear();
    else
        Field(index)->SetAsDateTime(double(day));
}

int TKVL1AFRTable::GetDay(int index) const {
    vcl::TField* field = Field(index);
    if (field->IsNull()) return 0;
    // Drops the time of day: 45000.75 gives day 45000.
    return int(std::trunc(field->AsDateTime()));
}

void TKVL1AFRTable::SetDefSize(const std::string& field, int size) {
    // The column must already be defined, since the result of Find is used untested. The new size
    // takes effect when the table or its fields are created from the definitions.
    KVLTable->FieldDefs().Find(field)->SetSize(size);
}
