/*
 * Lists a customer's agreed prices and lets the user edit, print, copy and exchange them with a
 * workbook. SetCustomer copies the customer and Relist runs the query for it, as it also does
 * after each command that may have changed the prices. For editing, CreateEditForm opens the
 * editor, LoadEditForm reads the selected row into Work and shows it, and StoreEditForm leads
 * through SavePrice to the price store. The store works on its own copy of the customer, so the
 * option flag is copied back after a save or delete. Inside the editor, pickers answer through
 * messages that fill the fields and mark the price as changed.
 */
#include "sales/prices/TAsiahint.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <algorithm>
#include <filesystem>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Valuutta.h"
#include "data/TO4Alvkoodi.h"
#include "forms/AreaWindowKinds.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL3Slider.h"
#include "forms/TKVL4Search.h"
#include "forms/TKVL4Tableform.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/legacydb/TQuery.h"
#include "platform/vcl/TField.h"
#include "products/CUIP2Tuotehaku.h"
#include "products/RecipeEditorSupport.h"
#include "sales/prices/AgreedPriceStore.h"
#include "settings/CodeTableWindows.h"
#include "settings/TUIL4Alvkoodi.h"

namespace tasiahint {

// Runs a sheet job under the progress window; false from the job's callback when cancelled.
int WithProgress(ui::TForm* owner, const std::string& text,
                 const std::function<int(const std::function<bool(int)>&)>& job) {
    // The window lives until the job returns, so the callback, which holds a reference to it, must
    // not be kept beyond the job. processEvents lets the window repaint and receive the cancel
    // click while the job occupies the GUI thread; the job learns of it from the false returned by
    // its next progress call.
    std::unique_ptr<TKVL3Slider> slider(ui::CreateForm<TKVL3Slider>(owner));
    slider->SetCaption(text);
    slider->OvcMeter1->SetPercent(0);
    slider->Show();
    return job([&slider](int percent) {
        slider->OvcMeter1->SetPercent(percent);
        QApplication::processEvents();
        return !slider->Cancelled();
    });
}

// Text of nothing but spaces returns empty early, so find_last_not_of below always finds a
// character.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace tasiahint

// The two widths always total 340, so the columns after them keep their place. Length 16 gives 16
// * 170 / 24 = 113 and 227; length 12 would give 85, is raised to the minimum 88 and leaves 252
// for the name.
void AsiahintColumnWidths(int numberLength, int& numberWidth, int& nameWidth) {
    numberWidth = 170;
    nameWidth = 170;
    if (numberLength == 24) return;
    numberWidth = std::max(88, numberLength * 170 / 24);
    nameWidth = 340 - numberWidth;
}

// ---------------------------------------------------------------------------
// TAsiahintView

TAsiahintView::TAsiahintView(ui::TForm* owner, TKVL1Database* module)
    : TKVL1Tablelist(owner), DatabaseModule(module) {
    WindowId = kAsiahintWindowId;
    SetCaption(kAsiahintCaption);
    auto* header = new QWidget(ClientArea());
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 2, 4, 2);
    headerRow->addWidget(new ui::TLabel(header, "Asiakas"));
    ViewAsiakas = new ui::TEntryField(header, ui::TEntryDataType::String);
    ViewAsiakas->setReadOnly(true);
    headerRow->addWidget(ViewAsiakas, 1);
    ClientArea()->layout()->addWidget(header);
    GridForm = new TKVL2FRGrid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm->DBGrid;
    // Data owns the query. Dataset, the grid's source and the navigator just point into it, which
    // is why the destructor detaches them.
    Data = std::make_unique<TDV1AAsiahint>(module);
    // The prices table itself is read and locked under the list's query.
    Data->Open();
    Dataset = Data->KVLSelect.get();
    GridForm->KVLSource.SetDataSet(Dataset);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    int numberWidth = 0, nameWidth = 0;
    AsiahintColumnWidths(ProductNumberLength, numberWidth, nameWidth);
    GridForm->AddColumn("Ryhmaindex", 1, 40, "Ryhmä");
    GridForm->AddColumn("Tuotenumero", 1, numberWidth, "Tuotenumero");
    GridForm->AddColumn("Tuotenimi", 1, nameWidth, "Tuotenimi");
    GridForm->AddColumn("Hinta", 0, 80, "Hinta");
    GridForm->AddColumn("Alennus", 0, 80, "Alennus");

    MenuHHae->SetCaption("&Hae tuotenumero");
    MenuTiedosto->AddSeparator();
    MenuKopio = MenuTiedosto->Add("&Kopio hinnat");
    MenuTExcelVie = MenuTiedosto->Add("&Vie sopimushinnat Exceliin");
    MenuTExcelTuo = MenuTiedosto->Add("Tu&o sopimushinnat Excelistä");
    MenuTSahkoinen = MenuTiedosto->Add("T&ulosta sähköinen");
    MenuKopio->OnClick = [this](QObject*) { MenuKopioClick(); };
    MenuTExcelVie->OnClick = [this](QObject*) { MenuTExcelVieClick(); };
    MenuTExcelTuo->OnClick = [this](QObject*) { MenuTExcelTuoClick(); };
    MenuTSahkoinen->OnClick = [this](QObject*) { MenuTSahkoinenClick(); };
    RefreshMenus();
}

TAsiahintView::~TAsiahintView() {
    // Data is a member of this class and is destroyed before the base class destructor runs. The
    // edit form is dropped and the borrowed pointers are cleared first, so that the base part and
    // its widgets do not reach a dead dataset.
    DropEditForm();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
    Dataset = nullptr;
}

void TAsiahintView::InitWindowState() {
    WindowId = kAsiahintWindowId;
    TKVL1Tablelist::InitWindowState();
}

std::string TAsiahintView::CustomerName() const {
    const std::string first = tasiahint::Trimmed(Customer.NIMI);
    const std::string second = tasiahint::Trimmed(Customer.NIMI2);
    return second.empty() ? first : first + " " + second;
}

void TAsiahintView::SetCustomer(const DO3Asiakas& customer) {
    // Relist queries by Customer, so the copy has to be in place first.
    Customer.Assign(&customer);
    ViewAsiakas->SetAsString(CustomerName());
    Relist();
}

void TAsiahintView::Relist(const std::string& productNumber) {
    // The row is sought only after a successful query and when a number was given. The menus are
    // refreshed in either case, since the list may have become empty.
    if (Data->Requery(Customer) == 0 && !productNumber.empty())
        Data->LocateInSelect("TUOTENUMERO", productNumber, 5);
    RefreshMenus();
}

void TAsiahintView::UpdateMenus(bool empty) {
    TKVL1Tablelist::UpdateMenus(empty);
    // These commands need a row to work on. Adding and the sheet import are not among them, as
    // both can fill an empty list.
    MenuMMuuta->SetEnabled(!empty);
    MenuMPoista->SetEnabled(!empty);
    TBMuuta->setEnabled(!empty);
    EnablePrint(!empty);
    MenuHHae->SetEnabled(!empty);
    TBHae->setEnabled(!empty);
}

void TAsiahintView::SearchByNumber() {
    // An empty list has nothing to find, so the prompt is not opened. SearchByText leads here too.
    if (ListIsEmpty(Dataset)) return;
    std::string text = SearchText;
    std::unique_ptr<TKVL4Search> prompt(ui::CreateForm<TKVL4Search>(
        this, uint8_t(1), text, ProductNumberLength, "Anna tuotenumero", "Haetaan tuotenumeroa"));
    if (prompt->ShowModal() == ui::mrOk && !text.empty()) Data->LocateInSelect("TUOTENUMERO", text, 5);
}

void TAsiahintView::PrintTitle(std::string& text) {
    text = "Asiakas : " + CustomerName();
}

void TAsiahintView::MenuTSahkoinenClick() {
    if (tasiahint::Trimmed(WorkDir).empty()) {
        ShowError(0, kAgreedPriceNoWorkDirText);
        return;
    }
    // The file is named by customer number, for example Asiakashinta_1001.xls for customer 1001,
    // so customers do not overwrite each other. It is separate from the workbook that the import
    // reads, which has a fixed name.
    const std::string file =
        (std::filesystem::path(WorkDir) / ("Asiakashinta_" + std::to_string(Customer.ASIAKASNO) + ".xls"))
            .string();
    // Errors are shown here so that no exception leaves the menu handler and passes into the Qt
    // event loop.
    try {
        ExportReportToExcel(this, nullptr, *Grid, *Dataset, Caption(), 0, 0, 0, 0, 0, 0,
                            "Asiakas : " + CustomerName(), file, false);
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
}

void TAsiahintView::MenuKopioClick() {
    // The copy window is handed this list's own Data, so the list is queried again afterwards.
    Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kAgreedPriceCopy, this, Data.get());
    Relist();
}

void TAsiahintView::MenuTExcelVieClick() {
    // The store shows its own error and success messages, so the returned code is not used.
    AgreedPriceStore store(Customer);
    tasiahint::WithProgress(
        this, "Viedään sopimushinnat Excel tiedostoon",
        [&store](const std::function<bool(int)>& progress) { return store.ExportSheet(progress); });
}

void TAsiahintView::MenuTExcelTuoClick() {
    AgreedPriceStore store(Customer);
    tasiahint::WithProgress(
        this, "Luetaan sopimushintoja",
        [&store](const std::function<bool(int)>& progress) { return store.ImportSheet(progress); });
    // Runs after a failed import as well: ReplacePrices may have deleted the rows and written the
    // old ones back, and the list must show what the table now holds.
    Relist();
}

int TAsiahintView::DeleteRecord() {
    if (ListIsEmpty(Dataset)) return 1;
    // The id is taken from the current row before the delete and the new query move the list.
    const int32_t product = Dataset->FieldByName("TuoteID")->AsInteger();
    AgreedPriceStore store(Customer);
    const int result = store.DeletePrice(product);
    // The flag must come back from the store's copy. If the last price were deleted and Customer
    // still said on, the store made for the next save would see no change in SwitchOption and
    // leave the stored option off.
    Customer.Asiakashinnat = store.Customer().Asiakashinnat;
    Relist();
    return result;
}

void TAsiahintView::SetErrorShown(uint8_t flag) {
    // Only clearing is passed on; a nonzero flag is ignored, as the error flag is kept by Data.
    if (flag == 0) Data->ClearErrorFlag();
}

uint8_t TAsiahintView::ErrorShown() {
    return Data->ErrorFlag() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TAsiahintBase

TAsiahintBase::TAsiahintBase(ui::TForm* owner, TKVL1Database* module) : TAsiahintView(owner, module) {
    ShowEditing(*this);
    RefreshMenus();
}

TAsiahintBase::~TAsiahintBase() = default;

TAsiahintEdit* TAsiahintBase::Editor() const {
    // Null when no edit form is open or it is of another type; LoadEditForm and SavePrice test for
    // it.
    return dynamic_cast<TAsiahintEdit*>(EditForm());
}

std::unique_ptr<ui::TForm> TAsiahintBase::CreateEditForm(uint8_t addFlag) {
    // Work is emptied so that no earlier price remains behind a new editor. When adding, the
    // caption is set here; for an existing price ShowPrice sets it once LoadEditForm has read the
    // row.
    Work.Clear();
    auto editor = std::unique_ptr<ui::TForm>(ui::CreateForm<TAsiahintEdit>(this, addFlag));
    if (addFlag == 1) static_cast<TAsiahintEdit*>(editor.get())->UpdateCaption();
    return editor;
}

int TAsiahintBase::LoadEditForm() {
    TAsiahintEdit* editor = Editor();
    if (editor == nullptr || ListIsEmpty(Dataset)) return 1;
    Work.Clear();
    // Work keeps the record as read, and SavePrice starts from it.
    if (Data->ReadSelected(&Work, 2) != 0) return 1;
    editor->ShowPrice(Work);
    return 0;
}

int TAsiahintBase::StoreEditForm() {
    return SavePrice();
}

int TAsiahintBase::SavePrice() {
    TAsiahintEdit* editor = Editor();
    if (editor == nullptr) return 1;
    const bool isNew = editor->AddFlag == 1;
    COB1Asiahint price;
    // A changed price starts from the record read, so fields that StorePrice does not set, such as
    // the customer id, keep their values. A new one starts blank.
    if (!isNew) price.Assign(&Work);
    editor->StorePrice(price);
    // Group and number can be typed without a product having been taken, so the id is what
    // decides.
    if (price.TuoteID == 0) {
        ShowError(0, "Valitse tuote sopimushinnalle.");
        return 1;
    }
    if (price.AsiakasID == 0) price.AsiakasID = Customer.RecordId;
    AgreedPriceStore store(Customer);
    const int result = store.SavePrice(price, isNew);
    Customer.Asiakashinnat = store.Customer().Asiakashinnat;
    if (result != 0) return result;
    // A further save from the same editor then builds on the values just stored.
    if (!isNew) Work.Assign(&price);
    Relist(price.Tuotenumero);
    return 0;
}

// ---------------------------------------------------------------------------
// TAsiahintEdit

TAsiahintEdit::TAsiahintEdit(ui::TForm* owner, uint8_t addFlag) : TKVL2Editdb(owner, addFlag) {
    PageForm->setTabText(0, "Asiakashinta");
    auto* grid = new QGridLayout(TabSivu1);
    const RecipeProductFields fields = AddRecipeProductFields(TabSivu1, grid, &ControllerForm);
    EditRyhma = fields.Group;
    EditTuotenumero = fields.Number;
    EditTuotenimi = fields.Name;
    SBTuote = fields.ListButton;
    auto add = [&](const std::string& caption, ui::TEntryDataType type, const std::string& mask, int length) {
        // rowCount is read before anything is added, so it is the index of the next free row. An
        // empty mask or a length of 0 leaves that limit unset.
        const int row = grid->rowCount();
        grid->addWidget(new ui::TLabel(TabSivu1, caption), row, 0);
        auto* field = new ui::TEntryField(TabSivu1, type, &ControllerForm);
        if (!mask.empty()) field->SetPictureMask(mask);
        if (length > 0) field->SetMaxLength(length);
        grid->addWidget(field, row, 1);
        return field;
    };
    const auto N = ui::TEntryDataType::Numeric;
    // The mask follows the price decimals setting: 3 gives "#########.###", and a negative value
    // is treated as 0.
    NumHinta = add("Hinta", N,
                   SalesPriceDecimals == 2
                       ? "#########.##"
                       : "#########." + std::string(size_t(std::max<int>(SalesPriceDecimals, 0)), '#'),
                   0);
    NumAlennus = add("Alennus %", N, "#######.##", 0);
    NumAlvkoodi = add("Alvkoodi", N, "9", 0);
    ViewAlvpros = new ui::TEntryField(TabSivu1, N, &ControllerForm);
    ViewAlvpros->SetPictureMask("##.#");
    ViewAlvpros->setReadOnly(true);
    // rowCount - 1 is the row just added for the VAT code, so this must come before the next add.
    grid->addWidget(ViewAlvpros, grid->rowCount() - 1, 2);
    EditValuutta = add("Valuutta", ui::TEntryDataType::String, "", 3);
    NumValkurssi = add("Valuuttakurssi", N, "#####.######", 0);

    ui::TMenuItem* menuF5 = PopupForm.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    ui::TMenuItem* menuCtrlF = PopupForm.Add("&Hae tuote", QKeySequence(Qt::CTRL | Qt::Key_F));
    // The lookup receives a plain pointer to this table, so the table is created first.
    ProductTable = std::make_unique<TDB1ATuotteet>(TKVL1Istunto::LookupDatabase(), true);
    ProductLookup =
        std::make_unique<CUIP2Tuotehaku>(this, addFlag == 1 ? 0 : 1, EditRyhma, EditTuotenumero,
                                         EditTuotenimi, SBTuote, NumHinta, ProductTable.get(), false);
    // Runs when the lookup has taken a product. ProductId is what StorePrice saves, and picked_
    // records the change even if no field counts as typed in.
    WireRecipeLookup(*this, *ProductLookup, menuF5, menuCtrlF, addFlag == 1, [this] {
        ProductId = ProductLookup->Product->TuoteID;
        picked_ = true;
        UpdateCaption();
    });
    // Set after WireRecipeLookup, which is given the same menu item, so that F5 serves the VAT
    // code and currency fields besides the product.
    menuF5->OnClick = [this](QObject*) { MenuF5Click(); };
    // editingFinished comes on Enter or when the field loses focus, so the percentage follows a
    // typed code.
    QObject::connect(NumAlvkoodi, &QLineEdit::editingFinished, this, [this] { NumAlvkoodiExit(); });
    PrepareNew();
    // Goes through ProductLookup, which therefore has to exist by now.
    FocusFirstField();
}

TAsiahintEdit::~TAsiahintEdit() {
    // The lookup points to the fields and the product table, so it goes while they still exist.
    ProductLookup.reset();
}

void TAsiahintEdit::ClearIf(uint8_t flag) {
    if (flag != 1) return;
    ShowPrice(COB1Asiahint());
    ProductId = 0;
}

void TAsiahintEdit::ShowPrice(const COB1Asiahint& price) {
    EditRyhma->SetAsString(price.Ryhmaindex);
    EditTuotenumero->SetAsString(price.Tuotenumero);
    EditTuotenimi->SetAsString(price.Tuotenimi);
    NumHinta->SetAsFloat(price.Hinta);
    NumAlennus->SetAsFloat(price.Alennus);
    NumAlvkoodi->SetAsFloat(price.Alvkoodi);
    ViewAlvpros->SetAsFloat(VatRateOfCode(price.Alvkoodi).Included);
    EditValuutta->SetAsString(price.Valkoodi);
    NumValkurssi->SetAsFloat(price.Valkurssi);
    ProductId = price.TuoteID;
    // The snapshot is taken after the product fields are filled, so it holds the shown product.
    // ClearModified follows the filling as well; otherwise merely showing a price would count as
    // an edit.
    ProductLookup->SnapshotPending = true;
    ProductLookup->SnapshotFields();
    ClearModified();
    UpdateCaption();
}

void TAsiahintEdit::StorePrice(COB1Asiahint& price) {
    // The field being typed is committed by moving on.
    SelectNext();
    for (ui::TEntryField* field : {NumHinta, NumAlennus, NumAlvkoodi, NumValkurssi}) field->Commit();
    // Writes just what the form holds. The customer id is left to the caller, and the VAT
    // percentage is not stored because it derives from the code.
    price.Ryhmaindex = EditRyhma->AsString();
    price.Tuotenumero = EditTuotenumero->AsString();
    price.Tuotenimi = EditTuotenimi->AsString();
    price.Hinta = NumHinta->AsFloat();
    price.Alennus = NumAlennus->AsFloat();
    price.Valkurssi = NumValkurssi->AsFloat();
    price.Valkoodi = EditValuutta->AsString();
    price.Alvkoodi = int16_t(NumAlvkoodi->AsInteger());
    price.TuoteID = ProductId;
}

void TAsiahintEdit::NumAlvkoodiExit() {
    ViewAlvpros->SetAsFloat(VatRateOfCode(int(NumAlvkoodi->AsInteger())).Included);
}

void TAsiahintEdit::MenuF5Click() {
    // An existing price keeps its product, and F5 opens no list for it, not even for VAT code or
    // currency.
    if (AddFlag != 1) return;
    QWidget* focused = focusWidget();
    if (focused == EditRyhma || focused == EditTuotenumero) {
        ProductLookup->ShowProductList();
    } else if (focused == NumAlvkoodi) {
        // The list is created on first use with the current code, and held until it is accepted or
        // closed. A second F5 shows the same window.
        if (!vatList_.List())
            vatList_.Hold(CreateAlvkoodiLookup(this, int32_t(NumAlvkoodi->AsInteger())),
                          Ckvl3formfactory::kAlvkoodiLookup);
        if (vatList_.List()) vatList_.List()->Show();
    } else if (focused == EditValuutta) {
        if (!currencyList_.List())
            currencyList_.Hold(CreateValuuttaLookup(this, EditValuutta->AsString()),
                               Ckvl3formfactory::kValuuttaLookup);
        if (currencyList_.List()) currencyList_.List()->Show();
    }
}

void TAsiahintEdit::TakeVatCode(int16_t code) {
    NumAlvkoodi->SetAsFloat(code);
    picked_ = true;
    // Setting a value from code does not raise editingFinished, so the percentage is updated
    // directly.
    NumAlvkoodiExit();
    EditValuutta->setFocus();
}

void TAsiahintEdit::TakeCurrency(const std::string& code, double rate) {
    EditValuutta->SetAsString(code);
    // The euro is the base currency: "eur" gives 1.0 whatever rate the list holds, and other
    // currencies take the list's rate.
    NumValkurssi->SetAsFloat(UpperText(code) == "EUR" ? 1.0 : rate);
    picked_ = true;
    NumValkurssi->setFocus();
}

void TAsiahintEdit::OnLookupAccepted(ui::TMessage& message) {
    // The product list is told apart by its id; the other two are asked in turn whether the
    // message is theirs. The chosen object is owned here and its values are taken before the list
    // is freed.
    if (message.WParam == CUIP2Tuotehaku::kLookupId) {
        ProductLookup->TakeFromProductList(false);
        return;
    }
    if (auto* list = dynamic_cast<TKVL4Tableform*>(vatList_.Accepted(message))) {
        std::unique_ptr<DA3QuorvObj> selected = list->SelectedObject();
        if (auto* vat = dynamic_cast<DO3Alvkoodi*>(selected.get())) TakeVatCode(vat->ALVTUNNUS);
        vatList_.Free();
    } else if (auto* currencies = dynamic_cast<TKVL4Tableform*>(currencyList_.Accepted(message))) {
        std::unique_ptr<DA3QuorvObj> selected = currencies->SelectedObject();
        if (auto* currency = dynamic_cast<DO3Valuutta*>(selected.get()))
            TakeCurrency(currency->VALUUTTATUNNUS, currency->LASKUKURSSI);
        currencyList_.Free();
    }
}

void TAsiahintEdit::OnChildClosed(ui::TMessage& message) {
    if (message.WParam == CUIP2Tuotehaku::kLookupId) {
        ProductLookup->CloseProductList();
        return;
    }
    // Focus returns to the field from which the closed list was opened.
    if (vatList_.Closed(message)) NumAlvkoodi->setFocus();
    if (currencyList_.Closed(message)) EditValuutta->setFocus();
}

bool TAsiahintEdit::IsModified() {
    // Values taken from a list may leave the fields' own flags unset, so picked_ is tested first.
    // The VAT percentage is not checked, being read-only.
    if (picked_) return true;
    for (ui::TEntryField* field : {EditRyhma, EditTuotenumero, EditTuotenimi, NumHinta, NumAlennus,
                                   NumAlvkoodi, EditValuutta, NumValkurssi})
        if (field->Modified()) return true;
    return false;
}

int TAsiahintEdit::IsValid() {
    // Requires group and number; a price of 0 passes. Whether a product was really taken is tested
    // later in SavePrice.
    return !EditRyhma->AsString().empty() && !EditTuotenumero->AsString().empty() ? 1 : 0;
}

void TAsiahintEdit::ClearModified() {
    picked_ = false;
    for (ui::TEntryField* field : {EditRyhma, EditTuotenumero, EditTuotenimi, NumHinta, NumAlennus,
                                   NumAlvkoodi, EditValuutta, NumValkurssi})
        field->ClearModified();
}

void TAsiahintEdit::FocusFirstField() {
    ProductLookup->FocusEntryField();
}

void TAsiahintEdit::UpdateCaption() {
    std::string caption = "Sopimushinta tuotteelle : ";
    // With group 10 and number 4711 the caption ends in "10 4711"; without a group the number is
    // left out too.
    if (!EditRyhma->AsString().empty()) caption += EditRyhma->AsString() + " " + EditTuotenumero->AsString();
    SetCaption(caption);
}
