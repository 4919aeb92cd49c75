/*
 * Lists stored receipts in a grid over one database view, finds a receipt by its number and prints
 * a copy of it. The constructor makes the view and ties the grid and navigator to its table;
 * OpenView then opens it, and until that has happened the lookups answer false or 0. A reprint
 * loads the receipt into a till sale of its own, lets the operator choose the customer, and feeds
 * the receipt report from that sale and from the stored rows.
 */
#include "till/TUIL1Kassamyynti.h"

#include <QLayout>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL4Search.h"
#include "paradox/TDB1AKassa.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/Application.h"
#include "platform/vcl/SysUtils.h"
#include "till/CLK1Kassamyynti.h"
#include "till/TUIP3Kassasiakas.h"
#include "till/TUIQ3Kassakuitti.h"
#include "till/terminal/TUIP3Kassmyynhenk.h"

namespace {

constexpr int kKassakuititSearchLength = 6;

// The digits typed as a receipt number; false for none or a number past the field.
bool KassakuititNumber(const std::string& text, int32_t& number) {
    // strtol reports overflow through errno alone, so errno is cleared first. The end pointer
    // rejects an empty text and trailing characters: "12a" stops at the a and fails. The explicit
    // upper bound matters where long is wider than 32 bits; there 3000000000 converts without an
    // error but does not fit the field.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0 || value < 0 || value > INT32_MAX) return false;
    number = int32_t(value);
    return true;
}

}  // namespace

TUIL1Kassamyynti::TUIL1Kassamyynti(ui::TForm* owner, TKVL1Database* module) : TKVL1Tablelist(owner) {
    try {
        view_ = std::make_unique<TDV1AKassmyyn>(module, false);
        WindowId = kKassakuititWindow;
        SetCaption("Kassamyynnin kuitit");
        GridForm = new TKVL2FRGrid(ClientArea());
        Grid = GridForm->DBGrid;
        Dataset = view_->KVLTable;
        ClientArea()->layout()->addWidget(GridForm);
        GridForm->KVLSource.SetDataSet(view_->KVLTable);
        DBNavigator->SetDataSource(&GridForm->KVLSource);
        DefineGridColumns();
        // No delete, not even by its short cut: a receipt is an accounting record.
        MenuMPoista->SetVisible(false);
        resize(720, 400);
    } catch (const std::exception&) {
        throw vcl::Exception("");
    }
}

TUIL1Kassamyynti::~TUIL1Kassamyynti() {
    // view_ is destroyed as soon as this body ends, before the base class, so the navigator, the
    // grid source and the base's Dataset pointer must let go of its table here.
    DBNavigator->SetDataSource(nullptr);
    GridForm->KVLSource.SetDataSet(nullptr);
    Dataset = nullptr;
}

void TUIL1Kassamyynti::InitWindowState() {
    WindowId = kKassakuititWindow;
    TKVL1Tablelist::InitWindowState();
}

void TUIL1Kassamyynti::DefineGridColumns() {
    GridForm->AddColumn("Kasslist", 0, 60, "Kuitti");
    GridForm->AddColumn("Myyntihetki", 1, 130, "Aikaleima");
    GridForm->AddColumn("Myyja", 1, 70, "Myyjä");
    GridForm->AddColumn("Saatukat", 0, 70, "Saatu kät.");
    GridForm->AddColumn("Myyntiyht", 0, 70, "Myyntiyht");
    GridForm->AddColumn("Kateinen", 0, 70, "Käteinen");
    GridForm->AddColumn("Pankkikortti", 0, 70, "Pankkikortti");
    GridForm->AddColumn("Luottokortti", 0, 70, "Luottokortti");
    GridForm->AddColumn("Lounasseteli", 0, 70, "Lounasset.");
}

void TUIL1Kassamyynti::UpdateMenus(bool empty) {
    // The base sets the menus first; the line after it then keeps delete disabled, whatever the
    // base decided for an empty or filled list.
    TKVL1Tablelist::UpdateMenus(empty);
    MenuMPoista->SetEnabled(false);
}

void TUIL1Kassamyynti::OpenView() {
    try {
        view_->Open();
        RefreshMenus();
    } catch (const std::exception&) {
        throw vcl::Exception("");
    }
}

bool TUIL1Kassamyynti::LocateReceipt(int32_t number) {
    // The Active test comes first so that a table not yet open is not searched.
    return view_->KVLTable->Active() && view_->Locate("Kasslist", number);
}

void TUIL1Kassamyynti::SearchReceipt() {
    std::string text = SearchText;
    std::unique_ptr<TKVL4Search> prompt(ui::CreateForm<TKVL4Search>(
        this, uint8_t(0), text, kKassakuititSearchLength, "Anna kuittinumero", "Haetaan kuittia"));
    int32_t number = 0;
    // The text is read again only after the prompt was accepted. A cancelled prompt or a text that
    // is not a number leaves the cursor where it was, with no message.
    if (prompt->ShowModal() == ui::mrOk && KassakuititNumber(text, number)) LocateReceipt(number);
}

int32_t TUIL1Kassamyynti::CurrentReceipt() {
    // The value 0 means that there is no current receipt; the reprint relies on it to stop.
    if (!view_->KVLTable->Active() || view_->KVLTable->IsEmpty()) return 0;
    return view_->GetInt("Kasslist");
}

void TUIL1Kassamyynti::MenuTTulostaClick(QObject*) {
    const int32_t number = CurrentReceipt();
    if (number == 0) return;
    // A separate sale object holds the loaded receipt, so a reprint does not touch a sale open in
    // the till.
    CLK1Kassamyynti sale(this);
    sale.Clear(false);
    if (sale.LoadReceipt(number) != 0) return;
    TUIP3Kassasiakas dialog(this);
    dialog.SetCustomer(sale.Customer());
    // Cancelling the customer dialog cancels the whole reprint.
    if (dialog.ShowModal() != ui::mrOk) return;
    // The customer goes on this copy only; the stored receipt is not changed.
    sale.Customer().Assign(&dialog.Customer());
    try {
        TUIQ3Kassakuitti receipt(this, number, TUIQ3Kassakuitti::kModeSale, "");
        if (!CashInvoicePrinter.empty())
            receipt.Report().SetPrinterIndex(report::Printers::Instance().IndexOf(CashInvoicePrinter));
        ui::ProcessMessages();
        int height = 0;
        if (receipt.LoadStoredRows(number, height) != 0) return;
        ReceiptCustomer customer;
        receipt.FillHeader(StaffFullName(sale.Salesperson()),
                           FillReceiptCustomer(sale.Customer(), customer) ? &customer : nullptr);
        receipt.SetNumberAndTime(number, sale.Header().Myyntihetki);
        // The height comes from LoadStoredRows, and the header must be filled already, because
        // SetPageLength uses the shrink value that FillHeader sets.
        receipt.SetPageLength(height);
        receipt.FillTotals(sale.Header(), &sale.CardPayment());
        receipt.Report().Print();
        ui::ProcessMessages();
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
}
