// The order editor's save: the checks, the numbers, the totals and the writes of
// the header, rows, phase row and customer balance.
//
// A new document (a new order, a copy, a credit note) is stored whole or not at
// all: its numbers are taken inside the one transaction that writes its stock,
// rows, header and phase row, so a save that fails or dies half way leaves
// nothing behind and no gap in the number series. The row log, the Finvoice
// texts and the customer's balance, kept in the company database, follow once
// it is committed.
//
// A save that stops part way can be run again: every number is taken only while
// its field is 0, the rows and the header are replaced by list number, the phase
// row is overwritten in the phase that holds it, and the balance is raised only
// while the invoice's entry into receivables is still owed to it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/CDAO3Sidosdet.h"
#include "data/CF4DBReadKey.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/legacydb/TSession.h"
#include "platform/legacydb/TTable.h"
#include "platform/ui/FindChildren.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/SysUtils.h"
#include "products/CUIP2Tuotehaku.h"
#include "sales/editor/TEPxMyyntilaLS.h"
#include "sales/editor/TUIP3TalvalMyyn.h"

namespace myyntila_save {

constexpr int32_t kDeliveryNoteSeries = 1;
constexpr int32_t kInvoiceSeries = 2;
constexpr int32_t kCashInvoiceSeries = 3;
constexpr int32_t kReceivablesPhase = 200;
constexpr int32_t kPaidPhase = 210;
constexpr int32_t kBackOrderPhase = 20;
constexpr int16_t kNoSmallInvoiceSurcharge = 0x400;
constexpr int16_t kCreditedNotToStock = 0x40;
constexpr int16_t kTakenBackFromReceivables = 0x20;
constexpr int kMessageActionImpossible = 23;
constexpr int kMessageDueDateMissing = 50;
constexpr int kInfoProductsMissing = 2;
constexpr int kQuestionSaveOrder = 2;
constexpr int kQuestionCancelOrder = 13;
constexpr int kQuestionCreditReturn = 30;
constexpr int kQuestionCreditLimit = 38;
constexpr int kWarningUnsaved = 1;
constexpr const char* kBalanceNotRaisedText =
    "Asiakkaan saldoa ei voitu päivittää.\nTaltioi tilaus uudelleen, niin saldo päivitetään.";
constexpr const char* kDeliveryTermMissingText = "Toimitusehto puuttuu";

int32_t Today() {
    return static_cast<int32_t>(std::trunc(vcl::Date()));
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

// The field's date; an empty field is 0, a text that is no date keeps the order's value.
int32_t FieldDate(const ui::TEntryField* field, int32_t current) {
    if (field->AsString().find_first_of("0123456789") == std::string::npos) return 0;
    if (!field->EntryError().empty()) return current;
    return static_cast<int32_t>(std::trunc(field->AsDateTime()));
}

// What a new document's save changes in the editor before it knows whether it is stored.
struct KeptSave {
    int32_t DeliveryNote, Invoice, List, SalesList;
    int16_t Phase;
    int32_t LastSaved, RowsStored, Stored;
    uint8_t Balance;
};

// The older tables a new document's save writes, and the number series, in
// one transaction of the sales database. The stock table joins it when it is
// kept in that directory (under whatever alias); otherwise it has a
// transaction of its own on its directory, committed right after.
// Of the phase tables only the two the save writes join: the target phase's
// gets the phase row, the stored phase's loses it. Each table of a transaction
// is locked against every other workstation's transaction on it from start to
// commit; the back-order split is a save of its own, in a transaction with the
// back-order phase as its target.
class DocumentTransaction {
  public:
    DocumentTransaction(int32_t targetPhase, int32_t storedPhase, TDB1ATuotteet* products,
                        BC1MyyntilaTables& frames) {
        legacydb::TTable* rows = frames.Rows().KVLTable;
        std::vector<legacydb::TTable*> tables{rows, frames.Comments().KVLTable, frames.Header().KVLTable};
        for (int32_t phase : {targetPhase, storedPhase}) {
            if (phase <= 0) continue;
            if (TDB1AMyynkeyt* frame = frames.Phase(phase)) tables.push_back(frame->KVLTable);
        }
        legacydb::TTable* stock = products ? products->KVLTable : nullptr;
        // Aliases of one directory share its engine directory, and so its transaction.
        const bool shared =
            stock && stock->Database().Handle().Handle() == rows->Database().Handle().Handle();
        if (shared) tables.push_back(stock);
        document_ = std::make_unique<LegacyTransaction>(tables, std::vector<std::string>{kSeriesTable});
        if (stock && !shared)
            stock_ = std::make_unique<LegacyTransaction>(std::vector<legacydb::TTable*>{stock});
    }
    qdb::TQDBDatabase& Numbers() { return *document_->Database(); }
    void Commit() {
        document_->Commit();
        if (stock_) stock_->Commit();
    }

  private:
    std::unique_ptr<LegacyTransaction> document_;
    std::unique_ptr<LegacyTransaction> stock_;
};

}  // namespace myyntila_save

void TEPxMyyntilaLS::WireSaveCommands() {
    BtnOK->ModalResult = 0;
    BtnOK->OnClick = [this](QObject*) { MenuF9Click(); };
    MenuTaltioi->OnClick = [this](QObject*) { MenuF9Click(); };
    ui::TMenuItem* file = MainMenu.Find("&Tiedosto");
    MenuMTaltioi = file->Add("&Taltioi");
    MenuTalvalinta = file->Add("T&altiointi valinta...");
    MenuPertilaus = file->Add("&Peruuta tilaus");
    MenuMTaltioi->OnClick = [this](QObject*) { MenuF9Click(); };
    MenuTalvalinta->OnClick = [this](QObject*) { MenuTalvalintaClick(); };
    MenuPertilaus->OnClick = [this](QObject*) { MenuPertilausClick(); };
    MenuPertilaus->SetVisible(SourcePhase != 0);
    StoredPhase = SourcePhase;
    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };
}

int32_t TEPxMyyntilaLS::DefaultTargetPhase() const {
    return NewOrderToInvoicing ? 30 : 10;
}

void TEPxMyyntilaLS::MenuF9Click() {
    using namespace myyntila_save;
    ++Busy;
    if (Order->ReadOnly && OutputKind != 2) {
        TargetPhase = OutputKind = 0;
        ShowError(kMessageActionImpossible, "");
    } else if (!CheckMandatoryFields()) {
    } else if (!ContentPresent) {
        ShowInfo(kInfoProductsMissing, "");
    } else {
        int32_t target = SourcePhase;
        if (TargetPhase != 0 && SourcePhase < TargetPhase) target = TargetPhase;
        if (target == 0) target = DefaultTargetPhase();
        const int question = OutputKind == 0 ? kQuestionSaveOrder : OutputKind + 4;
        if (ShowQuestion(question, "") == IDYES)
            SaveWithBackOrder(SourcePhase, target);
        else
            TargetPhase = OutputKind = 0;
    }
    --Busy;
}

void TEPxMyyntilaLS::MenuTalvalintaClick() {
    using namespace myyntila_save;
    TargetPhase = 0;
    TUIP3TalvalMyyn dialog(this);
    if (dialog.ShowModal() != ui::mrOk || dialog.ChosenPhase == 0) return;
    const bool takenBack = (Order->PhaseRecord.Toiminta & kTakenBackFromReceivables) != 0;
    if (Order->ReadOnly || (dialog.ChosenPhase == 30 && takenBack)) {
        ShowError(kMessageActionImpossible, "");
        return;
    }
    TargetPhase = dialog.ChosenPhase;
    MenuF9Click();
}

void TEPxMyyntilaLS::FormCloseQuery(bool& canClose) {
    using namespace myyntila_save;
    canClose = true;
    if (!AskOnCloseFlag) return;
    bool modified = false;
    for (QWidget* page : {TabSivu1, TabSivu2})
        for (ui::TEntryField* field : ui::FindChildren<ui::TEntryField>(page))
            modified = modified || field->Modified();
    if (!modified) return;
    const int answer = ShowWarningYesNoCancel(kWarningUnsaved, "");
    if (answer == IDNO) return;
    canClose = false;
    if (answer != IDYES) return;
    ++Busy;
    if (!ContentPresent) {
        ShowInfo(kInfoProductsMissing, "");
    } else {
        const int32_t target = SourcePhase != 0 ? SourcePhase : DefaultTargetPhase();
        ++closeQueryRunning_;
        canClose = CheckMandatoryFields() && SaveWithBackOrder(SourcePhase, target) == 0;
        --closeQueryRunning_;
        if (canClose) AskOnCloseFlag = 0;
    }
    --Busy;
}

void TEPxMyyntilaLS::MenuPertilausClick() {
    using namespace myyntila_save;
    if ((Order->PhaseRecord.Toiminta & kTakenBackFromReceivables) != 0) {
        ShowError(kMessageActionImpossible, "");
        return;
    }
    if (ShowQuestion(kQuestionCancelOrder, "") != IDYES) return;
    Order->LogAsCancelled = 1;
    SaveOrder(SourcePhase, 100);
}

bool TEPxMyyntilaLS::CheckMandatoryFields() {
    using namespace myyntila_save;
    bool ok = true;
    auto require = [&ok](bool wanted, bool missing, const char* text) {
        if (!wanted || !missing) return;
        ShowError(0, text);
        ok = false;
    };
    require(MandatorySalesSeller, Blank(EditMyyja->AsString()), "Myyjä puuttuu");
    require(MandatorySalesOrderMark, Blank(EditTilausmerkki->AsString()), "Tilausmerkki puuttuu");
    require(MandatorySalesDeliveryMethod, Blank(EditToimtapa->AsString()), "Toimitustapa puuttuu");
    require(MandatorySalesDeliveryTerms, Blank(EditToimehto->AsString()), kDeliveryTermMissingText);
    require(MandatorySalesDeliveryCosts, IsZeroAtDecimals(NumToimkulu->AsFloat(), 2),
            "Toimituskulut puuttuuvat");
    return ok;
}

void TEPxMyyntilaLS::ReadHeaderFields() {
    using myyntila_save::FieldDate;
    BC1Myyntila& o = *Order;
    o.Toimnimi = EditToimasiakas->AsString();
    o.Toimosasto = EditToimosasto->AsString();
    o.Toimkatuos = EditToimlahios->AsString();
    o.Toimpostios = EditToimpostios->AsString();
    o.Laskunimi = EditLaskuasiakas->AsString();
    o.Laskuosasto = EditLaskuosasto->AsString();
    o.Laskukatuos = EditLaskulahios->AsString();
    o.Laskupostios = EditLaskupostios->AsString();
    o.Tilauspaiva = FieldDate(EditTilauspv, o.Tilauspaiva);
    o.Toimpaiva = FieldDate(EditToimpv, o.Toimpaiva);
    o.Tilausmerkki = EditTilausmerkki->AsString();
    o.Tilausnumero = EditTilausno->AsString();
    o.Toimehto = EditToimehto->AsString();
    o.Toimtapa = EditToimtapa->AsString();
    o.Mkehtoteksti = EditMaksehtotek->AsString();
    o.Jalkivaatimus = CBJalkvaat->Checked();
    o.Kuljvak = EditKuljvak->AsString();
    o.Toimkulut = NumToimkulu->AsFloat();
}

void TEPxMyyntilaLS::UpdateTotals(int32_t, int32_t targetPhase) {
    using namespace myyntila_save;
    const bool negativeRows = Order->CalcTotals(targetPhase);
    // A packed member: read and written by value.
    const int16_t flags = Order->PhaseRecord.Toiminta;
    if (!CreditReturnAsked && (targetPhase == 50 || targetPhase >= kReceivablesPhase) && negativeRows &&
        (flags & kCreditedNotToStock) == 0) {
        if (ShowQuestion(kQuestionCreditReturn, "") == IDNO)
            Order->PhaseRecord.Toiminta = int16_t(flags | kCreditedNotToStock);
        CreditReturnAsked = 1;
    }
    NumTilausyhtM->SetAsFloat(Order->Tilausyht);
    NumTilausyhtT->SetAsFloat(Order->Tilausyht);
}

int TEPxMyyntilaLS::SetInvoiceDates() {
    using namespace myyntila_save;
    BC1Myyntila& o = *Order;
    if (o.Laskupaiva == 0) o.Laskupaiva = InvoiceDateBasis == 1 && o.Toimpaiva != 0 ? o.Toimpaiva : Today();
    auto term = CF4DBReadUnq::ReadMaksehto(o.Maksuehto, 1);
    if (term && term->NETTOPAIVIA != 9999) {
        o.Nettopaiva = o.Laskupaiva + term->NETTOPAIVIA;
        if (term->KASSAPAIVIA != 0) o.Kassapaiva = o.Laskupaiva + term->KASSAPAIVIA;
        return 0;
    }
    // No term, or a due date the user enters by hand.
    if (o.Nettopaiva != 0) return 0;
    ShowError(kMessageDueDateMissing, "");
    return 1;
}

int TEPxMyyntilaLS::TakeDeliveryNoteNumber() {
    using namespace myyntila_save;
    BC1Myyntila& o = *Order;
    if (o.Lahnumero == 0 && TakeSeriesNumber(kDeliveryNoteSeries, o.Lahnumero) != 0) return 1;
    if (o.Lahetepaiva == 0) o.Lahetepaiva = Today();
    return 0;
}

int TEPxMyyntilaLS::TakeInvoiceNumber() {
    using namespace myyntila_save;
    if (SetInvoiceDates() != 0) return 1;
    if (Order->Laskunumero == 0 && TakeSeriesNumber(kInvoiceSeries, Order->Laskunumero) != 0) return 1;
    return 0;
}

int TEPxMyyntilaLS::TakeCashInvoiceNumber() {
    using namespace myyntila_save;
    BC1Myyntila& o = *Order;
    if (o.Laskunumero == 0 && TakeSeriesNumber(kCashInvoiceSeries, o.Laskunumero) != 0) return 1;
    if (o.Laskupaiva == 0) o.Laskupaiva = o.Nettopaiva = Today();
    return 0;
}

int TEPxMyyntilaLS::LeaveSourcePhase(int32_t) {
    return 0;
}

int TEPxMyyntilaLS::WriteRows(int32_t sourcePhase, int32_t targetPhase) {
    return Order->SaveRows(sourcePhase, targetPhase, nullptr);
}

int TEPxMyyntilaLS::ReleaseStoredRows(int32_t) {
    return 0;
}

void TEPxMyyntilaLS::RestoreStoredRows(int32_t, bool) {}

int TEPxMyyntilaLS::AfterRowsWritten() {
    return 0;
}

int TEPxMyyntilaLS::TakeSeriesNumber(int32_t series, int32_t& number) {
    if (saveNumbers_)
        return CDAO3Numesarj::TakeNextIn(*saveNumbers_, Order->Tables().Series(*saveNumbers_), series,
                                         number);
    const int result = CDAO3Numesarj::TakeNext(series, number);
    if (result == 0) takenNumbers_.push_back({series, &number});
    return result;
}

void TEPxMyyntilaLS::GiveBackTakenNumbers() {
    // The last one taken first: only the series' newest number can go back.
    for (auto taken = takenNumbers_.rbegin(); taken != takenNumbers_.rend(); ++taken)
        if (CDAO3Numesarj::GiveBack(taken->Series, *taken->Field) == 0) *taken->Field = 0;
    takenNumbers_.clear();
}

int32_t TEPxMyyntilaLS::WriteDocument(int32_t sourcePhase, int32_t targetPhase, int32_t fromPhase,
                                      int32_t& rowsPhase) {
    using namespace myyntila_save;
    BC1Myyntila& o = *Order;
    MyynkeytRec& phaseRow = o.PhaseRecord;
    int32_t result = 0;
    if (OutputKind == 1) result = TakeDeliveryNoteNumber();
    if (result == 0 && (targetPhase == kReceivablesPhase || (targetPhase == kPaidPhase && o.CreditNote) ||
                        o.InvoiceNumberWanted))
        result = TakeInvoiceNumber();
    if (result == 0 && targetPhase == kPaidPhase && !o.CreditNote) result = TakeCashInvoiceNumber();
    if (result == 0) result = o.BuildPhaseRow(sourcePhase != 0, targetPhase, saveNumbers_);
    if (result == 0) {
        LastSavedList = phaseRow.Lista;
        o.Myyntilista = phaseRow.Lista;
        o.Tila = int16_t(targetPhase);
    }
    // The stored rows' stock: an earlier attempt that wrote the rows booked it for their phase.
    const bool rowsStored = RowsStoredPhase != 0;
    rowsPhase = rowsStored ? RowsStoredPhase : fromPhase;
    bool stockMoved = false;
    if (result == 0 && rowsPhase > 0) {
        result = FailedSaveWrite(SaveWrite::Stock);
        if (result == 0) result = rowsStored ? ReleaseStoredRows(rowsPhase) : LeaveSourcePhase(rowsPhase);
        stockMoved = result == 0;
    }
    if (result == 0 && targetPhase > 0) {
        result = FailedSaveWrite(SaveWrite::Rows);
        if (result == 0) result = WriteRows(rowsPhase, targetPhase);
        if (result == 0)
            RowsStoredPhase = targetPhase;
        else if (stockMoved)
            RestoreStoredRows(rowsPhase, rowsStored);
        UpdateTotals(sourcePhase, targetPhase);
    }
    if (result == 0 && targetPhase > 0) {
        result = FailedSaveWrite(SaveWrite::AfterRows);
        if (result == 0) result = AfterRowsWritten();
    }
    if (result == 0) {
        result = FailedSaveWrite(SaveWrite::Header);
        if (result == 0) result = CDAO1Myyntila::SaveHeader(o.Tables().Header(), phaseRow.Lista, &o);
        // Inside the new document's transaction the company database's FINVOICE30 cannot be
        // reached: written once it has ended.
        if (result == 0 && saveNumbers_ == nullptr)
            CDAO1Myyntila::SaveFinvoiceOf(o.Tables().Finvoice(), phaseRow.Lista, &o);
        if (result == 0) headerWritten_ = true;
    }
    const bool entersReceivables = targetPhase == kReceivablesPhase && fromPhase != kReceivablesPhase;
    if (result == 0) {
        result = FailedSaveWrite(SaveWrite::PhaseRow);
        if (result == 0 && sourcePhase == 0) {
            // Overwritten by list number, so that a repeated save leaves one row.
            TDB1AMyynkeyt* target = o.Tables().Phase(targetPhase);
            result = target ? CDAO1Myyntila::PutPhaseRow(*target, phaseRow.Lista, &phaseRow) : 1;
            if (result == 0 && StoredPhase != 0 && StoredPhase != targetPhase) {
                TDB1AMyynkeyt* earlier = o.Tables().Phase(StoredPhase);
                result = earlier ? CDAO1Myyntila::DeletePhaseRow(earlier->KVLTable, phaseRow.Lista) : 1;
            }
        } else if (result == 0) {
            result = Owner()
                         ? int32_t(ui::SendMessage(Owner(), ui::kMsgSaveRequest, sourcePhase, targetPhase))
                         : 1;
        }
        if (result == 0) {
            if (entersReceivables) BalancePending = 1;
            StoredPhase = targetPhase;
        }
    }
    return result;
}

int32_t TEPxMyyntilaLS::WriteNewDocument(int32_t targetPhase, int32_t fromPhase) {
    using namespace myyntila_save;
    BC1Myyntila& o = *Order;
    // A new document is stored whole or not at all: its numbers, stock, rows,
    // header and phase row in one transaction, so a save that fails or dies
    // half way leaves no rows and no stock move behind and gives its numbers
    // back. What the save changed in the editor is put back with it.
    const KeptSave kept{o.Lahnumero,   o.Laskunumero,   o.PhaseRecord.Lista, o.Myyntilista, o.Tila,
                        LastSavedList, RowsStoredPhase, StoredPhase,         BalancePending};
    KeepSaveState();
    int32_t rowsPhase = 0;
    int32_t result = o.TakeNewRowIds();
    if (result == 0) {
        try {
            DocumentTransaction transaction(targetPhase, StoredPhase, ProductTable.get(), o.Tables());
            saveNumbers_ = &transaction.Numbers();
            o.DeferRowLog = 1;
            result = WriteDocument(0, targetPhase, fromPhase, rowsPhase);
            saveNumbers_ = nullptr;
            o.DeferRowLog = 0;
            if (result == 0) transaction.Commit();
        } catch (const std::exception& error) {
            if (*error.what() != '\0') ShowError(0, error.what());
            result = 1;
        }
        saveNumbers_ = nullptr;
        o.DeferRowLog = 0;
    }
    if (result != 0) {
        o.Lahnumero = kept.DeliveryNote;
        o.Laskunumero = kept.Invoice;
        o.PhaseRecord.Lista = kept.List;
        o.Myyntilista = kept.SalesList;
        o.Tila = kept.Phase;
        LastSavedList = kept.LastSaved;
        RowsStoredPhase = kept.RowsStored;
        StoredPhase = kept.Stored;
        BalancePending = kept.Balance;
        RestoreSaveState();
        return result;
    }
    // The company database's part, once the transaction has ended.
    if (targetPhase > 0) o.LogSavedRows(rowsPhase, targetPhase);
    CDAO1Myyntila::SaveFinvoiceOf(o.Tables().Finvoice(), o.PhaseRecord.Lista, &o);
    return 0;
}

int32_t TEPxMyyntilaLS::SaveOrder(int32_t sourcePhase, int32_t targetPhase) {
    using namespace myyntila_save;
    BC1Myyntila& o = *Order;
    MyynkeytRec& phaseRow = o.PhaseRecord;
    StoreCurrentRow();
    ReadHeaderFields();
    if (sourcePhase == kBackOrderPhase)
        phaseRow.Toiminta = int16_t(phaseRow.Toiminta | kNoSmallInvoiceSurcharge);
    UpdateTotals(sourcePhase, targetPhase);

    if (CheckCustomerBalance && o.BillingCustomer && !IsZeroAtDecimals(o.BillingCustomer->LUOTTORAJA, 2)) {
        o.CalcInvoiceSum();
        if (o.BillingCustomer->LUOTTORAJA < o.BillingCustomer->SALDO + phaseRow.Laskusumma &&
            ShowQuestion(kQuestionCreditLimit, "") != IDYES)
            return 1;
    }

    // The phase the stored order is in now: a new order saved before is saved again from there.
    const int32_t fromPhase = sourcePhase != 0 ? sourcePhase : StoredPhase;
    int32_t rowsPhase = 0;
    int32_t result = 0;
    if (sourcePhase != 0) {
        takenNumbers_.clear();
        headerWritten_ = false;
        result = WriteDocument(sourcePhase, targetPhase, fromPhase, rowsPhase);
        // A save tried again after the header was written keeps the numbers it carries.
        if (result != 0 && !headerWritten_) GiveBackTakenNumbers();
        takenNumbers_.clear();
    } else {
        result = WriteNewDocument(targetPhase, fromPhase);
    }
    // A failed write can leave its table in a state of its own: the next save opens them afresh.
    if (result != 0) o.Tables().Forget();
    if (result == 0 && targetPhase == kReceivablesPhase && BalancePending) {
        result = FailedSaveWrite(SaveWrite::Balance);
        if (result == 0) result = CDAO3Sidosdet::AddToSaldo(phaseRow.LaskuasID, phaseRow.Laskusumma);
        if (result == 0) {
            BalancePending = 0;
            if (o.BillingCustomer) o.BillingCustomer->SALDO += phaseRow.Laskusumma;
        } else {
            ShowError(0, kBalanceNotRaisedText);
        }
    }

    if (result == 0) {
        RowsStoredPhase = 0;
        if (!BatchSave && OutputKind != 0) OutputSavedOrder();
        if (!o.HasBackOrders) {
            if (sourcePhase == 0 && (InterestInvoice || CopyFlag)) {
                if (InterestInvoice) SavedFlag = 1;
                AskOnCloseFlag = 0;
                CloseAfterSave();
            } else if (sourcePhase == 0 && ClearAfterSave) {
                ResetEditor(true);
            } else if (sourcePhase != 0) {
                AskOnCloseFlag = 0;
                if (!BatchSave) CloseAfterSave();
            }
        }
    } else if (InterestInvoice) {
        InterestInvoice = 0;
        CloseAfterSave();
    }
    return result;
}

int32_t TEPxMyyntilaLS::SaveWithBackOrder(int32_t sourcePhase, int32_t targetPhase) {
    using namespace myyntila_save;
    // No product search runs from the row fields while the save changes them.
    const bool lookupActive = ProductLookup && ProductLookup->Active;
    if (ProductLookup) ProductLookup->Active = false;
    int32_t result = 0;
    // After the order itself was stored, a repeated save stores only its remainder.
    if (!BackOrderPending) result = SaveOrder(sourcePhase, targetPhase);
    if (result == 0 && (BackOrderPending || Order->HasBackOrders)) {
        OutputKind = 0;
        if (!BackOrderPending) PrepareBackOrder();
        BackOrderPending = 1;
        result = SaveOrder(0, kBackOrderPhase);
        if (result == 0) {
            BackOrderPending = 0;
            if (SourcePhase != 0) {
                AskOnCloseFlag = 0;
                CloseAfterSave();
            }
        }
    }
    if (ProductLookup) ProductLookup->Active = lookupActive;
    return result;
}

void TEPxMyyntilaLS::ForgetStoredOrder() {
    StoredPhase = 0;
    RowsStoredPhase = 0;
    BalancePending = 0;
    Order->PhaseRecord.Lista = 0;
    Order->RemovedRows.Clear();
    // Its rows are new rows of the new order.
    for (int i = 0; i < RowCount(); ++i) {
        BC1Myynrivi& row = *Order->Row(i);
        row.MyynriviID = 0;
        row.StoredQuantity = 0;
        row.NewRow = 1;
    }
}

void TEPxMyyntilaLS::PrepareBackOrder() {
    BC1Myyntila& o = *Order;
    StoreCurrentRow();
    o.MyyntilistaOrg = o.Myyntilista;
    o.PhaseRecord.Toiminta = 0;
    o.Myyntilista = o.Lahnumero = o.Laskunumero = 0;
    o.Tila = 0;
    o.Lahetepaiva = o.Laskupaiva = o.Kassapaiva = o.Nettopaiva = 0;
    o.Toimkulut = o.Kuljvaksumma = o.Alennus1 = o.Alennus2 = o.Laskutuslisa = o.Perintalisa = o.Pennipyor = 0;
    o.Alvosuus = o.Eialvyht = o.Tilausyht = 0;
    o.Korkopros = PenaltyInterestPercent;
    int first = -1;
    for (int i = 0; i < RowCount();) {
        BC1Myynrivi& row = *o.Row(i);
        if (row.IsComment()) {
            ++i;
            continue;
        }
        if (IsZeroAtDecimals(row.BackOrderQuantity, 2)) {
            o.Rows.Delete(i);
            continue;
        }
        row.Maara = row.BackOrderQuantity;
        row.BackOrderQuantity = 0;
        row.CalcRowTotals();
        if (first < 0) first = i;
        ++i;
    }
    ForgetStoredOrder();
    if (RowCount() == 0) o.Rows.Add(new BC1Myynrivi(true));
    CurrentRow = first < 0 ? 0 : first;
    ShowCurrentRow(false);
    RedrawRows();
    NumToimkulu->SetAsFloat(0);
    o.HasBackOrders = 0;
}

void TEPxMyyntilaLS::CloseAfterSave() {
    // Inside the close question the close under way finishes the job.
    if (closeQueryRunning_ == 0) Close();
}

void TEPxMyyntilaLS::ResetHook() {
    OutputKind = OutputMode = 0;
    CreditReturnAsked = 0;
    StoredPhase = SourcePhase;
    BalancePending = 0;
    RowsStoredPhase = 0;
    BackOrderPending = 0;
}
