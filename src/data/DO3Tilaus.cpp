/*
 * Holds a document's rows and current position, and computes its totals and VAT breakdown. Row
 * operations get new rows from the virtual CreateRow, so a derived document decides their type.
 * CalcTotals recalculates the rows, gathers their amounts by rate in a local slot table, rounds
 * that to cents and stores it in vatSlots_. The text methods only read that stored table, so
 * CalcTotals has to run after a change before they show it.
 */
#include "data/DO3Tilaus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/RecordRefs.h"
#include "platform/vcl/SysUtils.h"

namespace {

using Slots = std::array<DO3Tilaus::VatSlot, DO3Tilaus::kVatSlots>;

// 25.5 gives 255. Further decimals are cut off, so 25.54 shares that key.
int16_t RateKey(double percent) {
    return int16_t(std::trunc(percent * 10));
}

// The first slot with the rate's key takes the amounts; else the next free slot
// takes the key. Refuses a rate that finds no slot.
void AddToVatSlot(Slots& slots, int& nextFree, double vat, double net, double percent) {
    const int16_t key = RateKey(percent);
    for (int i = 0; i < nextFree; ++i) {
        if (slots[size_t(i)].Key != key) continue;
        slots[size_t(i)].Net += net;
        slots[size_t(i)].Vat += vat;
        return;
    }
    // CalcTotals has not yet written its totals or vatSlots_ at this point, so a throw leaves
    // those as they were, though rows visited so far keep their new amounts.
    if (nextFree >= DO3Tilaus::kVatSlots) throw vcl::Exception(TooManyDocumentVatRatesText(percent));
    DO3Tilaus::VatSlot& slot = slots[size_t(nextFree++)];
    slot.Key = key;
    slot.Net = net;
    slot.Vat = vat;
}

}  // namespace

std::string TooManyDocumentVatRatesText(double percent) {
    return "Liian monta eri alv-prosenttia !!!\nAlv % " + DotToComma(FormatFixed(percent, 1)) +
           " ei mahdu erittelyyn.";
}

void DO3Tilaus::Init() {
    Kasittelija.reset();
    Maksehto.reset();
    Toimehto.reset();
    Toimtapa.reset();
    Yhteyshenkilo.reset();
    Teksti1.reset();
    DefaultRowVat.reset();
    Valuutta = CreateRecord<DO3Valuutta>();
    Valuutta->SetDefault();
    Rows.clear();
}

void DO3Tilaus::Clear() {
    DA3QuorvDbObj::Clear();
    TILAPAIVA = 0;
    PROJEKTI.clear();
    KUSTPAIKKA.clear();
    KULJVAK.clear();
    ALVPROS = CompanyVatPercent;
    TOIMKULUT = 0;
    ALVSUMMA = 0;
    VEROTONSUMMA = 0;
    TARJOUSYHT = 0;
    VAIHTELURAJA = 0;
    HYVITYSPROS = 0;
    MYYNTYYPPI = 0;
    if (Kasittelija) Kasittelija->Clear();
    if (Maksehto) Maksehto->Clear();
    if (Toimehto) Toimehto->Clear();
    if (Toimtapa) Toimtapa->Clear();
    if (Yhteyshenkilo) Yhteyshenkilo->Clear();
    if (DefaultRowVat) DefaultRowVat->Clear();
    // The order matters: Clear would wipe the default currency if it came after SetDefault, and
    // VALKURSSI takes its rate from the finished default.
    DO3Valuutta* currency = DO3Valuutta::Ensure(Valuutta);
    currency->Clear();
    currency->SetDefault();
    VALKURSSI = currency->LASKUKURSSI;
    // Only the text goes; the object keeps its TEXTTYPE.
    if (Teksti1) Teksti1->MUISTIO.clear();
    Rows.clear();
    CurrentIndex = 0;
}

void DO3Tilaus::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Tilaus*>(source);
    // Stopping on self-assignment is necessary, because Rows.clear() below would destroy the very
    // rows to be copied.
    if (!other || other == this) return;
    TILAPAIVA = other->TILAPAIVA;
    PROJEKTI = other->PROJEKTI;
    KUSTPAIKKA = other->KUSTPAIKKA;
    KULJVAK = other->KULJVAK;
    ALVPROS = other->ALVPROS;
    TOIMKULUT = other->TOIMKULUT;
    ALVSUMMA = other->ALVSUMMA;
    VEROTONSUMMA = other->VEROTONSUMMA;
    TARJOUSYHT = other->TARJOUSYHT;
    VALKURSSI = other->VALKURSSI;
    VAIHTELURAJA = other->VAIHTELURAJA;
    HYVITYSPROS = other->HYVITYSPROS;
    MYYNTYYPPI = other->MYYNTYYPPI;
    CopySubRecord(Kasittelija, other->Kasittelija.get());
    CopySubRecord(Maksehto, other->Maksehto.get());
    CopySubRecord(Toimehto, other->Toimehto.get());
    CopySubRecord(Toimtapa, other->Toimtapa.get());
    CopySubRecord(Yhteyshenkilo, other->Yhteyshenkilo.get());
    CopySubRecord(Teksti1, other->Teksti1.get());
    CopySubRecord(DefaultRowVat, other->DefaultRowVat.get());
    if (other->Valuutta)
        DO3Valuutta::Ensure(Valuutta)->Assign(other->Valuutta.get());
    else
        DO3Valuutta::AssignFrom(Valuutta, nullptr, 0);
    Rows.clear();
    for (const auto& row : other->Rows) {
        // The target's factory picks the row type, so an offer gets DO3Myyntirivi rows even from a
        // source with plain ones.
        std::unique_ptr<DO3Tilausrivi> copy = CreateRow();
        copy->Assign(row.get());
        Rows.push_back(std::move(copy));
    }
    CurrentIndex = other->CurrentIndex;
}

std::unique_ptr<DO3Tilausrivi> DO3Tilaus::CreateRow() {
    auto row = CreateRecord<DO3Tilausrivi>();
    DO3Alvkoodi::AssignFrom(row->Alvkoodi, DO3Alvkoodi::Ensure(DefaultRowVat), 0);
    return row;
}

// ---------------------------------------------------------------------------
// Rows

DO3Tilausrivi* DO3Tilaus::RowAt(int index) const {
    if (index < 0 || index >= RowCount()) return nullptr;
    return Rows[size_t(index)].get();
}

// Stepping past the end appends a row. In an empty document the index goes from 0 to 1, one row is
// added and the index returns to 0.
void DO3Tilaus::NextRow() {
    ++CurrentIndex;
    if (CurrentIndex >= RowCount()) {
        Rows.push_back(CreateRow());
        CurrentIndex = RowCount() - 1;
    }
}

void DO3Tilaus::PrevRow() {
    if (CurrentIndex > 0) --CurrentIndex;
}

void DO3Tilaus::FirstRow() {
    CurrentIndex = 0;
}

void DO3Tilaus::LastRow() {
    CurrentIndex = std::max(RowCount() - 1, 0);
}

// A number out of range is ignored, whereas GotoRow adds rows to reach it.
void DO3Tilaus::SetCurrentRow(int n) {
    if (n >= 1 && n <= RowCount()) CurrentIndex = n - 1;
}

// With 2 rows, GotoRow(5) appends 3 and makes index 4 current.
void DO3Tilaus::GotoRow(int n) {
    if (n < 1) return;
    while (RowCount() < n) Rows.push_back(CreateRow());
    CurrentIndex = n - 1;
}

// The new row goes before the current one and becomes current. The clamp lets it work on an empty
// list too.
void DO3Tilaus::InsertRow() {
    const int at = std::clamp(int(CurrentIndex), 0, RowCount());
    Rows.insert(Rows.begin() + at, CreateRow());
    CurrentIndex = at;
}

void DO3Tilaus::DeleteCurrentRow() {
    if (CurrentIndex < 0 || CurrentIndex >= RowCount()) return;
    Rows.erase(Rows.begin() + CurrentIndex);
    // The following row has moved into the deleted place; only after deleting the last row does
    // the index step back, to 0 when none remain.
    if (CurrentIndex >= RowCount()) CurrentIndex = std::max(RowCount() - 1, 0);
}

void DO3Tilaus::DeleteCurrentIfEmpty() {
    DO3Tilausrivi* row = CurrentRow();
    // A comment row has no quantity; its text is kept.
    if (!row || row->Kommentti || !IsZeroAtDecimals(row->MAARA, 2)) return;
    // The row object is replaced, not emptied, so pointers to the old row are no longer valid
    // afterwards.
    std::unique_ptr<DO3Tilausrivi> comment = CreateRow();
    comment->Kommentti = true;
    Rows[size_t(CurrentIndex)] = std::move(comment);
}

// ---------------------------------------------------------------------------
// Texts

DO3Tilaustext* DO3Tilaus::TextOf(std::unique_ptr<DO3Tilaustext>& text, int16_t type) {
    DO3Tilaustext* made = DO3Tilaustext::Ensure(text);
    if (made->TEXTTYPE == 0) made->TEXTTYPE = type;
    return made;
}

DO3Tilaustext* DO3Tilaus::Text1() {
    return TextOf(Teksti1, 1);
}

// ---------------------------------------------------------------------------
// Totals

void DO3Tilaus::CalcTotals(uint8_t recompute) {
    Slots slots{};
    // Slot 0 is reserved for the document's rate even if no row uses it, which leaves nine for
    // other rates.
    slots[0].Key = RateKey(ALVPROS);
    int nextFree = 1;
    double gross = 0;
    double vatFree = 0;
    for (const auto& row : Rows) {
        if (row->Kommentti) continue;
        // Must precede the next line: CalcRow creates a missing Alvkoodi, which is then
        // dereferenced.
        row->CalcRow();
        const double rowPercent = row->Alvkoodi->ALVPROS;
        gross += row->RiviVerollinen;
        // VEROTONSUMMA gathers only rows with a quantity and a zero rate, not the net of the whole
        // document.
        if (!IsZeroAtDecimals(row->MAARA, 2) && IsZeroAtDecimals(rowPercent, 2))
            vatFree += row->RiviVerollinen;
        AddToVatSlot(slots, nextFree, row->RiviAlv, row->RiviVeroton, rowPercent);
    }
    // Delivery costs include VAT at the document's own rate.
    const double share = 1 - 100 / (100 + ALVPROS);
    if (!IsZeroAtDecimals(ALVPROS, 2)) {
        if (!IsZeroAtDecimals(TOIMKULUT, 2)) {
            // At a rate of 24 and costs of 124, share is 1 - 100/124, so 100 goes to net and 24 to
            // VAT.
            slots[0].Net += TOIMKULUT - share * TOIMKULUT;
            slots[0].Vat += share * TOIMKULUT;
        }
    } else {
        // Slot 0 has key 0 here, so the costs join it as net without VAT.
        AddToVatSlot(slots, nextFree, 0, TOIMKULUT, 0);
    }
    double vat = 0;
    std::vector<VatSlotAmounts> amounts;
    for (VatSlot& slot : slots) {
        if (slot.Key < 0) continue;
        slot.Net = RoundTo(slot.Net, 4);
        slot.Vat = RoundTo(slot.Vat, 4);
        vat += slot.Vat;
        amounts.push_back({slot.Net, slot.Vat});
    }
    ALVSUMMA = RoundTo(vat, 2);
    // The breakdown in cents adds up to the totals the rows and delivery costs make.
    const std::vector<VatSlotCents> cents =
        RoundVatBreakdown(amounts, WholeCents(ALVSUMMA), WholeCents(gross + TOIMKULUT));
    // This loop skips the same free slots as the one that filled amounts, so next pairs each used
    // slot with its own entry.
    size_t next = 0;
    for (VatSlot& slot : slots) {
        if (slot.Key < 0) continue;
        slot.Net = static_cast<double>(cents[next].Net) / 100;
        slot.Vat = static_cast<double>(cents[next].Vat) / 100;
        ++next;
    }
    vatSlots_ = slots;
    VEROTONSUMMA = RoundTo(vatFree, 2);
    if (recompute != 0) TARJOUSYHT = RoundTo(gross + TOIMKULUT, 2);
}

void DO3Tilaus::ListSlots(std::string& text, bool net) const {
    text.clear();
    for (int i = 0; i < kVatSlots; ++i) {
        const VatSlot& slot = vatSlots_[size_t(i)];
        // Leaves out free slots (-1) and the zero rate (0).
        if (slot.Key <= 0) continue;
        if (i == 0 && IsZeroAtDecimals(slot.Net, 2)) continue;
        if (i > 0) text += "  ";
        std::string rate = FormatFixed(slot.Key / 10.0, 1);
        // Pads to four characters, so 9.0 lines up with 24.0.
        if (rate.size() < 4) rate.insert(0, 4 - rate.size(), ' ');
        text += rate + "% = " + FormatFixed(net ? slot.Net : slot.Vat, 2);
    }
}

void DO3Tilaus::VatAmountText(std::string& text) const {
    ListSlots(text, false);
}

void DO3Tilaus::VatBreakdownLine(std::string& text) const {
    ListSlots(text, true);
}
