/*
 * Builds the split phase list: orders in the upper grid, the lines of the current order below it,
 * and the order's customers in a panel at the side. The constructor makes the widgets, fields and
 * links, while the line and header tables are opened later, by FormCreate and PrepareTable. Moving
 * in the order table drives the rest: the line table follows it as a detail on Lista, and its
 * AfterScroll refills the customer panel through ShowCustomers. The header table serves both that
 * panel and the department lookups. Key, menu and toolbar selection all work on the selected rows
 * held by the order grid.
 */
#include "sales/lists/TLPxMyynkeytS.h"

#include <QGridLayout>
#include <QLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "forms/AreaWindowKinds.h"
#include "forms/ListCommands.h"
#include "forms/TKVL3Grid.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/TField.h"
#include "sales/lists/ListPaneWatch.h"

namespace tlpxmyynkeyts {

constexpr int kSplitFormPosition = 492;
constexpr int kSplitVaakaPosition = 156;
// Taken off the pane sizes in FormResize. Both grids sit at 4, 4 in their panes, so the width
// margin of 10 leaves 6 free on the right, and the heights leave 8 under the upper grid and 10
// under the lower.
constexpr int kUpperMargin = 12;
constexpr int kLowerMargin = 14;
constexpr int kWidthMargin = 10;
constexpr int kQuantityDecimals = 2;

}  // namespace tlpxmyynkeyts

TLPxMyynkeytS::TLPxMyynkeytS(ui::TForm* owner, int32_t windowId, TKVL1Database* module,
                             const std::string& alias)
    : TLPxMyynkeyt(owner, windowId, module, alias),
      rows_(std::make_unique<TDB1AMyynrivi>(nullptr, false)),
      headers_(std::make_unique<TDB1AMyyntila>(nullptr, false)) {
    using namespace tlpxmyynkeyts;
    GridForm->SetMultiSelect(true);
    // The handler is given no row, so it asks about the table's current one. The list is tested
    // first because an empty one has no current row to ask about.
    GridForm->OnGetCellParams = [this](vcl::TField*, QColor& background, QColor&, bool) {
        if (!ListIsEmpty(TableForm.get()) && GridForm->SelectedRows().CurrentRowSelected())
            background = kSelectedRowColour;
    };
    SplitForm = new ui::TSplitter(ClientArea(), Qt::Horizontal);
    ClientArea()->layout()->addWidget(SplitForm);
    // The vertical splitter is nested as the left part of the horizontal one, so one handle
    // divides the grids from the customer panel and the other divides the two grids.
    SplitVaaka = new ui::TSplitter(SplitForm, Qt::Vertical);
    auto* upper = new QWidget(SplitVaaka);
    auto* lower = new QWidget(SplitVaaka);
    GridForm->setParent(upper);
    GridForm->move(4, 4);
    GridForm->show();
    GridVaaka = new ui::TDBGrid(lower);
    GridVaaka->move(4, 4);
    SplitVaaka->addWidget(upper);
    SplitVaaka->addWidget(lower);
    PanelAsiakas = new ui::TPanel(SplitForm, ui::TBevelCut::bvLowered, ui::TBevelCut::bvNone);
    auto* grid = new QGridLayout(PanelAsiakas);
    int line = 0;
    // Each call fills one grid row, caption in column 0 and value in column 1, and steps the line
    // on only with the second. After the six calls line is 6, and the stretch given to that empty
    // row keeps the labels together at the top.
    auto view = [&](const std::string& caption) {
        grid->addWidget(new ui::TLabel(PanelAsiakas, caption), line, 0);
        auto* value = new ui::TLabel(PanelAsiakas, "");
        grid->addWidget(value, line++, 1);
        return value;
    };
    ViewToimasno = view("Toim.asno");
    ViewToimnimi = view("Toimitusnimi");
    ViewToimosasto = view("Toimitusosasto");
    ViewLaskuasno = view("Laskuasno");
    ViewLaskunimi = view("Laskutusnimi");
    ViewLaskuosasto = view("Laskutusosasto");
    grid->setRowStretch(line, 1);
    SplitForm->addWidget(SplitVaaka);
    SplitForm->addWidget(PanelAsiakas);
    // The grids' panes keep their size when the window is resized, as a splitter's position does.
    SplitForm->setStretchFactor(0, 0);
    SplitForm->setStretchFactor(1, 1);
    SplitVaaka->setStretchFactor(0, 0);
    SplitVaaka->setStretchFactor(1, 1);
    SplitForm->setSizes({kSplitFormPosition, 220});
    SplitVaaka->setSizes({kSplitVaakaPosition, 200});
    // The grids are placed by hand in their panes, not by a layout, so each change of a pane's
    // size has to run FormResize or the grids keep their old size.
    QObject::connect(SplitForm, &QSplitter::splitterMoved, SplitForm, [this] { FormResize(); });
    QObject::connect(SplitVaaka, &QSplitter::splitterMoved, SplitVaaka, [this] { FormResize(); });
    ListPaneWatch::Follow({upper, lower}, [this] { FormResize(); });

    // A borrowed pointer: rows_ owns the table and must outlive its use here.
    TableMyynrivi = rows_->KVLTable;
    auto& defs = TableMyynrivi->FieldDefs();
    // Fields are created from the definitions while the table is still closed, so that formats can
    // be set on them and the calculated Alvpros can stand beside them. The casts below give null
    // for a field that is missing or of another type, and its format is then left alone.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(TableMyynrivi);
    if (auto* f = dynamic_cast<vcl::TFloatField*>(TableMyynrivi->FindField("Maara")))
        f->DisplayFormat = DecimalFormat(kQuantityDecimals);
    if (auto* f = dynamic_cast<vcl::TFloatField*>(TableMyynrivi->FindField("Hinta")))
        f->DisplayFormat = DecimalFormat(SalesPriceDecimals);
    vcl::AddField<vcl::TFloatField>(*TableMyynrivi, "Alvpros", vcl::fkCalculated)->DisplayFormat = "0.0";
    TableMyynrivi->OnCalcFields = [](vcl::TDataSet* data) {
        // The rate is stored in tenths of a per cent: 255 is shown as 25.5.
        data->FieldByName("Alvpros")->SetAsFloat(data->FieldByName("Sisalvpros")->AsInteger() * 0.1);
    };
    // Master and detail are joined on Lista, so the lower grid holds only the lines of the order
    // under the cursor and follows it without code here. The index has to start with the linked
    // field for the range to work.
    TableMyynrivi->SetIndexFieldNames("Lista");
    TableMyynrivi->SetMasterFields("Lista");
    TableMyynrivi->SetMasterSource(&DtsrcForm);
    DtsrcMyynrivi.SetDataSet(TableMyynrivi);
    GridVaaka->SetDataSource(&DtsrcMyynrivi);
    GridVaaka->AddColumn("Ryhma", "Ryhmä", 50);
    GridVaaka->AddColumn("Tuotenumero", "Tuotenumero", 90);
    GridVaaka->AddColumn("Tuotenimi", "Tuotenimi", 180);
    GridVaaka->AddColumn("Maara", "Määrä", 60, vcl::TAlignment::taRightJustify);
    GridVaaka->AddColumn("Yksikko", "Yks.", 40);
    GridVaaka->AddColumn("Hinta", "Hinta", 70, vcl::TAlignment::taRightJustify);
    GridVaaka->AddColumn("Alennus", "Alennus", 60);
    GridVaaka->AddColumn("Alvpros", "Alv %", 45, vcl::TAlignment::taRightJustify);
    GridVaaka->LayoutChanged();
    TableForm->AfterScroll = [this](vcl::TDataSet*) { ShowCustomers(); };

    MenuNayta = MenuForm.Add("&Näytä");
    MenuNRahkirno = MenuNayta->Add("&Rahtikirjan numero");
    MenuNRahkirno->OnClick = [this](QObject*) { ShowWaybillNumber(); };
    // The shipping weight of the order under the cursor.
    MenuNayta->Add("Myy&ntitilauksen paino")->OnClick = [this](QObject*) {
        MyynkeytRec rec;
        if (ReadCurrent(rec, false))
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kDocumentWeightReport, this, rec.Lista,
                                             UnpackText(rec.Toimnimi, sizeof rec.Toimnimi), false);
    };
    MenuV = MenuForm.Add("&Valitse");
    MenuVValinta = MenuV->Add("&Valitse");
    MenuVValkaikki = MenuV->Add("V&alitse kaikki");
    MenuVN1 = MenuV->AddSeparator();
    MenuVValpois = MenuV->Add("&Poista valinta");
    MenuVPoiskaikki = MenuV->Add("P&oista kaikki valinnat");
    MenuVValinta->OnClick = [this](QObject* s) { MenuVValintaClick(s); };
    MenuVValkaikki->OnClick = [this](QObject* s) { MenuVValkaikkiClick(s); };
    MenuVValpois->OnClick = [this](QObject* s) { MenuVValpoisClick(s); };
    MenuVPoiskaikki->OnClick = [this](QObject* s) { MenuVPoiskaikkiClick(s); };
    ToolBarForm->SetButtonVisible(TBCustom2, true);
    ToolBarForm->SetButtonVisible(TBCustom3, true);
    TBCustom2->OnClick = [this](QObject* s) { MenuVValintaClick(s); };
    TBCustom3->OnClick = [this](QObject* s) { MenuVValkaikkiClick(s); };
    resize(800, 460);
}

TLPxMyynkeytS::~TLPxMyynkeytS() {
    GridVaaka->SetDataSource(nullptr);
    DtsrcMyynrivi.SetDataSet(nullptr);
    // The handler captures this and reaches headers_, which is destroyed before the base class
    // part that the order table belongs to. Left in place, a late scroll would run it on a
    // destroyed object.
    TableForm->AfterScroll = nullptr;
    try {
        if (TableMyynrivi->Active()) TableMyynrivi->Close();
        TableMyynrivi->SetMasterSource(nullptr);
    } catch (const std::exception&) {
    }
}

void TLPxMyynkeytS::Column(const std::string& field, const std::string& title, int width) {
    GridForm->AddColumn(field, title, width);
}

void TLPxMyynkeytS::PrepareTable(const std::string& databaseName) {
    MakeStoredFields(databaseName);
    OpenHeaders();
    // The departments come from the order header of the row's list.
    for (const char* name : {"Toimosasto", "Laskuosasto"}) {
        auto* field = vcl::AddField<vcl::TStringField>(*TableForm, name, vcl::fkLookup);
        field->SetSize(30);
        field->LookupDataSet = headers_->KVLTable;
        field->KeyFields = "Lista";
        field->LookupKeyFields = "Myyntilista";
        field->LookupResultField = name;
    }
    // Without the week column no calculation handler is set either.
    if (DeliveryWeek == 0) return;
    vcl::AddField<vcl::TStringField>(*TableForm, "Toimvko", vcl::fkCalculated)->SetSize(4);
    TableForm->OnCalcFields = [](vcl::TDataSet* data) {
        vcl::TField* date = data->FieldByName("Tilapaiva");
        const int day = date->IsNull() ? 0 : int(std::trunc(date->AsDateTime()));
        char text[16] = "";
        // Padded with zeros to the field's size of 4, so 512 is shown as 0512. An order without a
        // date keeps the text empty.
        if (day != 0) std::snprintf(text, sizeof text, "%04d", WeekOfYear(day));
        data->FieldByName("Toimvko")->SetAsString(text);
    };
}

void TLPxMyynkeytS::FormCreate() {
    // The base class goes first, since the line table below takes its session and database names
    // from the order table.
    TLPxMyynkeyt::FormCreate();
    // The window's section keeps both splitter positions beside its place.
    if (StateForm != nullptr) {
        StateForm->KeepSplitter(SplitForm, "SplitForm");
        StateForm->KeepSplitter(SplitVaaka, "SplitVaaka");
        FormResize();
    }
    TableMyynrivi->SetTableName("MYYNRIVI");
    TableMyynrivi->SetSessionName(TableForm->SessionName());
    TableMyynrivi->SetDatabaseName(TableForm->DatabaseName());
    TableMyynrivi->Open();
    OpenHeaders();
    // Filled once more now that the headers are surely open; a scroll before that would have left
    // the departments blank.
    ShowCustomers();
}

void TLPxMyynkeytS::OpenHeaders() {
    legacydb::TTable* table = headers_->KVLTable;
    // Both PrepareTable and FormCreate call this, and whichever comes second returns here. The
    // names below can be set only on a closed table.
    if (table->Active()) return;
    table->SetTableName("MYYNTILA");
    table->SetSessionName(TableForm->SessionName());
    table->SetDatabaseName(TableForm->DatabaseName());
    table->Open();
}

void TLPxMyynkeytS::FormResize() {
    using namespace tlpxmyynkeyts;
    if (NaturalGridWidth == 0) return;
    const QList<int> vertical = SplitVaaka->sizes();
    // The lower grid shares this width, although it comes from the upper grid's columns. With a
    // natural width of 600 and panes of 492 by 156 the upper grid becomes 482 by 144. The zero
    // limits keep a collapsed pane from giving a negative size.
    const int width = std::max(0, std::min(NaturalGridWidth, SplitForm->sizes().value(0) - kWidthMargin));
    GridForm->resize(width, std::max(0, vertical.value(0) - kUpperMargin));
    GridVaaka->resize(width, std::max(0, vertical.value(1) - kLowerMargin));
}

void TLPxMyynkeytS::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Noted before the base class sees the key, as it may change it. A key that comes back as 0
    // has been used there, and the row is then not toggled. Setting 0 below tells the caller the
    // same.
    const bool space = key == Qt::Key_Space;
    TLPxMyynkeyt::FormKeyDown(key, shift);
    if (space && key != 0 && SpaceToggle == 1 && !ListIsEmpty(TableForm.get())) {
        key = 0;
        ToggleCurrent();
    }
}

bool TLPxMyynkeytS::CurrentSelected() {
    return !ListIsEmpty(TableForm.get()) && GridForm->SelectedRows().CurrentRowSelected();
}

void TLPxMyynkeytS::ToggleCurrent() {
    if (ListIsEmpty(TableForm.get())) return;
    GridForm->SelectedRows().SetCurrentRowSelected(!GridForm->SelectedRows().CurrentRowSelected());
}

int TLPxMyynkeytS::SelectedCount() {
    return GridForm->SelectedRows().Count();
}

// A row already selected is left as it is, so repeating the command never clears it, unlike
// ToggleCurrent.
void TLPxMyynkeytS::MenuVValintaClick(QObject*) {
    if (!ListIsEmpty(TableForm.get()) && !CurrentSelected())
        GridForm->SelectedRows().SetCurrentRowSelected(true);
}

void TLPxMyynkeytS::MenuVValkaikkiClick(QObject*) {
    if (!ListIsEmpty(TableForm.get())) GridForm->SelectAll();
}

void TLPxMyynkeytS::MenuVValpoisClick(QObject*) {
    if (CurrentSelected()) GridForm->SelectedRows().SetCurrentRowSelected(false);
}

void TLPxMyynkeytS::MenuVPoiskaikkiClick(QObject*) {
    GridForm->SelectedRows().Clear();
}

void TLPxMyynkeytS::ShowCustomers() {
    MyynkeytRec rec{};
    // While the table's controls are disabled nothing is read and the labels are cleared, which
    // spares a header search for each row passed.
    const bool shown = !TableForm->ControlsDisabled() && ReadCurrent(rec, false);
    COB1Myyntila header;
    bool headerFound = false;
    if (shown && headers_->KVLTable->Active()) {
        try {
            // A header that is missing, unreadable or raises an exception blanks only the two
            // departments; numbers and names come from the phase row and are still shown.
            headerFound = headers_->FindKey(rec.Lista) && headers_->ReadCurrent(&header) == 0;
        } catch (const std::exception&) {
        }
    }
    // Without a row the text is empty rather than the 0 of the cleared record.
    auto number = [&](int32_t value) { return shown ? std::to_string(value) : std::string(); };
    ViewToimasno->SetCaption(number(rec.Toimasnum));
    ViewToimnimi->SetCaption(shown ? UnpackText(rec.Toimnimi, sizeof rec.Toimnimi) : "");
    ViewToimosasto->SetCaption(headerFound ? header.Toimosasto : "");
    ViewLaskuasno->SetCaption(number(rec.Laskuasnum));
    ViewLaskunimi->SetCaption(shown ? UnpackText(rec.Laskunimi, sizeof rec.Laskunimi) : "");
    ViewLaskuosasto->SetCaption(headerFound ? header.Laskuosasto : "");
}
