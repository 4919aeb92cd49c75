/*
 * Shows the invoiced orders of one product that match a serial number. RunForProduct is the only
 * way in that fills it: it writes the product into ViewTuote and then has Module build the rows.
 * Printing and export take their heading from that field.
 */
#include "reports/windows/TUIR3Tuotesarjano.h"

#include <QHBoxLayout>
#include <memory>

#include "paradox/TDB1ATuotteet.h"
#include "reportframework/TDR3Tuotesarjano.h"

TUIR3Tuotesarjano::TUIR3Tuotesarjano(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Tuotesarjano>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Tuotteen sarjanumero ", std::move(module));
    // This window has no period panel, so it creates the panel's row layout itself.
    auto* row = new QHBoxLayout(PanelRapo);
    row->setContentsMargins(6, 2, 6, 2);
    LblTuote = new ui::TLabel(PanelRapo, "Tuote");
    ViewTuote = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String);
    ViewTuote->SetMaxLength(60);
    ViewTuote->setFixedWidth(300);
    ViewTuote->setReadOnly(true);
    ViewTuote->setFocusPolicy(Qt::NoFocus);
    row->addWidget(LblTuote);
    row->addWidget(ViewTuote);
    row->addStretch(1);
    // Only the product list fills this report.
    MenuTMuodosta->SetEnabled(false);
    MenuTMuodosta->SetVisible(false);
    MenuTN2->SetVisible(false);
    TBCustom1->setVisible(false);
    MenuValitse->SetEnabled(false);
    MenuValitse->SetVisible(false);
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
}

void TUIR3Tuotesarjano::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tuotesarjano::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 0, "Lista", 50);
        AddGridColumn("LASKUNO", 0, "Laskuno", 50);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("NIMI", 1, "Toimitusasiakas", 217);
    });
}

void TUIR3Tuotesarjano::RunForProduct(const std::string& serialText, const COB1Tuotteet& product) {
    SetCaption(Title);
    // An id of 0 ends here, before the field and the rows are touched; only the caption has been
    // set.
    if (product.TuoteID == 0) return;
    // UpdateTitle is empty in this class, so this text stays until the next product is run.
    ViewTuote->SetAsString(product.Ryhmaindex + " " + product.Tuotenumero + " " + product.Tuotenimi);
    ViewTuote->setCursorPosition(0);
    // The id is a number and goes in without quotes: 42 gives "(Tuoteindex = 42)".
    const std::string filter = "(Tuoteindex = " + std::to_string(product.TuoteID) + ")";
    // The lambda holds references to the local filter and the caller's text, so it must not be
    // kept beyond this call.
    RunBuild([this, &filter, &serialText] { Module->Build(filter, serialText); });
}

std::string TUIR3Tuotesarjano::Subtitle() const {
    return LblTuote->text().toStdString() + " : " + ViewTuote->AsString();
}

void TUIR3Tuotesarjano::MenuTTulostaClick(QObject* sender) {
    PrintGrid(sender, 1, Subtitle());
}

void TUIR3Tuotesarjano::MenuTSahkoinenClick(QObject* sender) {
    // All places are zero, as this report has no footer totals.
    ExportReport(sender, {0, 0, 0, 0, 0, 0}, Subtitle(), ExportFileName("Tuote_sarjanumero"));
}
