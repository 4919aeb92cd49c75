// Till sales stored by workstation processes of one company at the same time,
// and the check that every sale was stored once under a number of its own.
// Shared by the test (small) and the benchmark (full size).
#pragma once

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CompanyMaker.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/TKVL3Database.h"
#include "data/TO4Alvkoodi.h"
#include "dbengine/util/OSLayer.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"
#include "till/CLK1Kassamyynti.h"

namespace till_test {

inline constexpr int kTillProducts = 5;

// This process as a workstation of the company in directory: the company
// database, an alias of the older tables on it, VAT code 1 at 24 %.
class AttachedTill {
  public:
    explicit AttachedTill(const std::string& directory) : work_("quorv-till-work") {
        SalesDataDir = StockDataDir = CustomerDataDir = directory;
        WorkDir = work_.Path();
        static int counter = 0;
        const std::string alias = "TillOther" + std::to_string(++counter);
        legacydb::TLegacyConfig::Instance().SetFileName(work_.File("legacydb.cfg"));
        legacydb::TLegacyConfig::Instance().AddStandardAlias(alias, directory, "PARADOX");
        SalesAlias = StockAlias = CustomerAlias = alias;
        module_ = std::make_unique<TKVL1Database>();
        SetDataModule(module_.get());
        database_ = std::make_unique<TKVL3Database>();
        database_->Connect();
        SetSessionDatabase(database_.get());
        VatRateTable[1] = {24, 24};
        CDAO3Numesarj::SetRetryPause(5);
    }
    ~AttachedTill() {
        SetSessionDatabase(nullptr);
        database_.reset();
        SetDataModule(nullptr);
        module_.reset();
    }
    ui::RecordingPrompter& Messages() { return messages_; }

  private:
    testsupport::TempDir work_;
    ui::RecordingPrompter messages_;
    ui::ScopedPrompter prompter_{messages_};
    std::unique_ptr<TKVL1Database> module_;
    std::unique_ptr<TKVL3Database> database_;
};

// Group "G1" of code 1 and products "P1".."P5" in it.
inline void AddTillProducts() {
    {
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "G1";
        group.Alvkoodi = 1;
        group.Myyntitili = 3001;
        groups.AppendFromObject(&group);
    }
    TDB1ATuotteet products(nullptr, true);
    for (int p = 1; p <= kTillProducts; ++p) {
        COB1Tuotteet product;
        product.Tuoteindex = product.Tuotenumero = "P" + std::to_string(p);
        product.Tuotenimi = "Tuote " + product.Tuotenumero;
        product.Ryhmaindex = "G1";
        product.Hinta[0] = 10;
        product.Varastossa = 1000000;
        products.AppendFromObject(&product);
    }
}

// Sale i of workstation w: rows of P1.. with quantity 1, the first row's price
// marks the sale (w x 100000 + i + 1 cents more than 1 euro).
inline void FillTillSale(CLK1Kassamyynti& till, int workstation, int i, int rows) {
    till.Clear(true);
    for (int r = 0; r < rows; ++r) {
        if (till.FindProduct("P" + std::to_string(r % kTillProducts + 1), 0, false) != 0) return;
        if (r == 0) till.CurrentRow()->Hinta = 1 + (workstation * 100000 + i + 1) / 100.0;
        till.NextRow();
    }
    till.RecalcTotal();
}

inline double TillSaleMark(int workstation, int i, int rows) {
    return 1 + (workstation * 100000 + i + 1) / 100.0 + (rows - 1) * 10.0;
}

// One workstation's part: count sales stored, their numbers written to out. 0
// when all were stored. The seconds spent in the saves go to out + ".seconds",
// the file syncs they made to out + ".syncs".
inline int StoreTillSales(const std::string& directory, int workstation, int count, int rows,
                          const std::string& out) {
    AttachedTill attached(directory);
    std::ofstream file(out);
    CLK1Kassamyynti till(nullptr);
    std::chrono::duration<double> saving{0};
    uint64_t syncs = 0;
    for (int i = 0; i < count; ++i) {
        FillTillSale(till, workstation, i, rows);
        const uint64_t syncsBefore = qdb::OSFileSyncCount();
        const auto start = std::chrono::steady_clock::now();
        if (till.Save() != 0) return 30;
        saving += std::chrono::steady_clock::now() - start;
        syncs += qdb::OSFileSyncCount() - syncsBefore;
        file << till.Header().Kasslist << "\n";
    }
    std::ofstream(out + ".seconds") << saving.count() << "\n";
    std::ofstream(out + ".syncs") << syncs << "\n";
    return 0;
}

// After the workstations: "" when each of their sales is stored once, under
// the number it was given, with its rows and VAT, and the series follows.
inline std::string CheckTillSales(const std::vector<std::string>& outs, int count, int rows) {
    std::set<int32_t> numbers;
    for (const std::string& out : outs) {
        std::ifstream file(out);
        int taken = 0;
        for (int32_t n; file >> n; ++taken)
            if (!numbers.insert(n).second) return "number " + std::to_string(n) + " given twice";
        if (taken != count) return "a workstation stored " + std::to_string(taken);
    }
    std::map<int32_t, double> totals;
    {
        TDB1AKassmyyn headers(nullptr, true);
        for (headers.KVLTable->First(); !headers.KVLTable->Eof(); headers.KVLTable->Next()) {
            COB1Kassmyyn header;
            headers.ReadCurrent(&header);
            totals[header.Kasslist] = header.Myyntiyht;
        }
    }
    if (totals.size() != numbers.size()) return "receipts stored: " + std::to_string(totals.size());
    std::multiset<long long> marks;
    for (const auto& [number, total] : totals) {
        if (!numbers.count(number)) return "receipt " + std::to_string(number) + " nobody gave";
        marks.insert(std::llround(total * 100));
    }
    for (int w = 0; w < int(outs.size()); ++w)
        for (int i = 0; i < count; ++i)
            if (marks.count(std::llround(TillSaleMark(w, i, rows) * 100)) != 1)
                return "sale " + std::to_string(i) + " of workstation " + std::to_string(w) +
                       " not stored once";
    TDB1AKassrivi rowTable(nullptr, true);
    int stored = 0;
    for (rowTable.KVLTable->First(); !rowTable.KVLTable->Eof(); rowTable.KVLTable->Next()) ++stored;
    if (stored != int(numbers.size()) * rows) return "rows stored: " + std::to_string(stored);
    TDB1AKassvero vat(nullptr, true);
    int vats = 0;
    for (vat.KVLTable->First(); !vat.KVLTable->Eof(); vat.KVLTable->Next()) ++vats;
    if (vats != int(numbers.size())) return "VAT rows stored: " + std::to_string(vats);
    if (CDAO3Numesarj::PeekValue(kTillReceiptSeries) <= *numbers.rbegin())
        return "the series does not follow";
    return "";
}

}  // namespace till_test
