/*
 * Runs the window that splits a sale's total between cash, lunch voucher, bank card and credit
 * card, and sends the card part to the terminal. Cash is not typed but worked out as what the
 * other fields leave, and change follows from the cash received. The buttons only set TerminalOk
 * or Cancelled; FormCloseQuery reads both, decides whether the window may close and clears them.
 * An approval lives in the till's CardPayment and not in the window, so it outlasts a refused
 * close and blocks a later cancel. Requests whose outcome is open in the journal must be settled
 * before a new one is sent.
 */
#include "till/terminal/TUIP3Kassmaksu.h"

#include <QEvent>
#include <QGridLayout>
#include <cmath>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "platform/ui/EventHooks.h"
#include "till/CLK1Kassamyynti.h"
#include "till/terminal/CDAO3Maksupyynto.h"
#include "till/terminal/TUIM3MaksupaatePoint.h"

namespace {

// Shared by all windows of this type. While it is empty, RunTerminal makes the serial driver.
TUIP3Kassmaksu::DriverFactory kassmaksuDriverFactory;

constexpr const char* kKassmaksuJournalFailedText =
    "Korttimaksua ei voitu kirjata maksupäätteen lokiin !!!\nMaksua ei lähetetty päätteelle.";
constexpr const char* kKassmaksuSettleQuestion =
    "\n\nVeloitettiinko maksu kortilta?\nKyllä: veloitettu, otetaan tämän myynnin korttimaksuksi.\n"
    "Ei: ei veloitettu, merkitään suljetuksi.\nPeruuta: maksua ei lähetetä.";
constexpr const char* kKassmaksuSecondChargeText =
    "Myynnillä on jo korttimaksu !!!\nToista veloitettua maksua ei voi ottaa samalle myynnille.";

// Calls enter and exit when the field takes and loses the focus.
class KassmaksuFocusHooks : public QObject {
  public:
    KassmaksuFocusHooks(QObject* parent, std::function<void()> enter, std::function<void()> exit)
        : QObject(parent), enter_(std::move(enter)), exit_(std::move(exit)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && enter_) enter_();
        if (event->type() == QEvent::FocusOut && exit_) exit_();
        // The event is passed on, so the field still handles its own focus change.
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> enter_, exit_;
};

void HookFocus(ui::TEntryField* field, std::function<void()> enter, std::function<void()> exit) {
    // The field owns the hook object as its Qt parent.
    field->installEventFilter(new KassmaksuFocusHooks(field, std::move(enter), std::move(exit)));
}

}  // namespace

void TUIP3Kassmaksu::SetDriverFactoryForTest(DriverFactory factory) {
    kassmaksuDriverFactory = std::move(factory);
}

TUIP3Kassmaksu::~TUIP3Kassmaksu() {
    // The hooks call methods of this window. They are removed first, so that a focus change while
    // the fields are destroyed cannot reach it.
    ui::DropEventHooks<KassmaksuFocusHooks>(*this);
}

TUIP3Kassmaksu::TUIP3Kassmaksu(ui::TForm* owner, CLK1Kassamyynti* till) : TKVL3OK(owner), till_(till) {
    SetCaption("Maksutavat ja summat");
    auto* grid = new QGridLayout(PanelForm);
    // Adds one caption and field as a new grid row. The label is handed back only where the code
    // below renames, disables or hides it.
    auto add = [&](const std::string& caption, bool editable, ui::TLabel** label) {
        const int row = grid->rowCount();
        auto* text = new ui::TLabel(PanelForm, caption);
        grid->addWidget(text, row, 0);
        auto* field = new ui::TEntryField(PanelForm, ui::TEntryDataType::Numeric, &ControllerOK);
        field->SetPictureMask("#######.##");
        field->setEnabled(editable);
        grid->addWidget(field, row, 1);
        if (label) *label = text;
        return field;
    };
    NumTilausyht = add("Tilausyhteensä", false, nullptr);
    NumKateinen = add("Maksetaan käteinen", false, nullptr);
    NumLounasseteli = add("Maksetaan lounasseteli", true, &LblLounasseteli);
    NumPankkikortti = add("Maksetaan pankkikortti", true, &LblPankkikortti);
    NumLuottokortti = add("Maksetaan luottokortti", true, &LblLuottokortti);
    NumSaatu = add("Saatu käteinen", true, nullptr);
    NumTakaisin = add("Takaisin", false, nullptr);

    maksuKateinen = PopupOK.Add("Käteinen", QKeySequence(Qt::Key_F9));
    maksuPankkikortti = PopupOK.Add("Pankkikortti", QKeySequence(Qt::SHIFT | Qt::Key_F9));
    MenuF9 = PopupOK.Add("&kopio", QKeySequence(Qt::Key_Insert));
    MenuEsc = PopupOK.Add("&Sulje", QKeySequence(Qt::Key_Escape));
    maksuKateinen->OnClick = [this](QObject*) { maksuKateinenClick(); };
    maksuPankkikortti->OnClick = [this](QObject*) { maksuPankkikorttiClick(); };
    MenuF9->OnClick = [this](QObject*) { MenuF9Click(); };
    MenuEsc->OnClick = [this](QObject*) {
        // Marked as cancelled before the modal result is set, since FormCloseQuery tells a cancel
        // from an OK by this flag.
        ButtonPerClick();
        SetModalResult(ui::mrCancel);
    };
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
    ButtonPer->OnClick = [this](QObject*) { ButtonPerClick(); };
    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };

    HookFocus(
        NumLounasseteli, [this] { NumLounasseteliEnter(); }, [this] { NumLounasseteliExit(); });
    HookFocus(
        NumPankkikortti, [this] { NumPankkikorttiEnter(); }, [this] { NumPankkikorttiExit(); });
    HookFocus(
        NumLuottokortti, [this] { NumLuottokorttiEnter(); }, [this] { NumLuottokorttiExit(); });
    HookFocus(
        NumSaatu, [this] { NumSaatuEnter(); }, [this] { NumSaatuExit(); });

    // The flags start clear; a terminal approval the sale holds is kept.
    TerminalOk = false;
    Cancelled = false;
    if (LunchVoucherPayment) {
        NumLounasseteli->setFocus();
    } else {
        NumPankkikortti->setFocus();
        for (QWidget* w : std::initializer_list<QWidget*>{NumLounasseteli, LblLounasseteli}) {
            w->setEnabled(false);
            w->hide();
        }
    }
    // With a running terminal one field takes the whole card sum. The credit field is closed to
    // typing and filled from the terminal's answer.
    if (CardTerminalInUse && CardTerminalPort != 0) {
        LblPankkikortti->SetCaption("Maksetaan kortilla");
        NumLuottokortti->setEnabled(false);
    }
    // Without a terminal the card rows are hidden. In use but with port 0, both stay open and
    // their sums are taken as typed.
    if (!CardTerminalInUse) {
        if (!LunchVoucherPayment) NumSaatu->setFocus();
        for (QWidget* w : std::initializer_list<QWidget*>{NumPankkikortti, LblPankkikortti, NumLuottokortti,
                                                          LblLuottokortti}) {
            w->setEnabled(false);
            w->hide();
        }
    }
    adjustSize();
}

void TUIP3Kassmaksu::FormKeyPress(std::string& key) {
    // The flag is set before the base class handles the key, so a close that follows is seen as a
    // cancel.
    if (key == "\x1b") ButtonPerClick();
    TKVL3OK::FormKeyPress(key);
}

// A field that cannot be read as a number counts as 0, so the sums below never throw because of
// half-typed text.
double TUIP3Kassmaksu::Amount(const ui::TEntryField* field) const {
    try {
        return RoundTo(field->AsFloat(), 2);
    } catch (const std::exception&) {
        return 0;
    }
}

void TUIP3Kassmaksu::SetTotal(double total) {
    Total = total;
    // Worked out from the whole total and kept; Recalculate and RemainderNonZero add it only when
    // a part is left for cash.
    Pyoristys = UseCentRounding ? CashRounding(total) : 0;
    NumTilausyht->SetAsFloat(total);
    // The sale may come back to this window with its card part already approved; the fields then
    // show that part at once.
    if (till_->CardPayment().TerminalPaid) ShowApprovedCardPart();
}

// Cash is the total less voucher and cards, plus the rounding if anything is left. With a total of
// 10.02 and a rounding of -0.02, a card part of 5.00 leaves 5.02 and gives 5.00 in cash; a card
// part of 10.02 leaves 0 and no rounding is added.
void TUIP3Kassmaksu::Recalculate() {
    double rest = Total - Amount(NumLounasseteli) - Amount(NumPankkikortti) - Amount(NumLuottokortti);
    if (!IsZeroAtDecimals(rest, 2)) rest += Pyoristys;
    NumKateinen->SetAsFloat(RoundTo(rest, 2));
}

// Goes negative when less is received than the cash part, which FormCloseQuery then refuses.
void TUIP3Kassmaksu::ComputeChange() {
    NumTakaisin->SetAsFloat(RoundTo(Amount(NumSaatu) - Amount(NumKateinen), 2));
}

// Repeats the sum of Recalculate and takes off the cash shown, so the two must be changed
// together. It catches a field altered after the last recalculation: with total 20, cash 20 and
// then 5 typed as voucher, the rest is -5 and the window stays open.
bool TUIP3Kassmaksu::RemainderNonZero() {
    double rest = Total - Amount(NumLounasseteli) - Amount(NumPankkikortti) - Amount(NumLuottokortti);
    if (!IsZeroAtDecimals(rest, 2)) rest += Pyoristys;
    rest -= Amount(NumKateinen);
    return !IsZeroAtDecimals(rest, 2);
}

// Offers the exact cash sum each time the field gets the focus, replacing what was there before.
void TUIP3Kassmaksu::NumSaatuEnter() {
    NumSaatu->SetAsFloat(Amount(NumKateinen));
}

void TUIP3Kassmaksu::NumSaatuExit() {
    ComputeChange();
}

void TUIP3Kassmaksu::maksuKateinenClick() {
    // The focus moves first, so focus handlers that run at once do so before the sums are set.
    NumSaatu->setFocus();
    NumKateinen->SetAsFloat(Total);
    NumPankkikortti->SetAsFloat(0);
    NumLuottokortti->SetAsFloat(0);
    // Replaces the full total put in the cash field above: a voucher stays in force, and 20 with a
    // voucher of 5 leaves 15 in cash before rounding.
    Recalculate();
    NumSaatu->SetAsFloat(Amount(NumKateinen));
    ComputeChange();
}

void TUIP3Kassmaksu::maksuPankkikorttiClick() {
    NumPankkikortti->setFocus();
    NumKateinen->SetAsFloat(0);
    NumPankkikortti->SetAsFloat(Total);
    NumLuottokortti->SetAsFloat(0);
    Recalculate();
    NumSaatu->SetAsFloat(Amount(NumKateinen));
    ComputeChange();
}

bool TUIP3Kassmaksu::TerminalRuns() const {
    return CardTerminalInUse && CardTerminalPort != 0;
}

// Payment type 1 goes to the bank card field and any other type to the credit card field. The sum
// is the approved one, so the cash part is worked out anew: with a total of 20 and 15 approved, 5
// is left before rounding.
void TUIP3Kassmaksu::ShowApprovedCardPart() {
    const DO3Kassamaksu& card = till_->CardPayment();
    NumPankkikortti->SetAsFloat(card.MAKSUTYYPPI == 1 ? card.SUMMA : 0);
    NumLuottokortti->SetAsFloat(card.MAKSUTYYPPI == 1 ? 0 : card.SUMMA);
    Recalculate();
    NumSaatu->SetAsFloat(Amount(NumKateinen));
    ComputeChange();
}

// Asks about each blocking journal row in turn and returns false as soon as one is left unsettled,
// which stops a new request from being sent. Rows answered before that keep their answer.
bool TUIP3Kassmaksu::SettleBlockingRequests() {
    DO3Kassamaksu& card = till_->CardPayment();
    for (const auto& row : CDAO3Maksupyynto::BlockingRows()) {
        const int answer = ShowWarningYesNoCancel(0, BlockingRequestText(*row) + kKassmaksuSettleQuestion);
        if (answer == IDCANCEL) return false;
        const bool charged = answer == IDYES;
        // Tested before Settle, so a second charged row is left as it is in the journal. A sale
        // can carry one card payment only.
        if (charged && card.TerminalPaid) {
            ShowError(0, kKassmaksuSecondChargeText);
            return false;
        }
        // The journal is updated before the sale's record; if that fails, the sale is not marked
        // as paid.
        if (CDAO3Maksupyynto::Settle(row->RecordId, charged) != 0) {
            ShowError(0, kKassmaksuJournalFailedText);
            return false;
        }
        if (charged) {
            // Taken as this sale's card part: the save stores it and closes the row.
            card.TerminalPaid = true;
            card.JournalId = row->RecordId;
            // The journal keeps cents: 1250 becomes 12.50.
            card.SUMMA = row->SENTIT / 100.0;
            card.MAKSUTYYPPI = 1;
            card.KORTTINO = row->KORTTINO;
            card.TAPAHTUMANO = row->TAPAHTUMANO;
        }
    }
    return true;
}

// Sends one request and leaves its outcome in the journal. TerminalOk becomes true only on
// approval; the caller has cleared it, so any other outcome keeps the window open.
void TUIP3Kassmaksu::RunTerminal(double amount) {
    DO3Kassamaksu& card = till_->CardPayment();
    // The row is opened before the driver is made, so a request never goes out without one. An id
    // of 0 means that it could not be written.
    const int32_t id = CDAO3Maksupyynto::OpenRequest(amount);
    if (id == 0) {
        ShowError(0, kKassmaksuJournalFailedText);
        return;
    }
    PaymentOutcome outcome = PaymentOutcome::Failed;
    std::unique_ptr<TKVL3MaksupaateFrame> driver;
    try {
        driver = kassmaksuDriverFactory ? kassmaksuDriverFactory(Owner(), card)
                                        : std::make_unique<TUIM3MaksupaatePoint>(Owner(), card);
        outcome = driver->RunPayment(amount);
    } catch (const std::exception& error) {
        // Only the making of the driver throws; nothing was sent then.
        ShowError(0, error.what());
    }
    // Recorded for every outcome, Failed and Unknown included. If the recording fails, the
    // operator is told, but an approved payment is still taken.
    if (CDAO3Maksupyynto::RecordOutcome(id, outcome, card) != 0)
        ShowError(0, "Korttimaksun tulosta ei voitu kirjata maksupäätteen lokiin !!!");
    if (outcome != PaymentOutcome::Approved) return;
    // Set before the receipt is printed, so a printing error cannot undo the approval.
    card.TerminalPaid = true;
    card.JournalId = id;
    TerminalOk = true;
    try {
        driver->PrintMerchantReceipt();
    } catch (const std::exception& error) {
        // The approval stands: the sale stays terminal-paid.
        ShowError(0, error.what());
    }
    // The amounts come from the driver and not from the typed sum, since the approved sum and the
    // kind of card may differ from it.
    NumPankkikortti->SetAsFloat(driver->BankCardAmount());
    NumLuottokortti->SetAsFloat(driver->CreditCardAmount());
    Recalculate();
}

void TUIP3Kassmaksu::ButtonOkClick() {
    DO3Kassamaksu& card = till_->CardPayment();
    const double bank = Amount(NumPankkikortti);
    // Nothing to send: the card part is already approved, no terminal runs or no card sum is
    // given. The window may then close if the sums agree.
    if (card.TerminalPaid || !TerminalRuns() || IsZeroAtDecimals(bank, 2)) {
        TerminalOk = true;
        return;
    }
    TerminalOk = false;
    if (!SettleBlockingRequests()) return;
    if (card.TerminalPaid) {
        ShowApprovedCardPart();
        TerminalOk = true;
    } else {
        RunTerminal(bank);
    }
    // When cash is still due after the card, the first OK does not close the window. For a total
    // of 20 with 15 on the card it offers 5 as received and moves there; the next OK finds the
    // card paid and passes by the short way above.
    if (TerminalOk && !IsZeroAtDecimals(Amount(NumKateinen), 2)) {
        NumSaatu->SetAsFloat(Amount(NumKateinen));
        ComputeChange();
        NumSaatu->setFocus();
        TerminalOk = false;
    }
}

// Only notes the wish; FormCloseQuery can still refuse it.
void TUIP3Kassmaksu::ButtonPerClick() {
    Cancelled = true;
}

void TUIP3Kassmaksu::FormCloseQuery(bool& canClose) {
    // Cancelling works only while no card payment is approved. After an approval the other branch
    // applies, and without an OK it refuses, so a charged card cannot be left without its sale.
    if (Cancelled && !till_->CardPayment().TerminalPaid) {
        canClose = true;
    } else {
        const double change = Amount(NumTakaisin);
        // Closing needs an OK, no negative change and a split that adds up to the total. Receiving
        // 15 for a cash part of 20 gives -500 cents and is refused.
        canClose = TerminalOk && static_cast<long long>(change * 100) >= 0 && !RemainderNonZero();
    }
    // Both flags hold for one attempt; after a refused close the operator must press OK or cancel
    // again.
    TerminalOk = false;
    Cancelled = false;
}
