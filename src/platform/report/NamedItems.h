// The printable items of a report form by the names its builders give them.
// A name the form does not have, or an item of another kind than asked for,
// is a fault of the form and raises EReportError naming it.
#pragma once

#include <map>
#include <string>

#include "platform/report/QRItems.h"
#include "platform/report/ReportTypes.h"

namespace report {

class NamedItems {
  public:
    void Add(const std::string& name, TQRPrintable& item) { items_[name] = &item; }
    TQRPrintable& Item(const std::string& name) const {
        const auto found = items_.find(name);
        if (found == items_.end()) throw EReportError("Tulosteessa ei ole kohdetta " + name);
        return *found->second;
    }
    template <class T>
    T& As(const std::string& name) const {
        auto* item = dynamic_cast<T*>(&Item(name));
        if (!item) throw EReportError("Tulosteen kohde " + name + " on eri lajia");
        return *item;
    }
    // In name order.
    const std::map<std::string, TQRPrintable*>& All() const { return items_; }

  private:
    std::map<std::string, TQRPrintable*> items_;
};

}  // namespace report
