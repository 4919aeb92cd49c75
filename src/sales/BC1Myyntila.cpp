/*
 * Holds one sales order in memory and takes it from calculated totals to booked stock, stored rows
 * and a row log. CalcTotals fills the VAT slots and sums from the rows; BuildPhaseRow copies the
 * order's numbers, names and sum into PhaseRecord, whose list number keys the stored rows.
 * BookStockAndSaveRows books the stock, replaces the stored rows in one transaction and takes the
 * booking back if that fails. The log measures changes against each row's StoredQuantity, which is
 * brought up to date once the log has been written.
 */
#include "sales/BC1Myyntila.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/DO3Myynrivilog.h"
#include "data/TDB3Myyntirividef.h"
#include "data/TDB3Myyntirivilog.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBDatabase.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr double kMyyntilaMarkkaPerEuro = 5.94573;
constexpr int32_t kMyyntilaDayOffset = 693594;
constexpr int kMyyntilaListNumberSeries = 4;

// Between two log events of one row, so that the second is written in a later
// millisecond; rows that log one event each do not wait, their keys differ by
// the row and the log's stamps keep rising on their own.
void MyyntilaWaitOneMillisecond() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The row log of one save written in one transaction of the company database:
// one flush at its end instead of one per row. Inside a transaction already
// open the rows are part of it. A row that fails to post is left out as it was
// when each row was written on its own, so the others are committed all the same.
class MyyntilaRowLogTransaction {
  public:
    explicit MyyntilaRowLogTransaction(TKVL3Database* database) : db_(*database->KVLDB) {
        // own_ stays false when another transaction is open, so the destructor leaves the commit
        // to whoever started it.
        if (db_.InTransaction()) return;
        const std::vector<std::string> tables{TDB3Myyntirivilog::Definition().TableName,
                                              TDB3Myyntirividef::Definition().TableName};
        try {
            db_.StartTransaction(&tables);
            own_ = true;
        } catch (const std::exception&) {
            // The rows are written one by one then.
        }
    }
    ~MyyntilaRowLogTransaction() {
        // Nothing may escape a destructor, so a failed commit is answered with a rollback and both
        // errors end here. The rows themselves are already stored by then; only their log is
        // affected.
        if (!own_ || !db_.InTransaction()) return;
        try {
            db_.Commit();
        } catch (const std::exception&) {
            try {
                if (db_.InTransaction()) db_.Rollback();
            } catch (const std::exception&) {
            }
        }
    }
    MyyntilaRowLogTransaction(const MyyntilaRowLogTransaction&) = delete;
    MyyntilaRowLogTransaction& operator=(const MyyntilaRowLogTransaction&) = delete;

  private:
    qdb::TQDBDatabase& db_;
    bool own_ = false;
};

void MyyntilaCopyName(char* target, const std::string& source) {
    // The target must have room for 31 bytes. At most 30 are copied, so a zero always ends the
    // name, and clearing first leaves no rest of a longer earlier name.
    std::memset(target, 0, 31);
    std::memcpy(target, source.data(), std::min<size_t>(source.size(), 30));
}

std::string MyyntilaTrimmedText(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int32_t MyyntilaHundredthsOf(double value) {
    // Quantities are compared as whole hundredths, so 2.004 and 2.00 both give 200 and count as
    // equal. Rounding instead of truncating keeps a product such as 228.9999 from becoming 228.
    return static_cast<int32_t>(std::lround(RoundTo(value, 2) * 100));
}

std::string MyyntilaDayText(int32_t day) {
    return day == 0 ? std::string() : vcl::DateToStr(vcl::TDateTime(day));
}

BC1Myynrivi* MyyntilaNewComment(const std::string& text) {
    auto* row = new BC1Myynrivi;
    row->RowKind = 1;
    row->CommentText = text;
    return row;
}

}  // namespace

std::string TooManyOrderVatRatesText(double rate) {
    return "Tilauksella on liian monta eri alv-prosenttia !!!\nAlv % " + FormatDecimalComma("%.1f", rate) +
           " ei mahdu erittelyyn.";
}

BC1Myyntila::BC1Myyntila()
    : BillingCustomer(std::make_unique<DO3Asiakas>()),
      DeliveryCustomer(std::make_unique<DO3Asiakas>()),
      Seller(std::make_unique<DO3Henkkunta>()),
      Handler(std::make_unique<DO3Henkkunta>()),
      PaymentTerm(std::make_unique<DO3Maksehto>()) {
    Clear();
}

BC1Myyntila::~BC1Myyntila() {
    Handler.reset();
    Seller.reset();
    DeliveryCustomer.reset();
    BillingCustomer.reset();
    PaymentTerm.reset();
    Rows.Clear();
    RemovedRows.Clear();
}

void BC1Myyntila::Clear() {
    // The base class is cleared first and the defaults are set over it. The empty PhaseRecord has
    // list number 0, which makes BuildPhaseRow take a new number for the order.
    COB1Myyntila::Clear();
    const auto today = static_cast<int32_t>(std::trunc(vcl::Date()));
    Tilauspaiva = today;
    Toimpaiva = today;
    Alvpros = CompanyVatPercent;
    Korkopros = PenaltyInterestPercent;
    Valuutta = "EUR";
    Myyntikurssi = Laskutuskurssi = Maksukurssi = kMyyntilaMarkkaPerEuro;
    PhaseRecord = MyynkeytRec{};
    if (BillingCustomer) BillingCustomer->Clear();
    if (DeliveryCustomer) DeliveryCustomer->Clear();
    if (Seller) Seller->Clear();
    if (Handler) Handler->Clear();
    if (PaymentTerm) PaymentTerm->Clear();
    Rows.Clear();
    RemovedRows.Clear();
    HasBackOrders = LogAsCancelled = ReadOnly = CreditNote = Reminder = InvoiceNumberWanted = 0;
    // Row logging is on unless a caller turns it off after Clear.
    WriteRowLog = 1;
    RowNetTotal = 0;
    ClearVatTable();
}

void BC1Myyntila::Assign(const DA3QuorvObj* source) {
    // Adds nothing to the base class copy: the customers, rows and VAT slots held here are not
    // copied by this method.
    COB1Myyntila::Assign(source);
}

// VAT breakdown

void BC1Myyntila::ClearVatTable() {
    // A slot is in use when its key is not negative; the sums below skip the others. New slots are
    // taken in order at VatSlotCount, so the keys and the count must be reset together.
    for (int i = 0; i < kVatSlots; ++i) {
        VatNet[i] = VatAmount[i] = 0;
        VatRateKey[i] = kUnusedVatSlot;
    }
    VatSlotCount = 0;
}

void BC1Myyntila::ResetVatTable(double rate) {
    // Slot 0 belongs to the order's own rate, even if no row uses it, because AddTotals puts the
    // charges there. The amounts are not zeroed here, so ClearVatTable has to come first.
    VatRateKey[0] = static_cast<int16_t>(std::trunc(rate * 10));
    VatSlotCount = 1;
}

bool BC1Myyntila::AddVatAmount(double rate, double net, double vat) {
    // Rates are matched as whole tenths of a percent: 25.5 has the key 255. The search comes
    // before the test for a full table, so a rate that already has a slot is still accepted when
    // no slot is free.
    const auto key = static_cast<int16_t>(std::trunc(rate * 10));
    for (int i = 0; i < kVatSlots; ++i) {
        if (VatRateKey[i] == key && key >= 0) {
            VatNet[i] += net;
            VatAmount[i] += vat;
            return true;
        }
    }
    // A new rate with no slot left is reported and its amounts are not added to any slot.
    if (VatSlotCount >= kVatSlots) {
        ShowError(0, TooManyOrderVatRatesText(rate));
        return false;
    }
    VatRateKey[VatSlotCount] = key;
    VatNet[VatSlotCount] = net;
    VatAmount[VatSlotCount] = vat;
    ++VatSlotCount;
    return true;
}

void BC1Myyntila::AddTotals(double vat, double net) {
    VatAmount[0] += vat;
    VatNet[0] += net;
}

void BC1Myyntila::ScaleVatAmounts(double factor) {
    for (int i = 0; i < kVatSlots; ++i) {
        if (VatRateKey[i] < 0) continue;
        VatNet[i] *= factor;
        VatAmount[i] *= factor;
    }
}

double BC1Myyntila::VatTotal() {
    double total = 0;
    for (int i = 0; i < kVatSlots; ++i) {
        if (VatRateKey[i] < 0) continue;
        // The slot itself is rounded, not just the sum, so the returned total is the sum of what
        // the slots now hold. NetTotal does the same for the net amounts.
        VatAmount[i] = RoundTo(VatAmount[i], 4);
        total += VatAmount[i];
    }
    return total;
}

double BC1Myyntila::NetTotal() {
    double total = 0;
    for (int i = 0; i < kVatSlots; ++i) {
        if (VatRateKey[i] < 0) continue;
        VatNet[i] = RoundTo(VatNet[i], 4);
        total += VatNet[i];
    }
    return total;
}

double BC1Myyntila::ZeroRateNet() const {
    for (int i = 0; i < kVatSlots; ++i)
        if (VatRateKey[i] == 0) return RoundTo(VatNet[i], 4);
    return 0;
}

// Totals

void BC1Myyntila::SplitCharge(double charge, double vatShare) {
    // Charges include VAT, and vatShare is the VAT part of the gross amount. At 24 % the share is
    // 1 - 100 / 124, so a charge of 12.40 puts 2.40 of VAT and 10.00 of net into slot 0. An order
    // with a zero rate puts the whole charge into the slot of rate 0 as net.
    if (IsZeroAtDecimals(Alvpros, 2)) {
        AddVatAmount(0, charge, 0);
    } else if (!IsZeroAtDecimals(charge, 2)) {
        const double v = vatShare * charge;
        AddTotals(v, charge - v);
    }
}

bool BC1Myyntila::CalcTotals(int phase) {
    // Everything is summed again from the rows, so the method can be repeated after a change.
    // Clearing must precede the reset, which claims slot 0 for the order's rate.
    ClearVatTable();
    ResetVatTable(Alvpros);
    Katemk = Alvosuus = Eialvyht = Tilausyht = Kiermaksutot = 0;
    RowNetTotal = 0;
    bool negative = false;

    // k joins both customer discounts with the invoicing rate: 10 % and 5 % at a rate of 1 give
    // 0.9 * 0.95 = 0.855. It is stored in each product row as Kerroin.
    const double f1 = 0.01 * (100 - RoundTo(BillingCustomer->LASKUAL1PROS, 2));
    const double f2 = 0.01 * (100 - RoundTo(BillingCustomer->LASKUAL2PROS, 2));
    const double k = f1 * f2 * Laskutuskurssi;
    for (int i = 0; i < Rows.Count(); ++i) {
        BC1Myynrivi& row = *Row(i);
        if (row.IsComment()) continue;
        // The row's sums must be fresh before they are added to the totals below.
        row.CalcRowTotals();
        Tilausyht += row.RowGross;
        RowNetTotal += row.RowNet;
        Kiermaksutot += row.Kiermaksu * row.Maara;
        if (!IsZeroAtDecimals(row.Maara, 2)) AddVatAmount(row.PayableRate(), row.RowNet, row.RowVat);
        row.Kerroin = k;
        // The sales side gets its currency factor from Kerroin and the cost side from the fixed
        // markka rate. A net row of 100 with a total cost of 60, no discounts and rate 5.94573
        // gives 594.573 - 356.744 = 237.829. The absolute values make the result independent of
        // the signs, and a returned quantity then turns it around.
        double m = std::fabs(row.RowNet * row.Kerroin) -
                   std::fabs((row.Ostohinta + row.Kiermaksu) * row.Maara) * kMyyntilaMarkkaPerEuro;
        if (RoundTo(row.Maara, 2) < 0) m = -m;
        Katemk += m;
        if (!IsZeroAtDecimals(row.BackOrderQuantity, 2)) HasBackOrders = 1;
        if (RoundTo(row.Maara, 2) < 0) negative = true;
    }
    Katemk = RoundTo(Katemk, 2);

    // The second discount is taken from what the first one left: 1000 with 10 % and 5 % gives 100
    // and then 45, leaving 855. The VAT slots are scaled by the same 0.855 to stay in step with
    // the total. Negative percentages count as zero here.
    if (!ReadOnly && BillingCustomer->RIVIYHDIS < 5) {
        const double d1 = std::max(0.0, BillingCustomer->LASKUAL1PROS);
        const double g1 = 0.01 * (100 - d1);
        Alennus1 = RoundTo(Tilausyht - g1 * Tilausyht, 2);
        Tilausyht -= Alennus1;
        const double d2 = std::max(0.0, BillingCustomer->LASKUAL2PROS);
        const double g2 = 0.01 * (100 - d2);
        Alennus2 = RoundTo(Tilausyht - g2 * Tilausyht, 2);
        Tilausyht -= Alennus2;
        ScaleVatAmounts(g1 * g2);
    }

    // The discounts are done before any charge is added, so freight and the later charges are not
    // reduced by them.
    const double s = 1 - 100 / (100 + Alvpros);
    // Taking the absolute value first keeps the sign negative however many times a credit note is
    // calculated.
    if (CreditNote) Toimkulut = -std::fabs(Toimkulut);
    Tilausyht += Toimkulut;
    SplitCharge(Toimkulut, s);

    // The base of the transport insurance is fixed here: discounted rows and freight, without the
    // surcharge added below. NetTotal also rounds the slots to four decimals.
    const double n = NetTotal();

    if (CreditNote) {
        if (!IsZeroAtDecimals(Laskutuslisa, 2)) Laskutuslisa = -std::fabs(Laskutuslisa);
    } else {
        Laskutuslisa = 0;
        if (PhaseRecord.Laskulaji != 1 && !IsZeroAtDecimals(Tilausyht, 2)) {
            // The rate is a divisor on the next lines, so zero is replaced by 1, and the order
            // keeps that value.
            if (IsZeroAtDecimals(Laskutuskurssi, 2)) Laskutuskurssi = 1.0;
            // The limit and the charge are divided by the invoicing rate before they are compared
            // with or added to the total. The charge needs a customer who accepts it, an unpaid
            // and editable order, and bit 0x400 clear; negative and zero totals get none.
            const double limit = SmallInvoiceLimit / Laskutuskurssi;
            const double charge = SmallInvoiceSurcharge / Laskutuskurssi;
            // A stored order without a currency code is a euro order, so every
            // order is checked.
            if (Tilausyht < limit && BillingCustomer->Pienlaskutuslisa && phase != kPhasePaid && !ReadOnly &&
                (PhaseRecord.Toiminta & 0x400) == 0) {
                Laskutuslisa = charge;
                if (Tilausyht < 0) Laskutuslisa = 0;
            }
        }
    }
    Tilausyht += Laskutuslisa;
    SplitCharge(Laskutuslisa, s);

    Kuljvaksumma = 0;
    if (Kuljvak == "K" && !ReadOnly) {
        // Calculated on the net sum, with VAT added on top: 0.5 % of 1000 is 5, and at 24 % the
        // charge is 6.20. SplitCharge then takes the VAT part out again for the slots.
        Kuljvaksumma = TransportInsurancePercent * n * 0.01;
        Kuljvaksumma = Kuljvaksumma * Alvpros * 0.01 + Kuljvaksumma;
    }
    Tilausyht += Kuljvaksumma;
    SplitCharge(Kuljvaksumma, s);
    SplitCharge(Perintalisa, s);

    Pennipyor = 0;
    const std::string currency = vcl::UpperCase(MyyntilaTrimmedText(Valuutta));
    if (UseCentRounding && (currency.empty() || currency == "EUR")) {
        // Comes after every charge that is part of Tilausyht, because it rounds the final sum.
        Pennipyor = CashRounding(Tilausyht);
        Tilausyht += Pennipyor;
    }

    Alvosuus = VatTotal();
    Tilausyht = RoundTo(Tilausyht, 2);
    Alvosuus = RoundTo(Alvosuus, 2);
    // Needs Alvosuus and Tilausyht already rounded, as the slots are fitted to them in whole
    // cents. ZeroRateNet is read afterwards so that Eialvyht agrees with the rounded slot.
    RoundVatSlots();
    Eialvyht = RoundTo(ZeroRateNet(), 2);
    // True when some product row has a quantity below zero at two decimals.
    return negative;
}

void BC1Myyntila::RoundVatSlots() {
    // Only used slots are passed on. The vector used remembers where each came from, since the
    // rounded amounts come back in the packed order and are written to their slots through it.
    std::vector<VatSlotAmounts> amounts;
    std::vector<int> used;
    for (int i = 0; i < kVatSlots; ++i) {
        if (VatRateKey[i] < 0) continue;
        used.push_back(i);
        amounts.push_back({VatNet[i], VatAmount[i]});
    }
    // The cash rounding is in no slot; a reminder's fee is in a slot and in the amount due.
    const std::vector<VatSlotCents> cents =
        RoundVatBreakdown(amounts, WholeCents(Alvosuus), WholeCents(Tilausyht - Pennipyor + Perintalisa));
    for (size_t k = 0; k < used.size(); ++k) {
        VatNet[used[k]] = static_cast<double>(cents[k].Net) / 100;
        VatAmount[used[k]] = static_cast<double>(cents[k].Vat) / 100;
    }
}

void BC1Myyntila::CalcInvoiceSum() {
    if (vcl::UpperCase(Valuutta) == "EUR") {
        PhaseRecord.Laskusumma = RoundTo(Tilausyht, 2);
        PhaseRecord.Toiminta |= 0x100;
    } else {
        // Other currencies are converted through the markka: 1000 at a rate of 0.65 is 650 /
        // 5.94573 = 109.32. With the default rate the two factors cancel out.
        PhaseRecord.Laskusumma = RoundTo(Tilausyht * Laskutuskurssi / kMyyntilaMarkkaPerEuro, 2);
    }
}

double BC1Myyntila::CashDiscountAmount() const {
    if (IsZeroAtDecimals(PaymentTerm->KASSAPROS, 2)) return 0;
    return RoundTo(Tilausyht * PaymentTerm->KASSAPROS * 0.01, 2);
}

int32_t BC1Myyntila::EarliestRowDate() const {
    // Starts from the order's delivery day, so a later row date never wins and an order without
    // dated rows gives that day. Comment rows and rows without a date are passed over.
    int32_t earliest = Toimpaiva;
    for (int i = 0; i < Rows.Count(); ++i) {
        const BC1Myynrivi& row = *Row(i);
        if (row.IsComment() || row.Paiva == 0) continue;
        if (row.Paiva < earliest) earliest = row.Paiva;
    }
    return earliest;
}

// Phase record

int BC1Myyntila::BuildPhaseRow(bool keepState, int phase, qdb::TQDBDatabase* numbers) {
    int32_t list = PhaseRecord.Lista;
    // The number is taken before PhaseRecord is touched, so an error returns with the record
    // unchanged. An order that has a list number keeps it. With a database given, the number is
    // taken through that one.
    if (!keepState && list == 0) {
        int32_t taken = 0;
        const int error = numbers ? CDAO3Numesarj::TakeNextIn(*numbers, tables_.Series(*numbers),
                                                              kMyyntilaListNumberSeries, taken)
                                  : CDAO3Numesarj::TakeNext(kMyyntilaListNumberSeries, taken);
        if (error != 0) return error;
        list = taken;
    }
    MyynkeytRec& p = PhaseRecord;
    // Index is the sort key within a phase, and its meaning changes with the phase: a day, a
    // customer, a list number or an invoice number. For phases 10 and 20 an earliest day of 45000
    // gives 738594. A phase not named here leaves Index and Tilapaiva as they were.
    switch (phase) {
        case 10:
        case 20: {
            const int32_t e = EarliestRowDate();
            p.Index = e + kMyyntilaDayOffset;
            p.Tilapaiva = e;
            break;
        }
        case 30:
        case 40:
        case 60:
            p.Index = Toimpaiva + kMyyntilaDayOffset;
            p.Tilapaiva = Toimpaiva;
            break;
        case 50:
            p.Index = DO3Sidos::IdOf(BillingCustomer.get());
            p.Tilapaiva = Toimpaiva;
            break;
        case 70:
        case 100:
            p.Index = Myyntilista;
            p.Tilapaiva = Toimpaiva;
            break;
        case 200:
            p.Index = Laskunumero;
            p.Tilapaiva = Nettopaiva;
            break;
        case 210:
            p.Index = Laskunumero;
            p.Tilapaiva = Laskupaiva;
            break;
        default:
            break;
    }
    p.Lista = list;
    p.Lahete = Lahnumero;
    p.Lasku = Laskunumero;
    p.LaskuasID = DO3Sidos::IdOf(BillingCustomer.get());
    p.ToimasID = DO3Sidos::IdOf(DeliveryCustomer.get());
    MyyntilaCopyName(p.Laskunimi, Laskunimi);
    MyyntilaCopyName(p.Toimnimi, Toimnimi);
    p.Laskupaiva = Laskupaiva;
    // Must run before the kind is chosen below, because the sign of Laskusumma decides between 0
    // and 2.
    CalcInvoiceSum();
    p.Toiminta |= 0x200;
    // Later lines override earlier ones. Only kinds 0 and 2 follow the sign of the sum, so another
    // kind, such as the 5 that BookRow looks for, survives unless the phase or the credit note
    // sets its own.
    if (p.Laskulaji == 0 || p.Laskulaji == 2) p.Laskulaji = RoundTo(p.Laskusumma, 2) < 0 ? 2 : 0;
    if (phase == kPhasePaid) p.Laskulaji = 1;
    if (CreditNote) p.Laskulaji = 2;
    if (phase == kPhaseReceivable && ReadOnly) p.Laskulaji = 3;
    p.Laskuasnum = Laskuasnum;
    p.Toimasnum = Toimasnum;
    p.MyyjaID = DO3Henkkunta::IdOf(Seller.get());
    // Cleared first, so an order without a reference, or one whose number cannot be formed, does
    // not keep an old one. The text is cut at 20 bytes.
    std::memset(p.Pankkiviite, 0, sizeof p.Pankkiviite);
    if (phase >= 200 || InvoiceNumberWanted) {
        std::string reference;
        try {
            reference = ReferenceNumber(Laskunumero, Laskuasnum, list);
        } catch (...) {
            reference.clear();
        }
        std::memcpy(p.Pankkiviite, reference.data(), std::min<size_t>(reference.size(), 20));
    }
    if (!keepState) {
        p.Huomautuksia = 0;
        p.Toiminta |= 0x100;
    }
    if (phase < 50) {
        // The five lowest bits hold the customer's invoicing mode as one set bit: mode 3 gives
        // 0x08. Clearing them first removes the earlier mode, and a mode outside 0..4 leaves all
        // five clear. From phase 50 on the stored mode is kept.
        p.Toiminta &= ~0x01F;
        const int mode = BillingCustomer->KAUSILASKUTUS;
        if (mode >= 0 && mode <= 4) p.Toiminta |= static_cast<int16_t>(1 << mode);
    }
    return 0;
}

// Combined invoices

void BC1Myyntila::AppendToCombinedInvoice(CKVL3Oblist& target, int mode) const {
    // Modes 1 to 3 put one to three heading rows before copies of all the order's rows. Modes 4
    // and 5 replace the rows with one summary row, and another mode copies the rows without a
    // heading. The target gets new objects, so this order's rows stay its own.
    char number[32];
    if (Lahnumero == 0)
        std::snprintf(number, sizeof number, "      ");
    else
        std::snprintf(number, sizeof number, "%6ld", static_cast<long>(Lahnumero));
    const std::string n = number;
    const std::string d = MyyntilaDayText(Toimpaiva);
    const std::string h1 = "LÄHETE " + n + "   TOIMITUSPÄIVÄ " + d;
    const std::string h2 = Toimnimi + "   " + Toimosasto;
    const std::string h3 = "TILAUSNUMERO  " + Tilausnumero + "   TILAUSMERKKI  " + Tilausmerkki;
    const std::string h4 = "POTILAS   " + Tilausnumero + "   TYÖ   " + Tilausmerkki;
    // One piece priced at the whole order, so CalcTotals must have set Tilausyht and Alvosuus. The
    // VAT mode comes from the first row: for a total of 124 with 24 of VAT the price is 124 when
    // prices include VAT and 100 when they do not. An empty order leaves the VAT defaults of a new
    // row.
    auto summary = [&] {
        auto* row = new BC1Myynrivi;
        char digits[32];
        std::snprintf(digits, sizeof digits, "%6ld", static_cast<long>(Lahnumero));
        row->Tuotenumero = "LÄHETE" + std::string(digits);
        row->Tuotenimi = "TOIMITUSPÄIVÄ " + d;
        row->Maara = 1.0;
        const BC1Myynrivi* first = Rows.Count() > 0 ? Row(0) : nullptr;
        if (first != nullptr) {
            row->Alvkoodi = first->Alvkoodi;
            row->Sisalvpros = first->Sisalvpros;
            row->Maksalvpros = first->Maksalvpros;
            row->Paiva = first->Paiva;
            row->Kerroin = first->Kerroin;
            row->Lista = first->Lista;
        }
        row->Hinta = row->Sisalvpros != 0 ? Tilausyht : Tilausyht - Alvosuus;
        return row;
    };
    switch (mode) {
        case 1:
            target.Add(MyyntilaNewComment(h1));
            break;
        case 2:
            target.Add(MyyntilaNewComment(h1));
            target.Add(MyyntilaNewComment(h2));
            break;
        case 3:
            target.Add(MyyntilaNewComment(h1));
            target.Add(MyyntilaNewComment(h3));
            target.Add(MyyntilaNewComment(h2));
            break;
        case 4:
            target.Add(MyyntilaNewComment(h4));
            target.Add(summary());
            return;
        case 5:
            target.Add(MyyntilaNewComment(h2));
            target.Add(MyyntilaNewComment(h4));
            target.Add(summary());
            return;
        default:
            break;
    }
    for (int i = 0; i < Rows.Count(); ++i) target.Add(new BC1Myynrivi(Row(i)));
}

// Stock

void BC1Myyntila::BookRow(BC1Myynrivi& row, int phase, bool reverse, TDB1ATuotteet* products, bool undo) {
    // Decides from the phase whether a row reserves stock, takes it or leaves it alone, then books
    // the quantity. Bit 0x20 of Toiminta makes phase 40 take stock instead of reserving it, and
    // bit 0x40 keeps negative quantities out of the taking phases. Reserving phases also pass over
    // negative quantities.
    if (row.IsComment() || row.Tuoteindex == 0) return;
    const double q = row.Maara;
    const bool neutral = (PhaseRecord.Toiminta & 0x40) != 0 && q < 0;
    const bool takenAt40 = (PhaseRecord.Toiminta & 0x20) != 0;
    enum { None, Reserve, Take } kind = None;
    switch (phase) {
        case 10:
        case 20:
        case 30:
        case 70:
            if (q >= 0) kind = Reserve;
            break;
        case 40:
            if (!takenAt40) {
                if (q >= 0) kind = Reserve;
            } else if (!neutral) {
                kind = Take;
            }
            break;
        case 50:
            if (!neutral) kind = Take;
            break;
        case 200:
        case 210:
            // Phases 200 and 210 take stock when booked, but reversing them moves nothing.
            if (!reverse && !neutral) kind = Take;
            break;
        case 100:
            if (!reverse && PhaseRecord.Laskulaji == 5) kind = Take;
            break;
        default:
            break;
    }
    if (kind == None) return;
    CDAO1Tuotteet dao(products);
    // Reverse and undo each turn the sign, so together they cancel. For 5 pieces booking gives 5,
    // a reversal -5, an undone reversal 5 and an undone booking -5. The kind is chosen from
    // reverse alone, so an undo picks the same kind as the move it takes back.
    const double quantity = (reverse != undo) ? -q : q;
    for (;;) {
        double cost = 0;
        const int result = kind == Reserve ? dao.AddReserved(row.Tuoteindex, &cost, quantity)
                                           : dao.TakeFromStock(row.Tuoteindex, &cost, quantity);
        if (result == 0) {
            // The cost that the stock gives goes to the row only on a plain booking. A zero cost
            // does not overwrite the row's own.
            if (!reverse && !undo && !IsZeroAtDecimals(cost, 2) && !takenAt40) row.Ostohinta = cost;
            return;
        }
        // Yes tries the same booking again; any other answer leaves this row and returns.
        if (ShowWarning(5, row.Tuotenumero + " " + row.Tuotenimi) != IDYES) return;
    }
}

int BC1Myyntila::ReverseStock(int phase, TKVL1Database* module, TDB1ATuotteet* products) {
    return MoveStoredStock(phase, StockMove::Reverse, module, products);
}

int BC1Myyntila::MoveStoredStock(int phase, StockMove move, TKVL1Database* module, TDB1ATuotteet* products) {
    // Works from the rows in the table, not from Rows, because the user may have changed those
    // since the stock was booked. All are read before the first is booked, so no warning waits for
    // an answer in the middle of the table walk.
    TDB1AMyynrivi stored(module, true);
    std::vector<std::unique_ptr<BC1Myynrivi>> rows;
    stored.SetRangeInt(PhaseRecord.Lista);
    for (stored.KVLTable->First(); !stored.KVLTable->Eof(); stored.KVLTable->Next()) {
        auto row = std::make_unique<BC1Myynrivi>();
        stored.RecordToObject(row.get());
        rows.push_back(std::move(row));
    }
    const bool reverse = move == StockMove::Reverse || move == StockMove::UndoReverse;
    const bool undo = move == StockMove::UndoReverse || move == StockMove::UndoBook;
    for (auto& row : rows) BookRow(*row, phase, reverse, products, undo);
    return 0;
}

int BC1Myyntila::BookStockAndSaveRows(int oldPhase, int newPhase, TDB1ATuotteet* products,
                                      TKVL1Database* module) {
    // Booking comes before saving because it may set the row's Ostohinta, which is then stored
    // with the row. If saving fails, the same rows are booked once more as an undo.
    for (int i = 0; i < Rows.Count(); ++i) BookRow(*Row(i), newPhase, false, products);
    const int result = SaveRows(oldPhase, newPhase, module);
    if (result != 0)
        for (int i = 0; i < Rows.Count(); ++i) BookRow(*Row(i), newPhase, false, products, true);
    return result;
}

// Rows and their log

void BC1Myyntila::TakeMissingRowIds() {
    // Counts first so that one call reserves the whole block. With three rows missing an id and a
    // block starting at 501 they get 501, 502 and 503 in row order. Comment rows carry no id, and
    // a row that has one keeps it.
    int32_t missing = 0;
    for (int i = 0; i < Rows.Count(); ++i)
        if (!Row(i)->IsComment() && Row(i)->MyynriviID == 0) ++missing;
    if (missing == 0) return;
    int32_t next = TakeRowIds(missing);
    for (int i = 0; i < Rows.Count(); ++i)
        if (!Row(i)->IsComment() && Row(i)->MyynriviID == 0) Row(i)->MyynriviID = next++;
}

int BC1Myyntila::SaveRows(int oldPhase, int newPhase, TKVL1Database* module) {
    // Without a module the order's own tables are used; otherwise the two tables are opened on
    // that module for this save only.
    if (module == nullptr) return SaveRowsInto(tables_.Rows(), tables_.Comments(), oldPhase, newPhase);
    TDB1AMyynrivi rows(module, true);
    TDB1AMyynkomm comments(module, true);
    return SaveRowsInto(rows, comments, oldPhase, newPhase);
}

int BC1Myyntila::SaveRowsInto(TDB1AMyynrivi& rows, TDB1AMyynkomm& comments, int oldPhase, int newPhase) {
    const int32_t list = PhaseRecord.Lista;
    if (RowTablesOpened) RowTablesOpened(rows.KVLTable, comments.KVLTable);
    int result = 0;
    // The stored rows are replaced in one transaction, so a failure leaves them as they were.
    try {
        // Row ids come from the company database's sequence, which cannot be
        // reached from inside the rows' transaction: taken first, as one
        // block, and kept, so a save tried again writes the same ids.
        TakeMissingRowIds();
        LegacyTransaction transaction({rows.KVLTable, comments.KVLTable});
        // Deleting one record makes the next search find another, so the loop ends when none is
        // left for the list. A failed delete has to throw, or the same record would be found
        // forever.
        while (comments.Locate("Lista", list))
            if (comments.DeleteCurrent() != 0) throw vcl::Exception("");
        while (rows.Locate("Lista", list))
            if (rows.DeleteCurrent() != 0) throw vcl::Exception("");
        for (int i = 0; i < Rows.Count(); ++i) {
            BC1Myynrivi& row = *Row(i);
            if (row.IsComment()) {
                COB1Kommrivi comment;
                comment.Lista = list;
                // Comment and product rows share one numbering by their place in Rows, so the
                // document's order can be rebuilt from the two tables.
                comment.Rivi = static_cast<int16_t>(i + 1);
                comment.Teksti = row.CommentText;
                if (comments.AppendFromObject(&comment) != 0) throw vcl::Exception("");
                continue;
            }
            COB1Myynrivi stored(&row);
            stored.Lista = list;
            stored.Rivi = static_cast<int16_t>(i + 1);
            // From phase 200 on, the stored day of every product row is the invoice day, which is
            // copied back to the row in memory below.
            if (newPhase >= 200) stored.Paiva = Laskupaiva;
            // The sign is turned in the stored copy only; the row in memory keeps the factor from
            // CalcTotals.
            if (RoundTo(stored.Maara, 2) < 0) stored.Kerroin = -stored.Kerroin;
            if (rows.AppendFromObject(&stored) != 0) throw vcl::Exception("");
            row.Lista = stored.Lista;
            row.Rivi = stored.Rivi;
            row.Paiva = stored.Paiva;
            row.MyynriviID = stored.MyynriviID;
        }
        transaction.Commit();
    } catch (...) {
        result = 1;
    }
    if (result != 0) {
        // A failed append can leave a table in the middle of an insert, which is cancelled here.
        // Each table has its own try, so trouble with one does not leave the other pending.
        for (legacydb::TTable* table : {rows.KVLTable, comments.KVLTable}) {
            try {
                if (table->State() == vcl::dsInsert || table->State() == vcl::dsEdit) table->Cancel();
            } catch (...) {
            }
        }
        // The frames have shown an engine error of their own; otherwise say it here.
        if (!rows.ErrorFlag() && !comments.ErrorFlag()) ShowError(0, kRowsNotSavedText);
        return result;
    }
    // With DeferRowLog set, StoredQuantity and NewRow are not updated here either, so a later
    // LogSavedRows call still sees what changed.
    if (!DeferRowLog) LogSavedRows(oldPhase, newPhase);
    return 0;
}

int BC1Myyntila::TakeNewRowIds() {
    try {
        TakeMissingRowIds();
        return 0;
    } catch (...) {
        ShowError(0, kRowsNotSavedText);
        return 1;
    }
}

void BC1Myyntila::LogSavedRows(int oldPhase, int newPhase) {
    TKVL3Database* database = SessionDatabase();
    TDB3Myyntirividef& definitions = tables_.RowDefinitions();
    TDB3Myyntirivilog& log = tables_.RowLog();
    DO3Myynrivilog record;
    {
        // The block around this object makes it commit before the quantities below are marked as
        // logged.
        MyyntilaRowLogTransaction transaction(database);
        for (int i = 0; i < Rows.Count(); ++i) {
            BC1Myynrivi& row = *Row(i);
            if (row.IsComment() || !WriteRowLog) continue;
            // A row with nothing ordered, back-ordered or cancelled has no event to log.
            if (IsZeroAtDecimals(row.Maara, 2) && IsZeroAtDecimals(row.BackOrderQuantity, 2) &&
                IsZeroAtDecimals(row.CancelledQuantity, 2))
                continue;
            LogRow(oldPhase, newPhase, row, log, definitions, record);
        }
        if (oldPhase != 0 && RemovedRows.Count() > 0) LogRemovedRows(log, record);
    }
    // A save repeated after a later step failed finds these rows stored and logged.
    for (int i = 0; i < Rows.Count(); ++i) {
        BC1Myynrivi& row = *Row(i);
        row.StoredQuantity = row.Maara;
        row.NewRow = 0;
    }
    RemovedRows.Clear();
}

void BC1Myyntila::LogBase(const BC1Myynrivi& row, DO3Myynrivilog& record) const {
    record.Clear();
    record.RecordId = row.MyynriviID;
    record.MYYNLISTA = Myyntilista;
    // An order that was not split from another is its own original.
    record.MYYNLISTAORG = MyyntilistaOrg != 0 ? MyyntilistaOrg : Myyntilista;
    record.MYYNRIVIIDORG = row.MyynriviIDOrg;
    record.MAARATILAT = row.StoredQuantity;
}

void BC1Myyntila::LogRow(int oldPhase, int newPhase, BC1Myynrivi& row, TDB3Myyntirivilog& log,
                         TDB3Myyntirividef& definitions, DO3Myynrivilog& record) {
    // Saving again in the same phase with an unchanged quantity logs nothing.
    if (oldPhase > 0 && oldPhase == newPhase &&
        MyyntilaHundredthsOf(row.Maara) == MyyntilaHundredthsOf(row.StoredQuantity))
        return;
    const bool isNew = row.NewRow != 0;
    // The row's definition is written when the order is first saved, except into phase 20, or when
    // a new row joins while the old phase is below 40.
    if ((oldPhase == 0 && newPhase != 20) || (oldPhase >= 0 && oldPhase < 40 && isNew)) {
        record.Clear();
        record.RecordId = row.MyynriviID;
        record.LISTA = row.Lista;
        record.MAARATILAT = row.Maara;
        record.TOIMPAIVA = Toimpaiva;
        definitions.Insert(&record);
    }
    LogBase(row, record);
    bool write = false;
    // The blocks from here on fill one shared record that is inserted once at the end. A changed
    // row keeps StoredQuantity as the ordered amount: going from 5 to 8 logs MAARATILAT 5 and
    // MAARATOIM 8.
    if (newPhase == 10 || (newPhase == 30 && (oldPhase == 0 || oldPhase == 30))) {
        record.AKTIVITEETTI = 10;
        if (oldPhase == 0 || isNew) record.MAARATILAT = row.Maara;
        if (!isNew) record.MAARATOIM = oldPhase == 0 ? 0 : row.Maara;
        write = true;
    }
    if (newPhase == 30 && oldPhase != 30 && isNew) {
        record.AKTIVITEETTI = 10;
        record.MAARATILAT = row.Maara;
        write = true;
    }
    if (newPhase == 20) {
        record.AKTIVITEETTI = 20;
        record.MAARAJALK = row.Maara;
        write = true;
    }
    // An order saved straight into phase 40 or later has no ordering event yet, so one is written
    // first from a record of its own. The wait puts the delivery event after it in time.
    if (oldPhase == 0 && newPhase >= 40) {
        DO3Myynrivilog ordered;
        LogBase(row, ordered);
        ordered.AKTIVITEETTI = 10;
        ordered.MAARATILAT = ordered.MAARATOIM = row.Maara;
        log.Insert(&ordered);
        MyyntilaWaitOneMillisecond();
    }
    if (newPhase >= 40) {
        if (LogAsCancelled) {
            record.AKTIVITEETTI = 999;
            record.MAARAPERUTTU = row.Maara;
        } else {
            record.AKTIVITEETTI = 40;
            record.MAARATOIM = row.Maara;
        }
        write = true;
    }
    if (!write) return;
    log.Insert(&record);
    const double c = row.CancelledQuantity;
    // The cancelled part gets a second event that states the quantity before the cancellation: 7
    // left and 3 cancelled give MAARATILAT 10 and MAARAPERUTTU 3.
    if (c > 0) {
        MyyntilaWaitOneMillisecond();
        record.AKTIVITEETTI = 998;
        record.MAARATILAT = row.Maara + c;
        record.MAARATOIM = 0;
        record.MAARAJALK = 0;
        record.MAARAPERUTTU = c;
        log.Insert(&record);
    }
}

void BC1Myyntila::LogRemovedRows(TDB3Myyntirivilog& log, DO3Myynrivilog& record) {
    for (int i = 0; i < RemovedRows.Count(); ++i) {
        const auto* row = static_cast<const BC1Myynrivi*>(RemovedRows.Items(i));
        // A removed row without an id has nothing the log could refer to. The others are logged
        // with their full quantity as both ordered and cancelled.
        if (row->IsComment() || row->MyynriviID == 0) continue;
        LogBase(*row, record);
        record.MAARATILAT = record.MAARAPERUTTU = row->Maara;
        record.AKTIVITEETTI = 999;
        log.Insert(&record);
    }
}
