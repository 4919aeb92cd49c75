// Keys, ranges, filters and searching of the dataset core.
#include <cstring>

#include "dbengine/components/ComponentHandles.h"
#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/CursorIndexInfo.h"
#include "dbengine/components/TQDBDataSet.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFilter.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/NativeTypes.h"
#include "platform/vcl/NumericFields.h"

namespace qdb {

using namespace vcl;

namespace {

TComponentHandles<TQDBDataSet>& FilterHandles() {
    static TComponentHandles<TQDBDataSet> handles;
    return handles;
}

// Restores the dataset's state however the block is left.
class TempState {
  public:
    TempState(TQDBDataSet& dataSet, TDataSetState state, TDataSetState (TQDBDataSet::*set)(TDataSetState),
              void (TQDBDataSet::*restore)(TDataSetState))
        : dataSet_(dataSet), restore_(restore), saved_((dataSet.*set)(state)) {}
    ~TempState() { (dataSet_.*restore_)(saved_); }

  private:
    TQDBDataSet& dataSet_;
    void (TQDBDataSet::*restore_)(TDataSetState);
    TDataSetState saved_;
};

constexpr size_t kKeyWorkArea = 4096;

}  // namespace

#define QDB_TEMP_STATE(state) TempState tempState_(*this, state, &TQDBDataSet::SetTempState, &TQDBDataSet::RestoreState)

// --- Index information ------------------------------------------------------------------

void TQDBDataSet::GetIndexInfo() {
    indexFieldCount_ = 0;
    if (!handle_ || handle_->IsResultSet) return;
    const TIndexDefinition* index = CursorCurrentIndexDefinition(*handle_);
    if (index == nullptr) return;
    indexFieldCount_ = std::min<int32_t>(index->FieldCount, kMaxIndexFields);
    for (int32_t i = 0; i < indexFieldCount_; ++i) indexFieldMap_[size_t(i)] = index->FieldNumbers[size_t(i)];
}

void TQDBDataSet::SwitchToIndex(const std::string& indexName) {
    ResetCursorRange();
    UpdateCursorPos();
    handle_->SetIndexName(Utf8ToWin1252(indexName));
    indexFieldCount_ = 0;
    SetBufListSize(0);
    ComputeBufferOffsets();
    SetBufListSize(BufferCount() + 1);
    GetIndexInfo();
}

TField* TQDBDataSet::GetIndexField(int index) {
    if (index < 0 || index >= indexFieldCount_) DatabaseError(SIndexFieldRange, this);
    const uint16_t fieldNo = indexFieldMap_[size_t(index)];
    TField* field = FieldByNumber(fieldNo);
    if (field != nullptr) return field;
    std::string name;
    if (fieldNo == kRecordIDFieldNo)
        name = "RecordID";
    else if (fieldNo == kRecordHashFieldNo)
        name = "RecordHash";
    else if (const TFieldDefinition* def = handle_->Fields().GetFieldDefinition(fieldNo))
        name = Win1252ToUtf8(def->Name);
    DatabaseErrorFmt(SIndexFieldMissing, {name}, this);
}

void TQDBDataSet::SetIndexField(int index, TField* value) {
    GetIndexField(index)->Assign(*value);
}

bool TQDBDataSet::GetIsIndexField(TField* field) const {
    if (field->FieldNo() <= 0) return false;
    for (int32_t i = 0; i < indexFieldCount_; ++i)
        if (indexFieldMap_[size_t(i)] == field->FieldNo()) return true;
    return false;
}

// --- Key buffers ------------------------------------------------------------------------

TKeyBuffer* TQDBDataSet::InitKeyBuffer(TKeyBuffer* buffer) {
    std::fill(buffer->Bytes.begin(), buffer->Bytes.end(), 0);
    handle_->ClearRecord(buffer->Record());
    return buffer;
}

// A dataset opened again over records of the same size takes the buffers of
// its last opening, cleared as new ones: a statement run many times allocates none.
void TQDBDataSet::AllocKeyBuffers() {
    const size_t size = TKeyBuffer::kHeaderSize + recordSize_;
    for (int i = 0; i < kKeyIndexCount; ++i) {
        for (auto* slot : {&keyBuffers_[size_t(i)], &savedKeyBuffers_[size_t(i)]}) {
            if (!*slot || (*slot)->Bytes.size() != size) *slot = std::make_unique<TKeyBuffer>(recordSize_);
            InitKeyBuffer(slot->get());
        }
    }
    keyBuffer_ = nullptr;
}

void TQDBDataSet::FreeKeyBuffers() {
    for (int i = 0; i < kKeyIndexCount; ++i) {
        keyBuffers_[size_t(i)].reset();
        savedKeyBuffers_[size_t(i)].reset();
    }
    keyBuffer_ = nullptr;
}

void TQDBDataSet::SaveKeyBuffers() {
    for (int i = 0; i < kKeyIndexCount; ++i) {
        savedKeyBuffers_[size_t(i)]->Bytes = keyBuffers_[size_t(i)]->Bytes;
        std::fill(keyBuffers_[size_t(i)]->Bytes.begin(), keyBuffers_[size_t(i)]->Bytes.end(), 0);
    }
}

void TQDBDataSet::RestoreKeyBuffers() {
    for (int i = 0; i < kKeyIndexCount; ++i) keyBuffers_[size_t(i)]->Bytes = savedKeyBuffers_[size_t(i)]->Bytes;
    for (TKeyIndex index : {kiCurRangeStart, kiCurRangeEnd})
        std::fill(keyBuffers_[index]->Bytes.begin(), keyBuffers_[index]->Bytes.end(), 0);
}

void TQDBDataSet::SetKeyBuffer(TKeyIndex index, bool clear) {
    CheckBrowseMode();
    keyBuffer_ = keyBuffers_[index].get();
    keyBuffers_[kiSave]->Bytes = keyBuffer_->Bytes;
    if (clear) InitKeyBuffer(keyBuffer_);
    SetState(dsSetKey);
    SetModified(keyBuffer_->Modified());
    DataEvent(deDataSetChange, 0);
}

void TQDBDataSet::PostKeyBuffer(bool commit) {
    DataEvent(deCheckBrowseMode, 0);
    if (commit)
        keyBuffer_->SetModified(Modified());
    else
        keyBuffer_->Bytes = keyBuffers_[kiSave]->Bytes;
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
}

void TQDBDataSet::CheckSetKeyMode() {
    if (State() != dsSetKey) DatabaseError(SNotEditingTable, this);
}

int TQDBDataSet::GetKeyFieldCount() {
    CheckSetKeyMode();
    return keyBuffer_->FieldCount();
}

void TQDBDataSet::SetKeyFieldCount(int value) {
    CheckSetKeyMode();
    keyBuffer_->SetFieldCount(value);
}

void TQDBDataSet::SetKeyFields(TKeyIndex index, const std::vector<Variant>& values) {
    if (indexFieldCount_ == 0) DatabaseError(SNoFieldIndexes, this);
    QDB_TEMP_STATE(dsSetKey);
    keyBuffer_ = InitKeyBuffer(keyBuffers_[index].get());
    for (size_t i = 0; i < values.size(); ++i) {
        TField* field = GetIndexField(int(i));
        if (values[i].VarType() == varInt64 && dynamic_cast<TLargeintField*>(field) != nullptr)
            field->SetAsLargeInt(values[i].ToInt64());
        else
            field->AssignValue(values[i]);
    }
    keyBuffer_->SetFieldCount(int32_t(values.size()));
    keyBuffer_->SetModified(Modified());
}

// --- Ranges -----------------------------------------------------------------------------

bool TQDBDataSet::SetCursorRange() {
    TKeyBuffer* start = keyBuffers_[kiRangeStart].get();
    TKeyBuffer* end = keyBuffers_[kiRangeEnd].get();
    if (start->Bytes == keyBuffers_[kiCurRangeStart]->Bytes && end->Bytes == keyBuffers_[kiCurRangeEnd]->Bytes)
        return false;
    std::vector<uint8_t> startKey, endKey;
    if (start->Modified()) {
        startKey.assign(kKeyWorkArea, 0);
        handle_->GetKeyValues(start->Record(), startKey.data());
    }
    if (end->Modified()) {
        endKey.assign(kKeyWorkArea, 0);
        handle_->GetKeyValues(end->Record(), endKey.data());
    }
    handle_->SetRange(true, startKey.empty() ? nullptr : startKey.data(), start->FieldCount(),
                      endKey.empty() ? nullptr : endKey.data(), end->FieldCount());
    keyBuffers_[kiCurRangeStart]->Bytes = start->Bytes;
    keyBuffers_[kiCurRangeEnd]->Bytes = end->Bytes;
    return true;
}

bool TQDBDataSet::ResetCursorRange() {
    if (!handle_->GetRangeActive()) return false;
    handle_->ResetRange();
    for (TKeyIndex index : {kiRangeStart, kiRangeEnd, kiCurRangeStart, kiCurRangeEnd})
        InitKeyBuffer(keyBuffers_[index].get());
    return true;
}

void TQDBDataSet::SetLinkRanges(const std::vector<TField*>& masterFields) {
    {
        QDB_TEMP_STATE(dsSetKey);
        keyBuffer_ = InitKeyBuffer(keyBuffers_[kiRangeStart].get());
        keyBuffer_->SetModified(true);
        for (size_t i = 0; i < masterFields.size(); ++i) GetIndexField(int(i))->Assign(*masterFields[i]);
        keyBuffer_->SetFieldCount(int32_t(masterFields.size()));
    }
    keyBuffers_[kiRangeEnd]->Bytes = keyBuffers_[kiRangeStart]->Bytes;
}

// --- Filters ----------------------------------------------------------------------------

bool TDataSetFilterBridge::Callback(int32_t tag, int32_t, const uint8_t* record, int32_t) {
    TQDBDataSet* dataSet = FilterHandles().Find(uint32_t(tag));
    return dataSet == nullptr || dataSet->RecordFilter(record);
}

TFilter* TQDBDataSet::CreateExprFilter(const std::string& text, TFilterOptions options) {
    if (!handle_) return nullptr;
    const std::string native = Utf8ToWin1252(text);
    return handle_->Filters().AddFilter(0, native.c_str(), nullptr, false, nullptr, false, true,
                                        options.Contains(foCaseInsensitive),
                                        options.Contains(foNoPartialCompare));
}

TFilter* TQDBDataSet::CreateFuncFilter() {
    if (!handle_) return nullptr;
    if (filterHandle_ == 0) filterHandle_ = FilterHandles().Add(this);
    return handle_->Filters().AddFilter(int32_t(filterHandle_), nullptr, nullptr, false,
                                        &TDataSetFilterBridge::Callback, false, true, false, false);
}

void TQDBDataSet::SetFilterHandle(TFilter*& slot, TFilter* value) {
    if (!Filtered() && !filtersActive_) {
        if (slot != nullptr) handle_->Filters().DropFilter(slot);
        slot = value;
        return;
    }
    CursorPosChanged();
    if (slot != nullptr) handle_->Filters().DropFilter(slot);
    slot = value;
    if (slot != nullptr) handle_->Filters().ActivateFilter(slot);
}

void TQDBDataSet::ActivateFilters() {
    filterBuildTime_ = 0;
    if (!handle_) return;
    SetFilterHandle(exprFilter_, Filter().empty() ? nullptr : CreateExprFilter(Filter(), FilterOptions()));
    filterBuildTime_ += handle_->Filters().GetLastFilterTime();
    SetFilterHandle(funcFilter_, OnFilterRecord() ? CreateFuncFilter() : nullptr);
    filterBuildTime_ += handle_->Filters().GetLastFilterTime();
}

void TQDBDataSet::DeactivateFilters() {
    if (!handle_) return;
    if (funcFilter_ != nullptr) handle_->Filters().DeactivateFilter(funcFilter_);
    if (exprFilter_ != nullptr) handle_->Filters().DeactivateFilter(exprFilter_);
}

void TQDBDataSet::InternalSetFiltered(bool value) {
    if (!Active()) return;
    CheckBrowseMode();
    if (value == filtersActive_) return;
    filtersActive_ = value;
    if (value)
        ActivateFilters();
    else
        DeactivateFilters();
}

void TQDBDataSet::SetFiltered(bool value) {
    if (!Active()) {
        SetFilteredValue(value);
        return;
    }
    CheckBrowseMode();
    if (value != Filtered()) {
        SetFilteredValue(value);
        InternalSetFiltered(value);
    }
    First();
}

void TQDBDataSet::SetFilterData(const std::string& text, TFilterOptions options) {
    const bool live = Active() && Filtered();
    if (live) {
        CheckBrowseMode();
        if (text != Filter() || !(options == FilterOptions())) {
            TFilter* filter = text.empty() ? nullptr : CreateExprFilter(text, options);
            filterBuildTime_ = 0;
            SetFilterHandle(exprFilter_, filter);
            filterBuildTime_ = handle_->Filters().GetLastFilterTime();
        }
    }
    SetFilterTextValue(text);
    SetFilterOptionsValue(options);
    if (live) First();
}

void TQDBDataSet::SetFilterText(const std::string& value) {
    SetFilterData(value, FilterOptions());
}

void TQDBDataSet::SetFilterOptions(TFilterOptions value) {
    SetFilterData(Filter(), value);
}

void TQDBDataSet::SetOnFilterRecord(const TFilterRecordEvent& value) {
    if (!(Active() && Filtered())) {
        SetOnFilterRecordValue(value);
        return;
    }
    CheckBrowseMode();
    SetOnFilterRecordValue(value);
    TFilter* filter = value ? CreateFuncFilter() : nullptr;
    filterBuildTime_ = 0;
    SetFilterHandle(funcFilter_, filter);
    filterBuildTime_ = handle_->Filters().GetLastFilterTime();
    First();
}

bool TQDBDataSet::RecordFilter(const uint8_t* record) {
    QDB_TEMP_STATE(dsFilter);
    char* saved = filterBuffer_;
    filterBuffer_ = reinterpret_cast<char*>(const_cast<uint8_t*>(record));
    bool accept = true;
    try {
        if (OnFilterRecord()) OnFilterRecord()(this, accept);
    } catch (...) {
        InternalHandleException();
    }
    filterBuffer_ = saved;
    return accept;
}

TFilterOptimizeLevel TQDBDataSet::GetFilterOptimizeLevel() {
    CheckActive();
    if (!handle_) return foNone;
    switch (int(handle_->Filters().GetFilterOptimizeLevel())) {
        case 1: return foPartial;
        case 2: return foFull;
        default: return foNone;
    }
}

// --- Searching --------------------------------------------------------------------------

bool TQDBDataSet::FindRecord(bool restart, bool goForward) {
    CheckBrowseMode();
    DoBeforeScroll();
    bool found = false;
    CursorPosChanged();
    UpdateCursorPos();
    const bool switchOn = !Filtered();
    if (switchOn) InternalSetFiltered(true);
    try {
        uint16_t code;
        if (goForward) {
            if (restart) handle_->SetToBegin();
            code = handle_->GetNextRecord(nullptr);
        } else {
            if (restart) handle_->SetToEnd();
            code = handle_->GetPriorRecord(nullptr);
        }
        if (code == 0) {
            try {
                Resync(TResyncMode{rmExact, rmCenter});
                found = true;
            } catch (const EQDBEngineError& e) {
                if (e.ErrorCode() != QDB_NOCURRREC) throw;
            }
        }
    } catch (...) {
        if (switchOn) InternalSetFiltered(false);
        throw;
    }
    if (switchOn) InternalSetFiltered(false);
    if (found) DoAfterScroll();
    return found;
}

bool TQDBDataSet::LocateRecord(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) {
    CheckBrowseMode();
    CursorPosChanged();
    std::vector<TField*> fields;
    GetFieldList(fields, keyFields);
    if (fields.empty()) DatabaseError(SNoLocateFields, this);
    if (fields.size() > size_t(kMaxIndexFields)) DatabaseError(STooManyLocateFields, this);
    QDB_TEMP_STATE(dsFilter);
    char* buffer = TempBuffer();
    filterBuffer_ = buffer;
    auto* record = reinterpret_cast<uint8_t*>(buffer);
    handle_->ClearRecord(record);
    auto setField = [this](TField* field, const Variant& value) {
        if (field->IsBlob()) DatabaseErrorFmt(SBlobNotAllowed, {field->FieldName()}, this);
        if (value.IsNullOrEmpty())
            field->Clear();
        else
            field->SetValue(value);
    };
    if (!keyValues.IsArray()) {
        setField(fields[0], keyValues);
    } else {
        const std::vector<Variant>& items = keyValues.Items();
        for (size_t i = 0; i < fields.size() && i < items.size(); ++i) setField(fields[i], items[i]);
    }
    uint16_t partialLength = 0;
    TField* last = fields.back();
    if (options.Contains(loPartialKey) && last->DataType() == ftString)
        partialLength = uint16_t(Utf8ToWin1252(last->AsString()).size());
    std::vector<uint16_t> numbers;
    for (TField* field : fields) {
        const int32_t number = handle_->Fields().GetPhysicalFieldNumber(Utf8ToWin1252(field->FieldName()));
        if (number <= 0) DatabaseErrorFmt(SFieldNotFound, {field->FieldName()}, this);
        numbers.push_back(uint16_t(number));
    }
    const bool found = handle_->Finder().Locate(uint16_t(numbers.size()), numbers.data(), record,
                                                options.Contains(loCaseInsensitive), partialLength, record);
    filterBuffer_ = nullptr;
    return found;
}

bool TQDBDataSet::Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) {
    DoBeforeScroll();
    const bool found = LocateRecord(keyFields, keyValues, options);
    if (found) {
        Resync(TResyncMode{rmExact, rmCenter});
        DoAfterScroll();
    }
    return found;
}

Variant TQDBDataSet::Lookup(const std::string& keyFields, const Variant& keyValues,
                            const std::string& resultFields) {
    Variant result = Variant::Null();
    if (!LocateRecord(keyFields, keyValues, TLocateOptions{})) return result;
    QDB_TEMP_STATE(dsCalcFields);
    CalculateFields(TempBuffer());
    result = FieldValues(resultFields);
    return result;
}

// --- Saving range and filter state ------------------------------------------------------

void TQDBDataSet::SaveRangeAndFilterData() {
    saved_.filtered = Filtered();
    saved_.internal = filtersActive_;
    saved_.text = Filter();
    saved_.options = FilterOptions();
    saved_.exprFilter = exprFilter_;
    saved_.funcFilter = funcFilter_;
    saved_.buildTime = filterBuildTime_;
    exprFilter_ = funcFilter_ = nullptr;
    filterBuildTime_ = 0;
    filtersActive_ = false;
    SetFilteredValue(false);
    SetFilterTextValue("");
    SetFilterOptionsValue(TFilterOptions{});
    SaveKeyBuffers();
}

void TQDBDataSet::ClearRangeAndFilterData() {
    SetFiltered(false);
    InternalSetFiltered(false);
    SetOnFilterRecord(nullptr);
    SetFilterText("");
    SetFilterOptions(TFilterOptions{});
    ResetCursorRange();
}

void TQDBDataSet::RestoreRangeAndFilterData() {
    exprFilter_ = saved_.exprFilter;
    funcFilter_ = saved_.funcFilter;
    filtersActive_ = saved_.internal;
    filterBuildTime_ = saved_.buildTime;
    SetFilterTextValue(saved_.text);
    SetFilterOptionsValue(saved_.options);
    SetFilteredValue(saved_.filtered);
    RestoreKeyBuffers();
    SetCursorRange();
}

}  // namespace qdb
