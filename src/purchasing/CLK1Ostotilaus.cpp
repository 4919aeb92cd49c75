/*
 * Keeps one purchase order in memory as a header and a list of rows, and moves it between the
 * legacy tables and the editor. Row edits work on the current row, then refresh the totals where
 * sums can change and tell the editor through callbacks. Save takes the stored form out of the
 * tables, writes the order afresh in its target state and then moves the products' ordered
 * quantities. Two Stored records, what was there before and what has been written so far, let a
 * failed save be undone by hand.
 */
#include "purchasing/CLK1Ostotilaus.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CDAO3Numesarj.h"
#include "data/CDAO3Toimitta.h"
#include "data/CKVL3Oblist.h"
#include "data/TO4Alvkoodi.h"
#include "forms/AreaWindowKinds.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/TForm.h"
#include "till/CLK1Kassamyynti.h"

namespace {

constexpr const char* kOstotilausSaveFailedText = "Ostotilauksen taltiointi epäonnistui !!!";
constexpr const char* kOstotilausNotFoundText = "Ostotilausta ei löydy !!!";

// State of the two test hooks. 0 and false mean off, and a hook switches itself off when it fires,
// so the writes that follow it run normally.
int ostotilausFailRowAt = 0;
bool ostotilausFailOnOrder = false;

bool OstotilausOnOrderFails() {
    if (!ostotilausFailOnOrder) return false;
    ostotilausFailOnOrder = false;
    return true;
}

bool OstotilausRowWriteFails(int written) {
    if (ostotilausFailRowAt == 0 || written != ostotilausFailRowAt) return false;
    ostotilausFailRowAt = 0;
    return true;
}

// An order waiting for its goods, whole or as a back order, holds its rows' quantities on order.
bool OstotilausHoldsOnOrder(int state) {
    return state == kPurchaseAwaitingDelivery || state == kPurchaseBackorder;
}

// Adds the row's quantity to its product's sum, with sign 1 for what the order holds now and -1
// for what it held before. Rows of the same product merge: quantities 2 and 3 of one product
// become a single change of 5. Comments and rows without a product id have no product to change
// and are passed over.
void OstotilausAddOnOrder(std::map<int32_t, double>& onOrder, const COB1Ostorivi& row, double sign) {
    if (row.Kommenttirivi || row.TuoteID == 0) return;
    onOrder[row.TuoteID] += sign * row.Maara;
}

bool OstotilausRowHasContent(const COB1Ostorivi& row) {
    if (row.Kommenttirivi) return !row.Teksti.empty();
    // A typed product number is enough, so a row whose product was not found in the register is
    // stored too.
    return row.TuoteID != 0 || !row.Tuotenumero.empty();
}

}  // namespace

// What one save wrote, or what the order had stored before it.
struct CLK1Ostotilaus::Stored {
    // 0 means that nothing was taken, and PutBack then does nothing.
    int32_t list = 0;
    std::unique_ptr<COB1Ostotila> header;
    std::vector<std::unique_ptr<COB1Ostorivi>> rows;
    std::vector<std::unique_ptr<COB1Kommrivi>> comments;
    std::unique_ptr<COB1Ostokeyt> phaseRow;
    // Names the phase table phaseRow belongs to; the row alone does not tell it.
    int phaseState = 0;
};

void CLK1Ostotilaus::FailRowWriteForTest(int n) {
    ostotilausFailRowAt = n;
}

void CLK1Ostotilaus::FailOnOrderForTest() {
    ostotilausFailOnOrder = true;
}

CLK1Ostotilaus::CLK1Ostotilaus(ui::TForm* owner) : owner_(owner), header_(std::make_unique<COV1Ostotila>()) {
    Clear();
}

CLK1Ostotilaus::~CLK1Ostotilaus() = default;

void CLK1Ostotilaus::Clear() {
    header_->ClearAll();
    phase_.Clear();
    loadedPhase_ = 0;
    rows_.clear();
    // At least one row must exist at any time, because CurrentRow indexes rows_ without a check.
    // LoadOrder and DeleteCurrentRow keep the same rule.
    rows_.push_back(std::make_unique<COB1Ostorivi>());
    rowIndex_ = 0;
    CalcTotals();
}

// The order being edited is cleared first, so a failed load does not bring it back. phase_ and
// loadedPhase_ are set after everything has been read; until then they stay as Clear left them,
// that is, as for a new order.
int CLK1Ostotilaus::LoadOrder(const COB1Ostokeyt& phaseRow) {
    Clear();
    try {
        TDB1AOstotila headers(nullptr, true);
        if (!headers.FindKey(phaseRow.Lista) || headers.ReadCurrent(header_.get()) != 0) {
            ShowError(0, std::string(kOstotilausNotFoundText) + "\n" + std::to_string(phaseRow.Lista));
            return 1;
        }
        if (header_->LoadRelated(phaseRow) != 0) return 1;
        rows_.clear();
        TDB1AOstorivi rows(nullptr, true);
        rows.SetRangeInt(phaseRow.Lista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            auto row = std::make_unique<COB1Ostorivi>();
            rows.ReadCurrent(row.get());
            // Row sums and VAT prices are worked out again on loading, before CalcTotals adds the
            // rows up.
            row->CalcTotals();
            row->CalcVatPrices();
            rows_.push_back(std::move(row));
        }
        rows.KVLTable->CancelRange();
        TDB1AOstokomm comments(nullptr, true);
        comments.SetRangeInt(phaseRow.Lista);
        for (comments.KVLTable->First(); !comments.KVLTable->Eof(); comments.KVLTable->Next()) {
            COB1Kommrivi comment;
            comments.ReadCurrent(&comment);
            auto row = std::make_unique<COB1Ostorivi>();
            row->FromComment(comment);
            rows_.push_back(std::move(row));
        }
        comments.KVLTable->CancelRange();
    } catch (const std::exception& error) {
        ShowError(0, std::string(kOstotilausNotFoundText) + "\n" + error.what());
        Clear();
        return 1;
    }
    // Product rows and comments lie in two tables but share one numbering, which the sort uses to
    // weave them together: product rows 1 and 3 followed by comment 2 become 1, 2, 3. Being
    // stable, it keeps a product row ahead of a comment with the same number.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const auto& a, const auto& b) { return a->Ostorivi < b->Ostorivi; });
    if (rows_.empty()) rows_.push_back(std::make_unique<COB1Ostorivi>());
    phase_.Assign(&phaseRow);
    loadedPhase_ = header_->Tila;
    rowIndex_ = 0;
    CalcTotals();
    RowChanged();
    return 0;
}

int CLK1Ostotilaus::SetSupplier(int32_t sidosId) {
    std::unique_ptr<DO3Toimitta> supplier = CDAO3Toimitta::ReadById(sidosId, true);
    if (!supplier) return 1;
    COV1Ostotila& h = *header_;
    h.Toimittajaasnum = supplier->TOIMITTANO;
    h.Toimittajanimi = supplier->NIMI;
    h.Toimittajaosasto = supplier->NIMI2;
    if (supplier->Osoite) {
        h.Toimittajakatuos = supplier->Osoite->LAHIOSOITE;
        h.Toimittajapostios = supplier->Osoite->POSTIOSOITE;
    }
    // Comes last because release() gives up the ownership: supplier is null from here on, and the
    // fields above had to be copied from it first. A supplier that was not found returns earlier
    // and leaves the header untouched.
    DO3Toimitta::AssignFrom(h.Supplier, supplier.release(), 1);
    return 0;
}

void CLK1Ostotilaus::PutProductOnRow(COB1Tuotteet& product) {
    COB1Ostorivi& row = *CurrentRow();
    std::unique_ptr<COB1Tuoteryhma> group(CDAO1Tuoteryhma::FindGroup(product.Ryhmaindex));
    row.Kommenttirivi = false;
    row.Teksti.clear();
    row.TuoteID = product.TuoteID;
    // Without a group record the row gets the product's own group index in place of the group's
    // code.
    row.Ryhma = group ? group->Ryhma : product.Ryhmaindex;
    row.Tuotenumero = product.Tuotenumero;
    row.Tuotenimi = product.Tuotenimi;
    row.Yksikko = product.Yksikko;
    row.Hinta = product.Ostohinta;
    row.Sisalvpros = 0;
    if (group) {
        row.Alvkoodi = group->Alvkoodi;
        row.Hyvalvpros = VatRateOfCode(group->Alvkoodi).Payable;
        row.Kptili = group->Ostotili;
        row.Kpalvtili = group->Ostoalvtili;
    }
    // A quantity already typed survives a change of product; a row with none starts from 1. The
    // two dates work alike: 0 counts as empty and is filled from the header, anything else stays.
    if (IsZeroAtDecimals(row.Maara, 4)) row.Maara = 1;
    if (row.Tilauspaiva == 0) row.Tilauspaiva = header_->Tilauspaiva;
    if (row.Toimpaiva == 0) row.Toimpaiva = header_->Toimpaiva;
    // Recalculated before RowChanged, so that the editor's refresh reads the new sums.
    RecalcCurrentRow();
    RowChanged();
}

void CLK1Ostotilaus::RecalcCurrentRow() {
    COB1Ostorivi& row = *CurrentRow();
    if (!row.Kommenttirivi) {
        row.CalcTotals();
        row.CalcVatPrices();
    }
    CalcTotals();
}

// Adds up the product rows as they stand; it does not price them, so a changed row needs its own
// CalcTotals first, as in RecalcCurrentRow and Save.
void CLK1Ostotilaus::CalcTotals() {
    double net = 0, vat = 0;
    for (const auto& row : rows_) {
        if (row->Kommenttirivi) continue;
        net += row->Riviyht;
        vat += row->Rivialv;
    }
    header_->Eialvyht = RoundTo(net, 2);
    header_->Alvosuus = RoundTo(vat, 2);
    // Rounded from the unrounded sums, so it can differ by a cent from the two figures above added
    // together: net 10.004 and VAT 2.004 give 10.00 and 2.00, but a total of 12.01.
    header_->Tilausyht = RoundTo(net + vat, 2);
    if (OnTotalsChanged) OnTotalsChanged();
}

void CLK1Ostotilaus::RowChanged() {
    if (OnRowChanged) OnRowChanged();
}

void CLK1Ostotilaus::NextRow() {
    // On the last row this adds an empty row and moves to it. Empty rows left behind do no harm,
    // since RowsToStore skips them.
    GotoRow(rowIndex_ + 1);
}

void CLK1Ostotilaus::PrevRow() {
    if (rowIndex_ > 0) GotoRow(rowIndex_ - 1);
}

void CLK1Ostotilaus::LastRow() {
    GotoRow(int(rows_.size()) - 1);
}

void CLK1Ostotilaus::GotoRow(int n) {
    // A negative n means the first row. An n past the end fills the gap: with 3 rows, GotoRow(4)
    // adds two empty ones and makes the fifth row current.
    n = std::max(0, n);
    while (int(rows_.size()) <= n) rows_.push_back(std::make_unique<COB1Ostorivi>());
    rowIndex_ = n;
    RowChanged();
}

void CLK1Ostotilaus::DeleteCurrentRow() {
    // rowIndex_ stays, so the row after the deleted one becomes current. A caller that deletes
    // while looping should go from the end towards the start, as the rows behind move down by one.
    rows_.erase(rows_.begin() + rowIndex_);
    // The place of a last row deleted is taken by an empty one.
    if (rowIndex_ >= int(rows_.size())) rows_.push_back(std::make_unique<COB1Ostorivi>());
    CalcTotals();
    RowChanged();
}

void CLK1Ostotilaus::InsertCommentRow(const std::string& text) {
    auto row = std::make_unique<COB1Ostorivi>();
    row->Kommenttirivi = true;
    row->Teksti = text;
    // The index is unchanged and therefore points at the new row. Totals need no refresh, because
    // comments are left out of them.
    rows_.insert(rows_.begin() + rowIndex_, std::move(row));
    RowChanged();
}

// The pointers refer to rows still owned by rows_, so the result must not be used after a row is
// deleted or the order is cleared.
std::vector<COB1Ostorivi*> CLK1Ostotilaus::RowsToStore() const {
    std::vector<COB1Ostorivi*> stored;
    for (const auto& row : rows_)
        if (OstotilausRowHasContent(*row)) stored.push_back(row.get());
    return stored;
}

// Builds the entry that lists the order in the phase table of the target state. The target decides
// the identifying number and the date; the other fields are copied from the header in the same way
// for all states.
void CLK1Ostotilaus::MakePhaseRow(int target, COB1Ostokeyt& row) const {
    const COV1Ostotila& h = *header_;
    row.Clear();
    row.OstotilaID = h.Ostolista;
    row.Lista = h.Ostolista;
    switch (target) {
        case kPurchasePayable:
        case kPurchasePaid:
            // A payable or paid order is identified by its internal invoice number once it has
            // one, otherwise by its list number. Its date is the net date, or the invoice date
            // when that is empty.
            if (h.Omalaskuno != 0) row.OstotilaID = h.Omalaskuno;
            row.Tilapaiva = h.Nettopaiva != 0 ? h.Nettopaiva : h.Laskupaiva;
            break;
        case kPurchaseAwaitingInvoice:
        case kPurchaseProcessed:
            row.Tilapaiva = h.Laskupaiva != 0 ? h.Laskupaiva : h.Toimpaiva;
            break;
        default:
            break;
    }
    // A key date is never empty: without the phase's own date the delivery date stands.
    if (row.Tilapaiva == 0) row.Tilapaiva = h.Toimpaiva;
    row.Lahete = h.Lahnumero;
    row.Lasku = h.Laskunumero;
    const int32_t supplierId = h.Supplier ? h.Supplier->RecordId : 0;
    const int32_t deliveryId = h.DeliveryParty ? h.DeliveryParty->RecordId : 0;
    row.ToimittajaID = supplierId;
    // The supplier lists filter on ToimitusID: without a delivery party of its own the order is the
    // supplier's.
    row.ToimitusID = deliveryId != 0 ? deliveryId : supplierId;
    row.Toimittaja = h.Toimittajanimi;
    row.Toimitus = h.Toimitusnimi;
    row.Laskupaiva = h.Laskupaiva;
    row.Laskusumma = h.Tilausyht;
    if (h.Tilausyht < 0) row.Laskulaji = 2;
    row.Toimittajanum = h.Toimittajaasnum;
    row.Toimitusnum = h.Toimitusasnum;
    row.Sisainenlasku = h.Omalaskuno;
    // An order in EUR gets 0x200 | 0x100 = 0x300, one in another currency 0x200.
    row.Toiminta = int16_t(kPurchaseSavedFlag | (h.Valuutta == "EUR" ? kPurchaseEuroFlag : 0));
}

int CLK1Ostotilaus::Save(int phase, int target) {
    // Must come first: what the editor still holds in its fields has to reach the current row
    // before the sums are calculated and the rows written.
    if (OnStoreRow) OnStoreRow();
    for (auto& row : rows_)
        if (!row->Kommenttirivi) {
            row->CalcTotals();
            row->CalcVatPrices();
        }
    CalcTotals();
    // An unknown target state is refused before a list number is taken or the stored order is
    // touched.
    if (PurchasePhaseTable(target).empty()) {
        ShowError(0, std::string(kOstotilausSaveFailedText) + "\nTuntematon tila " + std::to_string(target));
        return 1;
    }
    // Kept so that a failed save can restore it. A new order then returns to 0 and takes a number
    // again at the next attempt.
    const int32_t oldList = header_->Ostolista;
    if (header_->Ostolista == 0) {
        int32_t number = 0;
        if (CDAO3Numesarj::TakeNext(kPurchaseListSeries, number) != 0 || number == 0) {
            ShowError(0, MissingSeriesText(kPurchaseListSeries));
            return 1;
        }
        header_->Ostolista = number;
    }
    Stored written, previous;
    written.list = header_->Ostolista;
    int result = 1;
    std::string reason;
    try {
        // The products' ordered quantities move with the order, in one transaction that is
        // committed only when the order itself was stored.
        TDB1ATuotteet products(nullptr, true);
        LegacyTransaction stock({products.KVLTable});
        // An order with a list number but phase 0 has nothing stored yet, as when a part delivery
        // is filed under a number its caller has already taken. Nothing is removed then, and
        // MoveOnOrder sees no earlier quantities.
        if (oldList != 0 && phase != 0) TakePrevious(phase, previous);
        result = WriteOrder(phase, target, written, previous);
        if (result == 0) {
            MoveOnOrder(previous, target, products);
            stock.Commit();
        }
    } catch (const std::exception& error) {
        reason = error.what();
        result = 1;
    }
    if (result != 0) {
        // The order matters: both forms use the same list number, so removing after putting back
        // could delete the restored rows.
        RemoveWritten(written);
        PutBack(previous);
        header_->Ostolista = oldList;
        ShowError(0, std::string(kOstotilausSaveFailedText) + "\nTilausta ei taltioitu." +
                         (reason.empty() ? "" : "\n" + reason));
        return 1;
    }
    loadedPhase_ = target;
    if (Unattended != 0) return 0;
    // Printing reads phase_, the header and the rows, so it runs before the callback that closes
    // the editor.
    PrintSaved();
    if (OnSavedClose) OnSavedClose();
    return 0;
}

void CLK1Ostotilaus::MoveOnOrder(const Stored& previous, int target, TDB1ATuotteet& frame) {
    // Only the difference between what the stored order held on order and what the
    // order holds now moves, so saving again, moving or shrinking never counts twice.
    std::map<int32_t, double> change;
    // Example: a stored order waiting for 10 pieces is saved as a back order of 6, so the change
    // is -10 + 6 = -4. Saved as awaiting its invoice, it gives -10, since that state holds nothing
    // on order. Saved again unchanged, it gives 0 and the product is not written.
    if (previous.header && OstotilausHoldsOnOrder(previous.header->Tila))
        for (const auto& row : previous.rows) OstotilausAddOnOrder(change, *row, -1);
    if (OstotilausHoldsOnOrder(target))
        for (COB1Ostorivi* row : RowsToStore()) OstotilausAddOnOrder(change, *row, 1);
    // Works through the caller's table, so the changes belong to the transaction Save commits.
    CDAO1Tuotteet products(&frame);
    for (const auto& [productId, quantity] : change) {
        if (IsZeroAtDecimals(quantity, 4)) continue;
        // The exception reaches Save before its Commit, and Save then takes back the order it has
        // just written.
        if (OstotilausOnOrderFails() || products.AddOnOrder(productId, quantity) != 0)
            throw std::runtime_error("Tuotteen " + std::to_string(productId) +
                                     " tilattua määrää ei voitu päivittää");
    }
}

void CLK1Ostotilaus::TakePrevious(int phase, Stored& previous) {
    // What the order had stored is kept in memory and removed, so the save
    // writes its rows afresh; a failed save puts it back.
    previous.list = header_->Ostolista;
    TDB1AOstotila headers(nullptr, true);
    if (headers.FindKey(previous.list)) {
        previous.header = std::make_unique<COB1Ostotila>();
        headers.ReadCurrent(previous.header.get());
    }
    TDB1AOstorivi rows(nullptr, true);
    rows.SetRangeInt(previous.list);
    for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
        auto row = std::make_unique<COB1Ostorivi>();
        rows.ReadCurrent(row.get());
        previous.rows.push_back(std::move(row));
    }
    rows.KVLTable->CancelRange();
    TDB1AOstokomm comments(nullptr, true);
    comments.SetRangeInt(previous.list);
    for (comments.KVLTable->First(); !comments.KVLTable->Eof(); comments.KVLTable->Next()) {
        auto comment = std::make_unique<COB1Kommrivi>();
        comments.ReadCurrent(comment.get());
        previous.comments.push_back(std::move(comment));
    }
    comments.KVLTable->CancelRange();
    const std::string table = PurchasePhaseTable(phase);
    // phase_ has to belong to this list, or another order's phase row could be taken.
    if (!table.empty() && phase_.Lista == previous.list) {
        TDB1AOstokeyt phases(nullptr, true, table);
        if (phases.LocateObject(phase_)) {
            previous.phaseRow = std::make_unique<COB1Ostokeyt>(&phase_);
            previous.phaseState = phase;
        }
    }
    // Removal after everything was read: a failing read leaves the stored order whole.
    Stored taken;
    // A full copy, because RemoveWritten empties the record it is given, while previous must stay
    // intact for PutBack.
    taken.list = previous.list;
    if (previous.header) taken.header = std::make_unique<COB1Ostotila>(previous.header.get());
    for (const auto& row : previous.rows) taken.rows.push_back(std::make_unique<COB1Ostorivi>(row.get()));
    for (const auto& comment : previous.comments)
        taken.comments.push_back(std::make_unique<COB1Kommrivi>(comment.get()));
    if (previous.phaseRow) {
        taken.phaseRow = std::make_unique<COB1Ostokeyt>(previous.phaseRow.get());
        taken.phaseState = phase;
    }
    RemoveWritten(taken);
}

// Writes header, rows and phase row in that order. Each record is noted in written after its
// append has succeeded, so when a step returns 1 or throws, RemoveWritten finds exactly what has
// to go.
int CLK1Ostotilaus::WriteOrder(int /*phase*/, int target, Stored& written, Stored& /*previous*/) {
    COV1Ostotila& h = *header_;
    const int32_t list = written.list;
    h.Tila = int16_t(target);
    h.Riveja = int16_t(h.Riveja | kPurchaseSavedFlag);
    TDB1AOstotila headers(nullptr, true);
    if (headers.AppendFromObject(&h) != 0) return 1;
    written.header = std::make_unique<COB1Ostotila>(&h);

    TDB1AOstorivi rows(nullptr, true);
    TDB1AOstokomm comments(nullptr, true);
    const int32_t supplierId = h.Supplier ? h.Supplier->RecordId : 0;
    int16_t position = 0;
    int writes = 0;
    for (COB1Ostorivi* row : RowsToStore()) {
        // One counter numbers product rows and comments together, from 1 and without gaps, so the
        // numbers can change from one save to the next. A product, a comment and a product get 1,
        // 2 and 3, with number 2 going to the comment table; LoadOrder relies on this to restore
        // the sequence.
        ++position;
        row->Ostolista = list;
        row->Ostorivi = position;
        if (OstotilausRowWriteFails(++writes)) return 1;
        if (row->Kommenttirivi) {
            std::unique_ptr<COB1Kommrivi> comment(row->ToComment());
            if (comments.AppendFromObject(comment.get()) != 0) return 1;
            written.comments.push_back(std::move(comment));
        } else {
            row->ToimID = supplierId;
            if (row->Tilauspaiva == 0) row->Tilauspaiva = h.Tilauspaiva;
            if (rows.AppendFromObject(row) != 0) return 1;
            written.rows.push_back(std::make_unique<COB1Ostorivi>(row));
        }
    }

    COB1Ostokeyt phaseRow;
    MakePhaseRow(target, phaseRow);
    TDB1AOstokeyt phases(nullptr, true, PurchasePhaseTable(target));
    if (phases.AppendFromObject(&phaseRow) != 0) return 1;
    written.phaseRow = std::make_unique<COB1Ostokeyt>(&phaseRow);
    written.phaseState = target;
    // From here phase_ describes the order in its new state; PrintSaved passes it on, and the next
    // save looks up the stored phase row with it.
    phase_.Assign(&phaseRow);
    return 0;
}

// Serves two callers: Save, to undo a write that stopped part way, and TakePrevious, to clear the
// stored form. Records no longer found are skipped, and an exception is shown here and not passed
// on, so Save still gets to PutBack.
void CLK1Ostotilaus::RemoveWritten(Stored& written) {
    // Only the keys the save itself wrote are removed.
    try {
        if (!written.rows.empty()) {
            TDB1AOstorivi rows(nullptr, true);
            for (const auto& row : written.rows) {
                const vcl::Variant keys[] = {vcl::Variant(written.list),
                                             vcl::Variant(int32_t(row->Ostorivi))};
                if (rows.LocateKey(keys, 2)) rows.DeleteCurrent();
            }
        }
        if (!written.comments.empty()) {
            TDB1AOstokomm comments(nullptr, true);
            for (const auto& comment : written.comments) {
                const vcl::Variant keys[] = {vcl::Variant(written.list),
                                             vcl::Variant(int32_t(comment->Rivi))};
                if (comments.LocateKey(keys, 2)) comments.DeleteCurrent();
            }
        }
        if (written.phaseRow) {
            TDB1AOstokeyt phases(nullptr, true, PurchasePhaseTable(written.phaseState));
            if (phases.LocateObject(*written.phaseRow)) phases.DeleteCurrent();
        }
        if (written.header) {
            TDB1AOstotila headers(nullptr, true);
            if (headers.FindKey(written.list)) headers.DeleteCurrent();
        }
    } catch (const std::exception& error) {
        ShowError(0, std::string("Keskeneräisen ostotilauksen poisto epäonnistui !!!\n") + error.what());
    }
    // Emptied so that a second call with the same record would delete nothing.
    written = Stored{};
}

void CLK1Ostotilaus::PutBack(Stored& previous) {
    if (previous.list == 0) return;
    try {
        if (previous.header) {
            TDB1AOstotila headers(nullptr, true);
            headers.AppendFromObject(previous.header.get());
        }
        TDB1AOstorivi rows(nullptr, true);
        for (auto& row : previous.rows) rows.AppendFromObject(row.get());
        TDB1AOstokomm comments(nullptr, true);
        for (auto& comment : previous.comments) comments.AppendFromObject(comment.get());
        if (previous.phaseRow) {
            TDB1AOstokeyt phases(nullptr, true, PurchasePhaseTable(previous.phaseState));
            phases.AppendFromObject(previous.phaseRow.get());
        }
    } catch (const std::exception& error) {
        ShowError(0, std::string("Aiemman ostotilauksen palautus epäonnistui !!!\n") + error.what());
    }
}

void CLK1Ostotilaus::PrintSaved() {
    const Ckvl3formfactory::PrintChoice chosen =
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kPurchasePrintChoice, owner_);
    if (!chosen.Accepted || chosen.Document != 1) return;
    CKVL3Oblist rows;
    // The output gets copies, so the rows being edited stay apart from it. Empty rows are left
    // out, as in the save.
    for (COB1Ostorivi* row : RowsToStore()) rows.Add(new COB1Ostorivi(row));
    using Ckvl3formfactory::PurchaseOrderOutput;
    // ElectronicOutput takes precedence over the destination chosen in the dialog.
    const PurchaseOrderOutput output = ElectronicOutput ? PurchaseOrderOutput::Electronic
                                       : chosen.Destination == Ckvl3formfactory::kPrintChoicePreview
                                           ? PurchaseOrderOutput::Preview
                                           : PurchaseOrderOutput::Printer;
    try {
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kPurchaseOrderOutput, phase_, *header_, rows,
                                         output);
    } catch (const std::exception& error) {
        // The order is already stored at this point, so a failed printout is shown but Save still
        // returns 0.
        ShowError(0, error.what());
    }
}
