#include "reportframework/TUIQ3Myynmaks.h"

#include <vector>

#include "platform/report/TQuickRep.h"
#include "platform/vcl/DB.h"

namespace {

struct Total {
    const char* field;
    int printedColumn;  // 1-based among the printed columns
};

constexpr std::array<Total, 4> kTotals{
    {{"Laskusumma", 4}, {"Maksettu", 6}, {"Kassaalen", 7}, {"Avoimena", 8}}};

}  // namespace

TUIQ3Myynmaks::TUIQ3Myynmaks(ui::TForm* owner, vcl::TDataSet& dataSet, const ui::TDBGrid& grid,
                             const SRAPTULAsetus& settings)
    : TKVL3Rapprn(owner, dataSet, grid, settings) {
    std::vector<const Column*> columns;
    for (const Total& total : kTotals)
        columns.push_back(total.printedColumn <= int(Columns().size()) ? &Columns()[total.printedColumn - 1]
                                                                       : nullptr);
    const std::vector<TKVL3TotalLabel*> labels = AddTotalsBand(columns);
    report::TQuickRep& rep = QuickRep();
    rep.OnBeforePrint = [this](report::TQuickRep&) { totals_.fill(0); };
    rep.OnCalcRecord = [this, &dataSet](report::TQuickRep&) {
        for (size_t k = 0; k < kTotals.size(); ++k)
            totals_[k] += dataSet.FieldByName(kTotals[k].field)->AsFloat();
    };
    rep.Bands().back()->BeforePrint = [this, labels](report::TQRBand&, bool&) {
        for (size_t k = 0; k < labels.size(); ++k)
            if (labels[k] != nullptr) labels[k]->SetTotal(totals_[k]);
    };
}
