// Every list window of the main window's menu, opened on a company with rows, shows each
// cell of its grids whole: the text the grid paints, measured in the grid's font within the
// item margins, fits its column.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "ProgramStart.h"
#include "app/MenuTable.h"
#include "app/MenuWindows.h"
#include "common/Ckvl3lib.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBQuery.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "platform/ui/FindChildren.h"
#include "platform/ui/TDBGrid.h"
#include "support/CutCells.h"

namespace shelltest {
namespace {

// Fills a company with long names and one order row per phase, then opens the menu's list windows
// in turn and collects the grid cells whose text does not fit. The fixture supplies the rows, and
// the test walks the menu table, reads the grids that show rows and gathers the cut cells in one
// string that must end up empty. MayCut lets through the few columns where a cut is accepted. The
// rows must be added before the windows open, because empty grids are skipped.
class MenuListCells : public ProgramStart {
  protected:
    // The query is tied to the signed-in session through its session and database names, so the
    // program must already be signed in when this runs.
    static void Exec(const std::string& sql) {
        qdb::TQDBQuery query;
        TKVL3Database* database = SessionDatabase();
        query.SetSessionName(database->KVLDB->SessionName());
        query.SetDatabaseName(database->KVLDB->DatabaseName());
        query.SetSQL(sql);
        query.ExecSQL();
    }

    // Customers with long names and addresses, and an order in each open phase.
    static void AddRows() {
        for (int i = 1; i <= 3; ++i) {
            const std::string id = std::to_string(900 + i), number = std::to_string(100000 + i);
            Exec(
                "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
                "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
                id + ", 'ASIAKAS" + id + "', " + number + ", 99999, 'ROVANIEMEN MLK', 0, 1, 0, 0, 0, 1)");
            Exec(
                "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, "
                "PUHELIN, FAKSI, EMAIL, VERSIO, TAPAHTUMA) VALUES (" +
                id +
                ", 1, 'Rakennus- ja Kiinteistöpalvelu Oy', 'Myynti', 'Teollisuuskatu 12 B 34', "
                "'99999 ROVANIEMEN MLK', 'Suomi', '040-1234567', '', 'myynti@esimerkki.fi', 0, 1)");
        }
        int32_t list = 95001;
        // One row goes into each phase with its own number, 95001 for the first and 95007 for the
        // seventh. All of them point at customer 901, number 100001, which the first pass of the
        // loop above inserted.
        for (int phase : {kPhaseDeliveryApproval, kPhaseBackorder, kPhaseInvoiceApproval, kPhaseSamples,
                          kPhaseCashDone, kPhaseReceivable, kPhasePaid}) {
            MyynkeytRec rec{};
            rec.Index = rec.Tilapaiva = rec.Laskupaiva = 46385;
            rec.Lista = rec.Lahete = rec.Lasku = list++;
            rec.Toimasnum = rec.Laskuasnum = 100001;
            rec.LaskuasID = rec.ToimasID = 901;
            rec.Laskusumma = 12345.6;
            // The name is 30 letters long, the longest that MayCut allows for. snprintf cuts it to
            // the field if need be and still ends it with a zero byte.
            std::snprintf(rec.Toimnimi, sizeof rec.Toimnimi, "%s", "Rakennus- ja Kiinteistöpalvelu");
            std::snprintf(rec.Laskunimi, sizeof rec.Laskunimi, "%s", "Rakennus- ja Kiinteistöpalvelu");
            ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(phase, &rec), 0) << phase;
        }
    }
};

// The columns that may cut a long text: names of up to 30 letters in the phase lists' name
// columns, whose designed widths hold about 26 of them.
bool MayCut(const std::string& item, const std::string& title) {
    static const std::vector<std::string> phaseLists = {"MenuMLahetys",  "MenuMLasklupa", "MenuMJalktoim",
                                                        "MenuMNaytteet", "MenuMKastelty", "MenuRMaksetut"};
    static const std::vector<std::string> names = {"Toimitusnimi", "Laskutusnimi", "Laskutuanimi", "Toimnimi",
                                                   "Laskunimi"};
    // Both the item and the column must match: a cut Toimnimi is accepted in MenuMLahetys but
    // counts as a fault in MenuAAsiakas.
    return std::find(phaseLists.begin(), phaseLists.end(), item) != phaseLists.end() &&
           std::find(names.begin(), names.end(), title) != names.end();
}

TEST_F(MenuListCells, EveryListWindowOfTheMenuShowsItsCellsWhole) {
    RegisterMenuWindows();
    TKVL3VantApp& window = StartSignedIn();
    // One complete account is enough to pass the bank-account guard, which would otherwise stop
    // some of the items from opening.
    BankAccounts[0].Bic = "NDEAFIHH";
    BankAccounts[0].Iban = "FI2112345600000785";
    AddRows();
    std::string cut;
    int grids = 0;
    std::vector<std::string> shown;  // the items whose grids show rows
    for (const MenuEntry& entry : ProductMenuTable()) {
        if (entry.Kind != MenuEntryKind::Window || entry.Hidden) continue;
        if (MenuWindows::Instance().Find(entry.Name) == nullptr) continue;
        window.MenuClick(entry.Name);
        ui::TForm* opened = window.ChildAt(entry.Slot);
        if (opened == nullptr) continue;  // refused to open; it has said why
        QApplication::processEvents();
        for (ui::TDBGrid* grid : ui::FindChildren<ui::TDBGrid>(opened)) {
            if (!grid->isVisibleTo(opened) || grid->model() == nullptr || grid->DataSet() == nullptr)
                continue;
            // A grid without rows has no cells to measure, so it is left out of both the count and
            // the list of items shown.
            if (testsupport::ReadShownGrid(*grid).Rows.empty()) continue;
            ++grids;
            shown.push_back(entry.Name);
            const std::string lines = testsupport::CutCells(*grid);
            for (size_t start = 0; start < lines.size();) {
                const size_t end = lines.find('\n', start);
                const std::string line = lines.substr(start, end - start);
                // The column title is the part of the line before the first space and quote, so a
                // line starting with Toimnimi "Rakennus gives Toimnimi.
                if (!MayCut(entry.Name, line.substr(0, line.find(" \""))))
                    cut += std::string(entry.Name) + ": " + line + "\n";
                start = end + 1;
            }
        }
        opened->Close();
        // The slot may empty only after Close has returned, so the test waits for it before going
        // on. The click that follows closes whatever else the item left open.
        EXPECT_TRUE(WaitFor([&] { return window.ChildAt(entry.Slot) == nullptr; }, 5000));
        window.MenuTSulje->Click();
    }
    // Without this check the test would also pass if no grid had shown a row.
    for (const char* item : {"MenuAAsiakas", "MenuMLasklupa", "MenuRMyynsaat", "MenuRMaksetut"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), item), shown.end()) << item << " shows no rows";
    std::string all;
    for (const std::string& item : shown) all += " " + item;
    std::cout << "Grids with rows (" << grids << "):" << all << "\n";
    EXPECT_EQ(cut, "");
}

}  // namespace
}  // namespace shelltest
