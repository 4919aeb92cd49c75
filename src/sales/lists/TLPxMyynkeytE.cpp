/*
 * Adds phase moves and row filters to a phase list. A menu move walks the selected rows through
 * RunSelectedRows, which reads each one for editing and hands it to a handler. The handler either
 * carries the row across itself with MoveCurrentRow, or opens the order in an unshown editor with
 * SaveThroughEditor, whose save comes back to SavePhaseRow. Both ways write the target row and
 * delete the source row in one transaction. Editor, Moving and the grid selection are shared
 * state: a moved row has to leave the selection, because the loop takes the first selected row
 * each time.
 */
#include "sales/lists/TLPxMyynkeytE.h"

#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Myynrivilog.h"
#include "data/TDB3Myyntirivilog.h"
#include "data/TKVL3Database.h"
#include "forms/AreaWindowKinds.h"
#include "forms/ListCommands.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/TField.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/editor/TUIP3Henkvalinta.h"

namespace tlpxmyynkeyte {

constexpr int kErrorNotPossible = 23;
constexpr int kErrorEditorOpen = 25;
constexpr int kErrorPeriodic = 35;
// This and the next three are bits of Toiminta, tested with a mask, so a row can carry several at
// once: 0x22 has both 0x20 and 0x02 set.
constexpr int16_t kReturnedFromReceivables = 0x20;
constexpr int16_t kNoPeriodicInvoicing = 0x01;
constexpr int16_t kMonthlyInvoicing = 0x02;
constexpr int16_t kTwiceMonthlyInvoicing = 0x04;
constexpr int16_t kWarrantyKind = 5;
// Tells SaveThroughEditor to leave the Laskulaji of the opened order alone. 0 could not serve for
// this, because it would be written as a kind.
constexpr int16_t kKeepKind = -1;
constexpr int16_t kDeliveredActivity = 40;
constexpr int kQuantityDecimals = 2;
// Arrives in ChildClosed in place of a window number, while the editor still exists.
constexpr int kEditorClosing = 200;
// Stays inside this file: it ends the loop in RunSelectedRows like a failure, but the caller gets
// 0, so a row left in place is not reported as an error.
constexpr int kMoveNotMade = -1;

// A frame on a phase table in the session and alias of the given table, so
// that one transaction covers both.
std::unique_ptr<TDB1AMyynkeyt> PhaseFrameBeside(legacydb::TTable& table, int phase) {
    auto frame = std::make_unique<TDB1AMyynkeyt>(nullptr, false, SalesPhaseTable(phase));
    // Session and alias have to be set before Open, which binds the table to them.
    frame->KVLTable->SetSessionName(table.SessionName());
    frame->KVLTable->SetDatabaseName(table.DatabaseName());
    frame->KVLTable->Open();
    return frame;
}

// Overwrites the list's row of the frame's table, or appends one; raises on a failure.
void PutListRow(TDB1AMyynkeyt& frame, const MyynkeytRec& rec) {
    int result;
    // A row for the same Lista may already be in the target, so it is overwritten in edit mode
    // (WriteRec with 1); otherwise a new row is appended (0). The exception makes the caller skip
    // its Commit.
    if (frame.Locate("Lista", rec.Lista)) {
        frame.KVLTable->Edit();
        result = frame.WriteRec(&rec, 1);
    } else {
        result = frame.WriteRec(&rec, 0);
    }
    if (result != 0) throw std::runtime_error("phase row not written");
}

}  // namespace tlpxmyynkeyte

TLPxMyynkeytE::TLPxMyynkeytE(ui::TForm* owner, int32_t windowId, TKVL1Database* module,
                             const std::string& alias)
    : TLPxMyynkeytS(owner, windowId, module, alias) {
    MenuMMuuta->SetCaption("&Muuta myyntitilausta");
    MenuSiirto = MenuForm.Add("&Siirrä");
    MenuPSiirlask = MenuSiirto->Add("Siirrä &laskutukseen", QKeySequence(Qt::Key_F2));
    MenuPPalaulupa = MenuSiirto->Add("&Palauta laskutuslupaan");
    MenuPNaytteet = MenuSiirto->Add("Siirrä &näytteisiin");
    MenuPTakuu = MenuSiirto->Add("T&akuutoimitus");
    // The moves start hidden, and so does their parent menu; a window that offers one has to show
    // both the item and MenuSiirto.
    for (ui::TMenuItem* item : {MenuPSiirlask, MenuPPalaulupa, MenuPNaytteet, MenuPTakuu})
        item->SetVisible(false);
    MenuSiirto->SetVisible(false);
    MenuPSiirlask->OnClick = [this](QObject*) { MoveToInvoicing(); };
    MenuPPalaulupa->OnClick = [this](QObject*) { BackToInvoicingPermission(); };
    MenuPNaytteet->OnClick = [this](QObject*) { MoveToSamples(); };
    MenuPTakuu->OnClick = [this](QObject*) { WarrantyDelivery(); };
    MenuNKaikki = MenuNayta->Add("&Kaikki tilaukset");
    MenuNLaskutil = MenuNayta->Add("&Laskutusasiakkaan tilaukset");
    MenuNToimtil = MenuNayta->Add("&Toimitusasiakkaan tilaukset");
    MenuNMyyjatil = MenuNayta->Add("&Myyjän tilaukset");
    MenuNMyyjatil->OnClick = [this](QObject* s) { MenuNMyyjatilClick(s); };
    MenuNKaikki->SetChecked(true);
    // Remembers the filter in force, so that a filter command that comes to nothing can put the
    // tick back.
    filterItem_ = MenuNKaikki;
    MenuNKaikki->OnClick = [this](QObject* s) { MenuNKaikkiClick(s); };
    MenuNLaskutil->OnClick = [this](QObject* s) { MenuNLaskutilClick(s); };
    MenuNToimtil->OnClick = [this](QObject* s) { MenuNToimtilClick(s); };
    // The shipping weight of the order under the cursor.
    MenuNayta->Add("Myy&ntitilauksen paino")->OnClick = [this](QObject*) {
        MyynkeytRec rec;
        if (ReadCurrent(rec, false))
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kDocumentWeightReport, this, rec.Lista,
                                             UnpackText(rec.Toimnimi, sizeof rec.Toimnimi), false);
    };
    OnActivate = [this](ui::TForm*) { FormActivate(); };
    MenuTTulval = MenuTiedosto->Add("T&ulostusvalinta", QKeySequence(Qt::Key_F8));
    MenuTSahkoinen = MenuTiedosto->Add("Tulosta sä&hköinen");
    MenuTTyhjarahti = MenuTiedosto->Add("Tulosta tyhjä rahtikirja");
    MenuTTulval->OnClick = [this](QObject* s) { MenuTTulvalClick(s); };
    MenuTSahkoinen->OnClick = [this](QObject* s) { MenuTSahkoinenClick(s); };
    MenuTTyhjarahti->OnClick = [this](QObject*) { PrintBlankWaybill(); };
    TBTulosta->OnClick = [this](QObject* s) { MenuTTulvalClick(s); };
}

TLPxMyynkeytE::~TLPxMyynkeytE() {
    // The editor goes while TableForm and this class's overrides still exist; after that the edit
    // left on the current row is dropped.
    Editor.reset();
    CancelTableEdit();
}

// The four menu moves ask this first, because SaveThroughEditor replaces Editor and would destroy
// an order the user has open.
bool TLPxMyynkeytE::RefuseWhileEditing() {
    if (!Editor) return false;
    ShowError(tlpxmyynkeyte::kErrorEditorOpen, "");
    return true;
}

void TLPxMyynkeytE::OpenRow(bool) {
    if (RefuseWhileEditing() || ListIsEmpty(TableForm.get())) return;
    // The editor is made before the row is read, so both failures, a row that cannot be read for
    // editing and an order that does not open, end in the same cleanup below. On success the table
    // stays in edit on the row until the editor closes, and SavePhaseRow relies on that.
    Editor.reset(ui::CreateForm<TEPxMyyntilaLA>(this, "", PhaseCode));
    MyynkeytRec rec{};
    if (ReadCurrent(rec, true) && Editor->OpenOrder(rec) == 0) {
        Editor->Show();
        EditorNotShown = 0;
        return;
    }
    CancelTableEdit();
    Editor.reset();
}

void TLPxMyynkeytE::ChildClosed(int32_t windowId) {
    // The first of two notices. From here FormActivate must not hand the focus back to the closing
    // editor; the object itself is released only when its window number arrives.
    if (windowId == tlpxmyynkeyte::kEditorClosing) {
        EditorNotShown = 1;
        return;
    }
    if (windowId != kMyyntilaWindowNumber) return;
    Editor.reset();
    EditorNotShown = 1;
    // Ends the edit OpenRow left on the row. The refresh comes after it and may fail without
    // consequence, since the rows already shown simply stay.
    CancelTableEdit();
    try {
        TableForm->Refresh();
    } catch (const std::exception&) {
    }
    UpdateMenus();
}

void TLPxMyynkeytE::FormActivate() {
    // While the editor is on screen, activating the list passes the focus on to it. An editor made
    // by SaveThroughEditor is never shown here, so EditorNotShown keeps the value it had before.
    if (Editor && EditorNotShown == 0) {
        Editor->activateWindow();
        return;
    }
    TKVLPXTable::FormActivate();
}

void TLPxMyynkeytE::Deselect() {
    if (CurrentSelected()) GridForm->SelectedRows().SetCurrentRowSelected(false);
}

// Gives 0 both when the header cannot be read and when it names no origin; LogMovedRows then uses
// the list's own number.
int32_t TLPxMyynkeytE::OriginOf(int32_t list) {
    try {
        TDB1AMyyntila headers(nullptr, true);
        COB1Myyntila header;
        if (headers.FindKey(list) && headers.ReadCurrent(&header) == 0) return header.MyyntilistaOrg;
    } catch (const std::exception&) {
    }
    return 0;
}

// Returns 0 when the row has moved and 1 when it has not. Only the phase row is handled: the
// header's phase and the log are left to the caller.
int TLPxMyynkeytE::MoveCurrentRow(int32_t targetPhase, const MyynkeytRec& rec) {
    const bool wasSelected = CurrentSelected();
    int result = 1;
    // Declared outside the try so that the frame outlives the transaction and a pending edit on it
    // can still be cancelled after an exception. It is null if opening the target failed.
    std::unique_ptr<TDB1AMyynkeyt> target;
    try {
        target = tlpxmyynkeyte::PhaseFrameBeside(*TableForm, targetPhase);
        LegacyTransaction transaction({TableForm.get(), target->KVLTable});
        // Always appends, unlike PutListRow: a target that refuses the new row stops the move
        // before the source is touched.
        if (target->WriteRec(&rec, 0) != 0) throw std::runtime_error("not appended");
        CancelTableEdit();
        // Deselecting acts on the current row, so it has to come before Delete, after which the
        // cursor stands on another row. The row is then located again by Lista, so that Delete
        // hits this order and no other.
        Deselect();
        TDB1AMyynkeyt source(TableForm.get());
        if (!source.Locate("Lista", rec.Lista)) throw std::runtime_error("source row gone");
        TableForm->Delete();
        // Last chance to stop the move: a nonzero answer from the hook raises before Commit, with
        // both the append and the delete still inside the transaction.
        if (BeforeMoveCommit && BeforeMoveCommit(rec.Lista) != 0) throw std::runtime_error("move stopped");
        transaction.Commit();
        result = 0;
    } catch (const std::exception&) {
        result = 1;
    }
    if (result != 0) {
        if (target) CancelPendingEdit(target->KVLTable);
        CancelTableEdit();
        try {
            TableForm->Refresh();
            // The row may have been deselected before the failure, so its selection is restored
            // and the user can try the same rows again.
            if (wasSelected && LocateValue("Lista", vcl::Variant(rec.Lista)))
                GridForm->SelectedRows().SetCurrentRowSelected(true);
        } catch (const std::exception&) {
        }
    }
    return result;
}

// Called during an editor's save, both for an order the user has open and for one run by
// SaveThroughEditor. The record comes from the editor's order, so Editor has to be set; without it
// the save is answered with 1.
int TLPxMyynkeytE::SavePhaseRow(int32_t sourcePhase, int32_t targetPhase) {
    if (!Editor) return 1;
    const MyynkeytRec rec = Editor->Order->PhaseRecord;
    if (sourcePhase == targetPhase) {
        // Moving is set by the batch commands. A save from an editor the user opened leaves the
        // selection as it is.
        if (Moving) Deselect();
        int result = 1;
        try {
            MyynkeytRec current{};
            // Normally the table is still in edit on the order's row from ReadCurrent, and the
            // record is written straight into it. If the cursor or the state has changed, the edit
            // is dropped and the row is found again by Lista, so that another order's row is not
            // overwritten.
            const bool onRow = TableForm->State() == vcl::dsEdit &&
                               CDAO1Myyntila::ReadPhaseRow(TableForm.get(), &current) == 0 &&
                               current.Lista == rec.Lista;
            if (!onRow) {
                CancelTableEdit();
                TDB1AMyynkeyt frame(TableForm.get());
                if (!frame.Locate("Lista", rec.Lista)) return 1;
                TableForm->Edit();
            }
            result = CDAO1Myyntila::WritePhaseRow(TableForm.get(), &rec);
        } catch (const std::exception&) {
            result = 1;
        }
        if (result != 0) CancelTableEdit();
        // The order rows shown beside the list are reread after a save; a failure here does not
        // change the answer, as the phase row is already settled.
        try {
            TableMyynrivi->Refresh();
        } catch (const std::exception&) {
        }
        return result;
    }
    const bool wasSelected = CurrentSelected();
    int result = 1;
    std::unique_ptr<TDB1AMyynkeyt> target;
    try {
        target = tlpxmyynkeyte::PhaseFrameBeside(*TableForm, targetPhase);
        LegacyTransaction transaction({TableForm.get(), target->KVLTable});
        tlpxmyynkeyte::PutListRow(*target, rec);
        CancelTableEdit();
        if (Moving) Deselect();
        TDB1AMyynkeyt source(TableForm.get());
        // A source row that is already gone is accepted here, whereas MoveCurrentRow treats it as
        // a failure: the target row has been written from the editor's record either way.
        if (source.Locate("Lista", rec.Lista)) TableForm->Delete();
        if (BeforeMoveCommit && BeforeMoveCommit(rec.Lista) != 0) throw std::runtime_error("move stopped");
        transaction.Commit();
        result = 0;
    } catch (const std::exception&) {
        result = 1;
    }
    if (result != 0) {
        if (target) CancelPendingEdit(target->KVLTable);
        CancelTableEdit();
        try {
            TableForm->Refresh();
            if (wasSelected && LocateValue("Lista", vcl::Variant(rec.Lista)))
                GridForm->SelectedRows().SetCurrentRowSelected(true);
        } catch (const std::exception&) {
        }
    }
    return result;
}

// Moves the cursor to the first selected row. Because handled rows drop out of the selection,
// calling it again gives the next one, and false means none are left.
bool TLPxMyynkeytE::GotoFirstSelected() {
    if (ListIsEmpty(TableForm.get())) return false;
    const std::vector<vcl::TBookmark>& rows = GridForm->SelectedRows().Items();
    if (rows.empty()) return false;
    TableForm->GotoBookmark(rows.front());
    return true;
}

// Runs one order through an editor that is never shown. It has to be held in Editor, because
// SaveOrder calls back into SavePhaseRow, which takes the record from there. The kind is set after
// OpenOrder, which fills the order, and before the save that writes it.
int TLPxMyynkeytE::SaveThroughEditor(MyynkeytRec& rec, int32_t targetPhase, int16_t invoiceKind) {
    Editor.reset(ui::CreateForm<TEPxMyyntilaLA>(this, "", PhaseCode));
    int result = Editor->OpenOrder(rec);
    if (result == 0) {
        Editor->BatchSave = 1;
        if (invoiceKind != tlpxmyynkeyte::kKeepKind) Editor->Order->PhaseRecord.Laskulaji = invoiceKind;
        result = Editor->SaveOrder(PhaseCode, targetPhase);
    }
    Editor.reset();
    if (result != 0) CancelTableEdit();
    return result;
}

namespace tlpxmyynkeyte {

// The loop every multi-order move shares: each selected row read under its
// lock and handed over; the first failure, or a row the move leaves in place
// (kMoveNotMade), ends it.
int RunSelectedRows(TLPxMyynkeytE& list, const std::function<bool()>& gotoFirst,
                    const std::function<int(MyynkeytRec&)>& handle) {
    // A handler that returns 0 must have taken its row out of the selection, or the same row would
    // come round forever. On a failure the rows already moved stay moved, and the remaining ones
    // stay selected.
    int result = 0;
    while (gotoFirst()) {
        MyynkeytRec rec{};
        if (!list.ReadCurrent(rec, true)) {
            list.CancelTableEdit();
            result = 1;
            break;
        }
        result = handle(rec);
        if (result != 0) break;
    }
    list.UpdateMenus();
    return result == kMoveNotMade ? 0 : result;
}

bool Refused(TLPxMyynkeytE& list, const MyynkeytRec& rec) {
    // With Toiminta 0x22 the mask gives 0x20 and the row is refused; with 0x02 it gives 0 and the
    // move goes on. A refusal also drops the edit ReadCurrent opened, since no later step would.
    if ((rec.Toiminta & kReturnedFromReceivables) == 0) return false;
    list.CancelTableEdit();
    ShowError(kErrorNotPossible, "");
    return true;
}

}  // namespace tlpxmyynkeyte

int TLPxMyynkeytE::MoveToSamples() {
    using namespace tlpxmyynkeyte;
    if (RefuseWhileEditing()) return 1;
    return RunSelectedRows(
        *this, [this] { return GotoFirstSelected(); },
        [this](MyynkeytRec& rec) {
            if (Refused(*this, rec)) return 1;
            const int result = MoveCurrentRow(kPhaseSamples, rec);
            if (result == 0 && rec.Lista != 0) LogMovedRows(rec.Lista, OriginOf(rec.Lista));
            return result;
        });
}

int TLPxMyynkeytE::WarrantyDelivery() {
    using namespace tlpxmyynkeyte;
    if (RefuseWhileEditing()) return 1;
    return RunSelectedRows(
        *this, [this] { return GotoFirstSelected(); },
        [this](MyynkeytRec& rec) {
            if (Refused(*this, rec)) return 1;
            // Moving makes SavePhaseRow deselect the row, which the loop needs in order to reach
            // the next one.
            Moving = 1;
            const int result = SaveThroughEditor(rec, kPhaseCashDone, kWarrantyKind);
            Moving = 0;
            return result;
        });
}

int TLPxMyynkeytE::BackToInvoicingPermission() {
    using namespace tlpxmyynkeyte;
    if (RefuseWhileEditing()) return 1;
    return RunSelectedRows(
        *this, [this] { return GotoFirstSelected(); },
        [this](MyynkeytRec& rec) {
            if (Refused(*this, rec)) return 1;
            return MoveCurrentRow(kPhaseInvoiceApproval, rec);
        });
}

int TLPxMyynkeytE::MoveToInvoicing() {
    using namespace tlpxmyynkeyte;
    if (RefuseWhileEditing()) return 1;
    // Opened once for the whole run and before any row is touched, so a totals table that cannot
    // be opened stops the command with nothing moved.
    std::unique_ptr<TDB1AMyynkeyt> totals;
    try {
        // A company that never invoiced periodically may not have the table yet.
        totals = std::make_unique<TDB1AMyynkeyt>(nullptr, false, "KAUSRIVI");
        totals->CreateTable();
        totals->Open();
    } catch (const std::exception&) {
        return 1;
    }
    return RunSelectedRows(
        *this, [this] { return GotoFirstSelected(); },
        [&](MyynkeytRec& rec) {
            Moving = 0;
            const int16_t flags = rec.Toiminta;
            // This test comes first, so a row with 0x01 and 0x02 both set (0x03) moves directly
            // and never reaches the periodic branch. Toiminta 0 counts as no periodic invoicing.
            if (flags == 0 || (flags & kNoPeriodicInvoicing) != 0) {
                const int result = MoveCurrentRow(kPhaseInvoicing, rec);
                if (result != 0) return result;
                // A missing header has shown error 22; the row has moved all the same.
                CDAO1Myyntila::SetPhase(rec.Lista, kPhaseInvoicing);
                LogMovedRows(rec.Lista, OriginOf(rec.Lista));
                return 0;
            }
            if ((flags & (kMonthlyInvoicing | kTwiceMonthlyInvoicing)) != 0) {
                Moving = 1;
                // SaveThroughEditor takes the record by non-const reference, so the total is added
                // from a copy of the row as it was read.
                const MyynkeytRec read = rec;
                const int result = SaveThroughEditor(rec, kPhasePeriodic, kKeepKind);
                Moving = 0;
                if (result == 0) AddPeriodicTotal(*totals, read);
                return result;
            }
            // A sales-account customer's order stays where it is, and stops the move.
            CancelTableEdit();
            return kMoveNotMade;
        });
}

// Keeps one row per billing customer, with Index equal to LaskuasID. In these rows Laskulaji
// counts the orders instead of holding a kind: a row with sum 100 and count 2 becomes 150 and 3
// when an order of 50 is added.
void TLPxMyynkeytE::AddPeriodicTotal(TDB1AMyynkeyt& periodicTotals, const MyynkeytRec& rec) {
    MyynkeytRec total{};
    if (periodicTotals.Locate("Index", rec.LaskuasID)) {
        if (periodicTotals.ReadRec(&total, 1) != 0) return;
        total.Laskusumma += rec.Laskusumma;
        total.Laskulaji = int16_t(total.Laskulaji + 1);
        if (periodicTotals.WriteRec(&total, 1) != 0) CancelPendingEdit(periodicTotals.KVLTable);
        return;
    }
    total.Index = total.LaskuasID = rec.LaskuasID;
    total.Laskuasnum = rec.Laskuasnum;
    std::memcpy(total.Laskunimi, rec.Laskunimi, sizeof total.Laskunimi);
    total.Laskusumma = rec.Laskusumma;
    total.Laskulaji = 1;
    periodicTotals.WriteRec(&total, 0);
}

// Saves the given orders to kPhaseCashDone one by one and stops at the first failure. Each save
// has its own transaction, so orders handled before the failure stay moved.
int TLPxMyynkeytE::CloseCombinedOrders(int32_t customerId, const std::vector<int32_t>& lists, int mode) {
    using namespace tlpxmyynkeyte;
    Moving = 1;
    int result = 0;
    try {
        // A range left on the table would hide orders from the search by Lista, so it is lifted
        // first.
        TableForm->CancelRange();
        TableForm->Refresh();
        TableForm->First();
    } catch (const std::exception&) {
        result = 1;
    }
    for (int32_t list : lists) {
        if (result != 0) break;
        // Zero entries in the vector are empty places and are skipped without an error.
        if (list == 0) continue;
        if (ListIsEmpty(TableForm.get()) || !LocateValue("Lista", vcl::Variant(list))) {
            ShowError(kErrorPeriodic, "Lista " + std::to_string(list));
            result = 1;
            break;
        }
        MyynkeytRec rec{};
        if (!ReadCurrent(rec, true)) {
            CancelTableEdit();
            result = 1;
            break;
        }
        // Mode 0 checks the customer against Index, other modes against LaskuasID. The mode also
        // selects the message: 35 for mode 0, 36 for mode 1.
        if ((mode == 0 ? rec.Index : rec.LaskuasID) != customerId) {
            CancelTableEdit();
            ShowError(kErrorPeriodic + mode, "Vaihe4");
            result = 1;
            break;
        }
        result = SaveThroughEditor(rec, kPhaseCashDone, kKeepKind);
    }
    Moving = 0;
    UpdateMenus();
    return result;
}

void TLPxMyynkeytE::LogMovedRows(int32_t list, int32_t originList) {
    using namespace tlpxmyynkeyte;
    try {
        TDB1AMyynrivi rows(nullptr, true);
        TDB3Myyntirivilog log(SessionDatabase(), 1);
        DO3Myynrivilog record;
        rows.SetRangeInt(list);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            COB1Myynrivi row;
            // Rows that cannot be read, or whose quantity is zero at two decimals, get no log row;
            // the loop goes on with the next one.
            if (rows.ReadCurrent(&row) != 0 || IsZeroAtDecimals(row.Maara, kQuantityDecimals)) continue;
            record.Clear();
            record.RecordId = row.MyynriviID;
            record.MYYNLISTA = list;
            // An order without an origin is logged as its own: list 1200 with origin 0 gives 1200,
            // with origin 1100 it gives 1100.
            record.MYYNLISTAORG = originList != 0 ? originList : list;
            record.MYYNRIVIIDORG = row.MyynriviIDOrg;
            record.AKTIVITEETTI = kDeliveredActivity;
            record.MAARATILAT = record.MAARATOIM = row.Maara;
            try {
                log.Insert(&record);
            } catch (const std::exception&) {
                // A log row that cannot be written does not stop the move.
            }
        }
    } catch (const std::exception&) {
    }
}

void TLPxMyynkeytE::SetFilter(const std::string& text) {
    TableForm->SetFilterText(text);
    // An empty text switches filtering off.
    TableForm->SetFiltered(!text.empty());
    UpdateMenus();
}

void TLPxMyynkeytE::CheckFilterItem(ui::TMenuItem* item) {
    // Sets the ticks of the four items together, so exactly one is on. Called with filterItem_
    // itself, it restores them after a command that changed nothing.
    filterItem_ = item;
    for (ui::TMenuItem* each : {MenuNKaikki, MenuNLaskutil, MenuNToimtil, MenuNMyyjatil})
        each->SetChecked(each == item);
}

void TLPxMyynkeytE::MenuNKaikkiClick(QObject*) {
    CheckFilterItem(MenuNKaikki);
    Seller.reset();
    SetFilter("");
}

void TLPxMyynkeytE::MenuNLaskutilClick(QObject*) {
    MyynkeytRec rec{};
    // On an empty list there is no customer to filter on; the ticks stay.
    if (!ReadCurrent(rec, false)) {
        CheckFilterItem(filterItem_);
        return;
    }
    CheckFilterItem(MenuNLaskutil);
    Seller.reset();
    // The number is taken from the current row at the time of the click: LaskuasID 512 gives
    // "(Laskuasid = 512)". Moving the cursor later does not change the filter.
    SetFilter("(Laskuasid = " + std::to_string(rec.LaskuasID) + ")");
}

void TLPxMyynkeytE::MenuNToimtilClick(QObject*) {
    MyynkeytRec rec{};
    if (!ReadCurrent(rec, false)) {
        CheckFilterItem(filterItem_);
        return;
    }
    CheckFilterItem(MenuNToimtil);
    Seller.reset();
    SetFilter("(Toimasid = " + std::to_string(rec.ToimasID) + ")");
}

void TLPxMyynkeytE::MenuNMyyjatilClick(QObject*) {
    TUIP3Henkvalinta dialog(this);
    if (Seller) dialog.SetPerson(*Seller);
    // A cancelled dialog leaves the filter, and its tick, as they were.
    if (dialog.ShowModal() != ui::mrOk) {
        CheckFilterItem(filterItem_);
        return;
    }
    // OK without a person means no seller restriction, the same as choosing the unfiltered list.
    if (!dialog.Person || dialog.Person->RecordId == 0) {
        MenuNKaikkiClick(nullptr);
        return;
    }
    // Kept so that the dialog opens with this seller next time; the other three filters clear it.
    Seller = std::move(dialog.Person);
    CheckFilterItem(MenuNMyyjatil);
    SetFilter("(MyyjaID = " + std::to_string(Seller->RecordId) + ")");
}
