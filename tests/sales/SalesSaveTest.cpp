#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "InvoicingCustomer.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Myynrivilog.h"
#include "data/TDB3Myyntirividef.h"
#include "data/TDB3Myyntirivilog.h"
#include "data/TO4Alvkoodi.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/util/OSLayer.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TTable.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/vcl/SysUtils.h"
#include "sales/BC1Myyntila.h"
#include "support/NewCompany.h"
#include "support/OtherWorkstation.h"
#include "support/PipedChild.h"

namespace {

constexpr const char* kRetryText = "\nVarastosaldon päivitys ei onnistunut.\nYritetäänkö uudestaan ?";

struct Balance {
    double stock, reserved;
    bool operator==(const Balance&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Balance& b) {
    return out << "{stock " << b.stock << ", reserved " << b.reserved << "}";
}

struct LogRow {
    int32_t id;
    int16_t activity;
    double stamp, ordered, delivered;
};

// Another workstation: this program run again with only the test at the end
// of this file, holding one product of the company's stock table for update
// until it is released.
class SecondWorkstation : public testsupport::PipedChild {
  public:
    SecondWorkstation(const std::string& directory, int32_t productId)
        : PipedChild("sales_tests", "SalesSecondWorkstation.HoldProduct",
                     {{"QUORV_SALES_DIR", directory}, {"QUORV_SALES_PRODUCT", std::to_string(productId)}},
                     "QUORV_SALES_FDS") {}

    // True once the product is held.
    bool Holding() { return Receive() == 'h'; }
    // Lets the product go; the child's exit status (0: its checks passed).
    int Release() { return Finish(); }
};

class SalesSave : public ::testing::Test {
  protected:
    void SetUp() override {
        CompanyVatPercent = 24;
        UseCentRounding = false;
        savedRate_ = VatRateTable[1];
        VatRateTable[1] = {24, 0};
        for (int id = 1; id <= 4; ++id) AddProduct(id, 100, 0, 5, 4);
        products_ = std::make_unique<TDB1ATuotteet>(&company_.LegacyModule(), true);
    }

    void TearDown() override { VatRateTable[1] = savedRate_; }

    void AddProduct(int id, double stock, double reserved, double average, double purchase) {
        TDB1ATuotteet products(&company_.LegacyModule(), true);
        COB1Tuotteet p;
        p.TuoteID = id;
        p.Tuoteindex = "P" + std::to_string(id);
        p.Tuotenumero = p.Tuoteindex;
        p.Tuotenimi = "Tuote " + std::to_string(id);
        p.Varastossa = stock;
        p.Varattu = reserved;
        p.Keskihinta = average;
        p.Ostohinta = purchase;
        ASSERT_EQ(products.AppendFromObject(&p), 0);
    }

    Balance BalanceOf(int id) {
        TDB1ATuotteet products(&company_.LegacyModule(), true);
        EXPECT_TRUE(products.FindKey(id));
        return {products.GetFloat("Varastossa"), products.GetFloat("Varattu")};
    }

    // Four product rows with the quantities given and a comment row third.
    void FillOrder(const std::vector<double>& quantities) {
        order_.Clear();
        order_.Laskunimi = order_.Toimnimi = "Asiakas Oy";
        int product = 0;
        for (size_t i = 0; i < quantities.size(); ++i) {
            if (i == 2) {
                auto* comment = new BC1Myynrivi(true);
                comment->RowKind = 1;
                comment->CommentText = "Toimitus ovelle";
                order_.Rows.Add(comment);
            }
            auto* row = new BC1Myynrivi(true);
            ++product;
            row->Tuoteindex = product;
            row->Tuotenumero = "P" + std::to_string(product);
            row->Tuotenimi = "Tuote " + std::to_string(product);
            row->Hinta = 10 * product;
            row->Maara = quantities[i];
            row->Maksalvpros = 240;
            order_.Rows.Add(row);
        }
        order_.CalcTotals(10);
    }

    int SaveNew(int phase) {
        const int built = order_.BuildPhaseRow(false, phase);
        if (built != 0) {
            for (const std::string& text : company_.MessageTexts()) ADD_FAILURE() << text;
            return built;
        }
        order_.Myyntilista = order_.PhaseRecord.Lista;
        const int saved = order_.BookStockAndSaveRows(0, phase, products_.get(), &company_.LegacyModule());
        if (saved != 0)
            for (const std::string& text : company_.MessageTexts()) ADD_FAILURE() << text;
        return saved;
    }

    // The order as if opened again: its stored quantities are the quantities.
    void AsLoaded() {
        for (int i = 0; i < order_.Rows.Count(); ++i) {
            order_.Row(i)->StoredQuantity = order_.Row(i)->Maara;
            order_.Row(i)->NewRow = 0;
        }
    }

    // The stored rows and comment rows of the order, in key order.
    std::vector<std::string> Stored() {
        std::vector<std::string> rows;
        TDB1AMyynrivi products(&company_.LegacyModule(), true);
        products.SetRangeInt(order_.PhaseRecord.Lista);
        for (products.KVLTable->First(); !products.KVLTable->Eof(); products.KVLTable->Next())
            rows.push_back(std::to_string(products.GetInt("Rivi")) + " " + products.GetString("Tuotenumero") +
                           " x " + vcl::FloatToStr(products.GetFloat("Maara")));
        TDB1AMyynkomm comments(&company_.LegacyModule(), true);
        comments.SetRangeInt(order_.PhaseRecord.Lista);
        for (comments.KVLTable->First(); !comments.KVLTable->Eof(); comments.KVLTable->Next())
            rows.push_back(std::to_string(comments.GetInt("Rivi")) + " # " + comments.GetString("Teksti"));
        return rows;
    }

    std::vector<LogRow> Log() {
        std::vector<LogRow> rows;
        TDB3Myyntirivilog log(&company_.Database(), 1);
        DO3Myynrivilog record;
        for (log.KVLTable->First(); !log.KVLTable->Eof(); log.KVLTable->Next()) {
            log.RecordToObject(&record);
            rows.push_back({record.RecordId, record.AKTIVITEETTI, record.AIKALEIMA, record.MAARATILAT,
                            record.MAARATOIM});
        }
        return rows;
    }

    int Definitions() { return company_.Value("SELECT COUNT(*) FROM MYYNTIRIVIDEF"); }

    testsupport::NewCompany company_;
    VatRate savedRate_;
    std::unique_ptr<TDB1ATuotteet> products_;
    BC1Myyntila order_;
};

TEST_F(SalesSave, ANewOrderSavedIntoInvoicing) {
    FillOrder({1, 2, 3, 4});
    ASSERT_EQ(SaveNew(40), 0);
    EXPECT_TRUE(company_.MessageTexts().empty());
    EXPECT_NE(order_.PhaseRecord.Lista, 0);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"1 P1 x 1", "2 P2 x 2", "4 P3 x 3", "5 P4 x 4",
                                                  "3 # Toimitus ovelle"}));
    EXPECT_EQ(Definitions(), 4);

    // Each product row: "ordered" then "delivered", 1 ms or more apart.
    const std::vector<LogRow> log = Log();
    ASSERT_EQ(log.size(), 8u);
    std::map<int32_t, std::vector<LogRow>> byRow;
    for (const LogRow& row : log) byRow[row.id].push_back(row);
    ASSERT_EQ(byRow.size(), 4u);
    for (const auto& [id, events] : byRow) {
        EXPECT_NE(id, 0);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].activity, 10);
        EXPECT_EQ(events[1].activity, 40);
        EXPECT_GT(events[1].stamp, events[0].stamp);
        EXPECT_EQ(events[0].ordered, events[1].delivered);
    }

    // Phase 40 without "taken from stock": the rows are reserved, costs refreshed.
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(BalanceOf(id), (Balance{100, double(id)})) << id;
    EXPECT_EQ(order_.Row(0)->Ostohinta, 5);

    // Saved again unchanged: the same rows, no log row.
    AsLoaded();
    ASSERT_EQ(order_.SaveRows(40, 40, &company_.LegacyModule()), 0);
    EXPECT_EQ(Stored().size(), 5u);
    EXPECT_EQ(Log().size(), 8u);
    EXPECT_EQ(Definitions(), 4);

    // A changed quantity logs that row only.
    order_.Row(0)->Maara = 7;
    ASSERT_EQ(order_.SaveRows(40, 40, &company_.LegacyModule()), 0);
    EXPECT_EQ(Log().size(), 9u);
    EXPECT_EQ(Stored()[0], "1 P1 x 7");
}

TEST_F(SalesSave, ALoadedOrderHasItsRowsInOrderAndSavesUnchangedWithoutLog) {
    FillOrder({1, 2, 3, 4});
    order_.Toimkulut = 12.4;
    ASSERT_EQ(SaveNew(10), 0);
    order_.CalcTotals(10);
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(order_.PhaseRecord.Lista, &order_), 0);
    const size_t logged = Log().size();

    BC1Myyntila loaded;
    ASSERT_EQ(BC1Myyntila::LoadOrder(&loaded, &order_.PhaseRecord, products_.get(), false), 0);
    ASSERT_EQ(loaded.Rows.Count(), 5);
    std::vector<std::string> texts;
    for (int i = 0; i < loaded.Rows.Count(); ++i)
        texts.push_back(loaded.Row(i)->IsComment() ? "#" + loaded.Row(i)->CommentText
                                                   : loaded.Row(i)->Tuotenumero);
    EXPECT_EQ(texts, (std::vector<std::string>{"P1", "P2", "#Toimitus ovelle", "P3", "P4"}));
    EXPECT_EQ(loaded.Row(4)->StoredQuantity, 4);
    EXPECT_EQ(loaded.Row(4)->Product->TuoteID, 4);
    // The breakdown of the stored totals: the rows and the delivery costs at the header rate.
    EXPECT_NEAR(loaded.VatTotal(), order_.Alvosuus, 0.005);
    EXPECT_TRUE(company_.MessageTexts().empty());

    ASSERT_EQ(loaded.SaveRows(10, 10, &company_.LegacyModule()), 0);
    EXPECT_EQ(Log().size(), logged);
    EXPECT_EQ(Stored().size(), 5u);
}

// Rows of 300.00 + 72.00 at 24 %, 10 % off by the second discount alone, and
// delivery costs of 1140.00 with 140.00 of VAT at the header's 14 %: the rows'
// slot is 270.00 + 64.80, the header's 1000.00 + 140.00, as the editor totalled them.
TEST_F(SalesSave, ALoadedOrderWithOnlyTheSecondDiscountHasTheBreakdownItWasSavedWith) {
    salestest::AddInvoicingCustomer(company_, 501, "Asiakas Oy", 0);
    company_.Exec("UPDATE ASIAKAS SET LASKUAL2PROS = 1000 WHERE SIDOSID = 501");  // in hundredths
    FillOrder({1, 2, 3, 4});
    order_.Alvpros = 14;
    order_.Toimkulut = 1140;
    order_.BillingCustomer->RecordId = 501;
    order_.BillingCustomer->LASKUAL2PROS = 10;
    ASSERT_EQ(SaveNew(10), 0);
    order_.CalcTotals(10);
    ASSERT_NEAR(order_.Alennus2, 37.20, 1e-9);
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(order_.PhaseRecord.Lista, &order_), 0);

    BC1Myyntila loaded;
    ASSERT_EQ(BC1Myyntila::LoadOrder(&loaded, &order_.PhaseRecord, products_.get(), false), 0);
    const struct {
        int16_t key;
        double net, vat;
    } expected[] = {{240, 270.00, 64.80}, {140, 1000.00, 140.00}};
    for (const auto& slot : expected) {
        int found = -1;
        for (int i = 0; i < kVatSlots; ++i)
            if (loaded.VatRateKey[i] == slot.key) found = i;
        ASSERT_GE(found, 0) << slot.key;
        EXPECT_NEAR(loaded.VatNet[found], slot.net, 1e-9) << slot.key;
        EXPECT_NEAR(loaded.VatAmount[found], slot.vat, 1e-9) << slot.key;
    }
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(SalesSave, RemovedRowsAreLoggedAsCancelled) {
    FillOrder({1, 2, 3, 4});
    ASSERT_EQ(SaveNew(10), 0);
    EXPECT_EQ(Log().size(), 4u);
    AsLoaded();
    // The last row is removed in the editor. The save frees the removed rows.
    auto* removed = new BC1Myynrivi(order_.Row(4));
    const int32_t removedId = removed->MyynriviID;
    ASSERT_NE(removedId, 0);
    order_.Rows.Delete(4);
    order_.RemovedRows.Add(removed);
    // Saved at once: the cancellation may fall in the millisecond of the row's first event.
    ASSERT_EQ(order_.SaveRows(10, 10, &company_.LegacyModule()), 0);
    EXPECT_EQ(order_.RemovedRows.Count(), 0);
    EXPECT_EQ(Stored().size(), 4u);
    const std::vector<LogRow> log = Log();
    ASSERT_EQ(log.size(), 5u);
    int cancelled = 0;
    for (const LogRow& row : log)
        if (row.activity == 999) {
            ++cancelled;
            EXPECT_EQ(row.id, removedId);
        }
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(SalesSave, RowLogEventsOfOneRowWrittenAtOnceAreAllKeptInOrder) {
    {
        TDB3Myyntirivilog log(&company_.Database(), 1);
        DO3Myynrivilog record;
        record.RecordId = 7;
        record.MYYNLISTA = record.MYYNLISTAORG = 1;
        // Written back to back: several fall in one millisecond.
        for (int i = 0; i < 50; ++i) {
            record.MAARATILAT = i;
            ASSERT_EQ(log.Insert(&record), 0) << i;
        }
    }
    const std::vector<LogRow> log = Log();
    ASSERT_EQ(log.size(), 50u);
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].ordered, double(i)) << "key order is the order of writing";
        if (i > 0) {
            EXPECT_GT(log[i].stamp, log[i - 1].stamp) << i;
        }
    }
    EXPECT_LT(log.back().stamp - vcl::Now(), 1.0 / 86400) << "the stamps stay at the time of writing";
    EXPECT_TRUE(company_.MessageTexts().empty());
}

// Rows that log one event each are written back to back: each keeps its one
// event, and the stamps still rise in the order of writing.
TEST_F(SalesSave, RowsAddedToAStoredOrderLogOneEventEachAndAllAreKept) {
    FillOrder({1, 2, 3, 4});
    ASSERT_EQ(SaveNew(10), 0);
    ASSERT_EQ(Log().size(), 4u);
    AsLoaded();
    for (int product = 1; product <= 4; ++product) {
        auto* row = new BC1Myynrivi(true);
        row->Tuoteindex = product;
        row->Tuotenumero = "P" + std::to_string(product);
        row->Tuotenimi = "Tuote " + std::to_string(product);
        row->Hinta = 10 * product;
        row->Maara = 10 + product;
        row->Maksalvpros = 240;
        order_.Rows.Add(row);
    }
    order_.CalcTotals(10);
    const double before = vcl::Now();
    ASSERT_EQ(order_.SaveRows(10, 10, &company_.LegacyModule()), 0);
    EXPECT_EQ(Definitions(), 8);

    std::vector<LogRow> log = Log();
    ASSERT_EQ(log.size(), 8u);
    std::set<int32_t> ids;
    for (const LogRow& row : log) {
        ids.insert(row.id);
        EXPECT_EQ(row.activity, 10);
    }
    EXPECT_EQ(ids.size(), 8u) << "one event for each row";
    // The row ids are given in the order the rows are written.
    std::sort(log.begin(), log.end(), [](const LogRow& a, const LogRow& b) { return a.id < b.id; });
    for (size_t i = 1; i < log.size(); ++i) EXPECT_GT(log[i].stamp, log[i - 1].stamp) << i;
    for (size_t i = 4; i < log.size(); ++i) {
        EXPECT_EQ(log[i].ordered, double(10 + i - 3)) << i;
        EXPECT_GE(log[i].stamp, before - 1.0 / 86400000) << i;
    }
    EXPECT_LT(log.back().stamp - vcl::Now(), 1.0 / 86400) << "the stamps stay at the time of writing";
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(SalesSave, StockAcrossPhasesMatchesAHandComputation) {
    FillOrder({1, 2, -3, 4});
    ASSERT_EQ(SaveNew(10), 0);
    // Phase 10 reserves the rows of a quantity of zero or more.
    const std::map<int, Balance> reserved = {{1, {100, 1}}, {2, {100, 2}}, {3, {100, 0}}, {4, {100, 4}}};
    for (auto [id, balance] : reserved) EXPECT_EQ(BalanceOf(id), balance) << id;

    // Reversed and booked into periodic invoicing: taken from stock, the
    // returned row back into stock.
    ASSERT_EQ(order_.ReverseStock(10, &company_.LegacyModule(), products_.get()), 0);
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(BalanceOf(id), (Balance{100, 0})) << id;
    AsLoaded();
    ASSERT_EQ(order_.BookStockAndSaveRows(10, 50, products_.get(), &company_.LegacyModule()), 0);
    const std::map<int, Balance> taken = {{1, {99, 0}}, {2, {98, 0}}, {3, {103, 0}}, {4, {96, 0}}};
    for (auto [id, balance] : taken) EXPECT_EQ(BalanceOf(id), balance) << id;

    // With rows of a negative quantity stock-neutral, the returned row is left alone.
    ASSERT_EQ(order_.ReverseStock(50, &company_.LegacyModule(), products_.get()), 0);
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(BalanceOf(id), (Balance{100, 0})) << id;
    order_.PhaseRecord.Toiminta |= 0x40;
    ASSERT_EQ(order_.BookStockAndSaveRows(50, 50, products_.get(), &company_.LegacyModule()), 0);
    EXPECT_EQ(BalanceOf(3), (Balance{100, 0}));
    EXPECT_EQ(BalanceOf(4), (Balance{96, 0}));
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(SalesSave, AProductLockedByAnotherWorkstationAsksAgainAndNoLeavesIt) {
    FillOrder({1, 2, 3, 4});
    SecondWorkstation other(company_.Directory(), 2);
    ASSERT_TRUE(other.Holding());
    // Each try shows the lock message of the stock logic, then the warning.
    for (ui::Button answer : {ui::Button::Ok, ui::Button::Yes, ui::Button::Ok, ui::Button::No})
        company_.Messages().Answer(answer);
    ASSERT_EQ(SaveNew(10), 0);
    EXPECT_EQ(other.Release(), 0);

    int asked = 0;
    for (const std::string& text : company_.MessageTexts())
        if (text == "P2 Tuote 2" + std::string(kRetryText)) ++asked;
    EXPECT_EQ(asked, 2) << "asked, Yes, asked again, No";
    EXPECT_EQ(BalanceOf(2), (Balance{100, 0}));
    for (int id : {1, 3, 4}) EXPECT_EQ(BalanceOf(id), (Balance{100, double(id)})) << id;
    EXPECT_EQ(Stored().size(), 5u) << "the rows are saved all the same";
}

// Each write of a save fails in turn: the stored rows stay as they were and
// one message says so; the save that does not fail stores the new rows.
TEST_F(SalesSave, AFailureAtAnyWriteLeavesTheStoredRowsAsBefore) {
    FillOrder({1, 2, 3, 4});
    ASSERT_EQ(SaveNew(10), 0);
    AsLoaded();
    const std::vector<std::string> before = Stored();
    const size_t logBefore = Log().size();
    order_.Row(1)->Maara = 9;
    order_.Rows.Add(new BC1Myynrivi(order_.Row(0)));
    order_.Row(5)->MyynriviID = 0;
    order_.Row(5)->Maara = 11;
    // 5 deletes and 6 appends.
    const int writes = 11;
    for (int failAt = 1; failAt <= writes; ++failAt) {
        SCOPED_TRACE("write " + std::to_string(failAt));
        company_.Messages().Reset();
        int count = 0;
        auto fail = [&](vcl::TDataSet*) {
            if (++count == failAt) throw vcl::Exception("injected");
        };
        order_.RowTablesOpened = [&](vcl::TDataSet* rows, vcl::TDataSet* comments) {
            for (vcl::TDataSet* set : {rows, comments}) {
                set->BeforePost = fail;
                set->BeforeDelete = fail;
            }
        };
        EXPECT_NE(order_.SaveRows(10, 10, &company_.LegacyModule()), 0);
        EXPECT_EQ(Stored(), before);
        EXPECT_EQ(Log().size(), logBefore);
        EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{kRowsNotSavedText});
    }
    order_.RowTablesOpened = nullptr;
    company_.Messages().Reset();
    ASSERT_EQ(order_.SaveRows(10, 10, &company_.LegacyModule()), 0);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"1 P1 x 1", "2 P2 x 9", "4 P3 x 3", "5 P4 x 4", "6 P1 x 11",
                                                  "3 # Toimitus ovelle"}));
    EXPECT_TRUE(company_.MessageTexts().empty());
}

// The product rows of a save take their ids from the record-id sequence as
// one block, in row order; a save that fails keeps them for its next try, and
// a block taken later starts after the ids another workstation took between.
TEST_F(SalesSave, NewRowsTakeTheirIdsAsOneBlockThatAFailedSaveKeeps) {
    auto nextId = [&] { return company_.Value("SELECT ARVO FROM SETUPSEQ WHERE KENTTAID = 1"); };
    auto rowIds = [&] {
        std::vector<int32_t> ids;
        for (int i = 0; i < order_.Rows.Count(); ++i) ids.push_back(order_.Row(i)->MyynriviID);
        return ids;
    };
    auto storedIds = [&] {
        std::vector<int32_t> ids;
        TDB1AMyynrivi rows(&company_.LegacyModule(), true);
        rows.SetRangeInt(order_.PhaseRecord.Lista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next())
            ids.push_back(rows.GetInt("MyynriviID"));
        return ids;
    };
    FillOrder({1, 2, 3, 4});
    ASSERT_EQ(order_.BuildPhaseRow(false, 10), 0);
    order_.Myyntilista = order_.PhaseRecord.Lista;
    uint64_t syncs = qdb::OSFileSyncCount();
    ASSERT_NE(company_.Database().NextId(), 0);
    const uint64_t syncsOfOneTake = qdb::OSFileSyncCount() - syncs;
    ASSERT_GT(syncsOfOneTake, 0u) << "a take is committed durably";
    const int32_t first = nextId();

    // No block can be taken: no row gets an id and nothing is stored.
    company_.Exec("DELETE FROM SETUPSEQ WHERE KENTTAID = 1");
    EXPECT_NE(order_.SaveRows(0, 10, &company_.LegacyModule()), 0);
    EXPECT_EQ(rowIds(), std::vector<int32_t>(5, 0));
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{kRowsNotSavedText});
    company_.Exec("INSERT INTO SETUPSEQ (KENTTAID, ARVO) VALUES (1, " + std::to_string(first) + ")");

    // The rows' first write fails: the block stays on the rows, the comment takes none.
    company_.Messages().Reset();
    order_.RowTablesOpened = [](vcl::TDataSet* rows, vcl::TDataSet*) {
        rows->BeforePost = [](vcl::TDataSet*) { throw vcl::Exception("injected"); };
    };
    syncs = qdb::OSFileSyncCount();
    EXPECT_NE(order_.SaveRows(0, 10, &company_.LegacyModule()), 0);
    EXPECT_EQ(qdb::OSFileSyncCount() - syncs, syncsOfOneTake) << "four ids in one take";
    order_.RowTablesOpened = nullptr;
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{first, first + 1, 0, first + 2, first + 3}));
    EXPECT_EQ(nextId(), first + 4);
    EXPECT_TRUE(Stored().empty());

    // Another workstation takes three ids; the save tried again writes its own.
    company_.Exec("UPDATE SETUPSEQ SET ARVO = ARVO + 3 WHERE KENTTAID = 1");
    company_.Messages().Reset();
    ASSERT_EQ(order_.SaveRows(0, 10, &company_.LegacyModule()), 0);
    EXPECT_EQ(storedIds(), (std::vector<int32_t>{first, first + 1, first + 2, first + 3}));
    EXPECT_EQ(nextId(), first + 7);

    // A row added later takes the first id after the other workstation's.
    AsLoaded();
    order_.Rows.Add(new BC1Myynrivi(order_.Row(0)));
    order_.Row(5)->MyynriviID = 0;
    ASSERT_EQ(order_.SaveRows(10, 10, &company_.LegacyModule()), 0);
    EXPECT_EQ(storedIds(), (std::vector<int32_t>{first, first + 1, first + 2, first + 3, first + 7}));
    EXPECT_EQ(nextId(), first + 8);
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(SalesSave, ARowLockedByASecondSessionLeavesTheStoredRowsAsBefore) {
    FillOrder({1, 2, 3, 4});
    ASSERT_EQ(SaveNew(10), 0);
    AsLoaded();
    const std::vector<std::string> before = Stored();
    TKVL1Database other;
    TDB1AMyynrivi elsewhere(&other, true);
    ASSERT_TRUE(elsewhere.Locate("Lista", order_.PhaseRecord.Lista));
    elsewhere.KVLTable->Next();
    elsewhere.KVLTable->Edit();
    order_.Row(0)->Maara = 5;
    company_.Messages().Reset();
    EXPECT_NE(order_.SaveRows(10, 10, &company_.LegacyModule()), 0);
    elsewhere.KVLTable->Cancel();
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    ASSERT_EQ(order_.SaveRows(10, 10, &company_.LegacyModule()), 0);
    EXPECT_EQ(Stored()[0], "1 P1 x 5");
}

// The second workstation's side; skipped unless started by the tests above.
TEST(SalesSecondWorkstation, HoldProduct) {
    const char* directory = std::getenv("QUORV_SALES_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation tests";
    const int32_t id = std::atoi(std::getenv("QUORV_SALES_PRODUCT"));
    int readFd = -1, writeFd = -1;
    ASSERT_EQ(std::sscanf(std::getenv("QUORV_SALES_FDS"), "%d %d", &readFd, &writeFd), 2);
    testsupport::OtherWorkstation workstation(directory, "QuorvSalesElsewhere", "quorv-sales-work");
    ui::RecordingPrompter& messages = workstation.Messages();
    TKVL1Database module;
    TDB1ATuotteet products(&module, true);
    ASSERT_TRUE(products.FindKey(id));
    products.KVLTable->Edit();
    char c = 'h';
    ASSERT_EQ(write(writeFd, &c, 1), 1);
    // The first workstation closes its end when it is done.
    while (read(readFd, &c, 1) == 1) {
    }
    products.KVLTable->Cancel();
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
