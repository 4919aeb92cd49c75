#include "platform/vcl/TDataSource.h"

#include <algorithm>

#include "platform/vcl/DBConsts.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TDataSet.h"

namespace vcl {

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
    Destroying();
    while (!dataLinks_.empty()) dataLinks_.back()->SetDataSource(nullptr);
    SetDataSet(nullptr);
}

bool TDataSource::IsLinkedTo(TDataSet* dataSet) const {
    for (TDataLink* link : dataLinks_) {
        TDataSet* linked = link->LinkedDataSet();
        if (linked == nullptr) continue;
        if (linked == dataSet) return true;
        TDataSource* next = linked->GetDataSource();
        if (next != nullptr && next->IsLinkedTo(dataSet)) return true;
    }
    return false;
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet != nullptr && (IsLinkedTo(dataSet) || dataSet->IsLinkedTo(this)))
        DatabaseError(SCircularDataLink, this);
    if (dataSet_ != nullptr) {
        dataSet_->RemoveDataSource(this);
        RemoveFreeNotification(dataSet_);
    }
    dataSet_ = dataSet;
    if (dataSet_ != nullptr) {
        FreeNotification(dataSet_);
        dataSet_->AddDataSource(this);
    }
    UpdateState();
}

void TDataSource::SetEnabled(bool value) {
    enabled_ = value;
    UpdateState();
}

void TDataSource::Edit() {
    if (AutoEdit && state_ == dsBrowse) dataSet_->Edit();
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == dataSet_) {
        dataSet_->RemoveDataSource(this);
        dataSet_ = nullptr;
        UpdateState();
    }
}

void TDataSource::UpdateState() {
    const bool destroying = ComponentState().Contains(csDestroying);
    SetState(enabled_ && dataSet_ != nullptr && !destroying ? dataSet_->State() : dsInactive);
}

void TDataSource::SetState(TDataSetState value) {
    if (state_ == value) return;
    state_ = value;
    NotifyDataLinks(deUpdateState, 0);
    if (OnStateChange) OnStateChange(this);
}

void TDataSource::NotifyDataLinks(TDataEvent event, intptr_t info) {
    const std::vector<TDataLink*> links = dataLinks_;
    for (TDataLink* link : links)
        if (std::find(dataLinks_.begin(), dataLinks_.end(), link) != dataLinks_.end())
            link->DataEvent(event, info);
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info) {
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (state_ == dsInactive) return;
    NotifyDataLinks(event, info);
    switch (event) {
        case deFieldChange:
            if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(info));
            break;
        case deRecordChange:
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange:
            if (OnDataChange) OnDataChange(this, nullptr);
            break;
        case deUpdateRecord:
            if (OnUpdateData) OnUpdateData(this);
            break;
        default:
            break;
    }
}

void TDataSource::AddDataLink(TDataLink* link) {
    dataLinks_.push_back(link);
    link->dataSource_ = this;
    if (dataSet_ != nullptr) dataSet_->UpdateBufferCount();
    link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* link) {
    std::erase(dataLinks_, link);
    link->dataSource_ = nullptr;
    link->UpdateState();
    if (dataSet_ != nullptr) dataSet_->UpdateBufferCount();
}

TDataLink::~TDataLink() {
    if (dataSource_ != nullptr) dataSource_->RemoveDataLink(this);
}

TDataSet* TDataLink::DataSet() const {
    return dataSource_ != nullptr ? dataSource_->DataSet() : nullptr;
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == dataSource_) return;
    if (DataSourceFixed) DatabaseError(SDataSourceChange, source);
    if (source != nullptr && LinkedDataSet() != nullptr) {
        // The new master, or any master above it, must not be the dataset this link serves.
        TDataSet* master = source->DataSet();
        for (int depth = 0; master != nullptr && depth < 1000; ++depth) {
            if (master == LinkedDataSet()) DatabaseError(SCircularDataLink, source);
            TDataSource* above = master->GetDataSource();
            master = above != nullptr ? above->DataSet() : nullptr;
        }
    }
    if (dataSource_ != nullptr) dataSource_->RemoveDataLink(this);
    if (source != nullptr) source->AddDataLink(this);
}

void TDataLink::SetReadOnly(bool value) {
    if (readOnly_ == value) return;
    readOnly_ = value;
    UpdateState();
}

void TDataLink::SetBufferCount(int value) {
    value = std::max(value, 1);
    if (bufferCount_ == value) return;
    bufferCount_ = value;
    if (active_) {
        UpdateRange();
        DataSet()->UpdateBufferCount();
        UpdateRange();
    }
}

int TDataLink::RecordCount() const {
    if (!active_) return 0;
    if (dataSource_->State() == dsSetKey) return 1;
    return std::clamp(DataSet()->recordCount_ - firstRecord_, 0, bufferCount_);
}

int TDataLink::ActiveRecord() const {
    if (!active_ || dataSource_->State() == dsSetKey) return 0;
    return DataSet()->activeRecord_ - firstRecord_;
}

void TDataLink::SetActiveRecord(int value) {
    if (!active_ || dataSource_->State() == dsSetKey) return;
    DataSet()->SetActiveRecord(value + firstRecord_);
}

bool TDataLink::Edit() {
    if (!readOnly_ && dataSource_ != nullptr) dataSource_->Edit();
    return editing_;
}

void TDataLink::UpdateRecord() {
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TDataLink::UpdateState() {
    SetActive(dataSource_ != nullptr && dataSource_->State() != dsInactive);
    const TDataSetState s = dataSource_ != nullptr ? dataSource_->State() : dsInactive;
    SetEditing((s == dsEdit || s == dsInsert || s == dsSetKey) && !readOnly_);
}

void TDataLink::SetActive(bool value) {
    if (active_ == value) return;
    active_ = value;
    if (value) {
        // A ring size asked for while the link waited (its dataset opened with controls
        // disabled) reaches the dataset now.
        UpdateRange();
        DataSet()->UpdateBufferCount();
        UpdateRange();
    } else
        firstRecord_ = 0;
    ActiveChanged();
}

void TDataLink::SetEditing(bool value) {
    if (editing_ == value) return;
    editing_ = value;
    EditingChanged();
}

void TDataLink::UpdateRange() {
    TDataSet* ds = DataSet();
    const int min = std::max(ds->activeRecord_ - bufferCount_ + 1, 0);
    const int max = std::max(std::min(ds->bufferCount_ - bufferCount_, ds->activeRecord_), min);
    firstRecord_ = std::clamp(firstRecord_, min, max);
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!active_) return;
    switch (event) {
        case deFieldChange:
        case deRecordChange:
            if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
            break;
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange: {
            int count = 0;
            if (dataSource_->State() != dsSetKey) {
                const int active = DataSet()->activeRecord_;
                const int first = firstRecord_ + (event == deDataSetScroll ? static_cast<int>(info) : 0);
                const int last = first + bufferCount_ - 1;
                if (active > last)
                    count = active - last;
                else if (active < first)
                    count = active - first;
                firstRecord_ = std::max(first + count, 0);
            }
            if (event == deDataSetChange)
                DataSetChanged();
            else if (event == deDataSetScroll)
                DataSetScrolled(count);
            else
                LayoutChanged();
            break;
        }
        case deUpdateRecord:
            UpdateRecord();
            break;
        case deCheckBrowseMode:
            CheckBrowseMode();
            break;
        case deFocusControl:
            FocusControl(reinterpret_cast<TField**>(info));
            break;
        default:
            break;
    }
}

void TMasterDataLink::SetFieldNames(const std::string& value) {
    if (value == fieldNames_) return;
    fieldNames_ = value;
    ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
    fields_.clear();
    if (Active()) DataSet()->GetFieldList(fields_, fieldNames_);
    if (detail_->Active() && !detail_->ComponentState().Contains(csDestroying)) {
        if (Active() && !fields_.empty()) {
            if (OnMasterChange) OnMasterChange();
        } else if (OnMasterDisable) {
            OnMasterDisable();
        }
    }
}

void TMasterDataLink::CheckBrowseMode() {
    if (detail_->Active()) detail_->CheckBrowseMode();
}

void TMasterDataLink::RecordChanged(TField* field) {
    if (DataSource()->State() == dsSetKey || !detail_->Active() || fields_.empty()) return;
    if (field != nullptr && std::find(fields_.begin(), fields_.end(), field) == fields_.end()) return;
    if (OnMasterChange) OnMasterChange();
}

}  // namespace vcl
