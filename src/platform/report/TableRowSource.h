// A plain row source held in memory: named columns, each with an optional
// display format, and rows of values. Values may be changed on the current
// record, which is what a report's per-record calculation does.
#pragma once

#include <string>
#include <vector>

#include "platform/report/RowSource.h"

namespace report {

class TableRowSource : public RowSource {
  public:
    // Adds a column; returns its index.
    int AddColumn(const std::string& name, const std::string& displayFormat = "");
    // A row with fewer values than columns is padded with nulls; more raise EReportError.
    void AddRow(std::vector<FieldValue> values);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    int RowCount() const { return static_cast<int>(rows_.size()); }

    void First() override { current_ = 0; }
    void Next() override {
        if (current_ < rows_.size()) ++current_;
    }
    bool Eof() const override { return current_ >= rows_.size(); }
    int RecNo() const override { return Eof() ? 0 : static_cast<int>(current_) + 1; }

    bool HasField(const std::string& name) const override { return IndexOf(name) >= 0; }
    FieldValue Value(const std::string& name) const override;
    std::string DisplayText(const std::string& name) const override;
    // Sets a value of the current record; EReportError when there is none.
    void SetValue(const std::string& name, FieldValue value);

  private:
    struct Column {
        std::string Name;
        std::string DisplayFormat;
    };
    int IndexOf(const std::string& name) const;
    int Require(const std::string& name) const;

    std::vector<Column> columns_;
    std::vector<std::vector<FieldValue>> rows_;
    size_t current_ = 0;
};

}  // namespace report
