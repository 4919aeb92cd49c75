// A data source joins one dataset to any number of data links (controls, grids,
// master links). It passes on the dataset's events while Enabled and the dataset is
// active, and its State follows the dataset's.
//
// A data link sees BufferCount records of the dataset's buffer ring, starting at its
// own first record; ActiveRecord is the active record's place in that window. Setting
// BufferCount makes the dataset keep at least that many buffers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/DBTypes.h"
#include "platform/vcl/TComponent.h"

namespace vcl {

class TDataLink;
class TDataSet;
class TField;
class TDataSource;

using TDataChangeEvent = std::function<void(TDataSource* sender, TField* field)>;
using TNotifyEvent = std::function<void(TObject* sender)>;

class TDataSource : public TComponent {
  public:
    explicit TDataSource(TComponent* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    // Refuses a dataset that is linked back to this source (SCircularDataLink).
    void SetDataSet(TDataSet* dataSet);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    TDataSetState State() const { return state_; }
    // Controls put the dataset in edit state when the user types.
    bool AutoEdit = true;
    // Edit on the dataset when AutoEdit allows and it is browsing.
    void Edit();
    bool IsLinkedTo(TDataSet* dataSet) const;

    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, intptr_t info);
    void UpdateState();
    void SetState(TDataSetState value);
    void AddDataLink(TDataLink* link);
    void RemoveDataLink(TDataLink* link);
    void NotifyDataLinks(TDataEvent event, intptr_t info);

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    TDataSetState state_ = dsInactive;
    std::vector<TDataLink*> dataLinks_;
};

class TDataLink : public TObject {
  public:
    TDataLink() = default;
    ~TDataLink() override;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    bool Active() const { return active_; }
    bool Editing() const { return editing_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // A fixed data source cannot be changed.
    bool DataSourceFixed = false;

    int BufferCount() const { return bufferCount_; }
    void SetBufferCount(int value);
    // Records of the window that hold data.
    int RecordCount() const;
    int ActiveRecord() const;
    // Makes a record of the window the dataset's active one (for painting a grid row).
    void SetActiveRecord(int value);
    // Puts the dataset in edit state when the source allows it; true when editing.
    bool Edit();
    // Writes a pending control value into its field (UpdateData), guarded against re-entry.
    void UpdateRecord();

  protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance) {
        (void)distance;
        DataSetChanged();
    }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField** field) { (void)field; }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* field) { (void)field; }
    virtual void UpdateData() {}
    // Whether this link reaches dataSet (a master link checks circular links).
    virtual TDataSet* LinkedDataSet() const { return nullptr; }

  private:
    friend class TDataSource;
    friend class TDataSet;
    void DataEvent(TDataEvent event, intptr_t info);
    void UpdateState();
    void UpdateRange();
    void SetActive(bool value);
    void SetEditing(bool value);

    TDataSource* dataSource_ = nullptr;
    int firstRecord_ = 0;
    int bufferCount_ = 1;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool updating_ = false;
};

// The detail side of a master-detail link: FieldNames are the master's fields
// (";"-separated); OnMasterChange runs when the master scrolls or one of them changes,
// OnMasterDisable when the link stops.
class TMasterDataLink : public TDataLink {
  public:
    explicit TMasterDataLink(TDataSet* detail) : detail_(detail) {}
    TDataSet* Detail() const { return detail_; }
    const std::string& FieldNames() const { return fieldNames_; }
    void SetFieldNames(const std::string& value);
    const std::vector<TField*>& Fields() const { return fields_; }

    std::function<void()> OnMasterChange;
    std::function<void()> OnMasterDisable;

  protected:
    void ActiveChanged() override;
    void CheckBrowseMode() override;
    void LayoutChanged() override { ActiveChanged(); }
    void RecordChanged(TField* field) override;
    TDataSet* LinkedDataSet() const override { return detail_; }

  private:
    TDataSet* detail_;
    std::string fieldNames_;
    std::vector<TField*> fields_;
};

}  // namespace vcl
