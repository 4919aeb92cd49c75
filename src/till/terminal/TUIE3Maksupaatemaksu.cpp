/*
 * Window for charging a plain sum with a text, without goods rows of its own. The fields go
 * through StoreFields into the header and rows of till_, the split window divides the sum between
 * means of payment, and BtnOKClick copies the split back, saves, prints and clears for the next
 * payment. The seller and customer lists are separate windows that answer with messages. An
 * approved card payment that is not yet saved keeps the window from closing.
 */
#include "till/terminal/TUIE3Maksupaatemaksu.h"

#include <QGridLayout>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CKVL3Business.h"
#include "data/DO3Asiakas.h"
#include "forms/AreaLookups.h"
#include "forms/TKVL4Tableform.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowMessages.h"
#include "settings/CodeTableWindows.h"
#include "till/TUIQ3Kassakuitti.h"
#include "till/terminal/TUIP3Kassmaksu.h"
#include "till/terminal/TUIP3Kassmyynhenk.h"

namespace {

constexpr const char* kMaksupaateUnsavedText =
    "Korttimaksu on hyväksytty, mutta sitä ei ole taltioitu !!!\nTaltioi maksu Veloita-painikkeella.";
constexpr const char* kMaksupaateNotSavedText =
    "Maksupäätemaksun taltiointi epäonnistui !!!\nKorttimaksu on hyväksytty: taltioi se uudelleen "
    "Veloita-painikkeella.";

// Characters from..from+count of a UTF-8 text, by characters.
std::string MaksupaateTextPart(const std::string& text, size_t from, size_t count) {
    // Both cuts start at the beginning, so the shorter is a prefix of the longer, and dropping its
    // bytes leaves the wanted characters without splitting a multi-byte one. For a text of 10
    // characters and from = 24, both cuts are the whole text and the result is empty.
    const std::string rest = Utf8Cut(text, from + count);
    const std::string head = Utf8Cut(text, from);
    return rest.substr(head.size());
}

}  // namespace

TUIE3Maksupaatemaksu::TUIE3Maksupaatemaksu(ui::TForm* owner)
    : TKVL3Tilaus(owner, 0, 0, "Maksupäätemaksu"), till_(std::make_unique<CLK1Kassamyynti>(this)) {
    PageControl->setTabText(PageControl->indexOf(TabSivu1), QString::fromUtf8("Maksupäätemaksu"));
    auto* grid = new QGridLayout(TabSivu1);
    auto field = [&](int row, const std::string& caption, ui::TEntryDataType type, int length) {
        grid->addWidget(new ui::TLabel(TabSivu1, caption), row, 0);
        auto* f = new ui::TEntryField(TabSivu1, type, &ControllerEdit);
        if (length > 0) f->SetMaxLength(length);
        grid->addWidget(f, row, 1);
        return f;
    };
    ViewMyyja = field(0, "Myyjä", ui::TEntryDataType::String, 30);
    ViewMyyja->setReadOnly(true);
    SBMyyja = new ui::TButton(TabSivu1, "...");
    grid->addWidget(SBMyyja, 0, 2);
    ViewAsiakas = field(1, "Asiakas", ui::TEntryDataType::String, 30);
    ViewAsiakas->setReadOnly(true);
    SBAsiakas = new ui::TButton(TabSivu1, "...");
    grid->addWidget(SBAsiakas, 1, 2);
    EditTuote = field(2, "Teksti", ui::TEntryDataType::String, 48);
    NumHinta = field(3, "Summa", ui::TEntryDataType::Numeric, 0);
    NumHinta->SetPictureMask("#######.##");

    BtnOK->SetCaption("Veloita");
    // With no modal result the button does not close the window; BtnOKClick decides what happens,
    // and the window stays for the next payment.
    BtnOK->ModalResult = 0;
    BtnOK->OnClick = [this](QObject*) { BtnOKClick(); };
    MenuTaltioi->OnClick = [this](QObject*) { BtnOKClick(); };
    SBMyyja->OnClick = [this](QObject*) { SBMyyjaClick(); };
    SBAsiakas->OnClick = [this](QObject*) { SBAsiakasClick(); };
    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](ui::TForm*, ui::TCloseAction&) { FormClose(); };
    HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) { LookupAccepted(m); });
    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { ChildClosed(m); });

    // Comes after the fields are created, because it writes to them.
    ClearPayment(true);
    resize(PanelForm->sizeHint().width() + 30, PanelForm->sizeHint().height() + 50);
}

TUIE3Maksupaatemaksu::~TUIE3Maksupaatemaksu() = default;

void TUIE3Maksupaatemaksu::ClearPayment(bool refresh) {
    // Throws away the payment in till_, so after an approval it may run only when the save has
    // succeeded. The seller is cleared separately and has to be chosen again for each payment.
    till_->Clear(false);
    till_->Salesperson().Clear();
    ViewMyyja->SetAsString("");
    ViewAsiakas->SetAsString("");
    EditTuote->SetAsString("");
    NumHinta->SetAsString("");
    if (refresh) ShowNames();
    if (Opened != 0 && AutoAskSeller) {
        till_->Salesperson().Clear();
        SBMyyjaClick();
    }
}

void TUIE3Maksupaatemaksu::ShowNames() {
    ViewMyyja->SetAsString(StaffFullName(till_->Salesperson()));
    ViewAsiakas->SetAsString(till_->Customer().NIMI);
}

// Copies the fields into till_ so that the split window, the save and the receipt all work from
// the same header and rows. It can be run again after a failed attempt: rows are added only up to
// two, and their contents are overwritten.
void TUIE3Maksupaatemaksu::StoreFields() {
    COB1Kassmyyn& header = till_->Header();
    double amount = 0;
    try {
        amount = NumHinta->AsFloat();
    } catch (const std::exception&) {
        // A sum that cannot be read counts as 0, which BtnOKClick treats as nothing to charge.
        amount = 0;
    }
    header.Myyntiyht = RoundTo(amount, 2);
    header.Teksti = EditTuote->AsString();
    // The text lies on the receipt's rows: characters 1-24 and 25-48.
    while (till_->RowCount() < 2) till_->NextRow();
    for (int i = 0; i < 2; ++i) {
        COB1Kassrivi& row = *till_->Row(i);
        row.Tuotenimi = MaksupaateTextPart(header.Teksti, size_t(i) * 24, 24);
        // The rows carry only the text; the sum stays in the header. A text of 30 characters puts
        // 24 on the first row and 6 on the second.
        row.Maara = 0;
        row.Hinta = 0;
    }
    till_->FirstRow();
}

// Runs the whole charge: checks, split window, save, receipt. It is reached from both the button
// and the menu.
void TUIE3Maksupaatemaksu::BtnOKClick() {
    bool goOn = true;
    if (MandatorySalesSeller && till_->Salesperson().RecordId == 0) {
        ShowError(0, "Myyjä puuttuu");
        goOn = false;
    }
    // The fields are stored even when the seller is missing, so till_ matches the screen before
    // the method returns.
    StoreFields();
    if (!goOn) return;
    for (int i = 0; i < till_->RowCount(); ++i) {
        const COB1Kassrivi& row = *till_->Row(i);
        if (!IsZeroAtDecimals(row.Maara, 2) && !IsZeroAtDecimals(row.Hinta, 2) && row.Tuotenimi.empty()) {
            EditTuote->setFocus();
            ShowError(0, "Teksti puuttuu");
            return;
        }
    }
    COB1Kassmyyn& header = till_->Header();
    // A sum that rounds to zero ends here without a message and without opening the split window.
    if (IsZeroAtDecimals(header.Myyntiyht, 2)) return;

    auto split = std::make_unique<TUIP3Kassmaksu>(this, till_.get());
    split->SetTotal(header.Myyntiyht);
    if (split->ShowModal() == ui::mrOk) {
        // The amounts must be in the header before SaveTerminalPayment is called, and they are
        // read while the split window still exists.
        header.Kateinen = split->Amount(split->NumKateinen);
        header.Lounasseteli = split->Amount(split->NumLounasseteli);
        header.Pankkikortti = split->Amount(split->NumPankkikortti);
        header.Luottokortti = split->Amount(split->NumLuottokortti);
        header.Saatukat = split->Amount(split->NumSaatu);
        header.Pyoristys = split->Pyoristys;
        // Only an approved card payment is saved here; accepting the split without one stores
        // nothing and leaves the fields as they are.
        if (till_->HasUnsavedApproval()) {
            if (till_->SaveTerminalPayment() == 0) {
                // The receipt reads the header, rows and customer from till_, so it has to be
                // printed before ClearPayment empties them. When the save fails nothing is
                // cleared, and the operator can press the button again.
                PrintReceipt();
                ClearPayment(true);
            } else {
                ShowError(0, kMaksupaateNotSavedText);
            }
        }
    }
    // The split window holds a plain pointer to till_ and is freed before this window comes back
    // to the front.
    split.reset();
    RestoreNormal();
    Show();
}

void TUIE3Maksupaatemaksu::PrintReceipt() {
    const COB1Kassmyyn& header = till_->Header();
    // No exception may leave this block: BtnOKClick still has to clear the saved payment, or it
    // would stay on the screen as if it were not yet charged.
    try {
        TUIQ3Kassakuitti receipt(this, header.Kasslist, TUIQ3Kassakuitti::kModeTerminalPayment,
                                 header.Teksti);
        int height = 0;
        // LoadRows also gives the height that SetPageLength needs below, so the rows come before
        // the page length.
        if (receipt.LoadRows(till_->RowPointers(), header.Kasslist, height) != 0) return;
        if (!CashInvoicePrinter.empty())
            receipt.Report().SetPrinterIndex(report::Printers::Instance().IndexOf(CashInvoicePrinter));
        ReceiptCustomer customer;
        customer.Nimi = till_->Customer().NIMI;
        customer.Nimi2 = till_->Customer().NIMI2;
        // Without a chosen customer (id 0) the header gets null instead of an empty customer.
        receipt.FillHeader(StaffFullName(till_->Salesperson()),
                           till_->Customer().RecordId != 0 ? &customer : nullptr);
        receipt.SetNumberAndTime(header.Kasslist, header.Myyntihetki);
        receipt.SetPageLength(height);
        receipt.FillTotals(header, &till_->CardPayment());
        // With printing switched off the receipt is still built in full, only not sent to the
        // printer.
        if (ReceiptPrintingOn) receipt.Report().Print();
        ui::ProcessMessages();
    } catch (const std::exception& error) {
        // The payment is stored; only its receipt failed.
        ShowError(0, error.what());
    }
}

// A list that is already open is brought up again instead of creating a second one. The choice
// arrives later in LookupAccepted.
void TUIE3Maksupaatemaksu::SBMyyjaClick() {
    if (!staffLookup_.List())
        staffLookup_.Hold(CreateHenkkuntaLookup(this, ""), Ckvl3formfactory::kHenkkuntaLookup);
    if (ui::TForm* list = staffLookup_.List()) list->Show();
}

void TUIE3Maksupaatemaksu::SBAsiakasClick() {
    if (!customerLookup_.List())
        customerLookup_.Hold(
            Ckvl3formfactory::CreateAreaLookup(Ckvl3formfactory::kAsiakasLookup, this, "", 1),
            Ckvl3formfactory::kAsiakasLookup);
    if (ui::TForm* list = customerLookup_.List()) list->Show();
}

// Both lists answer with the same message, so each holder is asked in turn whether it is from its
// own list. The choice is copied out before Free lets the list go.
void TUIE3Maksupaatemaksu::LookupAccepted(ui::TMessage& message) {
    if (ui::TForm* list = staffLookup_.Accepted(message)) {
        if (auto* table = dynamic_cast<TKVL4Tableform*>(list))
            if (std::unique_ptr<DA3QuorvObj> chosen = table->SelectedObject())
                till_->Salesperson().Assign(chosen.get());
        ShowNames();
        staffLookup_.Free();
        return;
    }
    ui::TForm* list = customerLookup_.Accepted(message);
    if (!list) return;
    const int32_t chosenId = Ckvl3formfactory::AreaLookupChosenId(Ckvl3formfactory::kAsiakasLookup, *list);
    // The list gives only an id, and the customer is then read by it. With id 0, or when no
    // customer is found, the earlier customer stays.
    std::unique_ptr<DO3Asiakas> chosen = chosenId != 0 ? CDAO3Asiakas::ReadById(chosenId, true) : nullptr;
    if (chosen) {
        DO3Asiakas& customer = till_->Customer();
        customer.Assign(chosen.get());
        // The stored payment names the customer by its id.
        customer.RecordId = chosen->RecordId;
    }
    ShowNames();
    customerLookup_.Free();
}

void TUIE3Maksupaatemaksu::ChildClosed(ui::TMessage& message) {
    // The customer holder is asked only when the staff holder did not recognise the message.
    if (!staffLookup_.Closed(message)) customerLookup_.Closed(message);
}

void TUIE3Maksupaatemaksu::FormCloseQuery(bool& canClose) {
    // The card is already charged at this point, and closing would lose the only copy of the
    // payment that can still be saved from this window.
    if (till_->HasUnsavedApproval()) {
        ShowError(0, kMaksupaateUnsavedText);
        canClose = false;
    }
}

void TUIE3Maksupaatemaksu::FormClose() {
    TKVL3Tilaus::FormClose();
    // Posted rather than called, so the owner handles it from its message queue after this method
    // has returned.
    ui::PostMessage(Owner(), ui::kMsgChildClosed, kMaksupaatemaksuWindow, 0);
}
