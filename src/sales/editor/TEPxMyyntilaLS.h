// The sales order editor's entry level: the customers, seller, handler, terms
// and currency of the header page, and the product rows with their pricing
// (agreed price, price level, quantity breaks, recycling fee) and the row
// commit with the back-order question. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/AreaLookups.h"
#include "forms/Ckvl3formfactory.h"
#include "sales/editor/TEPxMyyntila.h"

class COB1Tuotteet;
class CUIP2Tuotehaku;
class DO3Valuutta;
namespace qdb {
class TQDBDatabase;
}

// The row command sub-codes of the editor's recalculate message.
inline constexpr intptr_t kMyyntilaDeleteThenNext = 32883;
inline constexpr intptr_t kMyyntilaNextPreviousDelete = 32884;

// The refusal of a currency whose invoicing rate is zero.
std::string ZeroCurrencyRateText(const std::string& code);

class TEPxMyyntilaLS : public TEPxMyyntila {
  public:
    TEPxMyyntilaLS(ui::TForm* owner, const std::string& caption, int32_t sourcePhase);
    ~TEPxMyyntilaLS() override;

    void ShowCurrentRow(bool focus) override;
    void CurrencyHook() override { PassCurrencyToLookup(); }
    void PassCurrencyToLookup();

    // Header page.
    void EditToimnoExit();
    void SBToimasiakClick();
    void EditLaskunoExit();
    void SBLaskuasiakClick();
    void EditLaskuasiakasExit();
    void EditMyyjaExit();
    void EditKasittelijaExit();
    void EditMaksehtokdExit();
    void SetDeliveryCustomer(const DO3Asiakas& customer);
    void ApplyBillingCustomer(const DO3Asiakas& customer);
    void SetBillingCustomerByNumber(int32_t partyId);
    void SetSeller(std::unique_ptr<DO3Henkkunta> person);
    void SetHandler(std::unique_ptr<DO3Henkkunta> person);
    void ShowPaymentTerm(std::unique_ptr<DO3Maksehto> term);
    // False, with a message, for a currency without an invoicing rate.
    bool ApplyCurrency(const DO3Valuutta& currency);
    void PageControlChanging();
    void PageControlChange() override;

    // Header pickers (lookups 3, 4, 5, 41 and the contacts 207) and their fields.
    void SBKasittelijaClick();
    void SBMyyjaClick();
    void SBMaksehtoClick();
    void SBToimehtoClick();
    void SBToimtapaClick();
    // The delivery customer's contacts.
    void SBTilmerkkiClick();
    void EditKasittelijaEnter();
    void EditMyyjaEnter();
    void EditMaksehtokdEnter();
    void EditToimehtoEnter();
    void EditToimtapaEnter();
    // The picker of the focused field.
    void MenuF5Click();
    void EditToimvkoExit();
    void EditToimpvExit();
    void NumToimkuluEnter();
    void NumToimkuluExit();
    // One contact list and one memo window at a time; shown again when open.
    void ShowCustomerContacts(const DO3Asiakas& customer);
    void ShowCustomerMemo(const DO3Asiakas& customer);

    // Rows page.
    void AddProductRow(const COB1Tuotteet& product);
    void NumMaaraEnter();
    void NumMaaraExit();
    void MenuF3Click() override;
    void MenuF4Click() override;
    void MenuMPoisriviClick();
    void MenuMKommenttiClick();
    // The current row's price as the bill-to customer's agreed price of the product.
    void MenuMAsiakhintaClick();
    void OnRowCommand(ui::TMessage& message);
    // The row's VAT code with its rates, shown, then the row committed.
    void SetRowVatCode(int16_t code);
    void NumAlvkoodiExit();
    void SBAlvClick();
    // The quantity and price dialog for the current row; its modal result.
    int EditQuantityAndPrice();
    // The product's sales texts as comment rows after its row.
    void AddProductTexts();
    void MenuMLisriviClick();
    void MenuNHintaClick();
    // "&Ei tuotehakua": leaves the product field without a search.
    void MenuCtrlEnterClick();

    // Saving (F9, the close question, the cancel command and every caller's SaveOrder).
    void MenuF9Click();
    void FormCloseQuery(bool& canClose);
    void MenuPertilausClick();
    // "T&altiointi valinta...": the save-target dialog, then the save into that phase at least.
    void MenuTalvalintaClick();
    void ResetHook() override;
    // 0 when the order was stored into the target phase.
    int32_t SaveOrder(int32_t sourcePhase, int32_t targetPhase);
    int32_t SaveWithBackOrder(int32_t sourcePhase, int32_t targetPhase);
    bool CheckMandatoryFields();
    void ReadHeaderFields();
    void UpdateTotals(int32_t sourcePhase, int32_t targetPhase);
    int TakeDeliveryNoteNumber();
    int TakeInvoiceNumber();
    int TakeCashInvoiceNumber();
    int SetInvoiceDates();
    // The phase a save goes to when no target was chosen: the source, else 10 or 30.
    int32_t DefaultTargetPhase() const;
    virtual int LeaveSourcePhase(int32_t sourcePhase);
    virtual int WriteRows(int32_t sourcePhase, int32_t targetPhase);
    // An earlier attempt of this save wrote the rows for the phase: their stock
    // booking is taken back before they are written again.
    virtual int ReleaseStoredRows(int32_t phase);
    // The rows could not be written: the stock moved before them is put back
    // (booked: the rows' booking for the phase, else what leaving it gave back).
    virtual void RestoreStoredRows(int32_t phase, bool booked);
    // The rows are stored for the target phase: what waited for that is done
    // now. A failure fails the save; the repeat runs it again.
    virtual int AfterRowsWritten();
    // A new document's save runs in one transaction: what the levels above
    // keep of a save under way is kept before it and put back when it is
    // rolled back, so the save tried again starts where this one did.
    virtual void KeepSaveState() {}
    virtual void RestoreSaveState() {}
    // The split of an order with back-ordered rows: the remainder as a new order.
    void PrepareBackOrder();
    // The order in the editor is no stored order (a copy or a split about to be saved as new).
    void ForgetStoredOrder();
    // The saved document to the output kind and mode chosen for it.
    virtual void OutputSavedOrder();

    int32_t OutputKind = 0;
    int32_t OutputMode = 0;
    uint8_t CreditReturnAsked = 0;
    uint8_t InterestInvoice = 0;
    uint8_t SavedFlag = 0;
    uint8_t CopyFlag = 0;
    uint8_t AskOnCloseFlag = 1;
    uint8_t ClearAfterSave = 1;
    int32_t LastSavedList = 0;
    // The phase table that holds this order's phase row (0: none yet). A repeated
    // save of a new order overwrites that row instead of appending a second one.
    int32_t StoredPhase = 0;
    // The invoice entered receivables but its sum is not yet on the customer's balance.
    uint8_t BalancePending = 0;
    // A save that has not finished wrote the rows and booked their stock for this phase.
    int32_t RowsStoredPhase = 0;
    // The order was saved but its back-ordered remainder not yet: a repeated save stores the remainder.
    uint8_t BackOrderPending = 0;
    // The save's writes in order, for the test seam below.
    enum class SaveWrite { Stock, Rows, Header, PhaseRow, Balance, AfterRows };
    // Test seam: a non-zero answer fails that write of the save before it is made.
    std::function<int(SaveWrite)> BeforeSaveWrite;

    std::unique_ptr<CUIP2Tuotehaku> ProductLookup;
    LookupChild CustomerLookup;
    int32_t CustomerLookupTarget = 0;
    uint8_t AutomaticPickers = 0;
    uint8_t BatchSave = 0;
    double QuantityOnEntry = 0;
    int16_t RowsToAdvance = 1;
    uint8_t NoProductSearch = 0;
    LookupChild PersonLookup, PaymentTermLookup, DeliveryTermLookup, DeliveryMethodLookup, VatLookup,
        ContactLookup, MemoWindow;
    // 1 the open persons list is for the handler, 2 for the seller.
    int32_t PersonLookupTarget = 0;
    uint8_t SellerQuestionPending = 1;
    double DeliveryCostsOnEntry = 0;
    ui::TButton *SBKasittelija = nullptr, *SBMyyja = nullptr, *SBTilmerkki = nullptr, *SBToimehto = nullptr,
                *SBToimtapa = nullptr, *SBMaksehto = nullptr, *SBAlv = nullptr;
    ui::TMenuItem *MenuNaytaM = nullptr, *MenuNLaskukomm = nullptr, *MenuNToimkomm = nullptr,
                  *MenuNLaskuyht = nullptr, *MenuNToimyht = nullptr, *MenuHaeM = nullptr,
                  *MenuAToimitus = nullptr, *MenuALasku = nullptr, *MenuAMyyja = nullptr,
                  *MenuAMaksuehto = nullptr, *MenuATapa = nullptr, *MenuAEhto = nullptr,
                  *MenuNaytaT = nullptr, *MenuNHinta = nullptr, *MenuF5 = nullptr, *MenuMLisrivi = nullptr,
                  *MenuHaeT = nullptr, *MenuCtrlEnter = nullptr, *MenuMTaltioi = nullptr,
                  *MenuTalvalinta = nullptr, *MenuPertilaus = nullptr;

  protected:
    // Runs left when the field loses the focus, entered when it gets it; until the window goes.
    void WatchField(QWidget* field, std::function<void()> left, std::function<void()> entered = {});

  private:
    // The field watchers, removed first when the window goes so that no focus
    // change of its teardown reaches a handler.
    std::vector<QObject*> watchers_;
    void WireHeaderPickers();
    void WireRowCommands();
    void WireSaveCommands();
    void CloseAfterSave();
    uint8_t closeQueryRunning_ = 0;
    int FailedSaveWrite(SaveWrite write) const { return BeforeSaveWrite ? BeforeSaveWrite(write) : 0; }
    // The next number of the series into the field: inside the save's
    // transaction while one is open (saveNumbers_), else in one of its own.
    int TakeSeriesNumber(int32_t series, int32_t& number);
    // The steps of a save from its numbers to its phase row; rowsPhase: the
    // phase the stored rows were written from.
    int32_t WriteDocument(int32_t sourcePhase, int32_t targetPhase, int32_t fromPhase, int32_t& rowsPhase);
    // A new document's save: those steps in one transaction, all or nothing.
    int32_t WriteNewDocument(int32_t targetPhase, int32_t fromPhase);
    qdb::TQDBDatabase* saveNumbers_ = nullptr;
    // A stored order's save takes its numbers in transactions of their own: those
    // it took go back to their series when it fails before its header carries them.
    struct TakenNumber {
        int32_t Series;
        int32_t* Field;
    };
    std::vector<TakenNumber> takenNumbers_;
    bool headerWritten_ = false;
    void GiveBackTakenNumbers();
    // True when the message was one of the header pickers' (or the memo window's).
    bool HeaderLookupAccepted(ui::TMessage& message);
    bool HeaderLookupClosed(ui::TMessage& message);
    void OpenPersonLookup(int32_t target);
    // A customer typed into a number field: by number, else by sort key; else the list.
    void FindCustomer(ui::TEntryField* field, int32_t current, int32_t target);
    void OpenCustomerLookup(ui::TEntryField* field, int32_t target);
    void OnLookupAccepted(ui::TMessage& message);
    void OnLookupClosed(ui::TMessage& message);
    void SetRowVat(BC1Myynrivi& row, int16_t code) const;
};
