/*
 * Edits the print settings: forms, copies, printers, margins and options for each document kind,
 * plus labels, reports, fonts and electronic output. Page builders create the controls and append
 * to bindings_ the functions that fill, store and compare each setting, and to rangedFields_ the
 * limits that IsValid checks. Fonts and form numbers are picked in helper windows, whose results
 * go into the fields and set changed_; the settings themselves change when ControlsToSettings
 * runs. One form choice window at a time is tracked by formChoice_ and released through window
 * messages.
 */
#include "settings/TUIA4Tulostus.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Lomake.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/WindowMessages.h"
#include "settings/CBUS3Setup.h"
#include "settings/SettingsStore.h"

namespace {

// Both window messages handled by the dialog carry a lookup id in WParam. Those with another id
// are ignored, so a different lookup can neither read nor release the form choice window.
constexpr int kFormLookupId = 220;

// A static inside a function is created on first use, so it is ready whatever the order in which
// the program sets itself up. It is shared by every instance of the dialog, and its functions are
// empty until SetFormChoiceWindows has supplied them, so they are tested before each call.
TUIA4Tulostus::FormChoiceWindows& ChoiceWindows() {
    static TUIA4Tulostus::FormChoiceWindows windows;
    return windows;
}
// Empty until SetDefaultsDialogs supplies it; until then the waybill page's Oletustiedot button
// opens nothing.
std::function<void(ui::TForm*)>& WaybillDefaults() {
    static std::function<void(ui::TForm*)> dialog;
    return dialog;
}
std::function<void(ui::TForm*)>& ParcelLabelDefaults() {
    static std::function<void(ui::TForm*)> dialog;
    return dialog;
}

// The initial value of FontDialog1. The dialog starts from the name, size, bold, italic and
// underline in choice, and choice is written only after the user accepts, so a cancelled dialog
// leaves the caller's font as it was.
bool RunFontDialog(TFontChoice& choice) {
    QFont font(QString::fromStdString(choice.Name), choice.Size);
    font.setBold(choice.Bold);
    font.setItalic(choice.Italic);
    font.setUnderline(choice.Underline);
    bool accepted = false;
    const QFont chosen = QFontDialog::getFont(&accepted, font);
    if (!accepted) return false;
    choice.Name = chosen.family().toStdString();
    choice.Size = chosen.pointSize();
    choice.Bold = chosen.bold();
    choice.Italic = chosen.italic();
    choice.Underline = chosen.underline();
    choice.StrikeOut = chosen.strikeOut();
    return true;
}

// One checkbox and the bit it stands for in the page's Options word; name becomes the control's
// object name.
struct CheckDef {
    const char* name;
    const char* caption;
    int32_t bit;
};

struct RadioDef {
    const char* name;
    const char* caption;
    std::vector<std::string> items;
    int columns;
};

// The nine document-kind pages.
struct KindDef {
    // Selects the entry of PrintLayouts that the page edits, and decides which extra controls the
    // page gets.
    PrintLayoutKind kind;
    // Goes into the object names: with "Las" the form number field becomes NumLasLomake and the
    // printer box ComboLasTulostin.
    const char* prefix;
    const char* formCaption;
    const char* button;  // null: no form choice on the page
    int printType;       // of the page's form button
    // Differs from printType for the cash invoice alone: its button opens type 8, its menu item
    // type 2. Both are 0 on the pages without a button, where OpenFormChoice does nothing.
    int menuPrintType;   // of "&Muokkaa lomaketta"
    const char* copiesName;
    const char* copiesCaption;
    // Points at the setting itself, which the printer box's binding reads and writes.
    std::string* printer;
    std::vector<CheckDef> checks;
    const char* radioName;  // the unit-price mode, null when the kind has none
    std::vector<std::string> radioItems;
};

// The position is the stored mode: 0 without VAT, 1 with VAT.
const std::vector<std::string> kWithOrWithoutVat = {"Ilman alv", "Sisältäen alv"};

// The stretch below the grid takes the spare height, so the rows stay together at the top. The
// grid is put into the outer layout here, which is what lets AddRow find the page through
// grid->parentWidget().
QGridLayout* Grid(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    outer->addStretch();
    return grid;
}

// A logical column takes three grid cells: label, control and an optional extra such as a button
// or a size field. Column 0 thus fills cells 0 to 2, and the page builders put option boxes and
// font buttons in cell 3.
void AddRow(QGridLayout* grid, int row, int column, const char* caption, QWidget* control,
            QWidget* extra = nullptr) {
    grid->addWidget(new ui::TLabel(grid->parentWidget(), caption), row, column * 3);
    grid->addWidget(control, row, column * 3 + 1);
    if (extra != nullptr) grid->addWidget(extra, row, column * 3 + 2);
}

}  // namespace

// Takes effect for a dialog already open as well, because the functions are looked up at the
// moment of use.
void TUIA4Tulostus::SetFormChoiceWindows(FormChoiceWindows windows) {
    ChoiceWindows() = std::move(windows);
}

void TUIA4Tulostus::SetDefaultsDialogs(std::function<void(ui::TForm*)> waybill,
                                       std::function<void(ui::TForm*)> parcelLabel) {
    WaybillDefaults() = std::move(waybill);
    ParcelLabelDefaults() = std::move(parcelLabel);
}

// A missing right check counts as a refusal. Refusal returns 0 before the dialog is created, so no
// settings are loaded either.
int TUIA4Tulostus::OpenFromMenu(ui::TForm* owner, const RightCheck& checkRight) {
    if (!checkRight || !checkRight(kRequiredLevel)) return 0;
    TUIA4Tulostus dialog(owner);
    return dialog.ShowModal();
}

int TUIA4Tulostus::OpenFromLabelList(ui::TForm* owner, const RightCheck& checkRight) {
    // The same rights as from the menu: the list must not be a way around them.
    if (!checkRight || !checkRight(kRequiredLevel)) return 0;
    TUIA4Tulostus dialog(owner);
    // Has to follow the construction, because the constructor makes TabSivu1 the active page.
    dialog.PageControl->SetActivePage(dialog.TabSivu9);
    return dialog.ShowModal();
}

TUIA4Tulostus::TUIA4Tulostus(ui::TForm* owner) : TKVL4Editconf(owner, 0, "Tulostukset") {
    FontDialog1 = RunFontDialog;
    PopupEdit.AddSeparator();
    MenuMuokkaa = PopupEdit.Add("&Muokkaa lomaketta");
    MenuMuokkaa->OnClick = [this](QObject*) { MenuMuokkaaClick(); };

    BuildDocumentPages();
    PageControl->SetActivePage(TabSivu1);
    resize(900, 560);

    // Acceptance and closing arrive as separate messages. Whichever comes first releases the
    // window, and the other then finds formChoice_ null and does nothing.
    HandleMessage(ui::kMsgLookupAccepted,
                  [this](ui::TMessage& m) { AcceptFormChoice(static_cast<int>(m.WParam)); });
    HandleMessage(ui::kMsgChildClosed,
                  [this](ui::TMessage& m) { ReleaseFormChoice(static_cast<int>(m.WParam)); });
    OnActivate = [this](ui::TForm*) { FormActivate(); };

    // The pages are built by now and the stored values come in here, so SettingsToControls below
    // has both controls to fill and current values to put in them.
    LoadDbSettings(6);
    formChoice_ = nullptr;
    FocusFirstField();
    SettingsToControls();
}

// Frees a choice window that is still open when the dialog goes. After ReleaseFormChoice the
// pointer is null, so the delete does nothing and the window is not destroyed twice.
TUIA4Tulostus::~TUIA4Tulostus() {
    delete formChoice_;
}

// With a null setting no binding is made and the caller must add its own, as BuildFontPage does
// for its 32-bit sizes. The name is copied into the object name, so a temporary string may be
// passed. Storing narrows to 16 bits; the masks used here have room for two or three digits, well
// inside that range.
ui::TEntryField* TUIA4Tulostus::NumberField(QWidget* page, const char* name, const char* mask,
                                            int16_t* setting) {
    auto* field = new ui::TEntryField(page, ui::TEntryDataType::Numeric, &ControllerEdit);
    field->setObjectName(name);
    field->SetPictureMask(mask);
    field->setMaximumWidth(90);
    if (setting != nullptr) {
        // Setting the number by code must not look like typing, so the fill clears the Modified
        // flag that the third function reports.
        bindings_.push_back({[field, setting] {
                                 field->SetAsFloat(*setting);
                                 field->ClearModified();
                             },
                             [field, setting] { *setting = static_cast<int16_t>(field->AsInteger()); },
                             [field] { return field->Modified(); }});
    }
    return field;
}

// Besides the binding, it registers the limits and the wording for IsValid: what opens the error
// message, so the callers put the page's title in it as well as the field's caption. The limits
// themselves are allowed values.
ui::TEntryField* TUIA4Tulostus::MillimetreField(QWidget* page, const char* name, const char* mask,
                                                double* setting, const std::string& what, double low,
                                                double high) {
    auto* field = new ui::TEntryField(page, ui::TEntryDataType::Numeric, &ControllerEdit);
    field->setObjectName(name);
    field->SetPictureMask(mask);
    field->setMaximumWidth(90);
    bindings_.push_back({[field, setting] {
                             field->SetAsFloat(*setting);
                             field->ClearModified();
                         },
                         [field, setting] { *setting = field->AsFloat(); },
                         [field] { return field->Modified(); }});
    rangedFields_.push_back({field, page, what, low, high});
    return field;
}

// The box is editable, so a stored printer that is not in the list is still shown and is stored
// back unchanged; in a box that is not editable, setCurrentText would ignore such a name. The
// empty first item lets the user choose no printer name.
QComboBox* TUIA4Tulostus::PrinterBox(QWidget* page, const char* name, std::string* printer) {
    auto* box = new QComboBox(page);
    box->setObjectName(name);
    box->setEditable(true);
    box->setMinimumWidth(220);
    box->addItem(QString());
    // The system's printers and the PDF file printer.
    for (const std::string& name : report::Printers::Instance().Names())
        box->addItem(QString::fromStdString(name));
    bindings_.push_back({[box, printer] { box->setCurrentText(QString::fromStdString(*printer)); },
                         [box, printer] { *printer = box->currentText().toStdString(); },
                         [box, printer] { return box->currentText().toStdString() != *printer; }});
    return box;
}

// The table of kinds is local to this method, so the click handlers and bindings made from it copy
// what they need, pointers to settings and fields, numbers and bits, and keep no reference to a
// row. The calls further down pick rows by position, kinds[1] being the invoice, so a row added in
// the middle would shift the later ones onto the wrong pages.
void TUIA4Tulostus::BuildDocumentPages() {
    const std::vector<KindDef> kinds = {
        {plCashInvoice,
         "Kat",
         "Käteislaskulomake",
         "SBKatlasku",
         8,
         2,
         "NumKatLaskukpl",
         "Käteislaskukappaleita",
         &CashInvoicePrinter,
         {{"CBKatEsipain", "Käteislasku esipainettu", kPrintPreprinted},
          {"CBKatTeksti", "Laskuteksti käteislaskuun", kPrintCashText},
          {"CBKatIbanBic", "IBAN/ BIC tilitiedot käteislaskuun", kPrintCashIbanBic}},
         "RGKatAHinta",
         kWithOrWithoutVat},
        {plInvoice,
         "Las",
         "Laskulomake",
         "SBLasku",
         2,
         2,
         "NumLasLaskukpl",
         "Laskukappaleita",
         &InvoicePrinter,
         {{"CBLasEsipain", "Lasku esipainettu", kPrintPreprinted},
          {"CBLasTeksti", "Laskuteksti laskuun", kPrintInvoiceText},
          {"CBLasViivakoodi", "Pankkiviivakoodi laskuun", kPrintInvoiceBarcode}},
         "RGLasAHinta",
         kWithOrWithoutVat},
        {plDeliveryNote,
         "Lah",
         "Lähetelomake",
         "SBLahete",
         1,
         1,
         "NumLahKpl",
         "Lähetekappaleita",
         &DeliveryNotePrinter,
         {{"CBLahEsipain", "Lähete esipainettu", kPrintPreprinted},
          {"CBLahTeksti", "Läheteteksti lähetteeseen", kPrintDeliveryText},
          {"CBLahHinta", "Hinnat lähetteessä", kPrintDeliveryPrices},
          {"CBLahViivakoodi", "Viivakoodi lähetteessä", kPrintDeliveryBarcode},
          {"CBLahPankkitili", "Pankkitilitiedot lähetteeseen", kPrintDeliveryBankAccount}},
         "RGLahAHinta",
         {"Nettohinnat ilman alv", "Nettohinnat sisältäen alv", "Bruttohinnat ilman alv",
          "Bruttohinnat sisältäen alv"}},
        {plParcelCard,
         "Pos",
         "Postipakettilomake",
         nullptr,
         0,
         0,
         "NumPosKpl",
         "Korttikappaleita",
         &ParcelCardPrinter,
         {{"CBPosEsipain", "Postipakettikortti esipainettu", kPrintPreprinted}},
         nullptr,
         {}},
        {plWaybill,
         "Rah",
         "Rahtikirjalomake",
         nullptr,
         0,
         0,
         "NumRahKpl",
         "Rahtikirjakappaleita",
         &WaybillPrinter,
         {{"CBRahEsipain", "Rahtikirja esipainettu", kPrintPreprinted},
          {"CBRahLaheteno", "Lähetenro muihin tietohin", kPrintWaybillDeliveryNo}},
         nullptr,
         {}},
        {plConfirmation,
         "Vah",
         "Tilausvahvistuslomake",
         "SBVahvis",
         3,
         3,
         "NumVahKpl",
         "Tilausvahvistuskappaleita",
         &ConfirmationPrinter,
         {{"CBVahEsipain", "Tilausvahvistus esipainettu", kPrintPreprinted},
          {"CBVahKlausuli", "Klausuli tilausvahvistukseen", kPrintConfirmationClause},
          {"CBVahViivakoodi", "Viivakoodi tilausvahvistukseen", kPrintConfirmationBarcode},
          {"CBVahPankkitili", "Pankkitilitiedot tilausvahvistukseen", kPrintConfirmationBankAccount}},
         "RGVahAHinta",
         kWithOrWithoutVat},
        {plWorkOrder,
         "Tyo",
         "Työmääräinlomake",
         "SBMaarain",
         4,
         4,
         "NumTyoKpl",
         "Työmääräinkappaleita",
         &WorkOrderPrinter,
         {{"CBTyoEsipain", "Työmääräin esipainettu", kPrintPreprinted},
          {"CBTyoToimitettu", "Tulostetaan toimitettu tuoteriville", kPrintWorkOrderDelivered},
          {"CBTyoPankkitili", "Pankkitilitiedot työmääräimeen", kPrintWorkOrderBankAccount}},
         nullptr,
         {}},
        {plPurchaseOrder,
         "Ost",
         "Ostotilauslomake",
         "SBOstotil",
         5,
         5,
         "NumOstKpl",
         "Ostotilauskappaleita",
         &PurchaseOrderPrinter,
         {{"CBOstEsipain", "Ostotilaus esipainettu", kPrintPreprinted},
          {"CBOstTeksti", "Ostoteksti ostotilaukseen", kPrintPurchaseText},
          {"CBOstPankkitili", "Pankkitilitiedot ostotilaukseen", kPrintPurchaseBankAccount}},
         "RGOstAHinta",
         kWithOrWithoutVat},
        {plOffer,
         "Tarj",
         "Tarjouslomake",
         "SBTarjous",
         6,
         6,
         "NumTarjKpl",
         "Tarjouskappaleita",
         &OfferPrinter,
         {{"CBTarjEsipain", "Tarjous esipainettu", kPrintPreprinted},
          {"CBTarjKlausuli", "Klausuli tarjoukseen", kPrintOfferClause},
          {"CBTarjPankkitili", "Pankkitilitiedot tarjoukseen", kPrintOfferBankAccount}},
         "RGTarjAHinta",
         kWithOrWithoutVat},
    };
    const auto kindPage = [&](const KindDef& def, QWidget* page) {
        const std::string prefix = def.prefix;
        const auto name = [&](const char* item) { return "Num" + prefix + item; };
        // The bindings keep addresses inside this entry, so it must stay where it is while the
        // dialog lives.
        PrintLayoutSetting& layout = PrintLayouts[def.kind];
        QGridLayout* grid = Grid(page);
        // Reads the title back from the tab, so the title has to be set before kindPage runs. It
        // opens the range messages, as in "Lasku: Vasen marginaali mm".
        const std::string pageCaption = PageControl->tabText(PageControl->indexOf(page)).toStdString() + ": ";

        ui::TEntryField* form = NumberField(page, name("Lomake").c_str(), "999", &layout.FormNumber);
        ui::TButton* button = nullptr;
        if (def.button != nullptr) {
            button = new ui::TButton(page, "...");
            button->setObjectName(def.button);
            button->setMaximumWidth(30);
            FormPage formPage{page, form, def.printType, def.menuPrintType};
            button->OnClick = [this, formPage](QObject*) { FormButton(formPage); };
        }
        // Registered even when the page has no button. The zero types then make the menu item do
        // nothing and keep AcceptFormChoice from writing a number there.
        formPages_.push_back({page, form, def.printType, def.menuPrintType});
        AddRow(grid, 0, 0, def.formCaption, form, button);
        AddRow(grid, 1, 0, def.copiesCaption, NumberField(page, def.copiesName, "999", &layout.Copies));
        AddRow(grid, 2, 0, "Tulostin",
               PrinterBox(page, ("Combo" + prefix + "Tulostin").c_str(), def.printer));
        AddRow(grid, 3, 0, "Vasen marginaali mm",
               MillimetreField(page, name("Vasmarg").c_str(), "####.#", &layout.LeftMargin,
                               pageCaption + "Vasen marginaali mm", 0, 999.9));
        AddRow(grid, 4, 0, "Ylämarginaali mm",
               MillimetreField(page, name("Ylamarg").c_str(), "####.#", &layout.TopMargin,
                               pageCaption + "Ylämarginaali mm", 0, 999.9));
        // The two part sizes, unlike the margins, may be negative: from -499.9 to 500.0.
        AddRow(grid, 5, 0, "Yläosan koko mm",
               MillimetreField(page, name("Ylaosa").c_str(), "####.#", &layout.TopPartSize,
                               pageCaption + "Yläosan koko mm", -499.9, 500.0));
        AddRow(grid, 6, 0, "Alaosan koko mm",
               MillimetreField(page, name("Alaosa").c_str(), "####.#", &layout.BottomPartSize,
                               pageCaption + "Alaosan koko mm", -499.9, 500.0));
        ui::TEntryField* bottomMargin =
            MillimetreField(page, name("Alamarg").c_str(), "####.#", &layout.BottomMargin,
                            pageCaption + "Alamarginaali mm", 0, 999.9);
        AddRow(grid, 7, 0, "Alamarginaali mm", bottomMargin);

        auto* options = new ui::TGroupBox(page, "Valinnat");
        options->setObjectName("GBValinnat" + QString::fromStdString(prefix));
        auto* optionsLayout = new QVBoxLayout(options);
        for (const CheckDef& check : def.checks) {
            auto* box = new ui::TCheckBox(options, check.caption);
            box->setObjectName(check.name);
            optionsLayout->addWidget(box);
            // The options of a page share one Options word, so each binding touches just its own
            // bit. With the word at 5 and bit 4, the box is ticked since 5 & 4 is 4; clearing it
            // stores 5 & ~4, which is 1, and the other option survives.
            const int32_t bit = check.bit;
            int32_t* word = &layout.Options;
            bindings_.push_back(
                {[box, word, bit] { box->SetChecked((*word & bit) != 0); },
                 [box, word, bit] { *word = box->Checked() ? (*word | bit) : (*word & ~bit); },
                 [box, word, bit] { return box->Checked() != ((*word & bit) != 0); }});
        }
        grid->addWidget(options, 0, 3, 4, 1);
        // The options box covers rows 0 to 3 in grid column 3, so the radio groups start at row 4
        // and take two rows each: on the invoice page they begin at rows 4, 6 and 8.
        int row = 4;
        const auto radio = [&](const char* radioName, const char* caption,
                               const std::vector<std::string>& items, int16_t* setting, int columns) {
            auto* group = new ui::TRadioGroup(page, caption, items, columns);
            group->setObjectName(radioName);
            // With nothing chosen the index is -1, which std::max turns into 0, so a negative mode
            // is never stored.
            bindings_.push_back(
                {[group, setting] { group->SetItemIndex(*setting); },
                 [group, setting] { *setting = static_cast<int16_t>(std::max(0, group->ItemIndex())); },
                 [group, setting] { return group->ItemIndex() != *setting; }});
            grid->addWidget(group, row, 3, 2, 1);
            row += 2;
        };
        // The delivery note has four price modes and its own caption. The parcel card, the waybill
        // and the work order have no price mode and skip the group.
        if (def.radioName != nullptr)
            radio(def.radioName, def.kind == plDeliveryNote ? "Hinnan tulostus" : "A-hinnan tulostus",
                  def.radioItems, &layout.UnitPriceMode, def.kind == plInvoice ? 2 : 1);
        if (def.kind == plInvoice) {
            radio("RGLasPeruslomake", "Peruslomakkeen valinta",
                  {"Valkoinen paperi", "Esipainettu pankkisiirtolomake", "Esipainamaton pankkisiirtolomake"},
                  &InvoiceBaseForm, 1);
            radio("RGLasFinvoiceversio", "Finvoice versio", {"Finvoice 1.3", "Finvoice 3.0"},
                  &FinvoiceVersion, 1);
            ui::TEntryField* copies = NumberField(page, "NumLasELaskukpl", "999", &EInvoiceCopies);
            AddRow(grid, 8, 0, "Laskukappaleita verkkolasku", copies);
            // Below the bottom margin: Tab reaches it before the options to the right.
            QWidget::setTabOrder(bottomMargin, copies);
        }
        // Row 8 is the first free one below the bottom margin in row 7. Invoice, cash invoice and
        // waybill each put one field of their own there; a page has a single kind, so they don't
        // collide.
        if (def.kind == plCashInvoice) {
            ui::TEntryField* fontSize = NumberField(page, "NumKuittiFontKoko", "99", &ReceiptFontSize);
            AddRow(grid, 8, 0, "Fontin koko kuitissa", fontSize);
            QWidget::setTabOrder(bottomMargin, fontSize);
        }
        if (def.kind == plWaybill) {
            ui::TEntryField* number = NumberField(page, "NumRahJarjestelnro", "999", &WaybillSystemNumber);
            AddRow(grid, 8, 0, "Rahtikirjanron järjestelmänro", number);
            auto* defaults = new ui::TButton(page, "Oletustiedot");
            defaults->setObjectName("BtnRahOletus");
            defaults->OnClick = [this](QObject*) { EditWaybillDefaults(); };
            grid->addWidget(defaults, 9, 1);
            // Each call places its second control right after its first, so the chain is built
            // from front to back: bottom margin, system number, defaults button.
            QWidget::setTabOrder(bottomMargin, number);
            QWidget::setTabOrder(number, defaults);
        }
    };

    // TabSivu1 exists already and is just renamed; the other tabs appear in the order of the
    // AddPage calls, not of the numbers in their names: TabSivu15 stands before TabSivu14. A
    // builder must run after its page has been created.
    TabSivu1->setObjectName("TabSivu1");
    PageControl->setTabText(0, "Käteislasku");
    kindPage(kinds[0], TabSivu1);
    TabSivu2 = PageControl->AddPage("Kollitarra");
    BuildParcelLabelPage();
    TabSivu3 = PageControl->AddPage("Lasku");
    kindPage(kinds[1], TabSivu3);
    TabSivu4 = PageControl->AddPage("Lähete");
    kindPage(kinds[2], TabSivu4);
    TabSivu6 = PageControl->AddPage("Postipakettikortti");
    kindPage(kinds[3], TabSivu6);
    TabSivu7 = PageControl->AddPage("Rahtikirja");
    kindPage(kinds[4], TabSivu7);
    TabSivu8 = PageControl->AddPage("Raportit");
    BuildReportPage();
    TabSivu9 = PageControl->AddPage("Tarra");
    BuildLabelPage();
    TabSivu10 = PageControl->AddPage("Tilausvahvistus");
    kindPage(kinds[5], TabSivu10);
    TabSivu11 = PageControl->AddPage("Työmääräin");
    kindPage(kinds[6], TabSivu11);
    TabSivu12 = PageControl->AddPage("Ostotilaus");
    kindPage(kinds[7], TabSivu12);
    TabSivu13 = PageControl->AddPage("Tarjous");
    kindPage(kinds[8], TabSivu13);
    TabSivu15 = PageControl->AddPage("Sähköinen");
    BuildElectronicPage();
    TabSivu14 = PageControl->AddPage("Fontit");
    BuildFontPage();
}

// Adds the printer, the label measures and the two counts to one grid, row by row.
// NumKolTarvaakaAfterExit looks up the counts, the width and the height under the object names
// given here, so a name changed here must be changed there too.
void TUIA4Tulostus::BuildParcelLabelPage() {
    QWidget* page = TabSivu2;
    QGridLayout* grid = Grid(page);
    AddRow(grid, 0, 0, "Tulostin", PrinterBox(page, "ComboKolTulostin", &ParcelLabelPrinter));
    const struct {
        const char* name;
        const char* caption;
        double* setting;
        const char* mask;
    } mm[] = {
        {"NumKolVasmarg", "Vasen marginaali mm", &ParcelLabelLeftMargin, "####.#"},
        {"NumKolOikmarg", "Oikea marginaali mm", &ParcelLabelRightMargin, "####.#"},
        {"NumKolYlamarg", "Ylämarginaali mm", &ParcelLabelTopMargin, "####.#"},
        {"NumKolAlamarg", "Alamarginaali mm", &ParcelLabelBottomMargin, "####.#"},
        {"NumKolYlareuna", "Ylä/alareuna tarrassa mm", &ParcelLabelTopEdge, "####.#"},
        {"NumKolVasreuna", "Vasen reuna tarrassa mm", &ParcelLabelLeftEdge, "####.#"},
        {"NumKolTarraleveys", "Tarraleveys mm", &ParcelLabelWidth, "###.#"},
        {"NumKolTarrakorkeus", "Tarrakorkeus", &ParcelLabelHeight, "###.#"},
    };
    int row = 1;
    for (const auto& m : mm)
        AddRow(grid, row++, 0, m.caption,
               MillimetreField(page, m.name, m.mask, m.setting, std::string("Kollitarra: ") + m.caption, 0,
                               999.9));
    ui::TEntryField* across = NumberField(page, "NumKolTarvaaka", "##", &ParcelLabelsAcross);
    ui::TEntryField* down = NumberField(page, "NumKolTarpysty", "##", &ParcelLabelsDown);
    // "##" lets a sign in; a negative count would spoil the packed key.
    rangedFields_.push_back({across, page, "Kollitarra: Tarroja kpl vaaka", 0, 99});
    rangedFields_.push_back({down, page, "Kollitarra: Tarroja kpl pysty", 0, 99});
    AddRow(grid, row++, 0, "Tarroja kpl vaaka", across);
    AddRow(grid, row++, 0, "Tarroja kpl pysty", down);
    // Runs when the user leaves a count or presses Enter in it, not at each keystroke.
    for (ui::TEntryField* count : {across, down})
        QObject::connect(count, &QLineEdit::editingFinished, this, [this] { NumKolTarvaakaAfterExit(); });

    auto* options = new ui::TGroupBox(page, "Valinnat");
    options->setObjectName("GBValinnat");
    auto* optionsLayout = new QVBoxLayout(options);
    const std::pair<const char*, const char*> checks[] = {{"CBKolViivakoodi", "Viivakoodi kollitarraan"},
                                                          {"CBKolToimtapa", "Toimitustapa kollitarraan"}};
    // Parallel to checks: entry i of both describes the same box. The pointer is copied out before
    // it is captured, because this array is gone by the time the binding runs.
    bool* const settings[] = {&ParcelLabelBarcode, &ParcelLabelDeliveryMethod};
    for (int i = 0; i < 2; ++i) {
        auto* box = new ui::TCheckBox(options, checks[i].second);
        box->setObjectName(checks[i].first);
        optionsLayout->addWidget(box);
        bool* setting = settings[i];
        bindings_.push_back({[box, setting] { box->SetChecked(*setting); },
                             [box, setting] { *setting = box->Checked(); },
                             [box, setting] { return box->Checked() != *setting; }});
    }
    grid->addWidget(options, 0, 3, 3, 1);
    auto* defaults = new ui::TButton(page, "Oletustiedot");
    defaults->setObjectName("BtnKolOletus");
    defaults->OnClick = [this](QObject*) { EditParcelLabelDefaults(); };
    grid->addWidget(defaults, 4, 3);
}

// The font fields are read-only, so a font is changed through its button. The new name and size
// wait in the fields and reach the settings with the other bindings when the dialog is stored.
void TUIA4Tulostus::BuildReportPage() {
    QWidget* page = TabSivu8;
    QGridLayout* grid = Grid(page);
    const struct {
        const char* caption;
        const char* nameField;
        const char* sizeField;
        const char* button;
        std::string* font;
        int16_t* size;
    } fonts[] = {
        {"Yritysnimen fontti ja koko", "EditRapYrfontName", "NumRapYrfontKoko", "SBRapYritysfont",
         &ReportCompanyFont, &ReportCompanyFontSize},
        {"Otsikon fontti ja koko", "EditRapOtsfontName", "NumRapOtsfontKoko", "SBRapOtsfont",
         &ReportTitleFont, &ReportTitleFontSize},
        {"Tietojen fontti ja koko", "EditRapDatafontName", "NumRapDatafontKoko", "SBRapDatafont",
         &ReportDataFont, &ReportDataFontSize},
    };
    int row = 0;
    for (const auto& f : fonts) {
        auto* name = new ui::TEntryField(page, ui::TEntryDataType::String, &ControllerEdit);
        name->setObjectName(f.nameField);
        name->SetMaxLength(80);
        name->setReadOnly(true);
        std::string* font = f.font;
        bindings_.push_back({[name, font] {
                                 name->SetAsString(*font);
                                 name->ClearModified();
                             },
                             [name, font] { *font = name->AsString(); },
                             [name] { return name->Modified(); }});
        ui::TEntryField* size = NumberField(page, f.sizeField, "99", f.size);
        size->setReadOnly(true);
        auto* button = new ui::TButton(page, "...");
        button->setObjectName(f.button);
        button->OnClick = [this, name, size](QObject*) { ReportFontButton(name, size); };
        AddRow(grid, row++, 0, f.caption, name, size);
        // AddRow was given row++, so row has already moved on and row - 1 puts the button on the
        // line just added.
        grid->addWidget(button, row - 1, 3);
    }
    const struct {
        const char* name;
        const char* caption;
        double* setting;
    } margins[] = {{"NumRapVasmarg", "Vasen marginaali mm", &ReportLeftMargin},
                   {"NumRapOikeamarg", "Oikea marginaali mm", &ReportRightMargin},
                   {"NumRapYlamarg", "Ylämarginaali mm", &ReportTopMargin},
                   {"NumRapAlamarg", "Alamarginaali mm", &ReportBottomMargin}};
    // The upper limit 9999.9 is the largest number the mask has room for, so it is the lower limit
    // that matters here, and the message in IsValid speaks of negative values.
    for (const auto& m : margins)
        AddRow(grid, row++, 0, m.caption,
               MillimetreField(page, m.name, "####.#", m.setting, std::string("Raportit: ") + m.caption, 0,
                               9999.9));
    AddRow(grid, row++, 0, "Tulostetaan kopiota", NumberField(page, "NumRapKopiota", "999", &ReportCopies));
}

// Built like the report page but with a single font, and shown first by OpenFromLabelList.
// LabelFont is named directly in the binding, so the field is all that has to be captured.
void TUIA4Tulostus::BuildLabelPage() {
    QWidget* page = TabSivu9;
    QGridLayout* grid = Grid(page);
    auto* name = new ui::TEntryField(page, ui::TEntryDataType::String, &ControllerEdit);
    name->setObjectName("EditTarFontName");
    name->SetMaxLength(80);
    name->setReadOnly(true);
    bindings_.push_back({[name] {
                             name->SetAsString(LabelFont);
                             name->ClearModified();
                         },
                         [name] { LabelFont = name->AsString(); }, [name] { return name->Modified(); }});
    ui::TEntryField* size = NumberField(page, "NumTarFontKoko", "99", &LabelFontSize);
    size->setReadOnly(true);
    auto* button = new ui::TButton(page, "...");
    button->setObjectName("SBTarTarrfont");
    button->OnClick = [this, name, size](QObject*) { ReportFontButton(name, size); };
    AddRow(grid, 0, 0, "Tarran fontti ja koko", name, size);
    grid->addWidget(button, 0, 3);
    const struct {
        const char* name;
        const char* caption;
        double* setting;
    } mm[] = {{"NumTarVasmarg", "Vasen marginaali mm", &LabelLeftMargin},
              {"NumTarOikeamarg", "Oikea marginaali mm", &LabelRightMargin},
              {"NumTarYlamarg", "Ylämarginaali mm", &LabelTopMargin},
              {"NumTarAlamarg", "Alamarginaali mm", &LabelBottomMargin},
              {"NumTarYlareuna", "Ylä/alareuna tarrassa mm", &LabelTopEdge},
              {"NumTarVasreuna", "Vasen reuna tarrassa mm", &LabelLeftEdge}};
    int row = 1;
    for (const auto& m : mm)
        AddRow(grid, row++, 0, m.caption,
               MillimetreField(page, m.name, "####.#", m.setting, std::string("Tarra: ") + m.caption, 0,
                               9999.9));
    AddRow(grid, row++, 0, "Tarroja kpl vaaka", NumberField(page, "NumTarvaaka", "##", &LabelsAcross));
    AddRow(grid, row++, 0, "Tarroja kpl pysty", NumberField(page, "NumTarpysty", "##", &LabelsDown));
}

void TUIA4Tulostus::BuildElectronicPage() {
    QGridLayout* grid = Grid(TabSivu15);
    AddRow(grid, 0, 0, "Tulostin", PrinterBox(TabSivu15, "ComboSahkTulostin", &ElectronicPrinter));
}

// Index i ties together a row of the table, DocFontSizes[i] and fontStyles_[i], so the rows must
// stand in the order those arrays use. The table has kDocFontCount elements however many rows are
// written: raising the count without adding a row would leave null names and a null font pointer
// for the loop to use.
void TUIA4Tulostus::BuildFontPage() {
    QWidget* page = TabSivu14;
    QGridLayout* grid = Grid(page);
    const struct {
        const char* caption;
        const char* nameField;
        const char* sizeField;
        const char* button;
        std::string* font;
    } fonts[kDocFontCount] = {
        {"Yritysnimen fontti ja koko", "EditDocYritysname", "NumDocYrityskoko", "SBDocYritys",
         &DocCompanyFont},
        {"Otsikon fontti ja koko", "EditDocOtsikkoname", "NumDocOtsikkokoko", "SBDocOtsikko", &DocTitleFont},
        {"Normaali fontti ja koko", "EditDocNormname", "NumDocNormkoko", "SBDocNorm", &DocNormalFont},
        {"Pienennetty fontti ja koko", "EditDocPienname", "NumDocPienkoko", "SBDocPien", &DocReducedFont},
        {"Tuoterivien fontti ja koko", "EditDocRiviname", "NumDocRivikoko", "SBDocRivi", &DocProductRowFont},
        {"Asiakasnimen fontti ja koko", "EditDocAsiakname", "NumDocAsiakkoko", "SBDocAsiak",
         &DocCustomerNameFont},
    };
    for (int i = 0; i < kDocFontCount; ++i) {
        auto* name = new ui::TEntryField(page, ui::TEntryDataType::String, &ControllerEdit);
        name->setObjectName(fonts[i].nameField);
        name->SetMaxLength(120);
        name->setReadOnly(true);
        std::string* font = fonts[i].font;
        bindings_.push_back({[name, font] {
                                 name->SetAsString(*font);
                                 name->ClearModified();
                             },
                             [name, font] { *font = name->AsString(); },
                             [name] { return name->Modified(); }});
        ui::TEntryField* size = NumberField(page, fonts[i].sizeField, "99", &DocFontSizes[i]);
        size->setReadOnly(true);
        auto* button = new ui::TButton(page, "...");
        button->setObjectName(fonts[i].button);
        button->OnClick = [this, name, size, i](QObject*) { DocumentFontButton(name, size, i); };
        AddRow(grid, i, 0, fonts[i].caption, name, size);
        grid->addWidget(button, i, 3);
    }
    // The style words travel with the dialog's own state, set by the font buttons.
    bindings_.push_back({[this] {
                             // fontStyles_ is a working copy, so styles picked with the font
                             // buttons reach DocFontStyles at storing and not before. The
                             // comparison below can return false because DocumentFontButton
                             // reports a change through changed_.
                             for (int i = 0; i < kDocFontCount; ++i) fontStyles_[i] = DocFontStyles[i];
                         },
                         [this] {
                             for (int i = 0; i < kDocFontCount; ++i) DocFontStyles[i] = fontStyles_[i];
                         },
                         [] { return false; }});
    // The font rows use 0 to kDocFontCount - 1. The controls below them share this running row,
    // which the radio lambda advances by reference.
    int row = kDocFontCount;
    const auto radio = [&](const char* name, const char* caption, const std::vector<std::string>& items,
                           int16_t* setting) {
        auto* group = new ui::TRadioGroup(page, caption, items, 1);
        group->setObjectName(name);
        bindings_.push_back(
            {[group, setting] { group->SetItemIndex(*setting); },
             [group, setting] { *setting = static_cast<int16_t>(std::max(0, group->ItemIndex())); },
             [group, setting] { return group->ItemIndex() != *setting; }});
        grid->addWidget(group, row++, 0, 1, 3);
    };
    radio("RGSahkotulosmuoto", "Sähköisen tulosteen tiedostomuoto", {"PDF", "RTF"}, &ElectronicFileFormat);
    const struct {
        const char* name;
        const char* caption;
        int32_t* setting;
    } sizes[] = {{"NumDocLogoleveys", "Logon leveys mm", &LogoWidth},
                 {"NumDocLogokorkeus", "Logon korkeus mm", &LogoHeight},
                 {"NumDocEanleveys", "Tuoteviivakoodin leveys mm", &ProductBarcodeWidth},
                 {"NumDocEankorkeus", "Tuoteviivakoodin korkeus mm", &ProductBarcodeHeight}};
    for (const auto& s : sizes) {
        // These settings are 32-bit while NumberField binds 16-bit ones, so null is passed and the
        // binding is made here.
        ui::TEntryField* field = NumberField(page, s.name, "999", nullptr);
        int32_t* setting = s.setting;
        bindings_.push_back({[field, setting] {
                                 field->SetAsFloat(*setting);
                                 field->ClearModified();
                             },
                             [field, setting] { *setting = field->AsInteger(); },
                             [field] { return field->Modified(); }});
        AddRow(grid, row++, 0, s.caption, field);
    }
    radio("RGEanpaikka", "Tuoteviivakoodin paikka", {"Tuotenumeron jälkeen", "Tuotenimen jälkeen"},
          &ProductBarcodePlace);
}

void TUIA4Tulostus::SettingsToControls() {
    for (const Binding& binding : bindings_) binding.fill();
    // Setting the counts by code does not emit editingFinished, so the width and height fields
    // have to be enabled or disabled here, after the counts are filled.
    NumKolTarvaakaAfterExit();
    changed_ = 0;
}

void TUIA4Tulostus::ControlsToSettings() {
    for (const Binding& binding : bindings_) binding.store();
}

bool TUIA4Tulostus::IsChanged() {
    // Covers what code puts into the controls: fonts and form numbers picked in another window.
    // Typed changes are found by the bindings.
    if (changed_ != 0) return true;
    for (const Binding& binding : bindings_)
        if (binding.differs()) return true;
    return false;
}

int TUIA4Tulostus::IsValid() {
    // A millimetre value outside what its key holds would be stored as another
    // value: named here, on its page, before anything is written.
    for (const RangedField& ranged : rangedFields_) {
        // An error reported by the field itself takes precedence, and its number is then not
        // looked at.
        std::string error = ranged.field->EntryError();
        if (error.empty()) {
            const double value = ranged.field->AsFloat();
            // The 0.05 is half of the last decimal, which keeps a limit itself from being refused
            // over binary rounding. With limits 0 and 999.9, the value 999.9 passes, while -0.1 is
            // below -0.05 and 1000.0 is above 999.95, so both are refused.
            if (value < ranged.low - 0.05 || value > ranged.high + 0.05) {
                // The limits select the message: a high above 1000 means the report and label
                // measures, a negative low the part sizes, and exactly 999.9 the document margins
                // and parcel label measures. What is left is the parcel label counts. The == is
                // exact because the same literal was passed in. A field with a new range needs a
                // branch with its own wording.
                if (ranged.high > 1000)
                    error = ranged.what + " ei voi olla negatiivinen.";
                else if (ranged.low < 0)
                    error = ranged.what + " pitää olla välillä -499,9 - 500,0 mm.";
                else if (ranged.high == 999.9)
                    error = ranged.what + " pitää olla välillä 0,0 - 999,9 mm.";
                else
                    error = ranged.what + " ei voi olla negatiivinen.";
            }
        }
        if (!error.empty()) {
            // The page has to be in front before the focus on its field can be seen. The first
            // error ends the check, so one message appears at a time.
            PageControl->SetActivePage(ranged.page);
            ranged.field->setFocus();
            ShowError(0, error);
            return 0;
        }
    }
    return 1;
}

// Returns 0 when both stores are written. The range check is given nothing from the dialog, so
// ControlsToSettings must have copied the fields into the settings before this runs.
int TUIA4Tulostus::StoreSettings() {
    // Every value is checked before the settings file is written, so that a
    // refused value leaves both stores as they were.
    if (const std::string error = CBUS3Setup::PrintingRangeError(); !error.empty()) {
        ShowError(0, error);
        return 1;
    }
    // A failed INI write ends here with its own code, and the database is left alone.
    const int ini = SaveIni();
    if (ini != 0) return ini;
    try {
        return SaveDbSettings(6);
    } catch (const std::exception& e) {
        ShowError(0, e.what());
        return 1;
    }
}

void TUIA4Tulostus::FocusFirstField() {}

// Serves the report fonts and the label font, which have a name and a size field but no style
// word. Cancelling, or having no font dialog set, returns before anything is touched. changed_ is
// set by hand, so the choice counts as an edit whatever the fields' Modified flags say.
void TUIA4Tulostus::ReportFontButton(ui::TEntryField* name, ui::TEntryField* size) {
    TFontChoice choice;
    choice.Name = name->AsString();
    choice.Size = size->AsInteger();
    if (!FontDialog1 || !FontDialog1(choice)) return;
    name->SetAsString(choice.Name);
    size->SetAsFloat(choice.Size);
    changed_ = 1;
}

// The style word packs bold as 1, italic as 2 and underline as 4. A stored 5 opens the dialog with
// bold and underline, since 5 & 1 and 5 & 4 are non-zero and 5 & 2 is 0; adding italic there gives
// 7. The new style goes into fontStyles_, not into the setting, and a cancelled dialog changes
// neither the fields nor the style.
void TUIA4Tulostus::DocumentFontButton(ui::TEntryField* name, ui::TEntryField* size, int font) {
    TFontChoice choice;
    choice.Name = name->AsString();
    choice.Size = size->AsInteger();
    choice.Bold = (fontStyles_[font] & 1) != 0;
    choice.Italic = (fontStyles_[font] & 2) != 0;
    choice.Underline = (fontStyles_[font] & 4) != 0;
    if (!FontDialog1 || !FontDialog1(choice)) return;
    name->SetAsString(choice.Name);
    size->SetAsFloat(choice.Size);
    fontStyles_[font] =
        static_cast<int16_t>((choice.Bold ? 1 : 0) | (choice.Italic ? 2 : 0) | (choice.Underline ? 4 : 0));
    changed_ = 1;
}

// Passes on the number as it now stands in the field, stored or not, as the starting point of the
// choice.
void TUIA4Tulostus::FormButton(const FormPage& page) {
    SetActiveControl(page.formNumber);
    OpenFormChoice(page.buttonPrintType, page.formNumber->AsInteger());
}

// Looks for the active page among those with a form number field. On the others, such as the
// report and font pages, printType stays 0 and OpenFormChoice returns at once.
void TUIA4Tulostus::MenuMuokkaaClick() {
    int printType = 0;
    ui::TEntryField* field = nullptr;
    for (const FormPage& page : formPages_) {
        if (page.page == PageControl->ActivePage()) {
            printType = page.menuPrintType;
            field = page.formNumber;
        }
    }
    OpenFormChoice(printType, field != nullptr ? field->AsInteger() : 0);
}

// A window already open is brought to the front as it is; the print type and form number count
// only when a new one is created. Without a Create function, or when it returns null, nothing
// opens and formChoice_ stays null, so a later click tries again.
void TUIA4Tulostus::OpenFormChoice(int printType, int formNumber) {
    if (printType == 0) return;
    if (formChoice_ == nullptr) {
        if (!ChoiceWindows().Create) return;
        formChoice_ = ChoiceWindows().Create(this, printType, formNumber);
        if (formChoice_ == nullptr) return;
    }
    formChoice_->Show();
    formChoice_->raise();
}

// Takes the chosen form over into the page that is active now. The selection is read before
// ReleaseFormChoice, while the window still exists, and selected then owns the object until the
// method ends.
void TUIA4Tulostus::AcceptFormChoice(int lookupId) {
    if (lookupId != kFormLookupId || formChoice_ == nullptr) return;
    std::unique_ptr<DA3QuorvObj> selected;
    if (ChoiceWindows().Selected) selected = ChoiceWindows().Selected(formChoice_);
    // The cast gives null both when nothing was selected and when the object is of another type.
    // The number field then stays as it is, but the window is still released below.
    if (const auto* form = dynamic_cast<const DO3Lomake*>(selected.get())) {
        for (const FormPage& page : formPages_) {
            if (page.page == PageControl->ActivePage() && page.buttonPrintType != 0) {
                page.formNumber->SetAsFloat(form->LOMAKENO);
                changed_ = 1;
            }
        }
    }
    ReleaseFormChoice(lookupId);
}

// The pointer is cleared before the window goes, so a second message for the same window ends at
// the test above and a new window can be opened at once. deleteLater postpones the deletion to the
// event loop, since this may be running inside a message sent by that very window.
void TUIA4Tulostus::ReleaseFormChoice(int lookupId) {
    if (lookupId != kFormLookupId || formChoice_ == nullptr) return;
    ui::TForm* choice = formChoice_;
    formChoice_ = nullptr;
    choice->deleteLater();
}

// Returning to this dialog closes a choice window left open. The pointer is not cleared here; that
// is left to ReleaseFormChoice when the closing is reported.
void TUIA4Tulostus::FormActivate() {
    if (formChoice_ != nullptr) formChoice_->close();
}

void TUIA4Tulostus::EditWaybillDefaults() {
    if (WaybillDefaults()) WaybillDefaults()(this);
}

// Does nothing until SetDefaultsDialogs has supplied the parcel label dialog. This dialog is
// passed as the owner.
void TUIA4Tulostus::EditParcelLabelDefaults() {
    if (ParcelLabelDefaults()) ParcelLabelDefaults()(this);
}

// Label width and height can be edited only when both counts are 1: 1 across and 1 down enables
// them, 1 across and 2 down disables them. Disabling only blocks typing; the two values are still
// checked by IsValid and stored. The fields are found by object name, so BuildParcelLabelPage must
// have run first.
void TUIA4Tulostus::NumKolTarvaakaAfterExit() {
    auto* across = Field("NumKolTarvaaka");
    auto* down = Field("NumKolTarpysty");
    const bool single = across->AsInteger() == 1 && down->AsInteger() == 1;
    Field("NumKolTarraleveys")->setEnabled(single);
    Field("NumKolTarrakorkeus")->setEnabled(single);
}
