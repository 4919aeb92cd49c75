/*
 * Shows interest totals per customer in a grid, rebuilds them from the receivables, and starts an
 * interest invoice from the current row. A closing child window reaches OnChildClosed, which posts
 * a recalculate message back to this window; the handler set up in the constructor then deletes
 * the invoiced receivables, if the invoice was saved, and rebuilds the totals. InvoiceCustomer
 * carries the customer from the opening of the editor to that deletion. NameSearch and SearchText
 * carry a name search from its first hit to the F3 repeats.
 */
#include "sales/ledger/TLPxKorkrivi.h"

#include <QKeySequence>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/DO3Asiakas.h"
#include "forms/ListCommands.h"
#include "forms/TKVL4Search.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/TField.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/lists/TLPxMyynkeytE.h"
#include "sales/lists/TLPxPhaseWindows.h"

namespace tlpxkorkrivi {

constexpr int kErrorCustomerMissing = 15;
constexpr int kErrorNotFound = 10;
constexpr const char* kReceivablesTable = "KORKSAAT";
constexpr const char* kTotalsTable = "KORKRIVI";

}  // namespace tlpxkorkrivi

TLPxKorkrivi::TLPxKorkrivi(ui::TForm* owner, TKVL1Database* module)
    : TKVLPXGridval(owner, kWindowId, module, SalesAlias) {
    SetCaption("Korkosaatavat");
    TableForm->SetTableName(tlpxkorkrivi::kTotalsTable);
    GridForm->AddColumn("Laskunimi", "Laskutusasiakas", 220);
    GridForm->AddColumn("Laskusumma", "Korkosaatavat", 90, vcl::TAlignment::taRightJustify).DisplayFormat =
        "0.00";
    GridForm->AddColumn("Laskulaji", "Kpl", 50, vcl::TAlignment::taRightJustify);
    GridForm->LayoutChanged();
    MenuTLaskut = MenuTiedosto->Add("&Muodosta korkolasku", QKeySequence(Qt::Key_F2));
    MenuTPaivita = MenuTiedosto->Add("&Päivitä");
    MenuTLaskut->OnClick = [this](QObject* s) { MenuTLaskutClick(s); };
    MenuTPaivita->OnClick = [this](QObject* s) { MenuTPaivitaClick(s); };
    MenuHHae->SetVisible(false);
    MenuHAsno = MenuHae->Add("&Asiakasnumerolla");
    MenuHNimi = MenuHae->Add("Asia&kasnimellä");
    MenuHSeur = MenuHae->Add("&Seuraava", QKeySequence(Qt::Key_F3));
    MenuHSeur->SetEnabled(false);
    MenuHAsno->OnClick = [this](QObject*) {
        SearchChar.clear();
        SearchByNumber();
    };
    MenuHNimi->OnClick = [this](QObject* s) {
        SearchChar.clear();
        MenuHNimiClick(s);
    };
    MenuHSeur->OnClick = [this](QObject* s) { MenuHSeurClick(s); };
    MenuNayta = MenuForm.Add("&Näytä");
    MenuNKorksaat = MenuNayta->Add("&Korkorivit", QKeySequence(Qt::Key_F5));
    MenuNKorksaat->OnClick = [this](QObject* s) { MenuNKorksaatClick(s); };
    TableForm->AfterScroll = [this](vcl::TDataSet*) { FollowCurrentCustomer(); };
    // The deletion has to come before the rebuild, or the totals would still count the receivables
    // just invoiced. With kRebuild the deletion is skipped and the totals are simply recomputed.
    HandleMessage(ui::kMsgRecalculate, [this](ui::TMessage& m) {
        if (m.WParam == kInvoiceSaved) {
            DeleteCustomerReceivables(InvoiceCustomer);
            InvoiceCustomer = 0;
        }
        MenuTPaivitaClick(nullptr);
    });
}

TLPxKorkrivi::~TLPxKorkrivi() {
    // The handler captures this and reads Receivables, so it is detached before the child windows
    // are destroyed.
    TableForm->AfterScroll = nullptr;
    Receivables.reset();
    Editor.reset();
}

void TLPxKorkrivi::PrepareTable(const std::string&) {
    // A company that never charged interest may have neither table yet.
    for (const char* table : {tlpxkorkrivi::kTotalsTable, tlpxkorkrivi::kReceivablesTable}) {
        TDB1AMyynkeyt frame(nullptr, false, table);
        frame.CreateTable();
    }
}

int TLPxKorkrivi::RowCount() {
    return ListIsEmpty(TableForm.get()) ? 0 : TableForm->RecordCount();
}

void TLPxKorkrivi::FollowCurrentCustomer() {
    // Cursor moves made while the controls are disabled come from code walking the table, so the
    // child window is not dragged along with them.
    if (!Receivables || ListIsEmpty(TableForm.get()) || TableForm->ControlsDisabled()) return;
    Receivables->SetRange(TableForm->FieldByName("LaskuasID")->AsInteger());
}

// Empties the totals table and adds up the receivables again row by row. An exception ends the
// rebuild early, yet the steps after the try block still run, so the grid and the menus are
// restored either way.
void TLPxKorkrivi::MenuTPaivitaClick(QObject*) {
    WithBookmark(0);
    try {
        TDB1AMyynkeyt totals(TableForm.get());
        TableForm->Close();
        TableForm->EmptyTable();
        TableForm->Open();
        TDB1AMyynkeyt receivables(nullptr, true, tlpxkorkrivi::kReceivablesTable);
        for (receivables.KVLTable->First(); !receivables.KVLTable->Eof(); receivables.KVLTable->Next()) {
            // A fresh zeroed record for each row keeps values of the previous receivable out of
            // the sums. A row that cannot be read is left out of the totals.
            MyynkeytRec rec{};
            if (receivables.ReadRec(&rec, 2) == 0) TLPxMyynkeytE::AddPeriodicTotal(totals, rec);
        }
    } catch (const std::exception&) {
        CancelPendingEdit(TableForm.get());
    }
    WithBookmark(2);
    // With the controls back on, so that the grid shows the rebuilt rows.
    if (TableForm->Active()) TableForm->First();
    UpdateMenus();
}

int TLPxKorkrivi::DeleteCustomerReceivables(int32_t customerId) {
    // Zero means that no invoice customer is set, so there is nothing to delete and the call
    // counts as a success.
    if (customerId == 0) return 0;
    try {
        TDB1AMyynkeyt receivables(nullptr, true, tlpxkorkrivi::kReceivablesTable);
        receivables.SetRangeInt(customerId);
        // Steps with First instead of Next because a deleted row leaves the range and the next one
        // takes its place. With three rows it deletes three times, and the fourth First finds Eof.
        // A failed delete must return at once, since First would come back to the same row without
        // end.
        for (receivables.KVLTable->First(); !receivables.KVLTable->Eof(); receivables.KVLTable->First())
            if (receivables.DeleteCurrent() != 0) return 1;
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

void TLPxKorkrivi::MenuTLaskutClick(QObject*) {
    // One interest invoice at a time: InvoiceCustomer holds a single customer, so a second call
    // brings the open editor to the front.
    if (Editor) {
        Editor->Show();
        Editor->raise();
        return;
    }
    if (ListIsEmpty(TableForm.get())) return;
    try {
        Editor.reset(ui::CreateForm<TEPxMyyntilaLA>(this, "Korkolasku", 0));
        Editor->AutomaticPickers = 1;
        InvoiceCustomer = TableForm->FieldByName("LaskuasID")->AsInteger();
        std::unique_ptr<DO3Asiakas> customer = CDAO3Asiakas::ReadById(InvoiceCustomer, false);
        if (!customer) {
            ShowError(tlpxkorkrivi::kErrorCustomerMissing, "");
        } else {
            Editor->SetDeliveryCustomer(*customer);
            Editor->ApplyBillingCustomer(*customer);
            Editor->NumAlvpros->SetAsFloat(0);
            Editor->Order->ReadOnly = 1;
            Editor->InterestInvoice = 1;
            Editor->AppendInterestRows(InvoiceCustomer, false);
        }
        Editor->PageControl->SetActivePage(Editor->TabSivu2);
        Editor->Show();
    } catch (const std::exception&) {
        // Editor and customer are cleared together, so the next attempt starts with a new editor
        // and no customer is left behind from the failed one.
        Editor.reset();
        InvoiceCustomer = 0;
    }
}

void TLPxKorkrivi::OnChildClosed(ui::TMessage& message) {
    if (message.WParam == kMyyntilaWindowNumber && Editor) {
        // SavedFlag has to be read before the editor is given up. The message is posted rather
        // than handled here, so the deletion and rebuild run after this close notification has
        // returned.
        if (Editor->SavedFlag) ui::PostMessage(this, ui::kMsgRecalculate, kInvoiceSaved, 0);
        // The editor may still be running its own closing code, so deleteLater destroys it from
        // the event loop. Releasing the pointer first makes Editor null at once, and the menu can
        // open a new invoice.
        Editor.release()->deleteLater();
        return;
    }
    if (message.WParam == TLPxKorksaat::kWindowId && Receivables) {
        Receivables.release()->deleteLater();
        ui::PostMessage(this, ui::kMsgRecalculate, kRebuild, 0);
    }
}

void TLPxKorkrivi::MenuNKorksaatClick(QObject*) {
    if (ListIsEmpty(TableForm.get())) return;
    try {
        if (!Receivables) Receivables.reset(ui::CreateForm<TLPxKorksaat>(this, DatabaseModule));
        // Sets the range explicitly, because a new or reopened window would otherwise wait for the
        // next cursor move to learn its customer.
        Receivables->SetRange(TableForm->FieldByName("LaskuasID")->AsInteger());
        Receivables->Show();
    } catch (const std::exception&) {
        Receivables.reset();
    }
}

void TLPxKorkrivi::SearchByNumber() {
    // A number search ends a running name search, so F3 is switched off even if the dialog is then
    // cancelled.
    NameSearch = 0;
    MenuHSeur->SetEnabled(false);
    std::string text = SearchChar;
    SearchChar.clear();
    TKVL4Search dialog(this, 0, text, 6, "Anna asiakasnumero", "Haetaan asiakasnumerolla");
    if (dialog.ShowModal() != ui::mrOk || text.empty() || ListIsEmpty(TableForm.get())) return;
    TableForm->First();
    // The text is compared as an integer: "0012" looks for 12, and text that does not start with a
    // number looks for 0.
    if (!LocateValue("Laskuasnum", vcl::Variant(std::atoi(text.c_str()))))
        ShowError(tlpxkorkrivi::kErrorNotFound, "");
}

void TLPxKorkrivi::SearchByText() {
    NameSearch = 0;
    SearchText.clear();
    MenuHSeur->SetEnabled(false);
    // Text already in SearchChar is handed to the dialog as its starting value and cleared, so it
    // cannot turn up again in a later search. The menu commands clear it beforehand and open an
    // empty dialog.
    std::string text = SearchChar;
    SearchChar.clear();
    TKVL4Search dialog(this, 1, text, 30, "Anna laskutusnimi", "Haetaan laskutusnimellä");
    if (dialog.ShowModal() != ui::mrOk || text.empty()) return;
    SearchText = text;
    if (ListIsEmpty(TableForm.get())) {
        ShowError(tlpxkorkrivi::kErrorNotFound, "");
        return;
    }
    TableForm->First();
    // F3 becomes available after a hit and stays off when nothing matched.
    if (FindNextContaining("Laskunimi", SearchText)) {
        NameSearch = 1;
        MenuHSeur->SetEnabled(true);
    }
}

void TLPxKorkrivi::MenuHSeurClick(QObject*) {
    if (NameSearch != 1 || ListIsEmpty(TableForm.get())) return;
    // Remembers the current hit, so that a search without a further one can return to it. With
    // matches in rows 2 and 5, F3 on row 2 moves to row 5; the next F3 finds nothing, goes back to
    // row 5 and disables itself.
    const vcl::TBookmark start = TableForm->GetBookmark();
    TableForm->Next();
    const bool found = !TableForm->Eof() && FindNextContaining("Laskunimi", SearchText);
    if (!found) {
        TableForm->GotoBookmark(start);
        NameSearch = 0;
    }
    MenuHSeur->SetEnabled(found);
}
