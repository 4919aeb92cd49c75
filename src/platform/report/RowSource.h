// The data a report runs over: one detail band per record, from the first
// record to the end. Field names are matched without regard to case.
#pragma once

#include <string>

#include "platform/report/ReportTypes.h"

namespace report {

class RowSource {
  public:
    virtual ~RowSource() = default;

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // 1 for the first record; 0 when there is none.
    virtual int RecNo() const = 0;

    virtual bool HasField(const std::string& name) const = 0;
    // The current record's value and display text. An unknown field raises
    // EReportError naming it.
    virtual FieldValue Value(const std::string& name) const = 0;
    virtual std::string DisplayText(const std::string& name) const = 0;
};

// The error an unknown field raises, the same for every source.
[[noreturn]] void ThrowUnknownField(const std::string& name);

}  // namespace report
