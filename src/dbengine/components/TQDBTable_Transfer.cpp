// Moving records in and out of a table component: delimited text files and
// table streams. An open component works on its own cursor (in browse mode,
// resynchronised afterwards); a closed one on a temporary cursor of its own.
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/TQDBTable.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TDelimitedTextTransfer.h"
#include "dbengine/cursor/TTableStream.h"
#include "dbengine/error/Win1252.h"
#include "platform/vcl/TStream.h"

namespace qdb {

using namespace vcl;

namespace {

constexpr int kTransferFlagMaintenance = 3;
constexpr size_t kMaxTransferFields = 1024;

class TransferFlag {
  public:
    explicit TransferFlag(TQDBDBDataSet& dataSet) : dataSet_(dataSet) {
        dataSet_.SetDBFlag(kTransferFlagMaintenance, true);
    }
    ~TransferFlag() { dataSet_.SetDBFlag(kTransferFlagMaintenance, false); }
    TransferFlag(const TransferFlag&) = delete;
    TransferFlag& operator=(const TransferFlag&) = delete;

  private:
    TQDBDBDataSet& dataSet_;
};

}  // namespace

// The cursor an operation works on: the component's own when it is open,
// else a temporary one opened for sharing, closed again with the scope.
class TransferCursor {
  public:
    TransferCursor(TQDBTable& table, std::unique_ptr<TDataCursor> temporary)
        : table_(table), temporary_(std::move(temporary)) {}
    ~TransferCursor() {
        if (temporary_) {
            try {
                temporary_->CloseCursor(true);
            } catch (...) {
            }
        }
    }
    TransferCursor(const TransferCursor&) = delete;
    TransferCursor& operator=(const TransferCursor&) = delete;
    TDataCursor& operator*() const { return temporary_ ? *temporary_ : *table_.Handle(); }
    bool OwnCursor() const { return !temporary_; }

  private:
    TQDBTable& table_;
    std::unique_ptr<TDataCursor> temporary_;
};

void TQDBTable::ImportTable(const std::string& fileName, char delimiter, bool readHeaders,
                            const std::vector<std::string>* fields, const std::string& dateFormat,
                            const std::string& timeFormat, char decSeparator) {
    TransferFlag flag(*this);
    if (Active()) CheckBrowseMode();
    TransferCursor cursor(*this, Active() ? nullptr : GetHandle(true, false));
    std::vector<const TFieldDefinition*> columns;
    if (!readHeaders) {
        if (fields == nullptr) {
            for (uint16_t n = 1; n <= (*cursor).GetFieldCount() && columns.size() < kMaxTransferFields; ++n)
                columns.push_back((*cursor).Fields().GetFieldDefinition(n));
        } else {
            // A name the table lacks leaves that column of the file unread.
            for (const std::string& name : *fields) {
                if (columns.size() >= kMaxTransferFields) break;
                const std::string engineName = Utf8ToWin1252(name);
                columns.push_back((*cursor).Fields().FieldExists(engineName)
                                      ? (*cursor).Fields().GetFieldDefinitionByName(engineName)
                                      : nullptr);
            }
        }
    }
    TDelimitedTextTransfer(*cursor).ImportTable(fileName, delimiter, columns, dateFormat, timeFormat,
                                                decSeparator, readHeaders);
    if (cursor.OwnCursor()) {
        CursorPosChanged();
        UpdateCursorPos();
        Resync(TResyncMode{});
    }
}

void TQDBTable::ExportTable(const std::string& fileName, char delimiter, bool writeHeaders,
                            const std::vector<std::string>* fields, const std::string& dateFormat,
                            const std::string& timeFormat, char decSeparator, bool replaceExisting) {
    TransferFlag flag(*this);
    TransferCursor cursor(*this, Active() ? nullptr : GetHandle(true, false));
    std::vector<const TFieldDefinition*> columns;
    if (fields == nullptr) {
        for (uint16_t n = 1; n <= (*cursor).GetFieldCount() && columns.size() < kMaxTransferFields; ++n)
            columns.push_back((*cursor).Fields().GetFieldDefinition(n));
    } else {
        // Each listed field must exist: the lookup raises for one that does not.
        for (const std::string& name : *fields) {
            if (columns.size() >= kMaxTransferFields) break;
            columns.push_back((*cursor).Fields().GetFieldDefinitionByName(Utf8ToWin1252(name)));
        }
    }
    TDelimitedTextTransfer(*cursor).ExportTable(fileName, delimiter, columns, dateFormat, timeFormat,
                                                decSeparator, writeHeaders, replaceExisting);
    if (cursor.OwnCursor()) {
        CursorPosChanged();
        UpdateCursorPos();
    }
}

void TQDBTable::LoadFromStream(TStream& stream) {
    TransferFlag flag(*this);
    if (Active()) CheckBrowseMode();
    TransferCursor cursor(*this, Active() ? nullptr : GetHandle(true, false));
    stream.SetPosition(0);
    const std::string bytes = stream.ReadRest();
    TTableStream(*cursor).LoadFromStream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0);
    if (cursor.OwnCursor()) {
        CursorPosChanged();
        UpdateCursorPos();
        Resync(TResyncMode{});
    }
}

void TQDBTable::SaveToStream(TStream& stream) {
    TransferFlag flag(*this);
    TransferCursor cursor(*this, Active() ? nullptr : GetHandle(true, false));
    std::vector<uint8_t> bytes;
    TTableStream(*cursor).SaveToStream(bytes, 0);
    stream.SetSize(0);
    stream.SetPosition(0);
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    if (cursor.OwnCursor()) {
        CursorPosChanged();
        UpdateCursorPos();
    }
}

}  // namespace qdb
