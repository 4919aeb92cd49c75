/*
 * Lists one product's extra text lines of one kind at a time, switches between the kinds and edits
 * the lines. Kind is the shared state: it selects the filter and caption, is written into each
 * stored line and decides which product bit is maintained. OpenList should come before SetProduct,
 * because the range and filter are skipped while the table is closed. After a successful store or
 * delete the window brings the product's bit into line, first in the stored product and then in
 * its own Product copy.
 */
#include "products/TTuottext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>

#include "common/Ckvl4struc.h"
#include "forms/ListCommands.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL4Search.h"
#include "platform/legacydb/TTable.h"
#include "products/TTuottoim.h"

namespace ttuottext {

constexpr int kHeaderLength = 49;
constexpr int kTextLength = 70;
constexpr const char* kLineCaption = "Tuoteteksti";

// Kind 1 maps to bit 1 and every other kind to bit 2. These are the masks that ProductExtraFlagSet
// answers with Myyntiteksti and Ostoteksti.
uint16_t KindFlag(int16_t kind) {
    return kind == 1 ? 1 : 2;
}

}  // namespace ttuottext

// ---------------------------------------------------------------------------
// TTuottextView

TTuottextView::TTuottextView(ui::TForm* owner, TKVL1Database* module)
    : TKVL1Tablelist(owner),
      DatabaseModule(module),
      Line(std::make_unique<COB1Tuottext>()),
      Product(std::make_unique<COB1Tuotteet>()) {
    WindowId = kWindowId;
    auto* header = new QWidget(ClientArea());
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 2, 4, 2);
    LabelTuote = new ui::TLabel(header, "Tuote");
    ViewTuote = new ui::TEntryField(header, ui::TEntryDataType::String);
    ViewTuote->SetMaxLength(ttuottext::kHeaderLength);
    ViewTuote->setReadOnly(true);
    headerRow->addWidget(LabelTuote);
    headerRow->addWidget(ViewTuote, 1);
    ClientArea()->layout()->addWidget(header);
    GridForm = new TKVL2FRGrid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm->DBGrid;
    // Whatever the table module throws leaves as a std::runtime_error, so a caller has one
    // exception type to handle. OpenList does the same.
    try {
        Data = std::make_unique<TDB1ATuottext>(module);
    } catch (...) {
        throw std::runtime_error("");
    }
    // The dataset is connected while possibly still closed; opening it is left to OpenList.
    Dataset = Data->KVLTable;
    GridForm->KVLSource.SetDataSet(Dataset);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    GridForm->AddColumn("RiviID", 0, 40, "Rivino");
    GridForm->AddColumn("Teksti", 1, 462, "Teksti");

    MenuNayta = MenuForm.Add("&Näytä");
    MenuNMyyntext = MenuNayta->Add("&Myyntitilauksen tekstit");
    MenuNOstotext = MenuNayta->Add("&Ostotilauksen tekstit");
    // The menu items and the toolbar buttons call the same two methods, so both routes change
    // Kind, filter, caption and menus alike.
    MenuNMyyntext->OnClick = [this](QObject*) { MenuNMyyntextClick(); };
    MenuNOstotext->OnClick = [this](QObject*) { MenuNOstotextClick(); };
    TBCustom1->setToolTip("Näytä myyntitekstit");
    TBCustom1->setText("Myynti");
    TBCustom1->OnClick = [this](QObject*) { MenuNMyyntextClick(); };
    TBCustom2->setToolTip("Näytä ostotekstit");
    TBCustom2->setText("Osto");
    TBCustom2->OnClick = [this](QObject*) { MenuNOstotextClick(); };
    ToolBarB3->SetButtonVisible(TBCustom1, true);
    ToolBarB3->SetButtonVisible(TBCustom2, true);
    ArrangeToolBars();
    // Matches the initial Kind of 1. If that default changes, this text has to change with it,
    // because ApplyKind is not called here.
    SetCaption(CaptionPrefix + "Myyntitilaus");
}

TTuottextView::~TTuottextView() {
    // The editor and the data links are released while Data still exists. The grid and navigator
    // outlive this class's members, so they must not keep a pointer to the table.
    DropEditForm();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
    Dataset = nullptr;
}

void TTuottextView::InitWindowState() {
    WindowId = kWindowId;
    TKVL1Tablelist::InitWindowState();
}

void TTuottextView::OpenList() {
    try {
        // An already active table is not opened again, so repeated calls just refresh the menus.
        if (!Data->KVLTable->Active()) Data->Open();
    } catch (...) {
        throw std::runtime_error("");
    }
    RefreshMenus();
}

void TTuottextView::SetProduct(std::unique_ptr<COB1Tuotteet> product) {
    if (!product) return;
    // The values are copied into the existing Product, and the record passed in is freed on
    // return. Pointers to Product stay valid across a change of product.
    Product->Assign(product.get());
    // The range limits the table to the product, and ApplyKind then filters that range by kind. A
    // closed table gets neither, although the header and caption still change.
    if (Data->KVLTable->Active()) Data->SetRangeInt(Product->TuoteID);
    ViewTuote->SetAsString(Product->Tuotenumero + " " + Product->Tuotenimi);
    ApplyKind();
    RefreshMenus();
}

void TTuottextView::ApplyKind() {
    // Kind 2 gives the filter "(LajiID = 2)" and, with the default prefix, the caption "Tuotteen
    // lisätekstit : Ostotilaus".
    if (Data->KVLTable->Active()) Data->SetFilter("(LajiID = " + std::to_string(Kind) + ")");
    SetCaption(CaptionPrefix + (Kind == 1 ? "Myyntitilaus" : "Ostotilaus"));
}

void TTuottextView::MenuNMyyntextClick() {
    Kind = 1;
    ApplyKind();
    RefreshMenus();
}

void TTuottextView::MenuNOstotextClick() {
    Kind = 2;
    ApplyKind();
    RefreshMenus();
}

void TTuottextView::SearchByNumber() {
    if (ListIsEmpty(Dataset)) return;
    std::string text = SearchText;
    auto prompt = std::unique_ptr<TKVL4Search>(ui::CreateForm<TKVL4Search>(
        this, uint8_t(1), text, ProductNumberLength, "Anna tuotenumero", "Haetaan tuotenumeroa"));
    if (prompt->ShowModal() == ui::mrOk && !text.empty()) Data->LocatePartial("TEKSTI", text);
}

void TTuottextView::DeleteText(std::string& text) {
    text = ttuottext::kLineCaption;
}

int TTuottextView::DeleteRecord() {
    return Data->DeleteCurrent();
}

void TTuottextView::SetErrorShown(uint8_t flag) {
    if (flag == 0) Data->ClearErrorFlag();
}

uint8_t TTuottextView::ErrorShown() {
    return Data->ErrorFlag() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TTuottextBase

TTuottextBase::TTuottextBase(ui::TForm* owner, TKVL1Database* module) : TTuottextView(owner, module) {
    ShowEditing(*this);
}

TTuottextBase::~TTuottextBase() = default;

TTuottextEdit* TTuottextBase::Editor() const {
    return dynamic_cast<TTuottextEdit*>(EditForm());
}

std::unique_ptr<ui::TForm> TTuottextBase::CreateEditForm(uint8_t addFlag) {
    Line->Clear();
    auto editor = std::unique_ptr<ui::TForm>(ui::CreateForm<TTuottextEdit>(this, addFlag));
    // The cast needs no check, because the form was created as a TTuottextEdit on the line before.
    if (addFlag == 1) static_cast<TTuottextEdit*>(editor.get())->UpdateCaption();
    return editor;
}

int TTuottextBase::LoadEditForm() {
    TTuottextEdit* editor = Editor();
    if (editor == nullptr || ListIsEmpty(Dataset)) return 1;
    CancelRecord();
    Line->Clear();
    // The object returned is owned here and freed on return, so its values are copied into Line. A
    // null result or an object of another type fails the cast and returns 1 without touching the
    // editor's fields.
    std::unique_ptr<DA3QuorvObj> read(Data->EditToObject());
    auto* line = dynamic_cast<COB1Tuottext*>(read.get());
    if (line == nullptr) return 1;
    Line->Assign(line);
    editor->ShowLine(*Line);
    return 0;
}

int TTuottextBase::StoreEditForm() {
    TTuottextEdit* editor = Editor();
    if (editor == nullptr) return 1;
    const bool isNew = editor->AddFlag == 1;
    COB1Tuottext line;
    // Starting from the record read keeps values the editor does not show. Line itself is replaced
    // only once the update has succeeded.
    if (!isNew) line.Assign(Line.get());
    editor->StoreLine(line);
    // A line without a product gets the current one; if that is 0 as well, nothing is written and
    // 1 is returned.
    if (line.TuoteID == 0) line.TuoteID = Product->TuoteID;
    if (line.TuoteID == 0) return 1;
    // The kind comes from the list, not the editor: a line saved while Kind is 2 is stored with
    // LajiID 2.
    line.LajiID = Kind;
    // Clears an earlier error before the write, so ErrorShown does not report an old failure for
    // this line.
    Data->ClearErrorFlag();
    const int result = isNew ? Data->AppendFromObject(&line) : Data->UpdateFromObject(&line, true);
    if (result != 0) return result;
    if (!isNew) Line->Assign(&line);
    // Only a line that was written marks the product.
    const uint16_t flag = ttuottext::KindFlag(Kind);
    // A bit already set in Product costs no write. Otherwise the stored product is changed first
    // and the copy only on success, so after a failed flag write the next stored line tries again.
    // The line is already saved by then, hence the 0 below.
    if (!ProductExtraFlagSet(*Product, flag) && WriteProductExtraFlag(Product->TuoteID, flag, true) == 0)
        SetProductExtraFlag(*Product, flag, true);
    return 0;
}

void TTuottextBase::MenuMPoistaClick(QObject* sender) {
    // The inherited handler carries out the delete and leaves its outcome in LastDeleteResult.
    // After a failed delete the bit is left as it is.
    TTuottextView::MenuMPoistaClick(sender);
    if (LastDeleteResult != 0 || Product->TuoteID == 0) return;
    // Another workstation may have added a line meanwhile: look at the stored lines.
    TDB1ATuottext lines(DatabaseModule, true);
    // A separate table object is used, so the range, filter and current row of the visible list
    // are not disturbed.
    lines.KVLTable->Refresh();
    lines.SetRangeInt(Product->TuoteID);
    lines.SetFilter("(LajiID = " + std::to_string(Kind) + ")");
    lines.KVLTable->First();
    // Eof straight after First means that no line of this product and kind remains. One remaining
    // line is enough to keep the bit.
    if (!lines.KVLTable->Eof()) return;
    const uint16_t flag = ttuottext::KindFlag(Kind);
    if (WriteProductExtraFlag(Product->TuoteID, flag, false) == 0) SetProductExtraFlag(*Product, flag, false);
}

// ---------------------------------------------------------------------------
// TTuottextEdit

TTuottextEdit::TTuottextEdit(ui::TForm* owner, uint8_t addFlag) : TKVL2Editdb(owner, addFlag) {
    PageForm->setTabText(0, "Teksti");
    auto* grid = new QGridLayout(TabSivu1);
    EditTeksti = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerForm);
    EditTeksti->SetMaxLength(ttuottext::kTextLength);
    grid->addWidget(new ui::TLabel(TabSivu1, "Lisäteksti"), 0, 0);
    grid->addWidget(EditTeksti, 0, 1);
    NumRivino = new ui::TEntryField(TabSivu1, ui::TEntryDataType::Numeric, &ControllerForm);
    NumRivino->SetPictureMask("iiii");
    grid->addWidget(new ui::TLabel(TabSivu1, "Rivinumero"), 1, 0);
    grid->addWidget(NumRivino, 1, 1);
    QObject::connect(EditTeksti, &QLineEdit::editingFinished, this, [this] { UpdateCaption(); });
    PrepareNew();
    FocusFirstField();
}

TTuottextEdit::~TTuottextEdit() = default;

// Only flag 1 empties the fields; other values leave the editor as it is.
void TTuottextEdit::ClearIf(uint8_t flag) {
    if (flag != 1) return;
    COB1Tuottext empty;
    empty.RiviID = 0;
    ShowLine(empty);
}

void TTuottextEdit::ShowLine(const COB1Tuottext& line) {
    EditTeksti->SetAsString(line.Teksti);
    // Row number 0 stands for none and is shown blank, while 7 is shown as 7.
    if (line.RiviID != 0)
        NumRivino->SetAsFloat(line.RiviID);
    else
        NumRivino->SetAsString("");
    // Must follow the assignments above, so that filling the fields is not taken for editing.
    ClearModified();
    UpdateCaption();
}

void TTuottextEdit::StoreLine(COB1Tuottext& line) {
    // The field being typed is committed by moving on.
    SelectNext();
    NumRivino->Commit();
    line.Teksti = EditTeksti->AsString();
    // The number is committed first and then narrowed to the 16 bits of RiviID. Product and kind
    // are left for StoreEditForm to fill in.
    line.RiviID = int16_t(NumRivino->AsInteger());
}

bool TTuottextEdit::IsModified() {
    return EditTeksti->Modified() || NumRivino->Modified();
}

int TTuottextEdit::IsValid() {
    // Only the text is required; the row number may be left blank.
    return EditTeksti->AsString().empty() ? 0 : 1;
}

void TTuottextEdit::ClearModified() {
    EditTeksti->ClearModified();
    NumRivino->ClearModified();
}

void TTuottextEdit::FocusFirstField() {
    EditTeksti->setFocus();
}

void TTuottextEdit::UpdateCaption() {
    SetCaption("Lisäteksti ");
}
