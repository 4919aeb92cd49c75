/*
 * Maintains the supplier rows of one product and provides the functions that test, set and store
 * the product's Lisakentta bits. The list window ranges its table on the current product, and the
 * editor exchanges values with it through a COB1Tuottoim. Supplier names are looked up by id when
 * a row is loaded, and a new supplier is chosen from a separate list. Once a row is written the
 * supplier bit is set, and when a delete leaves no rows it is cleared, in the stored product
 * before the Product copy.
 */
#include "products/TTuottoim.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QThread>
#include <algorithm>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Toimitta.h"
#include "data/DO3Toimitta.h"
#include "forms/AreaLookups.h"
#include "forms/ListCommands.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL4Search.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/TField.h"

namespace ttuottoim {

constexpr int kHeaderLength = 49;
// Bounds the waiting for a locked product: the last failed try returns without sleeping, so 20
// tries mean at most 19 pauses of 50 ms, or 950 ms, plus the time of the table calls.
constexpr int kReadAttempts = 20;
constexpr unsigned long kLockWaitMs = 50;
constexpr const char* kSupplierCaption = "Tuotteen toimittaja";

}  // namespace ttuottoim

// ---------------------------------------------------------------------------
// Lisakentta bits

bool ProductExtraFlagSet(const COB1Tuotteet& product, uint16_t mask) {
    // Expects one bit at a time. A combined mask such as 3 matches no case and gives false, even
    // if both bits are on.
    switch (mask) {
        case 1:
            return product.Myyntiteksti;
        case 2:
            return product.Ostoteksti;
        case 4:
            return product.Toimittajia;
        default:
            return false;
    }
}

void SetProductExtraFlag(COB1Tuotteet& product, uint16_t mask, bool on) {
    // Changes only the object in memory; WriteProductExtraFlag handles the stored one. Masks may
    // be combined here: 3 changes both text flags, and bits other than 1, 2 and 4 have no effect.
    if (mask & 1) product.Myyntiteksti = on;
    if (mask & 2) product.Ostoteksti = on;
    if (mask & 4) product.Toimittajia = on;
}

int WriteProductExtraFlag(int32_t productId, uint16_t mask, bool on) {
    // Works on its own table object, so the product list's current row and edit state are not
    // involved. The function returns 0 when the bit is stored and 1 otherwise, and it blocks the
    // calling thread while it retries.
    TDB1ATuotteet frame(nullptr, true);
    legacydb::TTable* table = frame.KVLTable;
    // The frame would show every refused try; only the last one is reported.
    table->OnEditError = nullptr;
    table->OnPostError = nullptr;
    // A product that cannot be found returns 1 at once, without a retry or a message from this
    // function.
    if (!frame.FindKey(productId)) return 1;
    for (int attempt = 1;; ++attempt) {
        try {
            // Refreshes and enters edit mode before reading the field, on every try, so the new
            // value is built on the current record and bits changed elsewhere between tries are
            // kept.
            table->Refresh();
            table->Edit();
            const int lisakentta = table->FieldByName("Lisakentta")->AsInteger();
            const uint16_t old = uint16_t(lisakentta);
            // Only the masked bits change: with 5 stored, setting mask 2 gives 7 and clearing mask
            // 4 gives 1.
            const uint16_t now = on ? uint16_t(old | mask) : uint16_t(old & ~mask);
            // The bits are handled unsigned and stored as a signed 16-bit number, so the top bit
            // survives. A stored -32767 is 32769 unsigned; setting mask 2 gives 32771, written
            // back as -32765.
            table->FieldByName("Lisakentta")->SetAsInteger(int16_t(now));
            table->Post();
            return 0;
        } catch (const legacydb::EDBEngineError& error) {
            // Leaves edit mode so that the next try starts from browsing. A failure of the cancel
            // itself is swallowed, because the first error is the one that decides what follows.
            try {
                if (table->State() != vcl::dsBrowse) table->Cancel();
            } catch (...) {
            }
            // The first error in the list decides. An empty list gives code 0, which is not
            // treated as a lock.
            const int code = error.ErrorCount() > 0 ? error.Errors(0).ErrorCode : 0;
            const bool locked = code == legacydb::DBIERR_LOCKED || code == legacydb::DBIERR_RECLOCKFAILED;
            // Only a lock is worth waiting for: other engine errors are reported on the first try,
            // a lock not before the twentieth.
            if (!locked || attempt >= ttuottoim::kReadAttempts) {
                TKVL1AFRTable::ShowEngineError(code, locked ? error.Message() : std::string("Tuote"));
                return 1;
            }
        } catch (const std::exception& error) {
            // Other standard exceptions are not retried; the edit is dropped and the message
            // shown.
            try {
                if (table->State() != vcl::dsBrowse) table->Cancel();
            } catch (...) {
            }
            ShowError(0, std::string("Tuote : ") + error.what());
            return 1;
        }
        // Reached only after a refusal caused by a lock with tries still left.
        QThread::msleep(ttuottoim::kLockWaitMs);
    }
}

// ---------------------------------------------------------------------------
// TTuottoimView

TTuottoimView::TTuottoimView(ui::TForm* owner, TKVL1Database* module)
    : TKVL1Tablelist(owner),
      DatabaseModule(module),
      Row(std::make_unique<COB1Tuottoim>()),
      Product(std::make_unique<COB1Tuotteet>()) {
    WindowId = kWindowId;
    SetCaption("Tuotteen toimittajat");
    auto* header = new QWidget(ClientArea());
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 2, 4, 2);
    LabelTuote = new ui::TLabel(header, "Tuote");
    ViewTuote = new ui::TEntryField(header, ui::TEntryDataType::String);
    ViewTuote->SetMaxLength(ttuottoim::kHeaderLength);
    ViewTuote->setReadOnly(true);
    headerRow->addWidget(LabelTuote);
    headerRow->addWidget(ViewTuote, 1);
    ClientArea()->layout()->addWidget(header);
    GridForm = new TKVL2FRGrid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm->DBGrid;
    try {
        Data = std::make_unique<TDV1ATuottoim>(module);
    } catch (...) {
        throw std::runtime_error("");
    }
    Dataset = Data->KVLTable;
    GridForm->KVLSource.SetDataSet(Dataset);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    int numberWidth = 166, nameWidth = 166;
    // With a number length of 24 both columns stay at 166. Otherwise the number column is scaled,
    // with a minimum of 88, and the name takes the rest of 322: length 20 gives 134 and 188, while
    // length 12 would give 80, is raised to 88 and leaves 234.
    if (ProductNumberLength != 24) {
        numberWidth = std::max(88, int(double(ProductNumberLength) / 24.0 * 161.0));
        nameWidth = 322 - numberWidth;
    }
    GridForm->AddColumn("Toimittaja", 1, 217, "Toimittaja");
    GridForm->AddColumn("Tuotenumero", 1, numberWidth, "Tuotenumero");
    GridForm->AddColumn("Tuotenimi", 1, nameWidth, "Tuotenimi");
    GridForm->AddColumn("Hinta", 0, 80, "Hinta");
}

TTuottoimView::~TTuottoimView() {
    // Same order as the members require: editor, grid source and navigator let go before Data is
    // freed, since the widgets live longer than it does.
    DropEditForm();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
    Dataset = nullptr;
}

void TTuottoimView::InitWindowState() {
    WindowId = kWindowId;
    TKVL1Tablelist::InitWindowState();
}

void TTuottoimView::OpenList() {
    try {
        // Safe to repeat on an open table. It has to happen before SetProduct for the range to
        // take effect, as SetProduct passes over a closed table.
        if (!Data->KVLTable->Active()) Data->Open();
    } catch (...) {
        throw std::runtime_error("");
    }
    RefreshMenus();
}

void TTuottoimView::SetProduct(std::unique_ptr<COB1Tuotteet> product) {
    // A null product keeps the current one on screen. Otherwise the values are copied and the
    // record passed in is freed when the method returns.
    if (!product) return;
    Product->Assign(product.get());
    if (Data->KVLTable->Active()) Data->SetRangeInt(Product->TuoteID);
    ViewTuote->SetAsString(Product->Tuotenumero + " " + Product->Tuotenimi);
    RefreshMenus();
}

void TTuottoimView::SearchByNumber() {
    if (ListIsEmpty(Dataset)) return;
    std::string text = SearchText;
    auto prompt = std::unique_ptr<TKVL4Search>(ui::CreateForm<TKVL4Search>(
        this, uint8_t(1), text, ProductNumberLength, "Anna tuotenumero", "Haetaan tuotenumeroa"));
    if (prompt->ShowModal() == ui::mrOk && !text.empty()) Data->LocatePartial("TUOTENUMERO", text);
}

void TTuottoimView::DeleteText(std::string& text) {
    text = ttuottoim::kSupplierCaption;
}

int TTuottoimView::DeleteRecord() {
    return Data->DeleteCurrent();
}

void TTuottoimView::SetErrorShown(uint8_t flag) {
    if (flag == 0) Data->ClearErrorFlag();
}

uint8_t TTuottoimView::ErrorShown() {
    return Data->ErrorFlag() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TTuottoimBase

TTuottoimBase::TTuottoimBase(ui::TForm* owner, TKVL1Database* module) : TTuottoimView(owner, module) {
    ShowEditing(*this);
}

TTuottoimBase::~TTuottoimBase() = default;

TTuottoimEdit* TTuottoimBase::Editor() const {
    return dynamic_cast<TTuottoimEdit*>(EditForm());
}

std::unique_ptr<ui::TForm> TTuottoimBase::CreateEditForm(uint8_t addFlag) {
    // Forgets the row of an earlier editor, so its values cannot serve as the baseline of the next
    // one.
    Row->Clear();
    auto editor = std::unique_ptr<ui::TForm>(ui::CreateForm<TTuottoimEdit>(this, addFlag));
    if (addFlag == 1) static_cast<TTuottoimEdit*>(editor.get())->UpdateCaption();
    return editor;
}

int TTuottoimBase::LoadEditForm() {
    TTuottoimEdit* editor = Editor();
    if (editor == nullptr || ListIsEmpty(Dataset)) return 1;
    CancelRecord();
    Row->Clear();
    std::unique_ptr<DA3QuorvObj> read(Data->EditToObject());
    // A missing object and one of another type both end as null here and return 1. The object is
    // freed on return, so Row keeps a copy.
    auto* row = dynamic_cast<COB1Tuottoim*>(read.get());
    if (row == nullptr) return 1;
    Row->Assign(row);
    // The names are refreshed from the supplier register. If the id is not found, Row keeps the
    // names it was read with, and ShowRow drops the id when the supplier name is empty.
    if (Row->ToimittajaID != 0) {
        if (auto supplier = CDAO3Toimitta::ReadById(Row->ToimittajaID, false)) {
            Row->Toimittaja = supplier->NIMI;
            Row->Osasto = supplier->NIMI2;
        }
    }
    editor->ShowRow(*Row);
    return 0;
}

int TTuottoimBase::StoreEditForm() {
    TTuottoimEdit* editor = Editor();
    if (editor == nullptr) return 1;
    const bool isNew = editor->AddFlag == 1;
    COB1Tuottoim row;
    // An update starts from the row read, so values without a field in the editor are kept; a new
    // row starts from a fresh object.
    if (!isNew) row.Assign(Row.get());
    editor->StoreRow(row);
    // With current product 40, a row whose TuoteID is 0 is stored under 40. If no product is set
    // either, the method returns 1 before any write.
    if (row.TuoteID == 0) row.TuoteID = Product->TuoteID;
    if (row.TuoteID == 0) return 1;
    Data->ClearErrorFlag();
    const int result = isNew ? Data->AppendFromObject(&row) : Data->UpdateFromObject(&row, true);
    if (result != 0) return result;
    // Later stores in the same editor start from what was just written. After a failed update this
    // line is not reached, and Row remains as it was.
    if (!isNew) Row->Assign(&row);
    // Only a row that was written marks the product.
    if (!ProductExtraFlagSet(*Product, kSuppliersFlag) &&
        WriteProductExtraFlag(Product->TuoteID, kSuppliersFlag, true) == 0)
        SetProductExtraFlag(*Product, kSuppliersFlag, true);
    // The row is already stored, so a failed flag write does not change the result. Product then
    // stays unmarked, and the next stored row tries the flag again.
    return 0;
}

void TTuottoimBase::MenuMPoistaClick(QObject* sender) {
    TTuottoimView::MenuMPoistaClick(sender);
    // Only a successful delete can have removed the last row, and without a product id there is
    // nothing to look up.
    if (LastDeleteResult != 0 || Product->TuoteID == 0) return;
    // Another workstation may have added a row meanwhile: count the stored rows.
    TDB1ATuottoim rows(DatabaseModule, true);
    // The check runs on a second table object, which leaves the position of the visible list
    // alone.
    rows.KVLTable->Refresh();
    rows.SetRangeInt(Product->TuoteID);
    rows.KVLTable->First();
    // A row found after First keeps the bit set; only an empty range goes on to clear it.
    if (!rows.KVLTable->Eof()) return;
    if (WriteProductExtraFlag(Product->TuoteID, kSuppliersFlag, false) == 0)
        SetProductExtraFlag(*Product, kSuppliersFlag, false);
}

// ---------------------------------------------------------------------------
// TTuottoimEdit

TTuottoimEdit::TTuottoimEdit(ui::TForm* owner, uint8_t addFlag) : TKVL2Editdb(owner, addFlag) {
    PageForm->setTabText(0, "Toimittajan nimike");
    auto* grid = new QGridLayout(TabSivu1);
    // Adds a label and a field on one grid row and returns the field. A length of 0 means that no
    // maximum is set, as for the numeric fields, which get a picture mask instead.
    auto addField = [&](int row, const char* caption, ui::TEntryDataType type, int length) {
        auto* field = new ui::TEntryField(TabSivu1, type, &ControllerForm);
        if (length > 0) field->SetMaxLength(length);
        grid->addWidget(new ui::TLabel(TabSivu1, caption), row, 0);
        grid->addWidget(field, row, 1);
        return field;
    };
    EditToimittaja = addField(0, "Toimittaja", ui::TEntryDataType::String, 30);
    // The supplier cannot be typed: name and department come from the supplier list, which keeps
    // them in step with ChosenSupplier.
    EditToimittaja->setReadOnly(true);
    EditToimittaja->TrimBlanks = true;
    SBToimittaja = new ui::TButton(TabSivu1, "...");
    grid->addWidget(SBToimittaja, 0, 2);
    EditOsasto = addField(1, "Osasto", ui::TEntryDataType::String, 30);
    EditOsasto->setReadOnly(true);
    EditOsasto->TrimBlanks = true;
    EditTuotenumero = addField(2, "Tuotenumero", ui::TEntryDataType::String, ProductNumberLength);
    EditTuotenimi = addField(3, "Tuotenimi", ui::TEntryDataType::String, ProductNameLength);
    NumOstohinta = addField(4, "Ostohinta", ui::TEntryDataType::Numeric, 0);
    // Two decimals use the fixed mask; any other setting gets a mask built for that number of
    // decimals.
    NumOstohinta->SetPictureMask(PurchasePriceDecimals != 2 ? HashDecimalFormat(PurchasePriceDecimals)
                                                            : "#########.##");
    NumKerroin = addField(5, "Kerroin", ui::TEntryDataType::Numeric, 0);
    NumKerroin->SetPictureMask("#########.##");
    RGEnsisija =
        new ui::TRadioGroup(TabSivu1, "Ensisijaisuus", {"Ensisijainen toimittaja", "Varatoimittaja"});
    grid->addWidget(RGEnsisija, 6, 0, 1, 3);
    MenuPopupN3 = PopupForm.AddSeparator();
    MenuF5 = PopupForm.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    MenuF5->OnClick = [this](QObject*) { MenuF5Click(); };
    SBToimittaja->OnClick = [this](QObject*) { SBToimittajaClick(); };
    QObject::connect(EditToimittaja, &QLineEdit::editingFinished, this, [this] { UpdateCaption(); });
    QObject::connect(EditTuotenumero, &QLineEdit::editingFinished, this, [this] { UpdateCaption(); });
    // Runs after all fields and the radio group are created, because ShowRow and ClearModified
    // touch every one of them.
    PrepareNew();
    FocusFirstField();
}

TTuottoimEdit::~TTuottoimEdit() {
    // Releases a supplier list that is still held while the editor that was passed as its owner
    // exists.
    supplierLookup_.Free();
}

void TTuottoimEdit::ClearIf(uint8_t flag) {
    if (flag != 1) return;
    ShowRow(COB1Tuottoim());
}

void TTuottoimEdit::ShowRow(const COB1Tuottoim& row) {
    // Cut to 30, the same limit as the two fields were given above.
    EditToimittaja->SetAsString(Utf8Cut(row.Toimittaja, 30));
    EditOsasto->SetAsString(Utf8Cut(row.Osasto, 30));
    EditTuotenumero->SetAsString(row.Tuotenumero);
    EditTuotenimi->SetAsString(row.Tuotenimi);
    NumOstohinta->SetAsFloat(row.Hinta);
    NumKerroin->SetAsFloat(row.Kerroin);
    RGEnsisija->SetItemIndex(row.Sija);
    // A supplier gone from the register has to be chosen again.
    ChosenSupplier = row.Toimittaja.empty() ? 0 : row.ToimittajaID;
    // Has to follow the assignment of ChosenSupplier and the radio choice, since both are recorded
    // here as the unmodified state.
    ClearModified();
    UpdateCaption();
}

void TTuottoimEdit::StoreRow(COB1Tuottoim& row) {
    // The field being typed is committed by moving on.
    SelectNext();
    NumOstohinta->Commit();
    NumKerroin->Commit();
    row.Tuotenumero = EditTuotenumero->AsString();
    row.Tuotenimi = EditTuotenimi->AsString();
    row.Hinta = NumOstohinta->AsFloat();
    row.Kerroin = NumKerroin->AsFloat();
    // A negative index, meaning no choice, is stored as 0, which is the first choice of the group.
    row.Sija = int16_t(std::max(0, RGEnsisija->ItemIndex()));
    // The id comes from the chosen supplier and not from the name shown, so two suppliers with the
    // same name stay distinct.
    row.ToimittajaID = ChosenSupplier;
    row.Toimittaja = EditToimittaja->AsString();
    row.Osasto = EditOsasto->AsString();
}

bool TTuottoimEdit::IsModified() {
    for (ui::TEntryField* field :
         {EditToimittaja, EditOsasto, EditTuotenumero, EditTuotenimi, NumOstohinta, NumKerroin})
        if (field->Modified()) return true;
    // The radio group and the supplier id are compared with the values recorded by ClearModified.
    // This also notices a new supplier whose name happens to equal the old one.
    return RGEnsisija->ItemIndex() != LoadedSija || ChosenSupplier != LoadedSupplier;
}

int TTuottoimEdit::IsValid() {
    // A name without an id is not enough, nor an id without a name. Number, product name, price
    // and factor may be left empty.
    return !EditToimittaja->AsString().empty() && ChosenSupplier != 0 ? 1 : 0;
}

void TTuottoimEdit::ClearModified() {
    for (ui::TEntryField* field :
         {EditToimittaja, EditOsasto, EditTuotenumero, EditTuotenimi, NumOstohinta, NumKerroin})
        field->ClearModified();
    LoadedSija = RGEnsisija->ItemIndex();
    LoadedSupplier = ChosenSupplier;
}

void TTuottoimEdit::FocusFirstField() {
    EditToimittaja->setFocus();
}

void TTuottoimEdit::UpdateCaption() {
    std::string caption = "Toimittajan nimike : ";
    // Each part is added only if filled: supplier "Testi" and number "A5" give "Toimittajan nimike
    // : Testi - A5".
    if (!EditToimittaja->AsString().empty()) caption += EditToimittaja->AsString();
    if (!EditTuotenumero->AsString().empty()) caption += " - " + EditTuotenumero->AsString();
    SetCaption(caption);
}

void TTuottoimEdit::SBToimittajaClick() {
    // A list already held is shown again instead of creating a second one. The test below covers
    // the case where creation gave no list.
    if (!supplierLookup_.List())
        supplierLookup_.Hold(
            Ckvl3formfactory::CreateAreaLookup(Ckvl3formfactory::kToimittaLookup, this, "", 0),
            Ckvl3formfactory::kToimittaLookup);
    if (ui::TForm* list = supplierLookup_.List()) list->Show();
}

void TTuottoimEdit::MenuF5Click() {
    QWidget* focused = ActiveControl();
    // F5 opens the list only from the two supplier fields; elsewhere it does nothing.
    if (focused == EditToimittaja || focused == EditOsasto) SBToimittajaClick();
}

void TTuottoimEdit::OnLookupAccepted(ui::TMessage& message) {
    // Null means the message does not concern the held list, and the editor is left untouched.
    ui::TForm* list = supplierLookup_.Accepted(message);
    if (!list) return;
    // The chosen id must be read now, while the list still exists; it is freed at the end of this
    // method.
    const int32_t chosenId = Ckvl3formfactory::AreaLookupChosenId(Ckvl3formfactory::kToimittaLookup, *list);
    // Id 0 or a supplier that cannot be read keeps the earlier choice. Name, department and id
    // change together, so they always belong to the same supplier.
    if (auto supplier = chosenId != 0 ? CDAO3Toimitta::ReadById(chosenId, false) : nullptr) {
        EditToimittaja->SetAsString(Utf8Cut(supplier->NIMI, 30));
        EditOsasto->SetAsString(Utf8Cut(supplier->NIMI2, 30));
        ChosenSupplier = chosenId;
        UpdateCaption();
    }
    // Focus returns to the supplier field whether or not a supplier was taken over.
    EditToimittaja->setFocus();
    supplierLookup_.Free();
}

void TTuottoimEdit::OnChildClosed(ui::TMessage& message) {
    // Passes the message to the holder of the list, which keeps track of whether a list is still
    // there for SBToimittajaClick to reuse.
    supplierLookup_.Closed(message);
}
