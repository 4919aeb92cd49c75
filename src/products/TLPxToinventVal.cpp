/*
 * Builds the counting list of one stock group and prints it or exports it to a workbook. MakeList
 * marks the current row, lets ListMarkedGroup do the work and restores the mark however that ends.
 * For each product the run locks the record, writes its count row, flags the product and only then
 * adds it to an in-memory list. Output starts after the whole group has been walked, and a
 * cancelled run produces none.
 */
#include "products/TLPxToinventVal.h"

#include <QApplication>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/DocumentFile.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL3Slider.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AInventar.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/vcl/SysUtils.h"
#include "products/ProductKeys.h"
#include "products/TLPxVaraarvo.h"
#include "products/TUIL3InventTo.h"

namespace tlpxtoinventval {

constexpr const char* kCountLine = "__________";
constexpr int kDoubleHeightRows = 2;
constexpr const char* kLeftOutText =
    "Nämä tuotteet olivat toisen käyttäjän käytössä eivätkä ole inventointilistalla:";

}  // namespace tlpxtoinventval

std::string CountingListFileName(const std::string& groupCode) {
    return WorkDir + "\\Inventointilista_" + forms::DocumentFileToken(groupCode) + ".xls";
}

TLPxToinventVal::TLPxToinventVal(ui::TForm* owner, TKVL1Database* module)
    : TLPxVarryhmaVal(owner, kWindowId, module) {
    SetCaption("Valitse varastoryhmät inventarioon");
    MenuV->SetVisible(false);
    ToolBarForm->SetButtonVisible(TBCustom1, false);
    ToolBarForm->SetButtonVisible(TBCustom2, false);
    ToolBarForm->SetButtonVisible(TBCustom3, false);
    MenuTTulosta->SetVisible(true);
    MenuTTulosta->SetCaption("&Tulosta inventariolista");
    TBTulosta->setToolTip("Tulosta inventariolistat");
    MenuTSahkoinen = MenuTiedosto->Add("Tulosta &sähköinen inventariolista");
    QMenu* file = MenuTiedosto->Menu();
    // Moves the added item to just before MenuTN1.
    file->removeAction(MenuTSahkoinen->Action());
    file->insertAction(MenuTN1->Action(), MenuTSahkoinen->Action());
    MenuTSahkoinen->OnClick = [this](QObject*) { MenuTSahkoinenClick(); };
}

void TLPxToinventVal::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // No Space toggle: the list is made for the current group.
    TKVLFormdb::FormKeyDown(key, shift);
}

CountingListRun TLPxToinventVal::MakeList(int output) {
    ui::TBookmarkList& marks = GridForm->SelectedRows();
    // ListMarkedGroup works from the marks, not from the current row, so an unmarked current row
    // is marked for the length of the run.
    marks.SetCurrentRowSelected(!marks.CurrentRowSelected());
    // However the run ends, the handled group's mark goes again, or the next run
    // would take the mark off and handle no group at all.
    auto endRun = [this, &marks] {
        // Toggles the row that is current when the run ends; ListMarkedGroup has by then moved the
        // table to the first mark.
        marks.SetCurrentRowSelected(!marks.CurrentRowSelected());
        TableForm->First();
    };
    CountingListRun run;
    try {
        run = ListMarkedGroup(output);
    } catch (...) {
        // The cleanup runs before the exception goes on. LastRun is not touched on this path and
        // keeps the result of the previous run.
        endRun();
        throw;
    }
    endRun();
    LastRun = run;
    return run;
}

// Handles the first mark only. With no marks, or when that row yields no group, it returns an
// empty result: zero counts, not cancelled, no file and no output. The list and slider windows are
// owned here and go away on return or exception.
CountingListRun TLPxToinventVal::ListMarkedGroup(int output) {
    using namespace tlpxtoinventval;
    CountingListRun run;
    ui::TBookmarkList& marks = GridForm->SelectedRows();
    auto list = std::unique_ptr<TUIL3InventTo>(ui::CreateForm<TUIL3InventTo>(this));
    auto slider = std::unique_ptr<TKVL3Slider>(ui::CreateForm<TKVL3Slider>(this));
    slider->Show();
    std::unique_ptr<COB1Tuoteryhma> group;
    if (marks.Count() > 0) {
        TableForm->GotoBookmark(marks.Items().front());
        group = CurrentGroup();
    }
    if (group) {
        slider->OvcMeter1->SetPercent(0);
        slider->SetCaption("Tulostetaan ryhmä " + group->Ryhma);
        TDB1ATuotteet products(nullptr, true);
        TDB1AInventar counts(nullptr, true);
        TDV3InventTo& rows = *list->Rows;
        // One row object is refilled for every line, hence the Clear before each use.
        DO3Raportti& row = *rows.RowObject;
        const int today = static_cast<int>(vcl::Date());
        products.SetFilter(productkeys::GroupFilterText(group->Ryhmaindex));
        legacydb::TTable& table = *products.KVLTable;
        const int count = table.RecordCount();
        int done = 0;
        int32_t number = 1;
        for (table.First(); !table.Eof(); table.Next()) {
            ++done;
            COB1Tuotteet product;
            // Edits and reads in one step, so the stock figure copied below is taken while the
            // record is held.
            if (products.EditAndRead(&product) != 0) {
                // Held by another workstation: left out of this count.
                CancelPendingEdit(&table);
                ++run.Skipped;
                // The number is fetched from the table itself, since the failed call cannot be
                // relied on to have filled product.
                run.LeftOut.push_back(products.GetString("Tuotenumero"));
            } else {
                // Whole percent by integer division: product 3 of 12 gives 25. The test avoids
                // dividing by a zero count.
                slider->OvcMeter1->SetPercent(count > 0 ? done * 100 / count : 100);
                // The loop occupies the GUI thread; this lets the slider repaint and receive a
                // cancel click.
                QApplication::processEvents();
                COB1Inventar counted;
                counted.TuoteID = product.TuoteID;
                counted.Invpaiva = today;
                counted.Varmaara = product.Varastossa;
                // The unit price is the average price, or the purchase price when the average is
                // zero at the purchase-price decimals: with two decimals, an average of 0 and a
                // purchase price of 4.50 store 4.50.
                counted.Keskihinta = IsZeroAtDecimals(product.Keskihinta, PurchasePriceDecimals)
                                         ? product.Ostohinta
                                         : product.Keskihinta;
                // The counted figure starts out equal to the stock figure, so the new row shows no
                // difference.
                counted.Invmaara = product.Varastossa;
                counted.Paivitys = 0;
                counted.Valiarvo = product.Varastossa;
                // A product that already has a count row gets it overwritten; a new row is added
                // only when the key is not found.
                const int written = counts.FindKey(product.TuoteID) ? counts.UpdateFromObject(&counted, true)
                                                                    : counts.AppendFromObject(&counted);
                CancelPendingEdit(counts.KVLTable);
                bool marked = false;
                // The product is flagged as under count only after its count row was written, so a
                // failed write leaves it unflagged and off the list.
                if (written == 0) {
                    product.Inventaario = 1;
                    marked = products.UpdateFromObject(&product, false) == 0;
                }
                // Ends any edit still pending on the product before the table moves on, also when
                // the write or the flagging failed.
                CancelPendingEdit(&table);
                if (marked) {
                    row.Clear();
                    row.LISTA = number++;
                    row.NIMI = product.Tuotenumero;
                    row.TEKSTI1 = product.Tuotenimi;
                    row.TEKSTI3 = product.Hyllypaikka;
                    row.SUMMA1 = product.Varastossa;
                    row.TEKSTI2 = kCountLine;
                    if (rows.Insert(&row) == 0) ++run.Listed;
                } else {
                    // Covers failed writes, which are not added to LeftOut, so Skipped can be
                    // larger than the number of names shown.
                    ++run.Skipped;
                }
            }
            // Tested after a product is finished, so a cancel never stops halfway through one.
            // Products done before it keep their count rows and flags.
            if (slider->Cancelled()) {
                run.Cancelled = true;
                break;
            }
        }
        // The inserts leave the list elsewhere, so it is rewound before it is handed to the
        // output.
        rows.KVLTable->First();
        if (!run.Cancelled) {
            // The hook runs before either output, so it sees the complete list, and changes it
            // makes there come ahead of the printing or export.
            if (BeforeOutput) BeforeOutput(*list);
            const std::string heading = "Ryhmä " + group->Ryhma + " " + group->Ryhmanimi;
            if (output == kOutputPrint) {
                PrintGridReport(this, nullptr, *list->GridForm->DBGrid, *rows.KVLTable, kDoubleHeightRows,
                                "Inventointilista", heading, 0);
            } else if (output == kOutputFile) {
                run.File = CountingListFileName(group->Ryhma);
                ExportReportToExcel(this, nullptr, *list->GridForm->DBGrid, *rows.KVLTable, heading, 0, 0, 0,
                                    0, 0, 0, "", run.File, false);
            }
            // Otherwise nobody would know the count of these is missing.
            if (!run.LeftOut.empty()) {
                std::string text = kLeftOutText;
                for (const std::string& number : run.LeftOut) text += "\n" + number;
                ShowError(0, text);
            }
        }
    }
    return run;
}
