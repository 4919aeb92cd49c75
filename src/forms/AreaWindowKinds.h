// The kinds of window that one area opens from another's (AreaWindows.h), each
// with what it is opened with. Ids are only told apart here; keep them unique.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/AreaWindows.h"

class CKVL3Oblist;
class COB1Kassrivi;
class COB1Myyntila;
class COB1Ostokeyt;
class COB1Tuoteryhma;
class COB1Tuotteet;
class COV1Ostotila;
class DO3Asiakas;
class DO3Henkkunta;
class DO3Myyntirivi;
class DO3Raportti;
class DO3Sidos;
class DO3Tarjous;
class DO3Tilausrivi;
struct MyynkeytRec;
class QObject;
class TDV1AAsiahint;
class TKVL1Database;
class TerminalOrderEntry;

namespace ui {
class TForm;
}

// The sales documents' kinds and output modes (kSalesDocumentOutput).
inline constexpr int32_t kMyyntuloDeliveryNote = 1;
inline constexpr int32_t kMyyntuloInvoice = 2;
inline constexpr int32_t kMyyntuloCashInvoice = 3;
inline constexpr int32_t kMyyntuloConfirmation = 4;
inline constexpr int32_t kMyyntuloWorkOrder = 5;
inline constexpr int32_t kMyyntuloReminder = 17;
inline constexpr int32_t kMyyntuloPrint = 0;
inline constexpr int32_t kMyyntuloPreview = 1;
inline constexpr int32_t kMyyntuloElectronic = 2;

namespace Ckvl3formfactory {

// The printing area.
// What the user chose in a print-choice dialog: Accepted when it closed with OK,
// the document (0 none) and the destination.
inline constexpr int32_t kPrintChoicePrinter = 0;
inline constexpr int32_t kPrintChoicePreview = 1;
struct PrintChoice {
    bool Accepted = false;
    int32_t Document = 0;
    int32_t Destination = kPrintChoicePrinter;
};
// The destination button as it is, hidden or disabled (electronic output).
enum class PrintChoiceDestination { Shown, Hidden, Disabled };
// The sales documents from 1 up to the last one: 2 (delivery note, invoice),
// 5 (to work order) or 7 (to parcel labels).
inline constexpr AreaWindow<PrintChoice(ui::TForm* owner, int32_t lastDocument,
                                        PrintChoiceDestination destination)>
    kSalesPrintChoice{1};
inline constexpr AreaWindow<PrintChoice(ui::TForm* owner)> kPurchasePrintChoice{2};
// The options of a payment reminder invoice: the text (0 text 1, 1 text 2, 2
// none) and the fee flag shown and read back, the fee read when flagged.
struct ReminderOptions {
    int32_t Text = 0;
    bool Fee = false;
    double Amount = 0;
};
// False when cancelled, the options as they were.
inline constexpr AreaWindow<bool(ui::TForm* owner, const std::string& customer, int32_t earlierReminders,
                                 ReminderOptions& options)>
    kReminderOptions{3};
// The print runs of a sales order's waybill and parcel labels, the order being
// the sales area's order object; a blank waybill has no order. True when printed.
inline constexpr AreaWindow<bool(ui::TForm* owner, COB1Myyntila& order)> kOrderWaybill{4};
inline constexpr AreaWindow<bool(ui::TForm* owner)> kBlankWaybill{5};
inline constexpr AreaWindow<bool(ui::TForm* owner, COB1Myyntila& order, bool preview)> kOrderParcelLabels{6};
// The output of a saved purchase order with the rows to store, on paper, in the
// preview or electronically; what the run said, and its faults as exceptions.
enum class PurchaseOrderOutput { Printer, Preview, Electronic };
inline constexpr AreaWindow<std::string(const COB1Ostokeyt& phase, const COV1Ostotila& header,
                                        const CKVL3Oblist& rows, PurchaseOrderOutput output)>
    kPurchaseOrderOutput{7};
// The sales documents' output (printing/CUIQ2Myyntulo.h), the document being the
// sales area's order object: its print form made on the owner (the RTF layout flag),
// then run for the kind (kMyyntulo* above the namespace) in the mode with the
// reminder text choice (0 but from the reminder dialog); faults propagate as the
// output's exceptions.
inline constexpr AreaWindow<void(ui::TForm* owner, bool rtfLayout, COB1Myyntila& document, int32_t kind,
                                 int32_t mode, int32_t reminderTextChoice)>
    kSalesDocumentOutput{8};

// The parties area.
// The customer's contact picker (lookup 207, its choice read as in the lookup
// list), following the customer; null when it could not be made.
inline constexpr AreaWindow<ui::TForm*(ui::TForm* owner, const DO3Asiakas& customer)> kCustomerContacts{20};
// The customer's memo (its window id below); null when the customer's memo could not be read.
inline constexpr int32_t kCustomerMemoWindowId = 205;
inline constexpr AreaWindow<ui::TForm*(ui::TForm* owner, const DO3Asiakas& customer)> kCustomerMemo{21};
// The copy of the viewed agreed prices to another customer, modal; the view stays the caller's.
inline constexpr AreaWindow<void(ui::TForm* owner, TDV1AAsiahint* source)> kAgreedPriceCopy{22};
// The range of customer groups, modal, on the codes given (0 shows empty); false
// when cancelled, the codes untouched.
inline constexpr AreaWindow<bool(ui::TForm* owner, int32_t& fromGroup, int32_t& toGroup)> kCustomerGroupRange{
    23};

// The products area.
// The stock-group picker (lookup 217) on the module, or the lookup database
// without one; null when it could not be made.
inline constexpr AreaWindow<ui::TForm*(ui::TForm* owner, TKVL1Database* module)> kProductGroupLookup{40};
// The stock group under the picker's cursor; null on an empty list.
inline constexpr AreaWindow<std::unique_ptr<COB1Tuoteryhma>(ui::TForm& list)> kChosenProductGroup{41};
// The product picker (lookup 27) on the lookup database; null when it could not be made.
inline constexpr AreaWindow<ui::TForm*(ui::TForm* owner)> kProductLookup{42};
// The product under the picker's cursor; null on an empty list.
inline constexpr AreaWindow<std::unique_ptr<COB1Tuotteet>(ui::TForm& list)> kChosenProduct{43};

// The sales area.
// The delivery date of an offer row, modal; false when cancelled, the date untouched.
inline constexpr AreaWindow<bool(ui::TForm* owner, const DO3Tilausrivi& row, int32_t& date)>
    kOfferRowDeliveryDate{60};
// The purchase price of an offer row, shown and changed in the row, modal.
inline constexpr AreaWindow<void(ui::TForm* owner, DO3Myyntirivi& row)> kOfferRowPurchasePrice{61};
// The project and cost centre, modal; false when cancelled, both untouched.
inline constexpr AreaWindow<bool(ui::TForm* owner, std::string& project, std::string& costCentre)>
    kProjectAndCostCentre{62};
// The choice of a staff member, primed with the person when one is given,
// modal; false when cancelled. Chosen is null when nobody was chosen.
inline constexpr AreaWindow<bool(ui::TForm* owner, const DO3Henkkunta* primed,
                                 std::unique_ptr<DO3Henkkunta>& chosen)>
    kStaffChoice{63};
// A till sale saved as a sales order, through an unshown order editor: true with
// the order's list number, false (the reason shown) without a customer or when
// the save failed; the customer takes the stored customer's data.
inline constexpr AreaWindow<bool(ui::TForm* owner, DO3Asiakas& customer,
                                 const std::vector<COB1Kassrivi*>& rows, int32_t& orderNumber)>
    kTillSaleOrder{64};
// The order editor an offer becomes an order in (window id below), made
// unshown; then filled from the offer (faults of the tables as exceptions),
// and whether an order was stored while it was open.
inline constexpr int32_t kOrderEditorWindowId = 9;
inline constexpr AreaWindow<ui::TForm*(ui::TForm* owner)> kOrderForOffer{65};
inline constexpr AreaWindow<void(ui::TForm& editor, DO3Tarjous& offer)> kFillOrderFromOffer{66};
inline constexpr AreaWindow<bool(ui::TForm& editor)> kOrderFromOfferSaved{67};

// The reports area.
// The owner's weight window for a sales order (its list number) or an offer (its id), shown and filled.
inline constexpr AreaWindow<void(ui::TForm* owner, int32_t id, const std::string& text, bool offer)>
    kDocumentWeightReport{100};
// The comment rows of the product's sales that name the serial number, modal.
inline constexpr AreaWindow<void(ui::TForm* owner, const std::string& serial, const COB1Tuotteet& product)>
    kProductSerialReport{101};
// The back-order rows of a customer's sales orders or of a supplier's purchase
// orders, made for the order editor that takes rows from them; the window posts
// the accepted and closing messages with its window id below to its owner.
inline constexpr int32_t kCustomerBackOrdersWindowId = 218;
inline constexpr int32_t kSupplierBackOrdersWindowId = 238;
inline constexpr AreaWindow<ui::TForm*(ui::TForm* owner)> kCustomerBackOrders{102};
inline constexpr AreaWindow<ui::TForm*(ui::TForm* owner)> kSupplierBackOrders{103};
// The back-order window shown, raised and filled for the party.
inline constexpr AreaWindow<void(ui::TForm& window, const DO3Sidos& party)> kShowBackOrders{104};
// The rows chosen in the back-order window (null when none), and one taken out of it.
inline constexpr AreaWindow<CKVL3Oblist*(ui::TForm& window)> kChosenBackOrders{105};
inline constexpr AreaWindow<void(ui::TForm& window, const DO3Raportti& row)> kTakenBackOrder{106};
// The keeper of a window's payment behaviour window, a child of the window,
// and the behaviour of a customer shown through it (made on first use, freed
// when it closes).
inline constexpr AreaWindow<QObject*(ui::TForm* owner)> kPaymentBehaviourKeeper{107};
inline constexpr AreaWindow<void(QObject& keeper, const DO3Asiakas& customer)> kShowPaymentBehaviour{108};

// The parties area (continued).
// The customer groups as a pick list on the group's code (lookup id kAsiaryhmLookup).
inline constexpr AreaWindow<ui::TForm*(ui::TForm* owner, int16_t code)> kCustomerGroupLookup{24};

// The sales area (continued): the order editor that the order terminal's update fills
// (forms/TerminalOrderEntry.h), for the order of the phase record in the phase.
inline constexpr AreaWindow<std::unique_ptr<TerminalOrderEntry>(ui::TForm* owner, int32_t phase,
                                                                const MyynkeytRec& order)>
    kSalesTerminalOrderEntry{400};

// The purchasing area: the same for a purchase order of its phase record.
inline constexpr AreaWindow<std::unique_ptr<TerminalOrderEntry>(ui::TForm* owner, int32_t phase,
                                                                const COB1Ostokeyt& order)>
    kPurchaseTerminalOrderEntry{410};

}  // namespace Ckvl3formfactory
