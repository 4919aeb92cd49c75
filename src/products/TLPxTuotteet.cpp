/*
 * Shows stock groups in one grid and the products of the current group in a second, and lets an
 * owner window pick products from them. The products table is tied to the group row as its master,
 * while free quantity and price are calculated row by row. The flag productsActive_, set when a
 * grid receives the focus, decides which grid the keys, wheel, printing and selection work on. The
 * constructor builds grids, menus and handlers; FormCreate then opens the products and measures
 * their columns. Searches over all products finish by moving to the group first and to the product
 * second.
 */
#include "products/TLPxTuotteet.h"

#include <QEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/FormWindowState.h"
#include "forms/ListCommands.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ini/IniFile.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFields.h"
#include "products/ProductKeys.h"
#include "products/TEPxTuotteet.h"
#include "products/TUIH3Tuotehaku.h"
#include "products/TUIP3Tuotetieto.h"

namespace tlpxtuotteet {

constexpr int kSplitPosition = 230;
constexpr int kWindowWidth = 774;
constexpr int kNumberColumnWidth = 161;
constexpr int kNumberAndNameWidth = 322;
constexpr int kNarrowestNumberColumn = 88;
constexpr int kSplitMarginHeight = 12;
constexpr int kSplitMarginWidth = 16;
// The search mode that accepts the beginning of a value. LocateProduct treats every other mode as
// a match on the whole value.
constexpr int kPartialKey = 5;
constexpr int kGroupCodeLength = 4;
constexpr int kBarcodeLength = 24;
constexpr int kCurrencyColumnWidth = 25;
constexpr const char* kSplitterKey = "SplitForm.Position";

// The cast is unchecked, so the named field must exist and be a float field.
void SetFloatFormat(vcl::TDataSet& data, const char* field, const std::string& format) {
    static_cast<vcl::TFloatField*>(data.FieldByName(field))->DisplayFormat = format;
}

// The number column's width for a product number length; the name column takes the rest of 322.
int NumberColumnWidth(int length) {
    if (length == 24) return kNumberColumnWidth;
    // The share is cut down to whole pixels and then held at 88 or more. Length 16 gives 107.33,
    // so 107, and leaves 215 for the name; length 13 gives 87, which is raised to 88 and leaves
    // 234.
    return std::max(kNarrowestNumberColumn, static_cast<int>(std::trunc(length / 24.0 * kNumberColumnWidth)));
}

}  // namespace tlpxtuotteet

TLPxTuotteet::TLPxTuotteet(ui::TForm* owner, TKVL1Database* module)
    : TKVLPXSplit(owner, kWindowId, module, StockAlias) {
    SetCaption("Varastoryhmät");
    resize(tlpxtuotteet::kWindowWidth, 440);

    GridForm->AddColumn("Ryhma", "Ryhmä", 50);
    GridForm->AddColumn("Ryhmanimi", "Ryhmänimi", 150);
    // The second size is kept at 1 or more, so a window narrower than the split position does not
    // yield a zero or negative pane.
    SplitForm->setSizes({tlpxtuotteet::kSplitPosition, std::max(1, Width() - tlpxtuotteet::kSplitPosition)});

    ProductsFrame = std::make_unique<TDB1ATuotteet>(module, false);
    // A borrowed pointer into the frame: it must not be used once ProductsFrame is reset.
    TableTuotteet = ProductsFrame->KVLTable;
    auto& defs = TableTuotteet->FieldDefs();
    // The table's own columns become field objects here, before the calculated ones are added. The
    // format loop below finds Varastossa, Varattu and Tilattuna by name and needs them to exist.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(TableTuotteet);
    vcl::AddField<vcl::TFloatField>(*TableTuotteet, "Myytavissa", vcl::fkCalculated)->DisplayFormat = "0.00";
    vcl::AddField<vcl::TFloatField>(*TableTuotteet, "Hinta", vcl::fkCalculated)->DisplayFormat =
        SalesPriceDecimals != 2 ? DecimalFormat(SalesPriceDecimals) : std::string("0.00");
    vcl::AddField<vcl::TStringField>(*TableTuotteet, "Hintaval", vcl::fkCalculated, 3);
    for (const char* field : {"Varastossa", "Varattu", "Tilattuna"})
        tlpxtuotteet::SetFloatFormat(*TableTuotteet, field, "0.00");
    // Fills the three calculated fields added above; without it Myytavissa, Hinta and Hintaval
    // have no source for their values.
    TableTuotteet->OnCalcFields = [this](vcl::TDataSet* data) { TableTuotteetCalcFields(data); };
    TableTuotteet->SetIndexName("idxRyhma");
    TableTuotteet->SetMasterFields("Ryhmaindex");
    // From here the products follow the current group row, matched on Ryhmaindex. The destructor
    // cuts this link before the frame goes.
    TableTuotteet->SetMasterSource(&DtsrcForm);
    DtsrcTuotteet.SetDataSet(TableTuotteet);

    GridTuotteet = new ui::TDBGrid(SecondPane);
    GridTuotteet->SetDataSource(&DtsrcTuotteet);
    GridTuotteet->move(4, 4);
    // Number and name share 322 pixels, so a longer product number takes its room from the name
    // and the columns to the right keep their place.
    const int numberWidth = tlpxtuotteet::NumberColumnWidth(ProductNumberLength);
    GridTuotteet->AddColumn("Tuotenumero", "", numberWidth);
    GridTuotteet->AddColumn("Tuotenimi", "", tlpxtuotteet::kNumberAndNameWidth - numberWidth);
    GridTuotteet->AddColumn("Myytavissa", "Myytävissä", 70, vcl::taRightJustify);
    GridTuotteet->AddColumn("Hinta", "", 70, vcl::taRightJustify);
    // The currency code fits however wide the font draws it.
    GridTuotteet->AddColumn(
        "Hintaval", "Val.",
        std::max(tlpxtuotteet::kCurrencyColumnWidth,
                 GridTuotteet->fontMetrics().horizontalAdvance(QStringLiteral("EUR")) + 10));
    for (const char* field : {"Varastossa", "Varattu", "Tilattuna"})
        GridTuotteet->AddColumn(field, "", 74, vcl::taRightJustify);
    // Colours the marked rows. The empty check comes first because an empty list has no current
    // row to ask about.
    GridTuotteet->OnGetCellParams = [this](vcl::TField*, QColor& background, QColor&, bool) {
        if (!ListIsEmpty(TableTuotteet) && GridTuotteet->SelectedRows().CurrentRowSelected())
            background = kSelectedRowColour;
    };
    GridTuotteet->show();

    // The inherited search entry becomes the group search and has its shortcut cleared; Ctrl+F
    // belongs to the product search added below.
    MenuHHae->SetCaption("&Ryhmä");
    MenuHHae->SetShortCut(QKeySequence());
    MenuHHae->OnClick = [this](QObject*) { MenuHHaeRyhmaClick(); };
    TBHae->OnClick = [this](QObject*) { MenuHHaeRyhmaClick(); };
    MenuHHaetuote = MenuHae->Add("&Hae tuote", QKeySequence(Qt::CTRL | Qt::Key_F));
    MenuHTuoteno = MenuHae->Add("&Tuotenumero ryhmästä", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    MenuHTuoteni = MenuHae->Add("T&uotenimi ryhmästä");
    MenuHTuotenoK = MenuHae->Add("Tuote&numero kaikista");
    MenuHTuoteniK = MenuHae->Add("Tuot&enimi kaikista");
    MenuHViivakoodi = MenuHae->Add("&Viivakoodi");
    MenuHHaetuote->OnClick = [this](QObject*) { MenuHHaetuoteClick(); };
    MenuHTuoteno->OnClick = [this](QObject*) { MenuHTuotenoClick(); };
    MenuHTuoteni->OnClick = [this](QObject*) { MenuHTuoteniClick(); };
    MenuHTuotenoK->OnClick = [this](QObject*) { MenuHTuotenoKClick(); };
    MenuHTuoteniK->OnClick = [this](QObject*) { MenuHTuoteniKClick(); };
    MenuHViivakoodi->OnClick = [this](QObject*) { MenuHViivakoodiClick(); };
    MenuN = MenuForm.Add("&Näytä");
    MenuNHintaikk = MenuN->Add("&Hintaikkuna", QKeySequence(Qt::CTRL | Qt::Key_H));
    MenuNHintaikk->OnClick = [this](QObject*) { MenuNHintaikkClick(); };
    // Adds its entries to MenuN and hooks the products table's scrolling, so both must exist by
    // now.
    BuildProductChildMenus();

    BuildEditMenu();
    GridTuotteet->OnDblClick = [this](QObject*) {
        if (!ListIsEmpty(TableTuotteet)) EditProduct(0);
    };
    HandleMessage(ui::kMsgSaveRequest, [this](ui::TMessage& m) { SaveRequested(m); });

    TBCustom1->setText("Poimi");
    TBCustom1->setToolTip("Poimi");
    TBCustom1->OnClick = [this](QObject*) { TBCustom1Click(); };
    SeparatorPoimi = Separator5;

    GridForm->installEventFilter(this);
    GridTuotteet->installEventFilter(this);
    // The splitter's panes take their sizes after the window's resize: both grids follow them.
    GridForm->parentWidget()->installEventFilter(this);
    SecondPane->installEventFilter(this);
    // Runs at each activation, so rows changed elsewhere show up when the user comes back to the
    // list.
    OnActivate = [this](ui::TForm*) { RefreshTables(); };
    OnHide = [this](ui::TForm*) { SaveSplitPosition(); };
    // The wheel moves the current row of the grid that last had the focus, not of the one under
    // the pointer. It is reported as handled even when the table is closed, so no other scrolling
    // follows.
    OnMouseWheelDown = [this](ui::TForm*, bool& handled) {
        vcl::TDataSet* data = productsActive_ ? static_cast<vcl::TDataSet*>(TableTuotteet) : TableForm.get();
        if (data->Active()) data->Next();
        handled = true;
    };
    OnMouseWheelUp = [this](ui::TForm*, bool& handled) {
        vcl::TDataSet* data = productsActive_ ? static_cast<vcl::TDataSet*>(TableTuotteet) : TableForm.get();
        if (data->Active()) data->Prior();
        handled = true;
    };
    HandleMessage(ui::kMsgRowTaken, [this](ui::TMessage& m) {
        // Other senders can use the same message with another WParam; only a row taken in the
        // search window moves the grids.
        if (m.WParam == ui::kTakenSearchRow) SearchResultChosen();
    });
    HandleMessage(ui::kMsgRecalculate, [this](ui::TMessage& m) {
        if (m.WParam == ui::kUndoPick) UnmarkCurrent();
    });
}

TLPxTuotteet::~TLPxTuotteet() {
    // The child windows go first, while the list and its tables still exist.
    DropProductChildren();
    productEditor_.reset();
    checkFrame_.reset();
    // With the filters gone, focus and resize events during the teardown no longer reach handlers
    // that use the tables and grids.
    GridForm->removeEventFilter(this);
    GridTuotteet->removeEventFilter(this);
    GridForm->parentWidget()->removeEventFilter(this);
    SecondPane->removeEventFilter(this);
    // The grid is a child of SecondPane and outlives this destructor body. Grid, data source and
    // master link are therefore detached before the frame behind TableTuotteet is released.
    GridTuotteet->SetDataSource(nullptr);
    DtsrcTuotteet.SetDataSet(nullptr);
    TableTuotteet->SetMasterSource(nullptr);
    ProductsFrame.reset();
}

bool TLPxTuotteet::ProductError() const {
    return ProductsFrame->ErrorFlag();
}

void TLPxTuotteet::PrepareTable(const std::string&) {
    // Only the table name is set; the database name passed in is not used.
    TableForm->SetTableName("VARRYHMA");
}

void TLPxTuotteet::RestoreSplitPosition() {
    try {
        const ini::IniFile file(WindowStateStoreOfProgram().Path());
        const int64_t position = file.Document().ReadInteger(ini::WindowStateStore::SectionFor(WindowId),
                                                             tlpxtuotteet::kSplitterKey, 0);
        // A missing key reads as 0 and is refused like any position outside the window. With a
        // width of 774, a stored 300 gives panes of 300 and 474, while a stored 800 leaves the
        // split as the constructor set it. The check also keeps the narrowing to int within range.
        if (position > 0 && position < Width())
            SplitForm->setSizes(
                {static_cast<int>(position), std::max(1, Width() - static_cast<int>(position))});
    } catch (const std::exception&) {
        // An unreadable state file keeps the designed position.
    }
}

void TLPxTuotteet::SaveSplitPosition() {
    try {
        ini::IniFile file(WindowStateStoreOfProgram().Path());
        const std::string section = ini::WindowStateStore::SectionFor(WindowId);
        // The default of -1 below differs from the 0 used when restoring: it cannot equal a
        // position of 0 or more, so the first save is written even for 0.
        const int position = SplitPosition();
        // A position already kept leaves the file as it is.
        if (file.Document().ReadInteger(section, tlpxtuotteet::kSplitterKey, -1) == position) return;
        file.Document().WriteInteger(section, tlpxtuotteet::kSplitterKey, position);
        file.UpdateFile();
    } catch (const std::exception&) {
        // The position is only a convenience; the window closes all the same.
    }
}

void TLPxTuotteet::FormCreate() {
    TKVLPXSplit::FormCreate();
    // Comes before the final FormResize, which derives the product grid's width from the split
    // position.
    RestoreSplitPosition();
    ProductsFrame->Open();
    // The total is taken from the columns as they stand after opening. Once ProductGridWidth is
    // non-zero, FormResize starts to size the product grid.
    std::vector<int32_t> widths;
    for (int i = 0; i < GridTuotteet->ColumnCount(); ++i) widths.push_back(GridTuotteet->Column(i).Width);
    ProductGridWidth = GridFormWidth(widths, 0);
    // These entries need a product row. UpdateProductMenus enables them again when the products
    // grid is entered with rows in it.
    if (ListIsEmpty(TableTuotteet))
        for (ui::TMenuItem* item : {MenuHTuoteno, MenuHTuoteni, MenuHTuotenoK, MenuHTuoteniK, MenuHViivakoodi,
                                    MenuMMuutatuote, MenuMPoistuote})
            item->SetEnabled(false);
    if (ListIsEmpty(TableForm.get())) MenuMListuote->SetEnabled(false);
    FormResize();
}

void TLPxTuotteet::FormResize() {
    TKVLPXSplit::FormResize();
    // Resize events can arrive before FormCreate has measured the columns; until then the product
    // grid is left alone.
    if (ProductGridWidth == 0) return;
    // The grid fills its pane but never grows wider than its columns. A splitter of 774 by 440 at
    // position 230 allows 774 - 230 - 16 = 528 pixels of width and 440 - 12 = 428 of height. The
    // outer limits of 0 cover a pane smaller than its margins.
    GridTuotteet->resize(
        std::max(0, std::min(SplitForm->width() - SplitPosition() - tlpxtuotteet::kSplitMarginWidth,
                             ProductGridWidth)),
        std::max(0, SplitForm->height() - tlpxtuotteet::kSplitMarginHeight));
}

bool TLPxTuotteet::eventFilter(QObject* watched, QEvent* event) {
    // The panes get their sizes later than the window, and dragging the splitter resizes them
    // without any window resize, so both are watched.
    if (event->type() == QEvent::Resize && (watched == SecondPane || watched == GridForm->parentWidget()))
        FormResize();
    if (event->type() == QEvent::FocusIn) {
        if (watched == GridTuotteet)
            GridTuotteetEnter();
        else if (watched == GridForm)
            GridFormEnter();
    }
    // Events are observed, not consumed: the base still gets each of them.
    return TKVLPXSplit::eventFilter(watched, event);
}

void TLPxTuotteet::GridFormEnter() {
    // Set before the menus are updated, so that code asking which grid is active gets the new
    // answer.
    productsActive_ = false;
    SetCaption("Varastoryhmät");
    UpdateMenus();
    NavigatorForm->SetDataSource(&DtsrcForm);
}

void TLPxTuotteet::GridTuotteetEnter() {
    // The caption set next is also the title of the printed product report.
    productsActive_ = true;
    SetCaption("Tuotteet");
    UpdateProductMenus();
    NavigatorForm->SetDataSource(&DtsrcTuotteet);
}

void TLPxTuotteet::UpdateProductMenus() {
    const bool empty = ListIsEmpty(TableTuotteet);
    // Adding a product needs a group but no existing product, so this entry depends on the groups
    // and stays out of the loop below.
    if (!ListIsEmpty(TableForm.get())) MenuMListuote->SetEnabled(true);
    for (ui::TMenuItem* item : {MenuTEsikatselu, MenuTTulosta, MenuHTuoteno, MenuHTuoteni, MenuHTuotenoK,
                                MenuHTuoteniK, MenuHViivakoodi, MenuMMuutatuote, MenuMPoistuote})
        item->SetEnabled(!empty);
    for (ui::TToolButton* button : {TBMuuta, TBTulosta, TBHae}) button->setEnabled(!empty);
    // Accepting makes sense only with a row to hand over and a lookup id to answer to.
    const bool accept = !empty && LookupId != 0;
    MenuHyvaksy->SetEnabled(accept);
    TBHyvaksy->setEnabled(accept);
    // Must follow the loop, which has just enabled printing for a list with rows.
    if (LookupId != 0) MenuTTulosta->SetEnabled(false);
}

void TLPxTuotteet::RefreshTables() {
    ReopenIfIdle();
    // A refresh is skipped while the product editor exists or the table is being edited, so the
    // row under work is not reread. The error flag is cleared only after Refresh returns; if it
    // throws, ProductError keeps its answer.
    if (TableTuotteet->Active() && !productEditor_ && TableTuotteet->State() == vcl::dsBrowse) {
        TableTuotteet->Refresh();
        ProductsFrame->ClearErrorFlag();
    }
}

void TLPxTuotteet::TableTuotteetCalcFields(vcl::TDataSet* dataSet) {
    // Counts calculations, not distinct rows: a row calculated again after a refresh counts again.
    ++RowsComputed;
    const double inStock = dataSet->FieldByName("Varastossa")->AsFloat();
    dataSet->FieldByName("Myytavissa")
        ->SetAsFloat(productkeys::FreeQuantity(inStock, dataSet->FieldByName("Varattu")->AsFloat()));
    // The VAT code belongs to the group. The group's current row serves all product rows, since
    // the table holds only that group's products; -1 is passed when there is no group.
    const int vatCode = ListIsEmpty(TableForm.get()) ? -1 : TableForm->FieldByName("Alvkoodi")->AsInteger();
    const double price = productkeys::ListPrice(
        dataSet->FieldByName("Koodi 1")->AsString(), dataSet->FieldByName("Hinta 1")->AsFloat(),
        dataSet->FieldByName("Ostohinta")->AsFloat(), productkeys::GroupVatRate(vatCode), PriceRate);
    dataSet->FieldByName("Hinta")->SetAsFloat(price);
    dataSet->FieldByName("Hintaval")->SetAsString(PriceCurrency);
}

void TLPxTuotteet::SetPickMode(bool on, int32_t lookupId, bool multi) {
    // Comes first because UpdateProductMenus, called last, reads LookupId to decide on accepting
    // and printing.
    SetLookupMode(on, lookupId);
    MultiPick = multi;
    GridTuotteet->SetMultiSelect(multi);
    ToolBarForm->SetButtonVisible(TBCustom1, multi);
    // With the groups active nothing is lost by waiting: GridTuotteetEnter makes the same update
    // when the focus arrives.
    if (productsActive_) UpdateProductMenus();
}

std::unique_ptr<COB1Tuotteet> TLPxTuotteet::GetSelectedProduct() {
    // Callers must expect null: it is returned for an empty list and also whenever the groups grid
    // is the active one. Otherwise the caller owns the product.
    if (!productsActive_ || ListIsEmpty(TableTuotteet)) return nullptr;
    return std::unique_ptr<COB1Tuotteet>(CDAO1Tuotteet::ReadFromTable(TableTuotteet));
}

std::unique_ptr<COB1Tuotteet> TLPxTuotteet::TakeSelected(bool toggle) {
    std::unique_ptr<COB1Tuotteet> product = GetSelectedProduct();
    // Toggling flips the mark, so a second call on the same row clears it. PostPick refuses marked
    // rows, which keeps picking from undoing itself. With toggle false the product is read and the
    // mark stays.
    if (product && toggle) {
        ui::TBookmarkList& rows = GridTuotteet->SelectedRows();
        rows.SetCurrentRowSelected(!rows.CurrentRowSelected());
        GridTuotteet->viewport()->update();
    }
    return product;
}

bool TLPxTuotteet::IsMarked() {
    return !ListIsEmpty(TableTuotteet) && GridTuotteet->SelectedRows().CurrentRowSelected();
}

void TLPxTuotteet::UnmarkCurrent() {
    // Unlike the toggle in TakeSelected this can only clear, so repeating it has no effect.
    if (IsMarked()) {
        GridTuotteet->SelectedRows().SetCurrentRowSelected(false);
        GridTuotteet->viewport()->update();
    }
}

void TLPxTuotteet::SetCurrency(const std::string& code, double rate) {
    PriceCurrency = code;
    PriceRate = rate;
    // Price and currency are calculated fields, so the new rate shows only after the rows are
    // calculated again. During an edit the refresh is left out and the old values stay until a
    // later one.
    if (TableTuotteet->Active() && TableTuotteet->State() == vcl::dsBrowse) TableTuotteet->Refresh();
}

void TLPxTuotteet::PostPick() {
    // A marked row has already been taken, so pressing "+" on it again posts nothing.
    if (LookupId == 0 || !productsActive_ || ListIsEmpty(TableTuotteet) || IsMarked()) return;
    // The message is posted, not sent: the owner answers later and fetches the row itself, so the
    // mark is not yet set when this returns.
    ui::PostMessage(Owner(), ui::kMsgPickRow, LookupId, 0);
}

void TLPxTuotteet::TBCustom1Click() {
    PostPick();
}

void TLPxTuotteet::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && LookupId == 0 && productsActive_) {
        // Zeroing the key consumes it. Enter on an empty product list is swallowed too, while in
        // pick mode Enter goes on to the base.
        key = 0;
        if (!ListIsEmpty(TableTuotteet)) EditProduct(0);
        return;
    }
    if (key == Qt::Key_Plus && LookupId != 0 && productsActive_) {
        key = 0;
        PostPick();
        return;
    }
    TKVLPXSplit::FormKeyDown(key, shift);
}

bool TLPxTuotteet::LocateProduct(const std::string& field, const std::string& text, int mode) {
    vcl::TLocateOptions options;
    options.Include(vcl::loCaseInsensitive);
    if (mode == tlpxtuotteet::kPartialKey) options.Include(vcl::loPartialKey);
    try {
        // The table is limited to the current group, so a product of another group is not found
        // until the group row has moved.
        return TableTuotteet->Locate(field, vcl::Variant(text), options);
    } catch (const std::exception&) {
        // An engine error counts as a miss, so callers cannot tell the two apart.
        return false;
    }
}

void TLPxTuotteet::PositionOn(const std::string& groupText, const std::string& productText) {
    if (groupText.empty()) return;
    // The group must match in full and must move first, because the product is then sought among
    // that group's rows. A miss ends here with focus and products untouched.
    if (!LocateText("RYHMAINDEX", groupText, 0)) return;
    if (productText.empty()) return;
    SetActiveControl(GridTuotteet);
    // Qt delivers a focus event only in an active window, so the switch is made by hand if the
    // event has not already done it.
    if (!productsActive_) GridTuotteetEnter();
    LocateProduct("TUOTEINDEX", productkeys::KeyOf(productText), tlpxtuotteet::kPartialKey);
}

bool TLPxTuotteet::AskText(std::string& text, int maxLength, const std::string& label,
                           const std::string& caption) {
    auto prompt = std::unique_ptr<TKVL4Search>(
        ui::CreateForm<TKVL4Search>(this, uint8_t(1), text, maxLength, label, caption));
    // The prompt edits text in place: it goes in as the starting value and comes back as the
    // answer. An empty answer counts as a cancel.
    return prompt->ShowModal() == ui::mrOk && !text.empty();
}

void TLPxTuotteet::GroupSearch() {
    if (ListIsEmpty(TableForm.get())) return;
    // Typed search starts the prompt with SearchChar; the menu handlers clear it first to get an
    // empty prompt.
    std::string text = SearchChar;
    if (AskText(text, tlpxtuotteet::kGroupCodeLength, "Anna varastoryhma", "Haetaan varasroryhmä"))
        LocateText("RYHMAINDEX", text, tlpxtuotteet::kPartialKey);
}

void TLPxTuotteet::ProductSearchInGroup(const std::string& field, const std::string& label,
                                        const std::string& caption, int maxLength) {
    if (ListIsEmpty(TableTuotteet)) return;
    std::string text = SearchChar;
    if (AskText(text, maxLength, label, caption)) LocateProduct(field, text, tlpxtuotteet::kPartialKey);
}

void TLPxTuotteet::SearchByNumber() {
    if (productsActive_)
        ProductSearchInGroup("TUOTEINDEX", "Anna tuotenumero", "Haetaan tuotenumeroa ryhmästä",
                             ProductNumberLength);
    else
        GroupSearch();
}

void TLPxTuotteet::SearchByText() {
    // Searching by text has no path of its own here: letters and digits both search the active
    // grid by its code.
    SearchByNumber();
}

void TLPxTuotteet::MenuHHaeRyhmaClick() {
    SearchChar.clear();
    GroupSearch();
}

void TLPxTuotteet::MenuHTuotenoClick() {
    // The focus moves before the prompt opens, so the user returns to the products whatever the
    // answer.
    SetActiveControl(GridTuotteet);
    if (!productsActive_) GridTuotteetEnter();
    SearchChar.clear();
    ProductSearchInGroup("TUOTEINDEX", "Anna tuotenumero", "Haetaan tuotenumeroa ryhmästä",
                         ProductNumberLength);
}

void TLPxTuotteet::MenuHTuoteniClick() {
    SearchChar.clear();
    ProductSearchInGroup("TUOTENIMI", "Anna tuotenimi", "Haetaan tuotenimeä ryhmästä", ProductNameLength);
}

void TLPxTuotteet::SearchAll(int searchMode, const std::string& label, const std::string& caption,
                             int maxLength) {
    SearchChar.clear();
    std::string text;
    if (!AskText(text, maxLength, label, caption)) return;
    // Only number searches (mode 2) are turned into a key; names (3) and barcodes (4) are passed
    // as typed.
    if (searchMode == 2) text = productkeys::KeyOf(text);
    auto dialog = std::unique_ptr<TUIP3Tuotetieto>(
        ui::CreateForm<TUIP3Tuotetieto>(this, true, searchMode, TUIP3Tuotetieto::kNoPriceLevel, nullptr));
    dialog->FindText(text, tlpxtuotteet::kPartialKey);
    if (dialog->ShowModal() != ui::mrOk) return;
    std::unique_ptr<COB1Tuotteet> product = dialog->CurrentProduct();
    if (!product) return;
    PositionOn(product->Ryhmaindex, product->Tuoteindex);
    // PositionOn returns early when the group is not found or the texts are empty. These lines
    // bring the focus to the products in those cases too.
    SetActiveControl(GridTuotteet);
    if (!productsActive_) GridTuotteetEnter();
}

void TLPxTuotteet::MenuHTuotenoKClick() {
    SearchAll(2, "Anna tuotenumero", "Haetaan tuotenumeroa kaikista", ProductNumberLength);
}

void TLPxTuotteet::MenuHTuoteniKClick() {
    SearchAll(3, "Anna tuotenimi", "Haetaan tuotenimeä kaikista", ProductNameLength);
}

void TLPxTuotteet::MenuHViivakoodiClick() {
    SearchAll(4, "Anna viivakoodi", "Haetaan viivakoodia", tlpxtuotteet::kBarcodeLength);
}

void TLPxTuotteet::MenuHHaetuoteClick() {
    auto criteria = std::unique_ptr<TUIP3Tuotehaku>(ui::CreateForm<TUIP3Tuotehaku>(this));
    if (criteria->ShowModal() != ui::mrOk) return;
    const std::string number = criteria->EditTuotenumero->AsString();
    const std::string name = criteria->EditTuotenimi->AsString();
    // One of the two criteria is enough; with both empty no search window opens.
    if (number.empty() && name.empty()) return;
    auto window =
        std::unique_ptr<TUIH3Tuotehaku>(ui::CreateForm<TUIH3Tuotehaku>(this, number, name, nullptr));
    // Lets SearchResultChosen read the chosen row while the modal window is still up. The pointer
    // is set only for that time.
    SearchWindow = window.get();
    try {
        window->RunSearch();
        window->ShowModal();
    } catch (...) {
        // Unwinding destroys the window, so the pointer is cleared before the error travels on.
        SearchWindow = nullptr;
        throw;
    }
    SearchWindow = nullptr;
}

void TLPxTuotteet::SearchResultChosen() {
    // A message handled after the search window has closed finds null and is ignored.
    if (SearchWindow == nullptr) return;
    // The plain number is enough here, since PositionOn converts it to a key.
    PositionOn(SearchWindow->CurrentText("Ryhmaindex"), SearchWindow->CurrentText("Tuotenumero"));
}

void TLPxTuotteet::MenuNHintaikkClick() {
    if (!productsActive_ || ListIsEmpty(TableTuotteet)) return;
    auto product = std::make_unique<COB1Tuotteet>();
    // The frame works on the list's own table, so it reads the row under the cursor; a non-zero
    // result means no product was read and no dialog opens.
    TDB1ATuotteet frame(TableTuotteet);
    if (frame.ReadCurrent(product.get()) != 0) return;
    auto dialog = std::unique_ptr<TUIP3Tuotetieto>(
        ui::CreateForm<TUIP3Tuotetieto>(this, false, 0, TUIP3Tuotetieto::kNoPriceLevel, nullptr));
    // The dialog takes over the product, which is empty here afterwards.
    dialog->ShowProduct(std::move(product));
    dialog->ShowModal();
}

void TLPxTuotteet::MenuTTulostaClick(QObject* sender) {
    if (!productsActive_) {
        TKVLPXSplit::MenuTTulostaClick(sender);
        return;
    }
    if (ListIsEmpty(TableTuotteet)) return;
    // The subtitle names the current group: code 10 with the name Työkalut prints "Varastoryhmä :
    // 10 Työkalut".
    const std::string subtitle = "Varastoryhmä : " + TableForm->FieldByName("Ryhma")->AsString() + " " +
                                 TableForm->FieldByName("Ryhmanimi")->AsString();
    PrintGridReport(this, sender, *GridTuotteet, *TableTuotteet, 1, Caption(), subtitle, 0);
}
