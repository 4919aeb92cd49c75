/*
 * Fills two invoice windows that each show one party. Both put a read-only name line above the
 * grid through NamePanel, and both take a new party through FollowCustomer, which hands it to the
 * method that narrows the table: a filter text in the invoice list, an index range in the
 * statement. The invoice list can also load its current row into a second editor and turn it into
 * a new order. That editor lives beside the base list's viewing editor, so ChildClosed has to tell
 * the two apart before freeing either.
 */
#include "sales/lists/TLPxAsvalask.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QSizePolicy>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Sidosdet.h"
#include "forms/ListCommands.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "platform/ui/EntryFields.h"
#include "platform/vcl/SysUtils.h"
#include "sales/editor/TEPxMyyntila.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/editor/TEPxMyyntilaLP.h"

namespace tlpxasvalask {

constexpr int kErrorCloseOpenOrder = 25;
constexpr int kQuestionNewOrder = 0;

// Strips spaces and tabs from both ends: " Oy A " has its first kept character at 1 and its last
// at 4, so 4 characters remain. Blank text returns early, because substr throws when its start is
// npos.
std::string TrimPartyName(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Returns the field and hands the panel back through the reference, so the caller can store both.
ui::TEntryField* NamePanel(QWidget* area, ui::TPanel*& panel) {
    panel = new ui::TPanel(area, ui::TBevelCut::bvNone, ui::TBevelCut::bvNone);
    auto* line = new QHBoxLayout(panel);
    line->addWidget(new ui::TLabel(panel, "Asiakas"));
    auto* field = new ui::TEntryField(panel, ui::TEntryDataType::String);
    field->SetMaxLength(61);
    field->setReadOnly(true);
    line->addWidget(field);
    line->addStretch();
    // The name line keeps its own height; the lists take the rest.
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (QLayout* layout = area->layout()) {
        // Only a box layout can take the panel at position 0, above what the area already holds;
        // another kind of layout gets it appended.
        if (auto* box = dynamic_cast<QBoxLayout*>(layout))
            box->insertWidget(0, panel);
        else
            layout->addWidget(panel);
    }
    return field;
}

}  // namespace tlpxasvalask

std::string PartyFullName(const DO3Sidosdet& party) {
    using tlpxasvalask::TrimPartyName;
    // The outer trim removes the joining space when one of the names is blank: "Oy" and "" give
    // "Oy", not "Oy ". Two blank names give an empty text.
    return TrimPartyName(TrimPartyName(party.NIMI) + " " + TrimPartyName(party.NIMI2));
}

TLPxAsvalask::TLPxAsvalask(ui::TForm* owner, TKVL1Database* module, int32_t mode)
    : TLPxMyynkeytS(owner, mode, module, ""), Mode(mode) {
    // Every mode other than kOpenInvoices shows the paid invoices.
    PhaseCode = mode == kOpenInvoices ? kPhaseReceivable : kPhasePaid;
    TableForm->SetTableName(SalesPhaseTable(PhaseCode));
    SpaceToggle = 0;
    MenuV->SetVisible(false);
    MenuTEsikatselu->SetVisible(false);
    MenuTTulosta->SetVisible(false);
    Column("Lasku", "Lasku", 70);
    Column("Laskupaiva", "Laskupäivä", 80);
    Column("Toimasnum", "Toimasnum", 80);
    Column("Toimnimi", "Toimitusnimi", 160);
    Column("Lahete", "Lahete", 60);
    Column("Lista", "Lista", 70);
    GridForm->LayoutChanged();
    ViewAsiakas = tlpxasvalask::NamePanel(ClientArea(), PanelNimi);
    MenuMMuuta->SetCaption("&Näytä myyntitilaus");
    MenuTUusitil = MenuTiedosto->Add("Taltioi &uutena myyntitilauksena");
    MenuTUusitil->OnClick = [this](QObject* s) { MenuTUusitilClick(s); };
}

// Both editors go before the pending table edit is cancelled, while the table and the base parts
// of the window still exist.
TLPxAsvalask::~TLPxAsvalask() {
    NewOrderEditor.reset();
    Editor.reset();
    CancelTableEdit();
}

void TLPxAsvalask::FollowCustomer(const DO3Asiakas& customer) {
    SetCustomer(customer);
}

void TLPxAsvalask::SetCustomer(const DO3Sidosdet& party) {
    // The filter is off while its text changes and comes back on once the new text is complete.
    TableForm->SetFiltered(false);
    const std::string caption =
        Mode == kOpenInvoices ? "Avoimet myyntilaskut : " : "Maksetut myyntilaskut : ";
    SetCaption(caption + " " + party.NIMI);
    ViewAsiakas->SetAsString(PartyFullName(party));
    // A missing billing link, or one with id 0, means that the party is billed directly. Party 57
    // billed through another gives "(Toimasid = 57)", otherwise "(Laskuasid = 57)".
    const bool billedElsewhere = party.LaskuSidos && DO3Sidos::IdOf(party.LaskuSidos.get()) != 0;
    TableForm->SetFilterText((billedElsewhere ? "(Toimasid = " : "(Laskuasid = ") +
                             std::to_string(DO3Sidos::IdOf(&party)) + ")");
    TableForm->SetFiltered(true);
    UpdateMenus();
}

void TLPxAsvalask::MenuTUusitilClick(QObject*) {
    using namespace tlpxasvalask;
    MyynkeytRec rec{};
    const bool read = ReadCurrent(rec, false);
    const std::string question = "Muodostetaan uusi tilaus laskusta " + std::to_string(rec.Lasku) + "\n" +
                                 UnpackText(rec.Toimnimi, sizeof rec.Toimnimi);
    if (ShowQuestion(kQuestionNewOrder, question) != IDYES) return;
    // An open new-order editor is brought to the front and never replaced, so the order being
    // worked on in it is kept.
    if (NewOrderEditor) {
        ShowError(kErrorCloseOpenOrder, "");
        NewOrderEditor->Show();
        return;
    }
    if (!read) return;
    NewOrderEditor.reset(ui::CreateForm<TEPxMyyntilaLA>(this, "", PhaseCode));
    if (NewOrderEditor->OpenOrder(rec) != 0) return;
    // The invoice must be loaded by OpenOrder before these steps, as they work on the editor's
    // order. Totals are counted after the conversion, and the window is shown last.
    TEPxMyyntilaLP::MakeNewDocument(*NewOrderEditor);
    NewOrderEditor->MakeNewFromInvoice();
    NewOrderEditor->UpdateTotals(0, 0);
    NewOrderEditor->Show();
}

// Closes of other child windows go straight to the base. For an editor's close both pointers are
// checked by visibility, so one call can free either editor or both, and one still on screen
// stays.
void TLPxAsvalask::ChildClosed(int32_t windowId) {
    if (windowId != kMyyntilaWindowNumber) {
        TLPxMyynkeytS::ChildClosed(windowId);
        return;
    }
    // Both editors report id 9: only the one whose window has closed goes.
    if (NewOrderEditor && !NewOrderEditor->isVisible()) NewOrderEditor.reset();
    // Editor belongs to the base list, so its release is left to the base handling.
    if (Editor && !Editor->isVisible()) TLPxMyynkeytS::ChildClosed(windowId);
}

TLPxAstiliot::TLPxAstiliot(ui::TForm* owner, TKVL1Database* module)
    : TLPxMyynkeytG(owner, kWindowId, module, "") {
    TableForm->SetIndexName("LaskuasID");
    AddInvoiceColumns();
    ViewAsiakas = tlpxasvalask::NamePanel(ClientArea(), PanelNimi);
    PanelTotal = new ui::TPanel(ClientArea(), ui::TBevelCut::bvNone, ui::TBevelCut::bvNone);
    auto* totalLine = new QHBoxLayout(PanelTotal);
    totalLine->addStretch();
    totalLine->addWidget(new ui::TLabel(PanelTotal, "Myyntisaatavat yhteensä"));
    ViewMyynsaat = new ui::TEntryField(PanelTotal, ui::TEntryDataType::Numeric);
    ViewMyynsaat->SetPictureMask("##########.##");
    ViewMyynsaat->setReadOnly(true);
    totalLine->addWidget(ViewMyynsaat);
    // NamePanel put the name line first and this adds the total last, so the grid stays between
    // them. The client area must already have a layout here.
    ClientArea()->layout()->addWidget(PanelTotal);
    // The statement is searched by invoice number only.
    for (ui::TMenuItem* item : {MenuHLista, MenuHLahete, MenuHToimasno, MenuHLaskasno, MenuHToimnimi,
                                MenuHLasknimi, MenuHN1, MenuHSeur, MenuHMyyntila})
        item->SetVisible(false);
}

void TLPxAstiliot::FollowCustomer(const DO3Asiakas& customer) {
    ShowStatement(customer);
}

void TLPxAstiliot::ShowStatement(const DO3Sidosdet& party) {
    SetCaption(std::string("Tiliote") + " " + party.NIMI);
    HeaderText = "Asiakas : " + PartyFullName(party);
    ViewAsiakas->SetAsString(PartyFullName(party));
    // A range is matched against the active index, so the billing customer index is set again
    // before SetRange.
    TableForm->SetIndexName("LaskuasID");
    const int32_t id = DO3Sidos::IdOf(&party);
    // The same id as both ends keeps only the rows equal to it.
    TableForm->SetRange({vcl::Variant(id)}, {vcl::Variant(id)});
    TableForm->First();
    UpdateMenus();
    // The total is taken last, when the range already holds the new party's rows.
    ViewMyynsaat->SetAsFloat(UpdateTotals());
}
