// The payment split "Maksutavat ja summat": the sale's total divided into cash,
// lunch voucher, bank card and credit card, the cash received and the change.
// With the terminal in use OK sends the card part to the terminal first.
//
// An approval is never dropped: a sale whose card payment is terminal-paid
// keeps that flag when the split opens again (a failed save, a reopened
// split), shows the approved card part and sends no new request. Before any
// request the card-payment journal is asked for this workstation's rows that
// block new requests (approved but not saved, outcome unknown); each is shown
// with its amount and time and the operator settles it: "veloitettu" takes it
// as the card part of this sale, "ei veloitettu" closes it. Each request is
// journaled and on disk before it is sent, and its outcome is recorded.
//
// The dialog refuses to close without a message while the split is not
// complete, and once the terminal has approved it no longer cancels.
#pragma once

#include <functional>
#include <memory>

#include "forms/TKVL3OK.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "till/terminal/TKVL3MaksupaateFrame.h"

class CLK1Kassamyynti;

class TUIP3Kassmaksu : public TKVL3OK {
  public:
    using DriverFactory = std::function<std::unique_ptr<TKVL3MaksupaateFrame>(ui::TForm*, DO3Kassamaksu&)>;

    TUIP3Kassmaksu(ui::TForm* owner, CLK1Kassamyynti* till);
    ~TUIP3Kassmaksu() override;

    void SetTotal(double total);
    void Recalculate();
    void ComputeChange();
    bool RemainderNonZero();

    void ButtonOkClick();
    void ButtonPerClick();
    void FormCloseQuery(bool& canClose);
    void NumLounasseteliEnter() { Recalculate(); }
    void NumLounasseteliExit() { Recalculate(); }
    void NumPankkikorttiEnter() { Recalculate(); }
    void NumPankkikorttiExit() { Recalculate(); }
    void NumLuottokorttiEnter() { Recalculate(); }
    void NumLuottokorttiExit() { Recalculate(); }
    void NumSaatuEnter();
    void NumSaatuExit();
    void maksuKateinenClick();
    void maksuPankkikorttiClick();
    void MenuF9Click() { maksuPankkikorttiClick(); }

    // Amounts of the fields, rounded to cents.
    double Amount(const ui::TEntryField* field) const;

    ui::TEntryField* NumTilausyht;
    ui::TEntryField* NumKateinen;
    ui::TEntryField* NumLounasseteli;
    ui::TEntryField* NumPankkikortti;
    ui::TEntryField* NumLuottokortti;
    ui::TEntryField* NumSaatu;
    ui::TEntryField* NumTakaisin;
    ui::TLabel* LblLounasseteli;
    ui::TLabel* LblPankkikortti;
    ui::TLabel* LblLuottokortti;
    ui::TMenuItem* maksuKateinen;
    ui::TMenuItem* maksuPankkikortti;
    ui::TMenuItem* MenuF9;
    ui::TMenuItem* MenuEsc;

    double Total = 0;
    double Pyoristys = 0;
    bool TerminalOk = false;
    bool Cancelled = false;

    // Tests make the driver (its limits shortened); null puts the real one back.
    static void SetDriverFactoryForTest(DriverFactory factory);

  protected:
    void FormKeyPress(std::string& key) override;

  private:
    bool TerminalRuns() const;
    // Settles this workstation's blocking journal rows; false: no request may go out.
    bool SettleBlockingRequests();
    void RunTerminal(double amount);
    // The card part of a terminal-paid sale into the fields; cash and received follow.
    void ShowApprovedCardPart();

    CLK1Kassamyynti* till_;
};
