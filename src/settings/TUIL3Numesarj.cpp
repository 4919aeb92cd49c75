/*
 * Lists the number series and lets the user change the current value of one, without overwriting
 * numbers taken in the meantime. The list creates the business object and its table, and the edit
 * form works on the same record object that the business object reads and saves. Read remembers
 * the value it found in readValue_, and Save writes only if the stored row still has that value. A
 * record must therefore be read before it is saved.
 */
#include "settings/TUIL3Numesarj.h"

#include <QFormLayout>
#include <QLayout>
#include <QString>

#include "common/Ckvl3virhe.h"
#include "data/CDAO3Numesarj.h"
#include "data/DO3Numesarj.h"
#include "data/TDB3Numesarj.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "platform/vcl/TField.h"

namespace {

constexpr int32_t kNumesarjWindow = 2;

}  // namespace

std::string SeriesMovedText(int32_t current) {
    return "Numerosarjasta on otettu numeroita tällä välin: lukuarvo on nyt " + std::to_string(current) +
           ".\nTarkista arvo ja taltioi uudelleen.";
}

// ---------------------------------------------------------------------------

std::unique_ptr<CKVL3Dao> CBUS3Numesarj::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Numesarj>(table);
}

// Clears the object first so nothing of the previous series remains. readValue_ changes only after
// a successful read, as Save depends on it.
int CBUS3Numesarj::Read() {
    auto* series = dynamic_cast<DO3Numesarj*>(Dao()->Obj());
    if (!series) return 1;
    series->Clear();
    const int result = Dao()->Table()->ReadInto(series);
    if (result == 0) readValue_ = series->LUKUARVO;
    return result;
}

// Refuses new records. The row is put into edit state before its value is compared, and the flags
// carry the reason out so that messages are shown after the transaction function has returned.
int CBUS3Numesarj::Save(bool isNew) {
    auto* series = dynamic_cast<DO3Numesarj*>(Dao()->Obj());
    if (isNew || !series) return 1;
    int32_t current = 0;
    bool moved = false;
    bool locked = false;
    const int result = InTransaction([&] {
        // A module of its own reads the row as stored now, not as the list last showed it.
        TDB3Numesarj row(Dao()->Table()->Database(), 1);
        if (!row.FindById(series->RecordId)) return 1;
        try {
            row.KVLTable->Edit();
        } catch (const std::exception&) {
            locked = true;
            return 1;
        }
        current = row.KVLTable->FieldByName("LUKUARVO")->AsInteger();
        if (current != readValue_) {
            row.KVLTable->Cancel();
            moved = true;
            return 1;
        }
        row.KVLTable->FieldByName("LUKUARVO")->SetAsInteger(series->LUKUARVO);
        // Marks the row with the number of the transaction that changed it.
        row.KVLTable->FieldByName("TAPAHTUMA")->SetAsInteger(row.Database()->TransactionNumber());
        row.KVLTable->Post();
        return 0;
    });
    // Taking over the current value lets a second attempt through once the user has seen it. If
    // 100 was read and the row now holds 105, the first save is refused; the next one compares
    // with 105 and succeeds if no more numbers were taken.
    if (moved) {
        readValue_ = current;
        ShowError(0, SeriesMovedText(current));
    } else if (locked) {
        ShowError(0, kSeriesInUseText);
    } else if (result == 0) {
        // The saved value becomes the one to compare with, so a further save from the same form is
        // not taken for a moved series.
        readValue_ = series->LUKUARVO;
    }
    return result;
}

// ---------------------------------------------------------------------------

TUIL3Numesarj::TUIL3Numesarj(ui::TForm* owner) : TKVL3Tablelist(owner) {
    SetCaption("Numerosarjat");
    GridForm = new TKVL3Grid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm;
    GridForm->KVLSource.SetDataSet(Table()->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    DefineGridColumns();
    // A series is only changed here: none is added or deleted.
    TBLisaa->setVisible(false);
    TBLisaa->setEnabled(false);
    MenuMLisaa->SetVisible(false);
    MenuMLisaa->SetEnabled(false);
    MenuMPoista->SetVisible(false);
    MenuMPoista->SetEnabled(false);
}

// The edit form goes first, as it works on the business object's record; then the grid and
// navigator let go of their data.
TUIL3Numesarj::~TUIL3Numesarj() {
    DropEditForm();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

// WindowId must be set before the base class restores the window's state.
void TUIL3Numesarj::InitWindowState() {
    WindowId = kNumesarjWindow;
    TKVL3Tablelist::InitWindowState();
}

// TableForm keeps a plain pointer to the table, while release hands the table itself over to the
// business object.
std::unique_ptr<CKVL3Business> TUIL3Numesarj::CreateBusiness() {
    auto business = std::make_unique<CBUS3Numesarj>();
    auto table = std::make_unique<TDB3Numesarj>(SessionDatabase(), 0);
    TableForm = table.get();
    business->Create(table.release());
    return business;
}

std::unique_ptr<ui::TForm> TUIL3Numesarj::CreateEditForm(uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(ui::CreateForm<TUIE3Numesarj>(this, Business()->Dao()->Obj(), addFlag));
}

void TUIL3Numesarj::DefineGridColumns() {
    if (ColumnsAdded == 1) return;
    AddGridColumn("SELITE", 1, 243, "Selite");
    AddGridColumn("LUKUARVO", 0, 90, "Lukuarvo");
}

// Upper-casing goes through QString because it handles letters such as ä, which a byte by byte
// conversion of UTF-8 would miss.
void TUIL3Numesarj::FindSeries(const std::string& text) {
    if (text.empty()) return;
    Table()->LocatePartial("SELITE", QString::fromStdString(text).toUpper().toStdString());
}

// Searches by name in spite of its own name, and SearchByText leads here too.
void TUIL3Numesarj::SearchByNumber() {
    std::string text = SearchText;
    std::unique_ptr<TKVL4Search> dialog(
        ui::CreateForm<TKVL4Search>(this, uint8_t(1), text, 25, "Anna nimi", "Haetaan numerosarjaa"));
    if (dialog->ShowModal() == ui::mrOk) FindSeries(text);
}

void TUIL3Numesarj::SearchByText() {
    SearchByNumber();
}

// ---------------------------------------------------------------------------

TUIE3Numesarj::TUIE3Numesarj(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag)
    : TKVL3Editdb(owner, object, addFlag) {
    PageForm->setTabText(0, "Lukuarvo");
    auto* layout = new QFormLayout(TabSivu1);
    EditSarja = new ui::TEntryField(TabSivu1, ui::TEntryDataType::String, &ControllerForm);
    EditSarja->SetMaxLength(25);
    EditSarja->setEnabled(false);
    NumArvo = new ui::TEntryField(TabSivu1, ui::TEntryDataType::Numeric, &ControllerForm);
    // Nine digits, at most 999999999, fit in the 32 bits that Save compares.
    NumArvo->SetPictureMask("999999999");
    layout->addRow("Numerosarja", EditSarja);
    layout->addRow("Lukuarvo", NumArvo);
    FocusFirstField();
    FitFormToControls(*BtnTalt, *BtnEdel, 30, 50);
}

bool TUIE3Numesarj::IsModified() {
    return NumArvo->Modified();
}

// Zero is refused as well as an empty field, so a series cannot be set to 0 here.
int TUIE3Numesarj::IsValid() {
    return NumArvo->AsString().empty() || NumArvo->AsInteger() == 0 ? 0 : 1;
}

void TUIE3Numesarj::ClearModified() {
    NumArvo->ClearModified();
}

void TUIE3Numesarj::FocusFirstField() {
    NumArvo->setFocus();
}

void TUIE3Numesarj::UpdateCaption() {
    auto* series = dynamic_cast<DO3Numesarj*>(RecordObject);
    SetCaption("Numerosarja : " + (series ? series->SELITE : std::string()));
}

void TUIE3Numesarj::ObjectToControls() {
    auto* series = dynamic_cast<DO3Numesarj*>(RecordObject);
    if (!series) return;
    EditSarja->SetAsString(series->SELITE);
    NumArvo->SetAsFloat(series->LUKUARVO);
}

// The focus moves on and the number is committed before it is read, so the object gets what was
// last typed.
void TUIE3Numesarj::ControlsToObject() {
    auto* series = dynamic_cast<DO3Numesarj*>(RecordObject);
    if (!series) return;
    focusNextChild();
    NumArvo->Commit();
    series->LUKUARVO = NumArvo->AsInteger();
}
