/*
 * Lists the mailing lists by name in a grid and serves as their picker. The grid's data source
 * drives both the grid and the navigator, so they share one current row. A search upper-cases the
 * text and moves to the nearest key; the picker uses the same step for its start text.
 */
#include "parties/TUIL3Postlista.h"

#include <QLayout>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Business.h"
#include "data/CKVL3Dao.h"
#include "data/TDV3Postlista.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "parties/CBUS3Postlista.h"
#include "parties/TUIE3Postlista.h"

namespace {

constexpr const char* kPostlistaNameIndex = "UNQ_POSTLISTA";
constexpr int kPostlistaNameLength = 30;

}  // namespace

TUIL3Postlista::TUIL3Postlista(ui::TForm* owner) : TKVL3Tablelist(owner) {
    SetCaption("Postituslistat");
    GridForm = new TKVL3Grid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm;
    GridForm->KVLSource.SetDataSet(Table()->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    MenuHHae->SetCaption("&Hae postituslista");
    DefineGridColumns();
}

// The edit window goes first, then the grid and navigator are detached from the table, so that
// neither is left pointing at a data set that is being destroyed.
TUIL3Postlista::~TUIL3Postlista() {
    DropEditForm();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

void TUIL3Postlista::InitWindowState() {
    WindowId = Ckvl3formfactory::kPostlistaLookup;
    TKVL3Tablelist::InitWindowState();
}

std::unique_ptr<CKVL3Business> TUIL3Postlista::CreateBusiness() {
    return std::make_unique<CBUS3Postlista>(new TDV3Postlista(SessionDatabase(), 1));
}

std::unique_ptr<ui::TForm> TUIL3Postlista::CreateEditForm(uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(
        ui::CreateForm<TUIE3Postlista>(this, Business()->Dao()->Obj(), addFlag));
}

void TUIL3Postlista::DefineGridColumns() {
    // The columns are added once; a repeated call would otherwise add the same column again.
    if (ColumnsAdded == 1) return;
    AddGridColumn("POSTLISTANIMI", 1, 320, "Postituslista");
}

void TUIL3Postlista::GotoName(const std::string& text) {
    // The search follows the index in use, so it finds names only while the table is sorted by
    // name. For example "kev" is looked up as "KEV".
    Business()->Dao()->GotoNearestKey(UpperText(text));
}

void TUIL3Postlista::SearchByNumber() {
    // A local copy starts from the typed text and is declared before the dialog, so it outlives
    // it. Cancel or an empty text leaves the current row where it was.
    std::string text = SearchText;
    std::unique_ptr<TKVL4Search> dialog(ui::CreateForm<TKVL4Search>(
        this, uint8_t(1), text, kPostlistaNameLength, "Anna nimi", "Haetaan postituslistaa"));
    if (dialog->ShowModal() != ui::mrOk || text.empty()) return;
    GotoName(text);
}

TUIL3Postlista* CreatePostlistaLookup(ui::TForm* owner, const std::string& start) {
    return Ckvl3formfactory::CreateTableListLookup<TUIL3Postlista>(
        owner, Ckvl3formfactory::kPostlistaLookup, kPostlistaNameIndex, [start](TUIL3Postlista& list) {
            // An empty start text skips the positioning, and the picker stays on the row where it
            // opened.
            if (!start.empty()) list.GotoName(start);
        });
}
