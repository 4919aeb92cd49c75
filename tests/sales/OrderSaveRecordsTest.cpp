// What F9 in the order editor stores, value by value: the rows, one log event
// and one row definition for each new row, the reservations, the header's
// total and the phase row; for several rows, a row removed before the save, a
// product without stock, a second order saved from the same editor, an order
// saved again with a row removed, and a save the user cancels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OrderEditorFixture.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynrivi.h"

namespace {

// The stored fields of a row that the save writes.
struct StoredRow {
    int32_t Tuoteindex, Rivi, MyynriviID, MyynriviIDOrg;
    double Maara, Hinta;
};

struct Line {
    int product;  // index into the fixture's products
    double quantity;
};

class OrderSaveRecords : public ordertest::OrderEditorCase {
  protected:
    void SetUp() override {
        OrderEditorCase::SetUp();
        products_ = {productId_, AddProduct("G1", "P2", 12.5, 40), AddProduct("G1", "P3", 3, 0)};
        prices_ = {50, 12.5, 3};
    }

    // A new editor with the customer typed in and on its rows page.
    std::unique_ptr<TEPxMyyntilaLA> OpenEditor() {
        auto window = std::make_unique<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ordertest::Events();
        return window;
    }

    void TypeOrder(TEPxMyyntilaLA& window, const std::vector<Line>& lines) {
        testsupport::Type(window.EditToimasno, "1001");
        window.EditToimasiakas->setFocus();
        ordertest::Events();
        ASSERT_EQ(window.Order->Laskuasnum, 1001);
        window.MenuF2Click();
        TDB1ATuotteet table(nullptr, true);
        for (size_t i = 0; i < lines.size(); ++i) {
            COB1Tuotteet product;
            ASSERT_TRUE(table.Locate("TuoteID", products_[size_t(lines[i].product)]));
            ASSERT_EQ(table.ReadCurrent(&product), 0);
            if (i > 0) window.MenuF3Click();
            window.AddProductRow(product);
            window.NumMaara->SetAsFloat(lines[i].quantity);
            window.NumMaaraExit();
        }
    }

    double Reserved(int product) {
        TDB1ATuotteet table(nullptr, true);
        COB1Tuotteet record;
        EXPECT_TRUE(table.Locate("TuoteID", products_[size_t(product)]));
        EXPECT_EQ(table.ReadCurrent(&record), 0);
        return record.Varattu;
    }

    std::vector<StoredRow> StoredRows(int32_t list) {
        TDB1AMyynrivi rows(nullptr, true);
        rows.SetRangeInt(list);
        std::vector<StoredRow> stored;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            COB1Myynrivi row;
            EXPECT_EQ(rows.ReadCurrent(&row), 0);
            stored.push_back(
                {row.Tuoteindex, row.Rivi, row.MyynriviID, row.MyynriviIDOrg, row.Maara, row.Hinta});
        }
        return stored;
    }

    int Count(const std::string& table, const std::string& where) {
        return company_.Value("SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }

    static std::string Number(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }

    // The stored order holds exactly these lines, each row logged once as ordered
    // and defined once, the header and phase row carrying the order's total.
    void ExpectStored(int32_t list, const std::vector<Line>& lines, const std::string& what) {
        SCOPED_TRACE(what);
        const std::vector<StoredRow> rows = StoredRows(list);
        ASSERT_EQ(rows.size(), lines.size());
        double net = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const StoredRow& row = rows[i];
            const std::string id = std::to_string(row.MyynriviID);
            EXPECT_EQ(row.Tuoteindex, products_[size_t(lines[i].product)]);
            EXPECT_EQ(row.Rivi, int(i) + 1);
            EXPECT_DOUBLE_EQ(row.Maara, lines[i].quantity);
            EXPECT_DOUBLE_EQ(row.Hinta, prices_[size_t(lines[i].product)]);
            EXPECT_NE(row.MyynriviID, 0);
            EXPECT_EQ(row.MyynriviIDOrg, row.MyynriviID);
            if (i > 0) EXPECT_EQ(row.MyynriviID, rows[i - 1].MyynriviID + 1) << "one block of ids";
            EXPECT_EQ(Count("MYYNTIRIVILOG", "MYYNRIVIID = " + id), 1);
            // The first event of a new row names no original row: the editor's row learns
            // its stored id, not the original id the stored row gets.
            EXPECT_EQ(Count("MYYNTIRIVILOG",
                            "MYYNRIVIID = " + id + " AND MYYNLISTA = " + std::to_string(list) +
                                " AND MYYNLISTAORG = " + std::to_string(list) + " AND MYYNRIVIIDORG = 0" +
                                " AND AKTIVITEETTI = 10" + " AND MAARATILAT = " + Number(lines[i].quantity) +
                                " AND MAARATOIM = 0 AND MAARAJALK = 0 AND MAARAPERUTTU = 0"),
                      1);
            EXPECT_EQ(Count("MYYNTIRIVIDEF", "MYYNRIVIID = " + id + " AND LISTA = " + std::to_string(list) +
                                                 " AND MAARATILAT = " + Number(lines[i].quantity)),
                      1);
            net += lines[i].quantity * prices_[size_t(lines[i].product)];
        }
        EXPECT_EQ(LogRows(list), int(lines.size()));
        MyynkeytRec phase{};
        ASSERT_TRUE(FindPhaseRow(10, list, phase));
        EXPECT_EQ(PhaseRows(10, list), 1);
        EXPECT_NEAR(phase.Laskusumma, net * 1.24, 0.005);
        COB1Myyntila header;
        ASSERT_EQ(CDAO1Myyntila::LoadHeader(list, &header), 0);
        EXPECT_NEAR(header.Tilausyht, net * 1.24, 0.005);
    }

    std::vector<int32_t> products_;
    std::vector<double> prices_;
};

TEST_F(OrderSaveRecords, F9StoresEachRowItsLogEventDefinitionAndReservationOnce) {
    struct Case {
        const char* what;
        std::vector<Line> typed;
        int removed;  // the typed row removed before the save, or -1
        std::vector<Line> stored;
    };
    const std::vector<Case> cases{
        {"three rows", {{0, 2}, {1, 4}, {2, 1}}, -1, {{0, 2}, {1, 4}, {2, 1}}},
        {"the middle row removed", {{0, 1}, {1, 3}, {2, 2}}, 1, {{0, 1}, {2, 2}}},
        {"a product without stock alone", {{2, 5}}, -1, {{2, 5}}},
        {"one product on two rows", {{1, 1}, {1, 2}}, -1, {{1, 1}, {1, 2}}},
    };
    // Every order from the same editor, reset after each save.
    auto window = OpenEditor();
    std::vector<double> reserved{0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeOrder(*window, c.typed);
        if (c.removed >= 0) {
            window->GotoRow(c.removed + 1);
            window->MenuMPoisriviClick();
        }
        const int32_t before = window->LastSavedList;
        company_.Messages().Reset();
        PressF9(*window);
        const int32_t list = window->LastSavedList;
        ASSERT_NE(list, before);
        EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Taltioidaan myyntitilaus ?"});
        EXPECT_EQ(window->Order->PhaseRecord.Lista, 0) << "a new order is started";
        EXPECT_EQ(window->RowCount(), 1);
        ExpectStored(list, c.stored, c.what);
        for (const Line& line : c.stored) reserved[size_t(line.product)] += line.quantity;
        for (int p = 0; p < 3; ++p) EXPECT_DOUBLE_EQ(Reserved(p), reserved[size_t(p)]) << "product " << p;
    }
}

TEST_F(OrderSaveRecords, ACancelledSaveStoresNothingAndASaveAgainLogsOnlyTheChange) {
    auto window = OpenEditor();
    window->ClearAfterSave = 0;
    TypeOrder(*window, {{0, 2}, {1, 3}, {2, 1}});
    const int32_t logBefore = company_.Value("SELECT COUNT(*) FROM MYYNTIRIVILOG");
    company_.Messages().Answer(ui::Button::No);
    window->MenuF9Click();
    ordertest::Events();
    EXPECT_EQ(window->LastSavedList, 0);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM MYYNTIRIVILOG"), logBefore);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM MYYNTIRIVIDEF"), 0);
    for (int p = 0; p < 3; ++p) EXPECT_DOUBLE_EQ(Reserved(p), 0);
    EXPECT_EQ(window->RowCount(), 3) << "the order stays in the editor";

    PressF9(*window);
    const int32_t list = window->LastSavedList;
    ExpectStored(list, {{0, 2}, {1, 3}, {2, 1}}, "saved after the cancel");
    const std::vector<StoredRow> first = StoredRows(list);

    // The second row removed and the order saved again from the same editor:
    // the removed row is logged as cancelled, the others keep their events.
    window->GotoRow(2);
    window->MenuMPoisriviClick();
    PressF9(*window);
    EXPECT_EQ(window->LastSavedList, list);
    const std::vector<StoredRow> second = StoredRows(list);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].MyynriviID, first[0].MyynriviID);
    EXPECT_EQ(second[1].MyynriviID, first[2].MyynriviID);
    const std::string removed = std::to_string(first[1].MyynriviID);
    EXPECT_EQ(
        Count("MYYNTIRIVILOG", "MYYNRIVIID = " + removed + " AND AKTIVITEETTI = 999 AND MAARATILAT = 3.00" +
                                   " AND MAARAPERUTTU = 3.00"),
        1);
    EXPECT_EQ(LogRows(list), 4);
    EXPECT_EQ(PhaseRows(10, list), 1);
    EXPECT_DOUBLE_EQ(Reserved(0), 2);
    EXPECT_DOUBLE_EQ(Reserved(1), 0);
    EXPECT_DOUBLE_EQ(Reserved(2), 1);
}

}  // namespace
