// A dataset of the platform's data-access framework as a report's row source.
// The report moves the dataset itself (First, Next), so a dataset's own
// calculated fields are filled on every record before its detail band.
// Values keep their kind (text, number, date, boolean, null); the display text
// is the field's own, with its display format and OnGetText.
#pragma once

#include "platform/report/RowSource.h"
#include "platform/vcl/TDataSet.h"

namespace report {

class TDataSetRowSource : public RowSource {
  public:
    explicit TDataSetRowSource(vcl::TDataSet& dataSet) : dataSet_(dataSet) {}

    void First() override { dataSet_.First(); }
    void Next() override { dataSet_.Next(); }
    bool Eof() const override { return dataSet_.Eof(); }
    int RecNo() const override { return Eof() ? 0 : dataSet_.RecNo(); }

    bool HasField(const std::string& name) const override { return dataSet_.FindField(name) != nullptr; }
    FieldValue Value(const std::string& name) const override;
    std::string DisplayText(const std::string& name) const override;

  private:
    vcl::TField& Require(const std::string& name) const;
    vcl::TDataSet& dataSet_;
};

}  // namespace report
