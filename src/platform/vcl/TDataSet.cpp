// Opening, closing, states, events and data events of the dataset.
#include "platform/vcl/TDataSet.h"

#include <algorithm>

#include "platform/vcl/TDataSource.h"

namespace vcl {

TDataSet::TDataSet(TComponent* owner)
    : TComponent(owner),
      fields_(std::make_unique<TFields>(this)),
      fieldDefs_(std::make_unique<TFieldDefs>(this)) {}

// A descendant closes the dataset in its own destructor: the record operations that
// closing needs are the descendant's and are gone by the time this one runs.
TDataSet::~TDataSet() {
    // Set before anything is detached, so code reached from here can see csDestroying in
    // ComponentState.
    Destroying();
    while (!dataSources_.empty()) dataSources_.back()->SetDataSet(nullptr);
    fields_->Clear();
}

void TDataSet::SetActive(bool value) {
    if (Active() == value) return;
    if (value) {
        // Outside the try: an exception from BeforeOpen stops the open before there is any cursor
        // to clean up.
        DoBeforeOpen();
        try {
            OpenCursor(false);
        } catch (...) {
            // A failed open, also one that failed while fetching the first records,
            // leaves the dataset closed; the first error is the one reported.
            internalOpenComplete_ = false;
            try {
                // With the flag cleared this takes the closing branch, so InternalClose runs even
                // when InternalOpen failed halfway and must cope with that.
                OpenCursorComplete();
            } catch (...) {
            }
            throw;
        }
        // An OpenCursor override may leave the state at dsOpening; completion is then not run
        // here.
        if (state_ != dsOpening) OpenCursorComplete();
    } else {
        const bool destroying = ComponentState().Contains(csDestroying);
        if (!destroying) DoBeforeClose();
        // The state changes first, so data sources hear of the close before CloseCursor drops the
        // buffers.
        SetState(dsInactive);
        CloseCursor();
        if (!destroying) DoAfterClose();
    }
}

void TDataSet::OpenCursor(bool infoQuery) {
    if (infoQuery)
        InternalInitFieldDefs();
    else if (state_ != dsOpening)
        DoInternalOpen();
}

void TDataSet::DoInternalOpen() {
    // Must be read before InternalOpen, which may create fields: a count of 0 here means that none
    // were defined beforehand.
    defaultFields_ = fields_->Count() == 0;
    InternalOpen();
    internalOpenComplete_ = true;
    UpdateBufferCount();
    bof_ = true;
}

void TDataSet::OpenCursorComplete() {
    if (internalOpenComplete_) {
        SetState(dsBrowse);
        DoAfterOpen();
        // An empty dataset has active record 0 and record count 0, so 0 >= 0 holds and no scroll
        // event fires.
        if (!IsEmpty()) DoAfterScroll();
    } else {
        SetState(dsInactive);
        CloseCursor();
    }
}

// Buffers go before InternalClose, while the descendant's cursor resources still exist. The
// calculation buffer pointer is reset because it must not outlive them.
void TDataSet::CloseCursor() {
    blockReadSize_ = 0;
    internalOpenComplete_ = false;
    ClearBuffers();
    SetBufListSize(0);
    calcBuffer_ = nullptr;
    InternalClose();
    bufferCount_ = 0;
}

void TDataSet::InitFieldDefs() {
    if (IsCursorOpen()) {
        InternalInitFieldDefs();
        return;
    }
    OpenCursor(true);
    CloseCursor();
}

// The new state and the cleared modified flag are in place before the event, because DataEvent and
// its listeners read them.
void TDataSet::SetState(TDataSetState value) {
    if (state_ == value) return;
    state_ = value;
    modified_ = false;
    DataEvent(deUpdateState, 0);
}

// Raising the disable count is what keeps controls from being told. Pass the returned state to
// RestoreState on each path out, or the count stays above 0 and events stay blocked.
TDataSetState TDataSet::SetTempState(TDataSetState value) {
    const TDataSetState old = state_;
    state_ = value;
    ++disableCount_;
    return old;
}

void TDataSet::RestoreState(TDataSetState value) {
    state_ = value;
    --disableCount_;
}

// During dsOpening both this check and CheckInactive pass: the state is not dsInactive, yet
// Active() is false.
void TDataSet::CheckActive() const {
    if (state_ == dsInactive) DatabaseError(SDataSetClosed, this);
}

void TDataSet::CheckInactive() const {
    if (Active()) DatabaseError(SDataSetOpen, this);
}

void TDataSet::CheckCanModify() const {
    if (!GetCanModify()) DatabaseError(SDataSetReadOnly, this);
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    switch (state_) {
        case dsEdit:
        case dsInsert:
            UpdateRecord();
            // Tested only after UpdateRecord, since a control that writes its pending value into a
            // field sets the flag. An untouched edit is cancelled rather than posted.
            if (modified_)
                Post();
            else
                Cancel();
            break;
        case dsSetKey:
            Post();
            break;
        default:
            break;
    }
}

void TDataSet::UpdateRecord() {
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey) DatabaseError(SNotEditing, this);
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::DisableControls() {
    // Only the outermost call records the state; nested calls just count.
    if (disableCount_ == 0) {
        disableState_ = state_;
        enableEvent_ = deDataSetChange;
    }
    ++disableCount_;
}

void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ != 0) return;
    // Example: disabled in dsBrowse, then closed and reopened. The states match again, so no
    // deUpdateState is sent, but the close had set enableEvent_ to deLayoutChange, and that goes
    // out instead of deDataSetChange.
    if (disableState_ != state_) DataEvent(deUpdateState, 0);
    if (disableState_ != dsInactive && state_ != dsInactive) DataEvent(enableEvent_, 0);
}

// Every Append, field write and Post sends several events: the field change's
// own work is kept out of line, so that the others pass through lightly.
void TDataSet::DataEvent(TDataEvent event, intptr_t info) {
    if (event == deFieldChange)
        FieldChanged(reinterpret_cast<TField*>(info));
    else if (event == dePropertyChange)
        fieldDefs_->SetUpdated(false);
    // While controls are disabled or a block read runs, events are dropped, not queued; only a
    // close or layout change leaves a trace, in enableEvent_.
    if (!ControlsDisabled() && state_ != dsBlockRead) {
        if (!dataSources_.empty()) TellDataSources(event, info);
    } else if ((event == deUpdateState && state_ == dsInactive) || event == deLayoutChange) {
        enableEvent_ = deLayoutChange;
    }
}

void TDataSet::FieldChanged(TField* field) {
    // Calculated and lookup fields do not mark the record as modified, as they are not part of the
    // stored data.
    if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) modified_ = true;
    UpdateCalcFields();
    field->Change();
}

void TDataSet::TellDataSources(TDataEvent event, intptr_t info) {
    // A source may leave the list while it is told (a link that closes things).
    const std::vector<TDataSource*> sources = dataSources_;
    // Each pointer is looked up in the live list before use, so a source removed by an earlier one
    // is skipped.
    for (TDataSource* source : sources)
        if (std::find(dataSources_.begin(), dataSources_.end(), source) != dataSources_.end())
            source->DataEvent(event, info);
}

void TDataSet::AddDataSource(TDataSource* source) {
    dataSources_.push_back(source);
    // The number of buffers follows the widest data link, so it is recomputed whenever a source
    // comes or goes.
    UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* source) {
    std::erase(dataSources_, source);
    UpdateBufferCount();
}

bool TDataSet::IsLinkedTo(TDataSource* source) const {
    TDataSource* s = GetDataSource();
    // The depth limit ends the walk when the masters form a circle without source in it, such as A
    // to B to A.
    for (int depth = 0; s != nullptr && depth < 1000; ++depth) {
        if (s == source) return true;
        TDataSet* master = s->DataSet();
        if (master == nullptr) break;
        s = master->GetDataSource();
    }
    return false;
}

void TDataSet::SetBlockReadSize(int value) {
    if (value > 0) {
        CheckActive();
        if (state_ != dsBlockRead) {
            // Settles a pending edit by Post or Cancel first, since SetState alone would clear the
            // modified flag and leave the edit unfinished.
            CheckBrowseMode();
            SetState(dsBlockRead);
        }
    } else if (state_ == dsBlockRead) {
        SetState(dsBrowse);
    }
    // Negative sizes are stored as 0: -5 gives max(-5, 0) = 0.
    blockReadSize_ = std::max(value, 0);
}

// This setter and the three after it only store the value; a descendant that filters overrides
// them to act on it.
void TDataSet::SetFilterText(const std::string& value) {
    filterText_ = value;
}

void TDataSet::SetFiltered(bool value) {
    filtered_ = value;
}

void TDataSet::SetFilterOptions(TFilterOptions value) {
    filterOptions_ = value;
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& value) {
    onFilterRecord_ = value;
}

namespace {

// An event without a handler is skipped, because calling an empty std::function throws.
void Fire(const TDataSetNotifyEvent& event, TDataSet* dataSet) {
    if (event) event(dataSet);
}

}  // namespace

// An override of this or any runner below must call the base version, or the user's handler does
// not fire.
void TDataSet::DoBeforeOpen() {
    Fire(BeforeOpen, this);
}
void TDataSet::DoAfterOpen() {
    Fire(AfterOpen, this);
}
// Runs while the dataset is still active, so an exception from the handler keeps it open.
void TDataSet::DoBeforeClose() {
    Fire(BeforeClose, this);
}
// The state is already dsInactive and the cursor closed when SetActive calls this.
void TDataSet::DoAfterClose() {
    Fire(AfterClose, this);
}
void TDataSet::DoBeforeInsert() {
    Fire(BeforeInsert, this);
}
void TDataSet::DoAfterInsert() {
    Fire(AfterInsert, this);
}
void TDataSet::DoBeforeEdit() {
    Fire(BeforeEdit, this);
}
void TDataSet::DoAfterEdit() {
    Fire(AfterEdit, this);
}
void TDataSet::DoBeforePost() {
    Fire(BeforePost, this);
}
void TDataSet::DoAfterPost() {
    Fire(AfterPost, this);
}
void TDataSet::DoBeforeCancel() {
    Fire(BeforeCancel, this);
}
void TDataSet::DoAfterCancel() {
    Fire(AfterCancel, this);
}
void TDataSet::DoBeforeDelete() {
    Fire(BeforeDelete, this);
}
void TDataSet::DoAfterDelete() {
    Fire(AfterDelete, this);
}
void TDataSet::DoBeforeScroll() {
    Fire(BeforeScroll, this);
}
void TDataSet::DoAfterScroll() {
    Fire(AfterScroll, this);
}
void TDataSet::DoBeforeRefresh() {
    Fire(BeforeRefresh, this);
}
void TDataSet::DoAfterRefresh() {
    Fire(AfterRefresh, this);
}
void TDataSet::DoOnCalcFields() {
    Fire(OnCalcFields, this);
}
void TDataSet::DoOnNewRecord() {
    Fire(OnNewRecord, this);
}

}  // namespace vcl
