/*
 * Links a band to its report, which works out the band's width, and finds items by exact,
 * case-sensitive name, the first added winning among duplicates.
 */
#include "platform/report/TQRBand.h"

#include "platform/report/TQuickRep.h"

namespace report {

TQRBand::TQRBand(TQuickRep& report, std::string name, TQRBandType type)
    : report_(report), name_(std::move(name)), type_(type) {}

double TQRBand::Width() const {
    return report_.BandWidth(*this);
}

TQRPrintable* TQRBand::FindItem(const std::string& name) const {
    for (const auto& item : items_)
        if (item->Name() == name) return item.get();
    return nullptr;
}

}  // namespace report
