// The payment of one sales invoice, "Laskun maksu": typed by hand, or filled by the
// bank reference-payment and Paytrail imports. The form finds the open invoice (by its
// bank reference or the order number), books the dates and divides the amount paid
// into the receivable part, the cash discount and the part left open; on "Taltioi"
// it checks the payment and asks its owner, the payments window, to store it
// (store message); a new payment first asks the owner whether the invoice already
// has a pending payment (pending message).
//
// Money is divided in whole cents, so receivable + cash discount + open part always
// equal the amount paid. A new payment's voucher number is taken inside the
// transaction that stores it, so voucher numbers run without gaps: a store that
// fails gives its number back. A reference from a bank file is only ever
// compared as a value. GUI thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "forms/TKVLEditdb.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynsuor.h"

class TKVL1Database;
namespace qdb {
class TQDBDatabase;
}

// The owner's answers: the pending check (1: the invoice has a pending payment) and
// the store request (0: stored).
inline constexpr unsigned kMsgPaymentPending = 32882;
inline constexpr unsigned kMsgPaymentStore = 32869;
// The receivables window's lookup id in payment mode.
inline constexpr int32_t kReceivablesLookupId = 20;
// The voucher series of sales payments.
inline constexpr int32_t kPaymentVoucherSeries = 9;

// How the payment came in.
enum TEPxMyynmaksMode : int { kPaymentManual = 0, kPaymentBankFile = 1, kPaymentPaytrail = 2 };

// The receivables window as the form's invoice picker, made by the receivables area.
class TEPxMyynmaksPicker {
  public:
    virtual ~TEPxMyynmaksPicker() = default;
    virtual ui::TForm* Window() = 0;
    // Payment mode: one invoice at a time; its accept sends the lookup id 20 to the owner.
    virtual void SetPaymentMode() = 0;
    // The accepted invoice, read without a lock; 0 on success.
    virtual int ReadSelectedInvoice(MyynkeytRec& invoice) = 0;
};
using TEPxMyynmaksPickerFactory =
    std::function<std::unique_ptr<TEPxMyynmaksPicker>(ui::TForm* owner, TKVL1Database* module)>;
// Set by the receivables window's area; without it the picker button does nothing.
void SetReceivablesPickerFactory(TEPxMyynmaksPickerFactory factory);

// The division of a payment, in cents.
struct PaymentSplit {
    int64_t Paid = 0;        // Maksettu
    int64_t Receivable = 0;  // Myyntisaatava, negative for a payment
    int64_t Discount = 0;    // Kassaalen
    int64_t Open = 0;        // Avoimena: the invoice's open amount + Receivable
};
int64_t PaymentCents(double amount);
double PaymentAmount(int64_t cents);
// The reference brought to the length of the reference basis: "0" inserted or characters cut
// on the left. Bases without a length (6) leave the text as it is.
std::string PaymentReferenceForBasis(const std::string& reference, int basis);
// The interest of a late payment: the days late past the net due date, and the interest
// (rate % a year) on the amount for the days beyond the allowed delay; 0 within it.
int32_t PaymentDaysLate(int32_t paymentDay, int32_t netDueDay);
int64_t PaymentInterestCents(int64_t amountCents, double ratePercent, int32_t daysLate, int32_t allowedDelay);

class TEPxMyynmaks : public TKVLEditdb {
  public:
    // newPayment 1: a new payment; 0: a pending payment being changed.
    TEPxMyynmaks(ui::TForm* owner, uint8_t newPayment);
    ~TEPxMyynmaks() override;

    // The import mode (TEPxMyynmaksMode), set by the importers after ShowPayment.
    int ImportMode = kPaymentManual;

    ui::TEntryField* EditPankkiviite;
    ui::TButton* SBMyynsaat;
    ui::TEntryField* NumLaskuno;
    ui::TEntryField* EditAsiakasnimi;
    ui::TEntryField* ViewLaskusumma;
    ui::TEntryField* EditKassapaiva;
    ui::TEntryField* EditNettopaiva;
    ui::TEntryField* EditMaksupaiva;
    ui::TEntryField* EditKirjauspaiva;
    ui::TEntryField* NumMaksettu;
    ui::TRadioGroup* RGPankkitili;
    ui::TEntryField* NumKirtili;
    ui::TEntryField* NumMyynsaat;
    ui::TEntryField* NumKassalen;
    ui::TEntryField* NumKorko;
    ui::TEntryField* NumKurssiero;
    ui::TEntryField* NumPerkulut;
    ui::TEntryField* NumMuutili;
    ui::TEntryField* NumMuusumma;
    ui::TEntryField* ViewKorkopaivia;
    ui::TEntryField* ViewKorkosumma;
    ui::TEntryField* ViewAvoimena;
    ui::TEntryField* ViewVienero;

    void ShowPayment(const LaskmaksRecord& payment);
    // The form into the record; 0, or 1 for a payment without a voucher number.
    int ReadPayment(LaskmaksRecord& payment);
    // Inside the owner's store transaction, which covers the number series: a
    // payment without a voucher number takes the next one of series 9 there.
    // 0, or 1 when none could be taken.
    int TakeVoucher(qdb::TQDBDatabase& storeDatabase);
    // The owner's store transaction was rolled back: a voucher number taken in
    // it went back to the series, and the next store takes one again.
    void StoreRolledBack();
    // clear 1: forgets the allocation and selects the first account; the chosen account
    // is always remembered.
    void ResetPayment(uint8_t clear);
    // 0 found and filled; 1 not (error 27 in manual mode only).
    int FindByReference();
    // 0 found and filled; 1 not, without a message.
    int FindByOrderNumber();
    void EditMaksupaivaExit();
    void NumMaksettuAfterExit();
    void NumMyynsaatAfterExit();
    // "Taltioi": the checks and questions, then the store request; a changed payment
    // closes once stored.
    void BtnTaltClick(QObject* sender);
    // The same; true when the owner stored the payment.
    bool StorePayment();
    void SBMyynsaatClick();
    // Fills the form from an open invoice and its order header (read from the data module).
    void FillFromInvoice(const MyynkeytRec& invoice);

    int32_t Tosite() const { return tosite_; }
    int32_t Myyntilista() const { return myyntilista_; }
    int32_t InvoiceNumber() const;
    PaymentSplit Split() const;
    int64_t DifferenceCents() const;
    bool IsNewPayment() const { return AddFlag == 1; }

    void ClearIf(uint8_t flag) override;
    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override {}
    void ControlsToObject() override {}
    void OnLookupAccepted(ui::TMessage& message) override;

  private:
    void BuildControls();
    void CommitFields();
    void ClearFields();
    int64_t Cents(const ui::TEntryField* field) const;
    void SetCents(ui::TEntryField* field, int64_t cents);
    void ShowDifference();
    void Recolour(ui::TEntryField* field, bool zero);
    bool HasDiscountTerms() const;
    void ReadOrderHeader(int32_t lista);
    TKVL1Database* DataModule() const;

    int32_t tosite_ = 0;
    // tosite_ was taken by the store under way, and goes back with its rollback.
    bool voucherTakenInStore_ = false;
    int32_t asiakasId_ = 0;
    int32_t myyntilista_ = 0;
    int16_t laskulaji_ = 0;
    int16_t nettopaivia_ = 0;
    int16_t kassapaivia_ = 0;
    int16_t kassapros_ = 0;
    int16_t maksumuistutuksia_ = 0;
    double korkopros_ = 0;
    // Set when an invoice was filled in: the next exit of "Maksettu" divides the amount again.
    bool allocate_ = false;
    // The amount paid that the parts were last divided for; an exit without a change keeps them.
    static constexpr int64_t kNotAllocated = INT64_MIN;
    int64_t allocatedPaid_ = kNotAllocated;
    int account_ = 0;
    int loadedAccount_ = 0;
    std::unique_ptr<TEPxMyynmaksPicker> picker_;
};
