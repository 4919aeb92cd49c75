// The order terminal's window on a company with a stored sales order and a
// stored purchase order: the file read into rows as its format gives them,
// the files that stop the reading, the lines added to the orders through
// their editors, the not-found, locked and repeated cases, the file's
// deletion and the print.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FreeFormReportWindowTestData.h"
#include "app/MenuWindows.h"
#include "common/Ckvl3setup.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "forms/ListWindowBase.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVLFormdb.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TKVL1Database.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "purchasing/CLK1Ostotilaus.h"
#include "purchasing/TOstokeytView.h"
#include "reportframework/DO3Raportti.h"
#include "reportframework/TDR3Tilauspaate.h"
#include "reports/windows/TUIR3Tilauspaate.h"
#include "sales/OrderEditorFixture.h"
#include "sales/lists/TLPxLaskutus.h"
#include "sales/lists/TLPxPhaseWindows.h"
#include "support/ReportWorkbook.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3tilauspaate_test {
namespace {

// Key of the supplier in both supplier tables and on the purchase order; the three must agree for
// the order to find its supplier.
constexpr int32_t kTerminalSupplier = 8201;

// One row read from the terminal's file. The field kind is 0 for a product and 1 for a comment;
// order is 0 for a sales order and 1 for a purchase order, which laji repeats as text. A product
// has its barcode in text1 and a comment is spread over the three texts. The field rivi numbers
// the lines of the file without counting the headers.
struct TerminalRow {
    int32_t lista, rivi, kind, order;
    std::string text1, text2, text3;
    double quantity;
    std::string laji;
};

// Fixture with one sales order and one purchase order for the terminal's lines to land on. A test
// writes the file, calls Open, which reads it, and compares Rows; it then clicks a command and
// reads the orders back from the tables with SalesRows and PurchaseRows. The file's path, the
// markers and the user's level are shared by the whole program, so they are kept and restored.
class OrderTerminal : public ordertest::OrderEditorCase {
  protected:
    void SetUp() override {
        OrderEditorCase::SetUp();
        // The sales and purchasing areas register the order editors the update fills.
        RegisterMenuWindows();
        // Level 0 is set further down so that the update is allowed; a level above
        // kOrderEntryLevel is refused.
        keptLevel_ = CKVL3Istunto::Current().User().Level;
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        CKVL3Istunto::Current().User().Level = 0;
        // TearDown restores these by index, so the order here and there must stay the same.
        kept_ = {OrderTerminalFile, OrderLineMarker, PurchaseLineMarker, OrderCommentMarker};
        OrderTerminalFile = (std::filesystem::path(dir_.Path()) / "tilauspaate.txt").string();
        OrderLineMarker = "...";
        PurchaseLineMarker = "%%%";
        OrderCommentMarker = "???";
        SetBarcode(productId_, "6410001");
        nut_ = AddProduct("G1", "P2", 4, 100);
        // Stored in capitals while UpdateFile writes it in small letters, which makes the update
        // find the product regardless of case.
        SetBarcode(nut_, "NUT-2");
        AddSupplier();

        // A sales order of one row of 2 P1, in delivery approval.
        auto editor = NewOrder(1001, 2);
        PressF9(*editor);
        // The number is read before the editor is destroyed, since only the editor knows which
        // list it saved.
        salesList_ = editor->LastSavedList;
        editor.reset();
        ordertest::Events();
        ASSERT_NE(salesList_, 0);
        // The order must stand in this phase before the update, because the test later checks that
        // it was stored back to the same one.
        ASSERT_EQ(PhaseRows(kPhaseDeliveryApproval, salesList_), 1);

        // A purchase order of one row of 5 P2, awaiting delivery.
        CLK1Ostotilaus order(nullptr);
        order.Unattended = 1;
        ASSERT_EQ(order.SetSupplier(kTerminalSupplier), 0);
        order.Header().Maksuehto = "7";
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        ASSERT_TRUE(products.Locate("TuoteID", nut_));
        ASSERT_EQ(products.ReadCurrent(&product), 0);
        order.PutProductOnRow(product);
        // The quantity is changed after the product was put on the row, so the row has to be
        // recalculated before it is saved.
        order.CurrentRow()->Maara = 5;
        order.RecalcCurrentRow();
        ASSERT_EQ(order.Save(0, kPurchaseAwaitingDelivery), 0)
            << ::testing::PrintToString(company_.MessageTexts());
        // The list number is read only after the save has succeeded.
        purchaseList_ = order.Header().Ostolista;
        // Messages from building the orders are dropped, so that each test can compare the whole
        // list of messages with its own.
        company_.Messages().Reset();
    }
    void TearDown() override {
        // The window goes first, while the settings and the company it was opened on are still in
        // place.
        window_.reset();
        ordertest::Events();
        OrderTerminalFile = kept_[0];
        OrderLineMarker = kept_[1];
        PurchaseLineMarker = kept_[2];
        OrderCommentMarker = kept_[3];
        CKVL3Istunto::Current().User().Level = keptLevel_;
        SetWindowStatePath("");
        OrderEditorCase::TearDown();
    }

    // Sets more than the barcode: the product also gets a purchase price. Without it the rows
    // added to the purchase order would have no price, and PurchaseRows expects every product row
    // to have one.
    static void SetBarcode(int32_t productId, const std::string& barcode) {
        TDB1ATuotteet products(nullptr, true);
        ASSERT_TRUE(products.Locate("TuoteID", productId));
        products.KVLTable->Edit();
        products.SetString("Viivakoodi", barcode);
        products.KVLTable->FieldByName("Ostohinta")->SetAsFloat(1.25);
        products.KVLTable->Post();
    }
    void AddSupplier() {
        // The same id goes into both rows, since the supplier's name and address are kept apart
        // from the supplier row. This must run before SetUp gives the supplier to the purchase
        // order.
        const std::string sid = std::to_string(kTerminalSupplier);
        company_.Exec(
            "INSERT INTO TOIMITTA (SIDOSID, AAKKOSID, TOIMITTANO, POSTINO, POSTITOIMI, SIDOSLAJITUNNUS, "
            "VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            sid + ", 'Rauta Oy', 601, 100, 'HELSINKI', 0, 0, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, FAKSI, "
            "EMAIL, MAKSEHTOID, VERSIO, TAPAHTUMA) VALUES (" +
            sid + ", 2, 'Rauta Oy', 'Tehdaskatu 1', '00100 HELSINKI', 'Suomi', '', '', '', 901, 0, 1)");
    }

    void WriteFile(const std::string& bytes) {
        // Binary mode keeps CR, LF and CR LF exactly as the test wrote them, and truncation
        // removes what an earlier file left.
        std::ofstream out(OrderTerminalFile, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    bool FileExists() const { return std::filesystem::exists(OrderTerminalFile); }

    TUIR3Tilauspaate& Open() {
        // The old window is destroyed first. With the second reset alone, the new window would be
        // created while the old one still existed. The file is read as part of opening, so results
        // and messages can be checked right after the call. The reference is good until the next
        // Open or TearDown.
        window_.reset();
        window_.reset(ui::CreateForm<TUIR3Tilauspaate>(nullptr));
        window_->show();
        ordertest::Events();
        return *window_;
    }

    // The rows in table order, which is by order number and then by line. Needs an open window.
    std::vector<TerminalRow> Rows() {
        std::vector<TerminalRow> rows;
        TDR3Tilauspaate& module = *window_->Module;
        // A reading that failed may leave the table closed, and that counts as no rows.
        if (!module.KVLTable->Active()) return rows;
        for (module.KVLTable->First(); !module.KVLTable->Eof(); module.KVLTable->Next()) {
            DO3Raportti r;
            module.RecordToObject(&r);
            rows.push_back({r.LISTA, r.RIVI, r.LUKU1, r.LUKU2, r.TEKSTI1, r.TEKSTI2, r.TEKSTI3, r.SUMMA1,
                            module.KVLTable->FieldByName("LAJI")->AsString()});
        }
        // The cursor goes back to the first row, so that reading the rows does not leave the
        // window at the end of its table.
        module.KVLTable->First();
        return rows;
    }

    // One text for each row lets a failed comparison show the whole row at once. The quantity is
    // written with six decimals, so smaller differences do not count.
    static std::string Describe(const TerminalRow& r) {
        return std::to_string(r.lista) + "/" + std::to_string(r.rivi) + " k" + std::to_string(r.kind) + " o" +
               std::to_string(r.order) + " [" + r.text1 + "|" + r.text2 + "|" + r.text3 + "] " +
               std::to_string(r.quantity) + " " + r.laji;
    }
    static void ExpectRows(const std::vector<TerminalRow>& got, const std::vector<TerminalRow>& want) {
        // A fatal check returns from this helper, so the loop never indexes past the shorter list.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(Describe(got[i]), Describe(want[i])) << "row " << i;
    }

    // The sales order's stored product rows as number and quantity, and its comments.
    std::vector<std::pair<std::string, double>> SalesRows(int32_t list = 0) const {
        TDB1AMyynrivi rows(nullptr, true);
        rows.SetRangeInt(list != 0 ? list : salesList_);
        std::vector<std::pair<std::string, double>> found;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            COB1Myynrivi row;
            if (rows.ReadCurrent(&row) == 0) {
                found.emplace_back(row.Tuotenumero, row.Maara);
                EXPECT_GT(row.Hinta, 0) << "a terminal row is priced as typed: " << row.Tuotenumero;
            }
        }
        return found;
    }
    // The purchase order as loaded back: product numbers with quantities, comments as "#text".
    std::vector<std::pair<std::string, double>> PurchaseRows() const {
        // Looking the order up in the phase table also checks that the update left it awaiting
        // delivery. It is then loaded through the order class itself, so the rows are those the
        // program would show.
        TDB1AOstokeyt phases(nullptr, true, PurchasePhaseTable(kPurchaseAwaitingDelivery));
        EXPECT_TRUE(phases.Locate("Lista", purchaseList_));
        COB1Ostokeyt phase;
        EXPECT_EQ(phases.ReadCurrent(&phase), 0);
        CLK1Ostotilaus loaded(nullptr);
        EXPECT_EQ(loaded.LoadOrder(phase), 0);
        std::vector<std::pair<std::string, double>> found;
        for (int i = 0; i < loaded.RowCount(); ++i) {
            const COB1Ostorivi& row = *loaded.Row(i);
            // Purchase comments are rows among the products, so they are kept in place and marked
            // with # to show their position. A row with neither a comment nor a product number is
            // passed over.
            if (row.Kommenttirivi) {
                found.emplace_back("#" + row.Teksti, 0);
            } else if (!row.Tuotenumero.empty()) {
                found.emplace_back(row.Tuotenumero, row.Maara);
                EXPECT_GT(row.Hinta, 0) << "priced from the product: " << row.Tuotenumero;
            }
        }
        return found;
    }

    std::vector<std::string> Texts() const { return company_.MessageTexts(); }

    // The terminal settings as the program reads them at its start: from QUORV.INI of the
    // current directory, markers written in the file's code page. The settings are cleared
    // first, so what the window then uses can only have come from the file.
    void ReadSettingsFile(const std::array<const char*, 3>& markers) {
        // The path is copied because the global is emptied before the file is read, and is
        // compared with it afterwards.
        const std::string file = OrderTerminalFile;
        {
            // The inner block closes the stream, so the whole file is on disk before it is read.
            std::ofstream ini(dir_.File("QUORV.INI"), std::ios::binary | std::ios::trunc);
            // The markers come as sales, purchase, comment, but the comment marker is written
            // before the purchase marker, hence the index 2 ahead of 1.
            ini << "[VIDAZI]\r\nTILAUSPAATETIED=" << file << "\r\nTILAUSTUNNISTE=" << markers[0]
                << "\r\nTILAUSKOMMENTTITUNNISTE=" << markers[2] << "\r\nOSTOTUNNISTE=" << markers[1]
                << "\r\n";
        }
        OrderTerminalFile = OrderLineMarker = PurchaseLineMarker = OrderCommentMarker = "";
        const std::filesystem::path previous = std::filesystem::current_path();
        // The settings are looked for in the current directory, which belongs to the whole
        // process. It is changed only around the call, and the fatal check of the result waits
        // until it has been put back.
        std::filesystem::current_path(dir_.Path());
        // Starts as a failure, so a reading that throws cannot be taken for a success.
        int result = 1;
        EXPECT_NO_THROW(result = ReadIniSettings(false));
        std::filesystem::current_path(previous);
        ASSERT_EQ(result, 0);
        ASSERT_EQ(OrderTerminalFile, file);
    }

    // Sales order: P1 x3 (barcode in other case), a comment, an unknown barcode;
    // purchase order: a comment and P2 x1,5.
    std::string UpdateFile() const {
        // Gives five rows under two headers, with line ends mixed on purpose and a space between
        // the sales marker and the number. The letter ä is written as the single byte E4, as in
        // the file's own code page.
        return "... " + std::to_string(salesList_) + "\r\n6410001,3\n???Ovelle k\xE4ytt\xE4v\xE4\r" +
               "999,1\r\n%%%" + std::to_string(purchaseList_) + "\n???Lava\nnut-2, 1,5\n";
    }

    int32_t salesList_ = 0, purchaseList_ = 0, nut_ = 0;
    testsupport::TempDir dir_{"order-terminal"};
    std::unique_ptr<TUIR3Tilauspaate> window_;

  private:
    // File path, then the sales, purchase and comment markers, as they were before the test.
    std::array<std::string, 4> kept_;
    int16_t keptLevel_ = 0;
};

TEST_F(OrderTerminal, TheFileIsReadIntoRowsAsItsFormatGives) {
    std::string longComment;
    // The letters run on through the alphabet, so a piece cut at the wrong place shows different
    // text.
    for (int i = 0; i < 100; ++i) longComment += char('A' + i % 26);
    struct Case {
        const char* name;
        std::array<const char*, 3> markers;
        std::string file;
        std::vector<TerminalRow> rows;
    };
    const std::vector<Case> cases = {
        {"the five-line example",
         {"...", "%%%", "???"},
         "...1024\r\nA,2\r\n???T\r\n%%%77\r\nB,1\r\n",
         {{77, 3, 0, 1, "B", "", "", 1, "Osto"},
          {1024, 1, 0, 0, "A", "", "", 2, "Myynti"},
          {1024, 2, 1, 0, "T", "", "", 0, "Myynti"}}},
        {"CR, LF and CR LF mixed, a line without a comma, a kept leading space, lines before any header",
         {"...", "%%%", "???"},
         "x,4\r...  12 \rNOCOMMA\n A1,1,5\r\n\r\n??? p\xE4\xE4\nZ,7",
         {{0, 1, 0, 0, "x", "", "", 4, "Myynti"},
          {12, 3, 0, 0, " A1", "", "", 1.5, "Myynti"},
          {12, 5, 1, 0, " p\xC3\xA4\xC3\xA4", "", "", 0, "Myynti"},
          {12, 6, 0, 0, "Z", "", "", 7, "Myynti"}}},
        {"a comment of 100 characters keeps 36 + 36 + 8",
         {"...", "%%%", "???"},
         "...5\n???" + longComment + "\n",
         {{5, 1, 1, 0, longComment.substr(0, 36), longComment.substr(36, 36), longComment.substr(72, 8), 0,
           "Myynti"}}},
        {"markers of the settings, one with an ä; a purchase marker of another length shifts the "
         "number; both markers make a sales header",
         {"TIL:", "L:", "K\xC4:"},
         "L:  88\nA,1\nTIL:9\nK\xC4:x\n",
         {{9, 2, 1, 0, "x", "", "", 0, "Myynti"}, {88, 1, 0, 1, "A", "", "", 1, "Osto"}}},
        {"an empty file", {"...", "%%%", "???"}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadSettingsFile(c.markers);
        WriteFile(c.file);
        TUIR3Tilauspaate& window = Open();
        // An empty file counts as read: the grid is shown and only the print command is disabled,
        // which sets it apart from a file that could not be read.
        EXPECT_EQ(window.Module->Built, 1);
        EXPECT_TRUE(window.GridForm->DBGrid->isVisible());
        EXPECT_EQ(window.MenuTTulosta->Enabled(), !c.rows.empty());
        ExpectRows(Rows(), c.rows);
        EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
    }
    EXPECT_EQ(window_->Caption(), "Tilauspäätteen tiedot  ");
    EXPECT_EQ(window_->MenuTMuodosta->Caption(), "&Päivitä tilaukset");
    // Choosing a period or party has no meaning for a file, so that menu is hidden.
    EXPECT_FALSE(window_->MenuValitse->Visible());
}

TEST_F(OrderTerminal, AnUnreadableFileOrValueStopsTheReadingAndLeavesTheCommandsInert) {
    // One bad line is enough to refuse the whole file. The comma is both the separator and the
    // decimal sign, so "A,0,001" is a quantity of 0,001, which must be refused as zero. The value
    // 1e999 is too large for a double and becomes infinite.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no file", ""},
        {"a header number with a letter", "...12a\nA,1\n"},
        {"a point where the comma separates decimals", "...1\nA,1.5\n"},
        {"a quantity that is no number", "...1\nA,\n"},
        {"a zero quantity", "...1\nA,0,001\n"},
        {"a quantity beyond the row's field", "...1\nA,1000000000\n"},
        {"a quantity that is not finite", "...1\nA,1e999\n"},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        // The file of the previous case is removed, so that no case can read what another one
        // wrote.
        std::filesystem::remove(OrderTerminalFile);
        if (std::string(name) != "no file") WriteFile(file);
        company_.Messages().Reset();
        TUIR3Tilauspaate& window = Open();
        ASSERT_EQ(Texts(), std::vector<std::string>{"Tiedostoa " + OrderTerminalFile + "\nei voitu lukea"});
        EXPECT_EQ(company_.Messages().Last().Icon, ui::MessageIcon::Information);
        // Built stays 0, and this is what makes the commands below do nothing.
        EXPECT_EQ(window.Module->Built, 0);
        EXPECT_FALSE(window.GridForm->DBGrid->isVisible());
        EXPECT_FALSE(window.MenuTTulosta->Enabled());
        window.MenuTMuodosta->Click();
        window.MenuTTyhjenna->Click();
        EXPECT_EQ(Texts().size(), 1u) << "update and empty do nothing";
        // A file that could not be read must stay on disk, since its lines have not reached any
        // order.
        EXPECT_EQ(FileExists(), std::string(name) != "no file");
    }
    EXPECT_EQ(SalesRows().size(), 1u);
    testsupport::SaveScreenshot(*window_, "TUIR3Tilauspaate_unreadable.png");
}

TEST_F(OrderTerminal, TheUpdateAddsTheLinesToBothOrdersAndReportsWhatItCannotFind) {
    // The second header of the sales order adds to the same group of rows.
    WriteFile(UpdateFile() + "...424242\nX,1\n???ei tilausta\n..." + std::to_string(salesList_) +
              "\nNUT-2,4\n");
    TUIR3Tilauspaate& window = Open();
    ASSERT_EQ(window.Module->Built, 1);
    // Five rows from UpdateFile, two under the unknown order 424242 and one under the repeated
    // sales header.
    EXPECT_EQ(Rows().size(), 8u);
    testsupport::SaveScreenshot(window, "TUIR3Tilauspaate.png");

    window.MenuTMuodosta->Click();
    ordertest::Events();
    // The unknown order is named once for each of its two lines. The unknown product is only
    // skipped, but an order that is not found means the file must be kept, which the last message
    // says.
    const std::vector<std::string> expected = {
        "Tuotetta 999 ei löydy",
        "Myyntitilausta 424242 ei löydy",
        "Myyntitilausta 424242 ei löydy",
        "Kaikkia tilauksia ei päivitetty.\nTilauspäätteen tiedostoa ei poisteta.",
    };
    EXPECT_EQ(Texts(), expected);
    // A line always makes a row of its own: the order had 2 of P1 and gets a second row of 3, not
    // one row of 5. The 4 of P2 come from the second header of the same order.
    const std::vector<std::pair<std::string, double>> sales = {{"P1", 2}, {"P1", 3}, {"P2", 4}};
    EXPECT_EQ(SalesRows(), sales);
    EXPECT_EQ(StoredComments(salesList_), std::vector<std::string>{"Ovelle käyttävä"});
    EXPECT_EQ(PhaseRows(kPhaseDeliveryApproval, salesList_), 1) << "stored back where it was found";
    // The comment keeps its place before the product that followed it in the file, and the
    // quantity 1,5 is stored as a fraction.
    const std::vector<std::pair<std::string, double>> purchase = {{"P2", 5}, {"#Lava", 0}, {"P2", 1.5}};
    EXPECT_EQ(PurchaseRows(), purchase);
    EXPECT_TRUE(FileExists()) << "not every order was stored: the file stays";

    // A second update asks first; No changes nothing.
    company_.Messages().Reset();
    // The answer has to be waiting before the click, because the question is asked inside it.
    company_.Messages().Answer(ui::Button::No);
    window.MenuTMuodosta->Click();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind("Tilauspäätteen rivit on jo lisätty tilauksille.", 0), 0u);
    EXPECT_EQ(SalesRows(), sales);
    EXPECT_EQ(PurchaseRows(), purchase);
    // The locks of the update are gone: another workstation can take the orders.
    TKVL1Database other;
    TDB1AMyynkeyt phases(&other, true, "LAHELUPA");
    ASSERT_TRUE(phases.Locate("Lista", salesList_));
    MyynkeytRec rec{};
    EXPECT_EQ(phases.ReadRec(&rec, 1), 0);
    phases.KVLTable->Cancel();
}

TEST_F(OrderTerminal, WhenEveryOrderIsStoredTheFileIsOfferedForDeletion) {
    WriteFile(UpdateFile());
    TUIR3Tilauspaate& window = Open();
    // Answers are used in the order the messages appear: first the unknown product, then the
    // question about the file.
    company_.Messages().Answer(ui::Button::Ok);  // the unknown barcode
    company_.Messages().Answer(ui::Button::No);  // keep the file
    window.MenuTMuodosta->Click();
    std::vector<std::string> expected = {"Tuotetta 999 ei löydy", "Poistetaanko tilauspääte tiedosto !!!"};
    // The unknown product does not stand in the way of the offer to delete the file; a missing or
    // locked order would.
    EXPECT_EQ(Texts(), expected);
    EXPECT_TRUE(FileExists());
    // With the file kept, its rows stay on the screen as well.
    EXPECT_EQ(Rows().size(), 5u);

    // Yes to applying again and to the deletion: the lines land twice, the file goes.
    company_.Messages().Reset();
    // Three messages this time: the warning that the lines are already on the orders, the unknown
    // product and the deletion.
    company_.Messages().Answer(ui::Button::Yes);
    company_.Messages().Answer(ui::Button::Ok);
    company_.Messages().Answer(ui::Button::Yes);
    window.MenuTMuodosta->Click();
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(Texts()[2], "Poistetaanko tilauspääte tiedosto !!!");
    // The update does not look for rows it added before, so confirming it again adds 3 of P1 once
    // more, and the comment is doubled too.
    const std::vector<std::pair<std::string, double>> sales = {{"P1", 2}, {"P1", 3}, {"P1", 3}};
    EXPECT_EQ(SalesRows(), sales);
    EXPECT_EQ(StoredComments(salesList_), (std::vector<std::string>{"Ovelle käyttävä", "Ovelle käyttävä"}));
    EXPECT_FALSE(FileExists());
    EXPECT_TRUE(Rows().empty());
    // The emptied list still shows its grid, unlike a file that could not be read.
    EXPECT_TRUE(window.GridForm->DBGrid->isVisible());

    // The file gone, emptying it again names the failure.
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    // The commands do nothing while Built is 0, so it is set by hand to make sure the command
    // reaches the deletion of a file that no longer exists.
    window.Module->Built = 1;
    company_.Messages().Answer(ui::Button::Ok);
    window.MenuTTyhjenna->Click();
    ASSERT_EQ(Texts().size(), 2u);
    // Only the start of the message is compared; what follows the path is left open.
    EXPECT_EQ(Texts()[1].rfind("Ei voitu poistaa tiedostoa " + OrderTerminalFile + " ", 0), 0u) << Texts()[1];
}

TEST_F(OrderTerminal, EmptyingTheFileTouchesNoOrder) {
    WriteFile(UpdateFile());
    TUIR3Tilauspaate& window = Open();
    // Emptying is the way to discard the lines without an update, so the only message is the
    // question, and both orders keep their single row.
    company_.Messages().Answer(ui::Button::Yes);
    window.MenuTTyhjenna->Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Poistetaanko tilauspääte tiedosto !!!"});
    EXPECT_FALSE(FileExists());
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(SalesRows().size(), 1u);
    EXPECT_EQ(PurchaseRows().size(), 1u);
}

TEST_F(OrderTerminal, AnOrderLockedElsewhereIsSkippedWithItsMessageAndTheOthersLand) {
    WriteFile(UpdateFile());
    TUIR3Tilauspaate& window = Open();
    TKVL1Database other;
    TDB1AMyynkeyt phases(&other, true, "LAHELUPA");
    ASSERT_TRUE(phases.Locate("Lista", salesList_));
    MyynkeytRec rec{};
    // The lock is taken after the window has read the file, so the update itself is what meets it.
    ASSERT_EQ(phases.ReadRec(&rec, 1), 0);

    window.MenuTMuodosta->Click();
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 2u) << ::testing::PrintToString(texts);
    // The message is sought anywhere in the list, while the closing message must come last.
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Myyntitilausta " + std::to_string(salesList_) +
                            " ei voitu avata (toinen työasema käsittelee sitä tai sitä ei voi lukea); "
                            "sen rivit jätettiin päivittämättä"),
              texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_EQ(texts.back(), "Kaikkia tilauksia ei päivitetty.\nTilauspäätteen tiedostoa ei poisteta.");
    // The lock is released before the order's rows are read back.
    phases.KVLTable->Cancel();
    EXPECT_EQ(SalesRows().size(), 1u) << "the locked order is unchanged";
    // The original row, the comment and the product line make three: one order that cannot be
    // opened must not hold back the others.
    EXPECT_EQ(PurchaseRows().size(), 3u) << "the purchase order still lands";
    EXPECT_TRUE(FileExists());
}

TEST_F(OrderTerminal, AnOrderWhoseHeaderCannotBeReadIsSkippedWithItsMessageAndLeavesNoLock) {
    // A second sales order, and the first one's header gone while its phase row stays.
    auto editor = NewOrder(1001, 1);
    PressF9(*editor);
    // The second order has one P1 row of its own, so a line that landed on the wrong order would
    // be seen in either of them.
    const int32_t second = editor->LastSavedList;
    editor.reset();
    ordertest::Events();
    ASSERT_NE(second, 0);
    {
        TDB1AMyyntila headers(nullptr, true);
        // With the header gone and the phase row left, the order is still found and locked by its
        // number, and only loading it fails. That is the point at which a lock could be left
        // behind.
        ASSERT_TRUE(headers.Locate("Myyntilista", salesList_));
        headers.KVLTable->Delete();
    }
    // The messages from saving the second order are dropped before the update's own are compared.
    company_.Messages().Reset();
    WriteFile("..." + std::to_string(salesList_) + "\n6410001,3\n???Ovelle\n..." + std::to_string(second) +
              "\nNUT-2,2\n");
    TUIR3Tilauspaate& window = Open();
    ASSERT_EQ(Rows().size(), 3u);

    window.MenuTMuodosta->Click();
    ordertest::Events();
    // The order load names what it missed, the update what it skipped.
    const std::vector<std::string> expected = {
        "Tilaustietoja ei löydy !!!",
        "Myyntitilausta " + std::to_string(salesList_) +
            " ei voitu avata (toinen työasema käsittelee sitä tai sitä ei voi lukea); "
            "sen rivit jätettiin päivittämättä",
        "Kaikkia tilauksia ei päivitetty.\nTilauspäätteen tiedostoa ei poisteta."};
    EXPECT_EQ(Texts(), expected);
    // Its rows are skipped; the next order gets only its own line; the purchase order is untouched.
    EXPECT_EQ(SalesRows(), (std::vector<std::pair<std::string, double>>{{"P1", 2}}));
    EXPECT_TRUE(StoredComments(salesList_).empty());
    EXPECT_EQ(SalesRows(second), (std::vector<std::pair<std::string, double>>{{"P1", 1}, {"P2", 2}}));
    EXPECT_TRUE(StoredComments(second).empty());
    EXPECT_EQ(PurchaseRows(), (std::vector<std::pair<std::string, double>>{{"P2", 5}}));
    EXPECT_EQ(window.Module->AppliedLines, (std::set<int32_t>{3}));
    EXPECT_TRUE(FileExists());
    // No editor of the update is left, and another workstation can take the order.
    int editors = 0;
    // An editor opened for the failed order would be a child of the window and could go on holding
    // the lock, so the whole tree of children is searched.
    for (QObject* child : window.findChildren<QObject*>())
        if (dynamic_cast<TEPxMyyntilaLA*>(child) != nullptr) ++editors;
    EXPECT_EQ(editors, 0);
    // The failed order must stay in its phase, so that it can still be found there.
    EXPECT_EQ(PhaseRows(kPhaseDeliveryApproval, salesList_), 1);
    TKVL1Database other;
    TDB1AMyynkeyt phases(&other, true, "LAHELUPA");
    ASSERT_TRUE(phases.Locate("Lista", salesList_));
    MyynkeytRec rec{};
    EXPECT_EQ(phases.ReadRec(&rec, 1), 0);
    phases.KVLTable->Cancel();
}

TEST_F(OrderTerminal, TheUpdateAsksForOrderEntryRights) {
    WriteFile(UpdateFile());
    TUIR3Tilauspaate& window = Open();
    // A reference to the shared user's level, so that the assignments below change the user the
    // window asks about.
    int16_t& level = CKVL3Istunto::Current().User().Level;
    const int16_t kept = level;
    // The smallest level that is refused: larger numbers mean fewer rights. It is put back right
    // after the click, before any check can end the test.
    level = TUIR3Tilauspaate::kOrderEntryLevel + 1;
    window.MenuTMuodosta->Click();
    level = kept;
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(company_.Messages().Last().Icon, ui::MessageIcon::Information);
    EXPECT_EQ(SalesRows().size(), 1u);
    EXPECT_EQ(PurchaseRows().size(), 1u);
    // Nothing may be marked as applied, or a later update with sufficient rights would ask about
    // adding the lines a second time.
    EXPECT_TRUE(window.Module->AppliedLines.empty());
}

TEST_F(OrderTerminal, ThePrintShowsTheRows) {
    REQUIRE_TOOL("pdftotext");
    WriteFile(UpdateFile());
    TUIR3Tilauspaate& window = Open();
    testsupport::TempDir dir("terminal-print");
    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir.Path());
    // The list of printers takes over the object, so this pointer is valid only until the Remove
    // below.
    report::FilePrinter* pdfPrinter = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    {
        ui::ScriptedDialogRunner runner;
        // The script must be in place before the click, because the print dialog opens inside it.
        // It answers that one dialog by choosing the file printer.
        runner.Then([index](ui::TForm& f) {
            auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
            dialog.SetPrinterIndex(index);
            dialog.ButtonOk->Click();
        });
        window.MenuTTulosta->Click();
    }
    const std::string pdf = pdfPrinter->PathFor(window.Caption());
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    // The text has been read by now, so the printer is removed before the checks and no later test
    // finds it in the list.
    report::Printers::Instance().Remove(*pdfPrinter);
    for (const std::string& shown :
         {std::string("Tilauspäätteen tiedot"), std::string("Laji"), std::string("Määrä"),
          std::string("Myynti"), std::string("Osto"), std::to_string(salesList_), std::string("6410001"),
          std::string("nut-2"), std::string("1,5")})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;

    // The workbook: the title, the column titles and the five rows, no totals.
    const std::string savedWorkDir = WorkDir;
    // Workbooks are written to WorkDir, which the whole program shares, so it points to the test's
    // directory only during the click.
    WorkDir = dir.Path();
    window.MenuTSahkoinen->Click();
    WorkDir = savedWorkDir;
    const std::string book = dir.File("Tilauspääte.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book)) << book;
    const std::vector<std::string> bookRows = freeformtestdata::WorkbookRows(book, dir.Path());
    const testsupport::ReportWorkbookRows split = testsupport::SplitTitleLines(bookRows, 1);
    EXPECT_EQ(split.Titles[0].rfind("Tilauspäätteen tiedot", 0), 0u) << split.Titles[0];
    // The line of column titles and the five rows; a totals line would make it seven.
    ASSERT_EQ(split.Grid.size(), 6u) << ::testing::PrintToString(split.Grid);
    EXPECT_EQ(split.Grid[0].rfind("Laji|Lista|Tuote|Määrä", 0), 0u) << split.Grid[0];
    // The last line of the file comes last here too, with its barcode as the file spells it and a
    // decimal point where the print has a comma.
    EXPECT_EQ(split.Grid[5].rfind("Osto|" + std::to_string(purchaseList_) + "|nut-2|1.5", 0), 0u)
        << split.Grid[5];
}

TEST_F(OrderTerminal, TheOrderListsOpenOneWindowEachAndANewOneOnceItClosed) {
    RegisterMenuWindows();
    WriteFile(UpdateFile());
    // Each list is paired with the name of the menu item that opens it, because what is added to a
    // list when it is shown is registered under that name.
    const std::vector<std::pair<const char*, std::function<ui::TForm*()>>> lists = {
        {"MenuMLahetys", []() -> ui::TForm* { return ui::CreateForm<TLPxLahelupa>(nullptr, nullptr); }},
        {"MenuMLasklupa", []() -> ui::TForm* { return ui::CreateForm<TLPxLasklupa>(nullptr, nullptr); }},
        {"MenuMJalktoim", []() -> ui::TForm* { return ui::CreateForm<TLPxJalktoim>(nullptr, nullptr); }},
        {"MenuMLasku", []() -> ui::TForm* { return ui::CreateForm<TLPxLaskutus>(nullptr, nullptr); }},
        {"MenuOOdota", []() -> ui::TForm* { return ui::CreateForm<TOstoOdotatoi>(nullptr, nullptr); }},
    };
    for (const auto& [item, make] : lists) {
        SCOPED_TRACE(item);
        std::unique_ptr<ui::TForm> list(make());
        const MenuWindows::Shown* shown = MenuWindows::Instance().FindShown(item);
        ASSERT_NE(shown, nullptr);
        // The registered function is called by hand in place of the main menu. It is what puts the
        // reading command into the list's file menu.
        ASSERT_TRUE((*shown)(*list, true));
        ui::TMenuItem* fileMenu = nullptr;
        // The lists come from two different window bases, each with a file menu of its own, so
        // both are tried and one of them must match.
        if (auto* grid = dynamic_cast<TKVLFormdb*>(list.get())) fileMenu = grid->MenuTiedosto;
        if (auto* table = dynamic_cast<ListWindowBase*>(list.get())) fileMenu = table->MenuTiedosto;
        ASSERT_NE(fileMenu, nullptr);
        ui::TMenuItem* read = fileMenu->Find("Lu&e tilauspääte");
        ASSERT_NE(read, nullptr);
        // The terminal window is looked for among the list's descendants, so finding it there also
        // shows that it belongs to the list. The search is made anew at each call, because the
        // windows change between the checks.
        const auto windows = [&list] {
            QList<TUIR3Tilauspaate*> found;
            for (QObject* child : list->findChildren<QObject*>())
                if (auto* terminal = dynamic_cast<TUIR3Tilauspaate*>(child)) found.append(terminal);
            return found;
        };
        read->Click();
        ordertest::Events();
        ASSERT_EQ(windows().size(), 1);
        TUIR3Tilauspaate* first = windows()[0];
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(first->Module->KVLTable->RecordCount(), 5);
        read->Click();
        // While the window is open the command must show the same one again. A second window on
        // the same file could add its lines twice.
        EXPECT_EQ(windows(), QList<TUIR3Tilauspaate*>{first}) << "shown again while open";
        first->Close();
        // After closing, the command must give a visible window again. The events are run before
        // counting, so that the closed window has been deleted and only one remains. The pointer
        // first must not be used from here on.
        read->Click();
        ordertest::Events();
        ASSERT_EQ(windows().size(), 1);
        EXPECT_TRUE(windows()[0]->isVisible());
        // Destroying the list takes its terminal window along before the next list is made.
        list.reset();
        ordertest::Events();
    }
    EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
}

}  // namespace
}  // namespace tuir3tilauspaate_test
