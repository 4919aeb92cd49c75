/*
 * Runs the list of unpaid invoices: it switches between filtered views, prints selected invoices
 * and reminders, and moves rows to invoicing or to the paid invoices. The views change the filter,
 * range and index of one shared table, then rewrite the caption and the total. The print, return
 * and credit runs share one loop: go to the first selected row, process it, and take it out of the
 * selection so that the next pass finds another. The moves go through a single routine that writes
 * the target row and deletes the source row in one transaction, and the customer's balance is
 * lowered only after that has succeeded. Rows are read with a lock when they are to be written, so
 * most paths end by cancelling a pending edit.
 */
#include "sales/lists/TLPxMyynsaat.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLayout>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Sidosdet.h"
#include "data/CKVL3Istunto.h"
#include "forms/AreaWindowKinds.h"
#include "forms/ListCommands.h"
#include "forms/TKVL3Grid.h"
#include "forms/WrittenFilesNotice.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/ui/Application.h"
#include "platform/ui/EntryFields.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TUIP3Aikavali.h"
#include "sales/TUIP3TulvalSa.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/editor/TEPxMyyntilaLP.h"
#include "sales/lists/TLPxMyynkeyt_Payments.h"

namespace tlpxmyynsaat {

constexpr int kQuestionPrintBase = 4;  // + kind: 5 delivery note, 6 invoice
constexpr int kQuestionToPaid = 36;
constexpr int kReceivablesPrintNotPossible = 23;
constexpr int kQuestionCredit = 0;
// This is a bit within Toiminta, combined with or, so the row's other bits survive: 0x01 becomes
// 0x21.
constexpr int16_t kReturnedFromReceivables = 0x20;
constexpr int16_t kCreditedKind = 4;
constexpr int kPaymentLookupId = 20;
constexpr const char* kReceivablesBalanceNotLoweredText =
    "Asiakkaan saldoa ei voitu päivittää.\nSiirto on tehty, tarkista asiakkaan saldo.";

// Captions show the workstation's date format; filters the table layer's own.
std::string DayText(int32_t day) {
    return vcl::DateToStr(vcl::TDateTime(day));
}

}  // namespace tlpxmyynsaat

// The base class has already built the table, grid and file menu when this body runs; here they
// are renamed and extended. The handlers capture this window, which owns the controls they hang
// on.
TLPxMyynsaat::TLPxMyynsaat(ui::TForm* owner, TKVL1Database* module)
    : TLPxMyynkeytG(owner, kWindowId, module, "") {
    BaseCaption = "Myyntisaatavat";
    SetCaption(BaseCaption);
    AddInvoiceColumns();
    GridForm->SetMultiSelect(true);
    GridForm->OnGetCellParams = [this](vcl::TField*, QColor& background, QColor&, bool) {
        // The empty check comes first because an empty list has no current row whose selection
        // could be asked.
        if (!ListIsEmpty(TableForm.get()) && GridForm->SelectedRows().CurrentRowSelected())
            background = kSelectedRowColour;
    };

    PanelTotal = new ui::TPanel(ClientArea(), ui::TBevelCut::bvNone, ui::TBevelCut::bvNone);
    auto* totalLine = new QHBoxLayout(PanelTotal);
    LblYhteensa = new ui::TLabel(PanelTotal, "Myyntisaatavat yhteensä");
    ViewMyynsaat = new ui::TEntryField(PanelTotal, ui::TEntryDataType::Numeric);
    ViewMyynsaat->SetPictureMask("##########.##");
    ViewMyynsaat->setReadOnly(true);
    LblValuutta = new ui::TLabel(PanelTotal, "EUR");
    totalLine->addStretch();
    totalLine->addWidget(LblYhteensa);
    totalLine->addWidget(ViewMyynsaat);
    totalLine->addWidget(LblValuutta);
    ClientArea()->layout()->addWidget(PanelTotal);

    MenuTEsikatselu->SetCaption("&Esikatselu myyntisaatavat");
    MenuTTulosta->SetCaption("&Tulosta myyntisaatavat");
    // The print and preview items are the base's own, renamed above; these members are second
    // names for the same objects, not new items.
    MenuTEsikatseluSaat = MenuTEsikatselu;
    MenuTTulostaSaat = MenuTTulosta;
    MenuTTulval = MenuTiedosto->Add("T&ulostusvalinta", QKeySequence(Qt::Key_F8));
    MenuTSahkoinen = MenuTiedosto->Add("Tulosta sä&hköinen");
    MenuTMaksmuis = MenuTiedosto->Add("&Maksumuistutus");
    MenuTPalauta = MenuTiedosto->Add("&Palauta laskutukseen");
    MenuTHyvitys = MenuTiedosto->Add("&Hyvitä koko lasku");
    MenuTTulval->OnClick = [this](QObject* s) { MenuTTulvalClick(s); };
    MenuTSahkoinen->OnClick = [this](QObject* s) { MenuTSahkoinenClick(s); };
    MenuTMaksmuis->OnClick = [this](QObject* s) { MenuTMaksmuisClick(s); };
    MenuTPalauta->OnClick = [this](QObject* s) { MenuTPalautaClick(s); };
    MenuTHyvitys->OnClick = [this](QObject* s) { MenuTHyvitysClick(s); };

    MenuNayta = MenuForm.Add("&Näytä");
    MenuNKaikki = MenuNayta->Add("&Kaikki myyntisaatavat");
    MenuNEraan = MenuNayta->Add("&Erääntymisjärjestyksessä");
    MenuNAikavali = MenuNayta->Add("Ai&kavälillä");
    MenuNAsmyynsaat = MenuNayta->Add("&Asiakkaan myyntisaatavat");
    MenuNMyynper = MenuNayta->Add("Myyntisaatavat &per");
    MenuNN1 = MenuNayta->AddSeparator();
    MenuNMakssuor = MenuNayta->Add("&Maksusuoritukset");
    MenuNRahkirno = MenuNayta->Add("&Rahtikirjan numero");
    MenuNMyynpaino = MenuNayta->Add("Myy&ntitilauksen paino");
    MenuNKaikki->SetChecked(true);
    MenuNKaikki->OnClick = [this](QObject* s) { MenuNKaikkiClick(s); };
    MenuNEraan->OnClick = [this](QObject* s) { MenuNEraanClick(s); };
    MenuNAikavali->OnClick = [this](QObject* s) { MenuNAikavaliClick(s); };
    MenuNAsmyynsaat->OnClick = [this](QObject* s) { MenuNAsmyynsaatClick(s); };
    MenuNMyynper->OnClick = [this](QObject* s) { MenuNMyynperClick(s); };
    MenuNRahkirno->OnClick = [this](QObject*) { ShowWaybillNumber(); };
    MenuNMyynpaino->OnClick = [this](QObject* s) { MenuNMyynpainoClick(s); };
    MenuNMakssuor->OnClick = [this](QObject*) { ShowInvoicePayments(*this); };

    MenuValitse = MenuForm.Add("&Valitse");
    MenuVValinta = MenuValitse->Add("&Valitse");
    MenuVValpois = MenuValitse->Add("Valinta &pois");
    MenuVPoiskaikki = MenuValitse->Add("Kaikki valinnat p&ois");
    MenuVValinta->OnClick = [this](QObject*) {
        // The check for an already selected row makes the command harmless to repeat: it selects
        // and never toggles, unlike the space bar.
        if (!ListIsEmpty(TableForm.get()) && !GridForm->SelectedRows().CurrentRowSelected())
            GridForm->SelectedRows().SetCurrentRowSelected(true);
    };
    MenuVValpois->OnClick = [this](QObject*) { DeselectCurrent(); };
    MenuVPoiskaikki->OnClick = [this](QObject*) { GridForm->SelectedRows().Clear(); };

    MenuPiilossa = MenuForm.Add("Piilossa");
    MenuPMyynlaji = MenuPiilossa->Add("Myynlaji");
    MenuPLaskeuudestaan = MenuPiilossa->Add("Laske uudelleen");
    MenuPSiirmaks = MenuPiilossa->Add("Siirrä maksettuihin");
    MenuPMyynlaji->OnClick = [this](QObject* s) { MenuPMyynlajiClick(s); };
    MenuPLaskeuudestaan->OnClick = [this](QObject* s) { MenuPLaskeuudestaanClick(s); };
    MenuPSiirmaks->OnClick = [this](QObject* s) { MenuPSiirmaksClick(s); };
    // The menu is hidden, but its commands stay reachable through the key combinations in
    // HiddenCommandKey, and the move to paid also through the item wired below.
    MenuPiilossa->SetVisible(false);
    MenuMLisaalista->OnClick = [this](QObject* s) { MenuPSiirmaksClick(s); };

    // The total is computed again each time the window becomes active, so changes made to the rows
    // while another window was in front are counted.
    OnActivate = [this](ui::TForm*) {
        WriteTotal();
        TKVLPXTable::FormActivate();
    };
    // A document going out holds this window's editor and rows.
    OnCloseQuery = [this](ui::TForm*, bool& canClose) {
        // Busy is set by PrintSelected around the output. Closing then would destroy the window
        // while the run's loop still uses its table and grid.
        if (Busy != 0) canClose = false;
    };
}

TLPxMyynsaat::~TLPxMyynsaat() {
    // The editor goes before the pending edit is cancelled, the same order as at the end of a
    // print or credit pass.
    Editor.reset();
    CancelTableEdit();
}

void TLPxMyynsaat::WriteTotal() {
    ViewMyynsaat->SetAsFloat(UpdateTotals());
}

void TLPxMyynsaat::UncheckViews() {
    for (ui::TMenuItem* item : {MenuNKaikki, MenuNEraan, MenuNAikavali, MenuNAsmyynsaat, MenuNMyynper})
        item->SetChecked(false);
}

// An empty text switches filtering off rather than leaving an empty filter active. The menus are
// updated here because the filter may have left no rows in view.
void TLPxMyynsaat::SetFilter(const std::string& text) {
    TableForm->SetFilterText(text);
    TableForm->SetFiltered(!text.empty());
    UpdateMenus();
}

// The check mark on the "all" item is the only record that no other view is on. When another view
// is checked, this clears its filter, range and index and also resets the caption, so callers set
// their own caption afterwards.
void TLPxMyynsaat::ShowAllWhenFiltered() {
    if (!MenuNKaikki->Checked()) MenuNKaikkiClick(nullptr);
}

void TLPxMyynsaat::MenuNKaikkiClick(QObject*) {
    // Range and filter are both removed because each view uses one or the other and this handler
    // must undo them all. The empty index name puts the table back in its primary order.
    TableForm->CancelRange();
    SetFilter("");
    UncheckViews();
    MenuNKaikki->SetChecked(true);
    TableForm->SetIndexName("");
    TableForm->First();
    SetCaption(BaseCaption);
    WriteTotal();
}

void TLPxMyynsaat::MenuNEraanClick(QObject*) {
    TableForm->CancelRange();
    SetFilter("");
    UncheckViews();
    MenuNEraan->SetChecked(true);
    TableForm->SetIndexName("Tilapaiva");
    TableForm->First();
    SetCaption(BaseCaption + " erääntymisjärjestyksessä");
    WriteTotal();
}

void TLPxMyynsaat::MenuNAikavaliClick(QObject*) {
    TUIP3Aikavali dialog(this);
    if (dialog.ShowModal() != ui::mrOk) return;
    ShowDueBetween(int32_t(dialog.GetStartDate()), int32_t(dialog.GetEndDate()));
}

// Selects by Tilapaiva. With both days missing the filter is empty and the current view stays
// untouched. With one day given the caption leaves the other side blank: start 0 and end 45000
// give the dash followed by the end day alone.
void TLPxMyynsaat::ShowDueBetween(int32_t startDay, int32_t endDay) {
    using tlpxmyynsaat::DayText;
    const std::string filter = reportfilters::DayRangeFilter("Tilapaiva", startDay, endDay);
    if (filter.empty()) return;
    ShowAllWhenFiltered();
    std::string caption = BaseCaption + " aikavälillä ";
    if (startDay != 0) caption += DayText(startDay);
    caption += " - ";
    if (endDay != 0) caption += DayText(endDay);
    UncheckViews();
    MenuNAikavali->SetChecked(true);
    SetCaption(caption);
    SetFilter(filter);
    WriteTotal();
}

void TLPxMyynsaat::MenuNAsmyynsaatClick(QObject*) {
    MyynkeytRec rec{};
    // The customer is taken from the current row before the view is reset, because the reset moves
    // the table to its first row. On an unreadable row the customer is 0, and the range then
    // covers that number alone.
    const int32_t customer = ReadCurrent(rec, false) ? rec.LaskuasID : 0;
    SetCaption(BaseCaption);
    ShowAllWhenFiltered();
    UncheckViews();
    MenuNAsmyynsaat->SetChecked(true);
    // The range applies to the key of the active index, so the index must be chosen first. Equal
    // start and end values leave just this customer's invoices.
    TableForm->SetIndexName("LaskuasID");
    TableForm->SetRange({vcl::Variant(customer)}, {vcl::Variant(customer)});
    TableForm->First();
    // The row is read again after the range is set, so the name in the caption comes from a row in
    // view; when there is none the plain caption stays.
    if (customer != 0 && ReadCurrent(rec, false))
        SetCaption(BaseCaption + " : " + UnpackText(rec.Laskunimi, sizeof rec.Laskunimi));
    UpdateMenus();
    WriteTotal();
}

void TLPxMyynsaat::MenuNMyynperClick(QObject*) {
    TUIP3Aikavali dialog(this);
    dialog.SetCaption("Myyntisaatavat per");
    // The date range dialog is reused for a single day: the end field is hidden, the form is made
    // lower to match, and only the start date is read back.
    dialog.resize(dialog.width(), dialog.height() - 24);
    dialog.LabelAlku->SetCaption("Päivä");
    dialog.LabelLoppu->setVisible(false);
    dialog.EditLoppu->setVisible(false);
    if (dialog.ShowModal() != ui::mrOk) return;
    ShowInvoicedUpTo(int32_t(dialog.GetStartDate()));
}

// Selects by the invoice date, Laskupaiva, unlike the date range view. The start of the range is
// left open with 0, so all invoices up to and including the given day are meant. A day of 0
// changes nothing.
void TLPxMyynsaat::ShowInvoicedUpTo(int32_t day) {
    using tlpxmyynsaat::DayText;
    if (day == 0) return;
    ShowAllWhenFiltered();
    UncheckViews();
    MenuNMyynper->SetChecked(true);
    SetCaption(BaseCaption + " per " + DayText(day));
    SetFilter(reportfilters::DayRangeFilter("Laskupaiva", 0, day));
    WriteTotal();
}

// This is both the loop condition and the positioning step of the runs. False means nothing is
// left to do, so a run that reaches it without a failure returns 0.
bool TLPxMyynsaat::GotoFirstSelected() {
    if (ListIsEmpty(TableForm.get())) return false;
    const std::vector<vcl::TBookmark>& rows = GridForm->SelectedRows().Items();
    if (rows.empty()) return false;
    TableForm->GotoBookmark(rows.front());
    return true;
}

void TLPxMyynsaat::DeselectCurrent() {
    if (!ListIsEmpty(TableForm.get()) && GridForm->SelectedRows().CurrentRowSelected())
        GridForm->SelectedRows().SetCurrentRowSelected(false);
}

void TLPxMyynsaat::RefreshRows() {
    // A failed refresh is ignored, since the row's own result is already decided and must not be
    // changed by the redraw. Pending window events are then handled, so the grid repaints between
    // two rows of a run.
    try {
        TableForm->Refresh();
    } catch (const std::exception&) {
    }
    ui::ProcessMessages();
}

// Called after the reminder has gone out. If the table is still in edit state the locked row is
// written directly; otherwise the row is located by its list number and locked anew. A return of 1
// ends the run and leaves the row selected, although the document is already out.
int TLPxMyynsaat::WriteReminderCount(const MyynkeytRec& rec) {
    try {
        // The output may have moved the table; the row is found again by its list.
        if (TableForm->State() != vcl::dsEdit) {
            TDB1AMyynkeyt frame(TableForm.get());
            MyynkeytRec locked{};
            if (!frame.Locate("Lista", rec.Lista) ||
                CDAO1Myyntila::ReadPhaseRowForEdit(TableForm.get(), &locked) != 0)
                return 1;
        }
        return CDAO1Myyntila::WritePhaseRow(TableForm.get(), &rec);
    } catch (const std::exception&) {
        return 1;
    }
}

void TLPxMyynsaat::MenuNMyynpainoClick(QObject*) {
    MyynkeytRec rec{};
    if (ReadCurrent(rec, false))
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kDocumentWeightReport, this, rec.Lista,
                                         UnpackText(rec.Toimnimi, sizeof rec.Toimnimi), false);
}

void TLPxMyynsaat::MenuTTulvalClick(QObject*) {
    const Ckvl3formfactory::PrintChoice chosen = Ckvl3formfactory::OpenAreaWindow(
        Ckvl3formfactory::kSalesPrintChoice, this, 2, Ckvl3formfactory::PrintChoiceDestination::Shown);
    // Cancelling the dialog and accepting it without a document both end here, before the
    // selection is looked at.
    if (!chosen.Accepted || chosen.Document == 0) return;
    PrintSelected(
        chosen.Document,
        chosen.Destination == Ckvl3formfactory::kPrintChoicePreview ? kMyyntuloPreview : kMyyntuloPrint,
        false);
}

void TLPxMyynsaat::MenuTSahkoinenClick(QObject*) {
    const Ckvl3formfactory::PrintChoice chosen = Ckvl3formfactory::OpenAreaWindow(
        Ckvl3formfactory::kSalesPrintChoice, this, 2, Ckvl3formfactory::PrintChoiceDestination::Disabled);
    if (!chosen.Accepted || chosen.Document == 0) return;
    PrintSelected(chosen.Document, kMyyntuloElectronic, false);
}

void TLPxMyynsaat::MenuTMaksmuisClick(QObject*) {
    TUIP3TulvalSa dialog(this);
    if (dialog.ShowModal() != ui::mrOk) return;
    PrintSelected(kMyyntuloReminder,
                  dialog.Choice == TUIP3TulvalSa::kElectronic ? kMyyntuloElectronic : kMyyntuloPrint, true);
}

// The count is raised only in the caller's copy: with one earlier reminder the dialog gets 1 and
// rec then holds 2, while cancelling leaves 1. The table row changes later, in WriteReminderCount.
// The fee is written only when its flag is on, so the caller must start it at a known value.
int TLPxMyynsaat::AskReminderOptions(MyynkeytRec& rec, int32_t& textChoice, double& fee, bool& feeFlag) {
    Ckvl3formfactory::ReminderOptions options;
    options.Text = textChoice;
    options.Fee = feeFlag;
    if (!Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kReminderOptions, this,
                                          UnpackText(rec.Laskunimi, sizeof rec.Laskunimi),
                                          int32_t(rec.Huomautuksia), options))
        return 1;
    rec.Huomautuksia = int16_t(rec.Huomautuksia + 1);
    textChoice = options.Text;
    feeFlag = options.Fee;
    if (feeFlag) fee = options.Amount;
    return 0;
}

int TLPxMyynsaat::PrintSelected(int32_t kind, int32_t mode, bool reminder) {
    using namespace tlpxmyynsaat;
    // Without this test an empty selection would skip the loop and return 0, as if everything had
    // been printed.
    if (ListIsEmpty(TableForm.get()) || GridForm->SelectedRows().Items().empty()) {
        ShowError(0, kNoRowsMarkedText);
        return 1;
    }
    if (mode != kMyyntuloPreview && !reminder && ShowQuestion(kQuestionPrintBase + kind, "") != IDYES)
        return 1;
    // The files of the whole run are named in one message.
    forms::WrittenFilesBatch files;
    int result = 0;
    while (result == 0 && GotoFirstSelected()) {
        // Failure is assumed until the order is open, so a row that cannot be read or locked ends
        // the loop. The editor is then still null, and the checks of result below keep it from
        // being used.
        result = 1;
        int32_t textChoice = 0;
        MyynkeytRec rec{};
        std::unique_ptr<TEPxMyyntilaLA> editor;
        if (ReadCurrent(rec, true)) {
            editor.reset(ui::CreateForm<TEPxMyyntilaLA>(this, "", kPhaseReceivable));
            result = editor->OpenOrder(rec);
        }
        if (result == 0 && editor->Order->ReadOnly != 0 && kind != kMyyntuloInvoice &&
            kind != kMyyntuloReminder) {
            // An interest invoice goes out only in the invoice layout.
            ShowError(kReceivablesPrintNotPossible, "");
            result = 1;
        }
        if (result == 0 && reminder) {
            bool feeFlag = true;
            double fee = 0;
            result = AskReminderOptions(rec, textChoice, fee, feeFlag);
            if (result == 0) {
                // The reminder fee prints as the document's collection charge.
                BC1Myyntila& document = *editor->Order;
                document.PhaseRecord.Huomautuksia = rec.Huomautuksia;
                document.Reminder = 1;
                document.Perintalisa = feeFlag ? fee : 0;
            }
        }
        if (result == 0) {
            // Busy stays set through the output, the reminder count and the deselection, and is
            // cleared on success and failure alike. An exception from the output becomes a result,
            // so the cleanup below is still reached.
            Busy = 1;
            try {
                // The reminder fee and any change since the save are in the totals.
                editor->Order->CalcTotals(kPhaseReceivable);
                // RTF is asked for only when the format setting is 1 and the output is electronic;
                // printing and previewing pass false whatever the setting is.
                const bool rtf = ElectronicFileFormat == 1 && mode == kMyyntuloElectronic;
                Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kSalesDocumentOutput, this, rtf,
                                                 *editor->Order, kind, mode, textChoice);
            } catch (const std::exception& e) {
                ShowError(0, e.what());
                result = 1;
            }
        }
        if (result == 0 && reminder) {
            result = WriteReminderCount(rec);
        }
        // A row is deselected only when everything for it succeeded, which is what moves the loop
        // on. Previewed rows are deselected too.
        if (result == 0) DeselectCurrent();
        Busy = 0;
        editor.reset();
        CancelTableEdit();
        RefreshRows();
    }
    UpdateMenus();
    return result;
}

// Writes rec, not the stored row, to the target, so the caller's changes to flags and kind take
// effect there and never in this list. The source row must not be deleted before the target write
// has reported 0. Failures of every kind are thrown to the one handler below, which returns 1.
int TLPxMyynsaat::MoveCurrentTo(int32_t targetPhase, const MyynkeytRec& rec) {
    std::unique_ptr<TDB1AMyynkeyt> target;
    try {
        target = std::make_unique<TDB1AMyynkeyt>(nullptr, false, SalesPhaseTable(targetPhase));
        target->KVLTable->SetSessionName(TableForm->SessionName());
        target->KVLTable->SetDatabaseName(TableForm->DatabaseName());
        target->KVLTable->Open();
        LegacyTransaction transaction({TableForm.get(), target->KVLTable});
        // A row an earlier run left in the target is overwritten, never doubled.
        int written;
        if (target->Locate("Lista", rec.Lista)) {
            // An existing row must be in edit state before it is overwritten; the second argument
            // 1 goes with that case and 0 with a new row.
            target->KVLTable->Edit();
            written = target->WriteRec(&rec, 1);
        } else {
            written = target->WriteRec(&rec, 0);
        }
        if (written != 0) throw std::runtime_error("not written");
        // The caller's lock is let go before the delete. The deselection must also come first,
        // while the table still stands on the row, because deleting moves it to a neighbour.
        CancelTableEdit();
        DeselectCurrent();
        TDB1AMyynkeyt source(TableForm.get());
        if (!source.Locate("Lista", rec.Lista)) throw std::runtime_error("source row gone");
        TableForm->Delete();
        if (BeforeMoveCommit && BeforeMoveCommit(rec.Lista) != 0) throw std::runtime_error("move stopped");
        transaction.Commit();
    } catch (const std::exception&) {
        // The transaction object has already gone out of scope here without a commit. The target
        // pointer is null if its construction threw. The row may have been deselected before the
        // failure, so it is located and selected again, and errors while doing this are ignored
        // because the result is already 1.
        if (target) CancelPendingEdit(target->KVLTable);
        CancelTableEdit();
        try {
            TableForm->Refresh();
            if (LocateValue("Lista", vcl::Variant(rec.Lista)))
                GridForm->SelectedRows().SetCurrentRowSelected(true);
        } catch (const std::exception&) {
        }
        return 1;
    }
    return 0;
}

void TLPxMyynsaat::LowerBalance(const MyynkeytRec& rec) {
    int result = 1;
    try {
        // An unset hook counts as success. The invoice sum is added with its sign turned: 120.50
        // lowers the customer's balance by 120.50, and a negative sum of -50 raises it by 50.
        result = BeforeBalanceUpdate ? BeforeBalanceUpdate(rec.Lista) : 0;
        if (result == 0) result = CDAO3Sidosdet::AddToSaldo(rec.LaskuasID, -rec.Laskusumma);
    } catch (const std::exception&) {
        result = 1;
    }
    if (result != 0) ShowError(0, tlpxmyynsaat::kReceivablesBalanceNotLoweredText);
}

void TLPxMyynsaat::MenuTPalautaClick(QObject*) {
    ReturnToInvoicing();
}

int TLPxMyynsaat::ReturnToInvoicing() {
    using namespace tlpxmyynsaat;
    int result = 0;
    while (result == 0 && GotoFirstSelected()) {
        MyynkeytRec rec{};
        // The lock is taken here and held until the move lets it go. The break skips the refresh,
        // but the menus and the total below are still brought up to date.
        if (!ReadCurrent(rec, true)) {
            CancelTableEdit();
            result = 1;
            break;
        }
        rec.Toiminta = int16_t(rec.Toiminta | kReturnedFromReceivables);
        result = MoveCurrentTo(kPhaseInvoicing, rec);
        // The balance follows a completed move only, so a failed and repeated return does not
        // lower it twice.
        if (result == 0) LowerBalance(rec);
        RefreshRows();
    }
    UpdateMenus();
    WriteTotal();
    return result;
}

void TLPxMyynsaat::MenuTHyvitysClick(QObject*) {
    CreditSelected();
}

int TLPxMyynsaat::CreditSelected() {
    int result = 0;
    while (result == 0 && GotoFirstSelected()) result = CreditCurrent();
    UpdateMenus();
    WriteTotal();
    return result;
}

// Only the one bit changes: a Toiminta of 0x20 becomes 0xA0 when marked and 0x20 again when
// cleared. The row is located by list number because the table may have moved since the caller
// read it. The edit is cancelled on each path, so no lock remains after a failed write.
int TLPxMyynsaat::MarkCreditNote(int32_t list, bool made) {
    MyynkeytRec rec{};
    int result = 1;
    if (LocateValue("Lista", vcl::Variant(list)) && ReadCurrent(rec, true)) {
        rec.Toiminta = int16_t(made ? rec.Toiminta | kCreditNoteMade : rec.Toiminta & ~kCreditNoteMade);
        try {
            result = CDAO1Myyntila::WritePhaseRow(TableForm.get(), &rec);
        } catch (const std::exception&) {
            result = 1;
        }
    }
    CancelTableEdit();
    return result;
}

// Three answers are possible: true, false, and none when an error stopped the search. The caller
// must keep the last two apart, because false leads to a new credit note and none must not.
std::optional<bool> TLPxMyynsaat::CreditNoteStored(const MyynkeytRec& invoice) {
    constexpr int16_t kCreditNoteKind = 2;
    try {
        // The paid invoices are opened through a separate table object, so the search does not
        // move this list's current row or touch its filter.
        TDB1AMyynkeyt paid(nullptr, false, SalesPhaseTable(kPhasePaid));
        paid.KVLTable->SetSessionName(TableForm->SessionName());
        paid.KVLTable->SetDatabaseName(TableForm->DatabaseName());
        paid.KVLTable->SetFilterText("Laskulaji = " + std::to_string(kCreditNoteKind));
        paid.KVLTable->SetFiltered(true);
        paid.KVLTable->Open();
        TDB1AMyyntila headers(nullptr, true);
        for (paid.KVLTable->First(); !paid.KVLTable->Eof(); paid.KVLTable->Next()) {
            MyynkeytRec note{};
            // The customer is compared before the order header is fetched, which spares a lookup
            // for other customers' credit notes. For invoice list 500, a note with list 812
            // matches when its header has MyyntilistaOrg 500.
            if (CDAO1Myyntila::ReadPhaseRow(paid.KVLTable, &note) != 0 || note.Lista == invoice.Lista ||
                note.LaskuasID != invoice.LaskuasID)
                continue;
            COB1Myyntila header;
            if (headers.FindKey(note.Lista) && headers.ReadCurrent(&header) == 0 &&
                header.MyyntilistaOrg == invoice.Lista)
                return true;
        }
    } catch (const std::exception& e) {
        ShowError(0, e.what());
        return std::nullopt;
    }
    return false;
}

// Works in restartable steps: mark the invoice, save the credit note, move the invoice to paid,
// lower the balance. If the move fails after the save, the mark stays on the row, and the next run
// finds the stored note and goes straight to the move. Declining the question returns 1, which
// also ends the run for the remaining selected invoices.
int TLPxMyynsaat::CreditCurrent() {
    using namespace tlpxmyynsaat;
    MyynkeytRec rec{};
    if (!ReadCurrent(rec, false)) return 1;
    const std::string question = "Hyvitetään lasku " + std::to_string(rec.Lasku) + "\n" +
                                 UnpackText(rec.Laskunimi, sizeof rec.Laskunimi);
    if (ShowQuestion(kQuestionCredit, question) != IDYES) return 1;
    const bool marked = (rec.Toiminta & kCreditNoteMade) != 0;
    bool stored = false;
    if (marked) {
        // A mark alone proves nothing: the run that set it may have broken off
        // before its credit note was stored. Unknown moves nothing.
        const std::optional<bool> found = CreditNoteStored(rec);
        if (!found) return 1;
        stored = *found;
    }
    if (!stored) {
        // Marked first, so that a break after the save never makes a second credit note.
        if (!marked && MarkCreditNote(rec.Lista, true) != 0) return 1;
        Editor.reset(ui::CreateForm<TEPxMyyntilaLA>(this, "", kPhaseReceivable));
        int result = Editor->OpenOrder(rec);
        if (result == 0) {
            // The opened invoice is first turned into a new document, so that the save does not go
            // over the original, and then into a credit note. The origin must be set before the
            // save, since CreditNoteStored recognises the note by it.
            TEPxMyyntilaLP::MakeNewDocument(*Editor);
            Editor->MakeCreditNote();
            // The credit note names the invoice it was made from.
            Editor->Order->MyyntilistaOrg = rec.Lista;
            Editor->OutputKind = kMyyntuloInvoice;
            // The credit note is saved directly among the paid invoices, the same table
            // CreditNoteStored searches.
            result = Editor->SaveOrder(0, kPhasePaid);
        }
        Editor.reset();
        CancelTableEdit();
        if (result != 0) {
            // No credit note was stored, so the mark is taken off again, including one left by an
            // earlier run. The invoice stays in the list and stays selected.
            MarkCreditNote(rec.Lista, false);
            RefreshRows();
            return 1;
        }
    }
    // The first read took no lock, and marking and saving came after it. The row is therefore
    // found by its list number and read again with a lock, so the move carries its present
    // contents.
    if (!LocateValue("Lista", vcl::Variant(rec.Lista)) || !ReadCurrent(rec, true)) {
        CancelTableEdit();
        return 1;
    }
    // The mark is removed from the copy that goes to the paid invoices. The row in this list keeps
    // it until it is deleted, so a failed move can still be resumed.
    rec.Toiminta = int16_t(rec.Toiminta & ~kCreditNoteMade);
    rec.Laskulaji = kCreditedKind;
    rec.Tilapaiva = rec.Laskupaiva;
    const int result = MoveCurrentTo(kPhasePaid, rec);
    if (result == 0) LowerBalance(rec);
    RefreshRows();
    return result;
}

void TLPxMyynsaat::MenuPSiirmaksClick(QObject*) {
    // The rights are checked in the handler because the command is reached from the hidden menu,
    // from the MenuMLisaalista item and by key.
    if (!HasTopRights()) return;
    if (ListIsEmpty(TableForm.get()) || ShowQuestion(tlpxmyynsaat::kQuestionToPaid, "") != IDYES) return;
    TDB1AMyynkeyt frame(TableForm.get());
    CDAO1Myyntila::MoveToTable(&frame, SalesPhaseTable(kPhasePaid));
    UpdateMenus();
    WriteTotal();
}

void TLPxMyynsaat::MenuPMyynlajiClick(QObject*) {
    if (HasTopRights()) EditInvoiceKind();
}

void TLPxMyynsaat::MenuPLaskeuudestaanClick(QObject*) {
    if (!HasTopRights()) return;
    RecalculateInvoice();
    WriteTotal();
}

void TLPxMyynsaat::SetPaymentMode() {
    MenuValitse->SetVisible(false);
    ToolBarForm->SetButtonVisible(TBCustom1, false);
    // Marks are cleared while multiple selection is still on. With it off, the space bar no longer
    // selects rows, and the select menu and its tool button are hidden to match.
    GridForm->SelectedRows().Clear();
    GridForm->SetMultiSelect(false);
    SetLookupMode(true, tlpxmyynsaat::kPaymentLookupId);
}

int TLPxMyynsaat::ReadSelectedInvoice(MyynkeytRec& rec) {
    // Turns the reader's true for success into the 0 for success that the payment form's caller
    // expects.
    return ReadCurrent(rec, false) ? 0 : 1;
}

void TLPxMyynsaat::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The key is remembered first because the base handler receives it by reference and may set it
    // to 0 when it has used it. The row is toggled only if the base left the key alone, and the
    // key is then cleared so that it is not handled twice.
    const bool space = key == Qt::Key_Space;
    TLPxMyynkeytG::FormKeyDown(key, shift);
    if (space && key != 0 && GridForm->MultiSelect() && !ListIsEmpty(TableForm.get())) {
        key = 0;
        ui::TBookmarkList& rows = GridForm->SelectedRows();
        rows.SetCurrentRowSelected(!rows.CurrentRowSelected());
    }
}

bool TLPxMyynsaat::HiddenCommandKey(int key, Qt::KeyboardModifiers shift) {
    // Exactly Ctrl and Shift must be held among these three: Ctrl+Shift+F9 goes on to the switch,
    // while Ctrl+Shift+Alt+F9 is left to the base. Other modifiers, such as the keypad's, are
    // masked out and make no difference.
    if ((shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) !=
        (Qt::ControlModifier | Qt::ShiftModifier))
        return TLPxMyynkeytG::HiddenCommandKey(key, shift);
    switch (key) {
        case Qt::Key_F2:
            MenuPMyynlajiClick(nullptr);
            // True means the key was taken, even when the handler did nothing because the user
            // lacks the rights.
            return true;
        case Qt::Key_F5:
            MenuPLaskeuudestaanClick(nullptr);
            return true;
        case Qt::Key_F9:
            MenuPSiirmaksClick(nullptr);
            return true;
        default:
            return TLPxMyynkeytG::HiddenCommandKey(key, shift);
    }
}
