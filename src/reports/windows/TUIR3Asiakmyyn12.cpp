/*
 * Shows one customer's sales month by month, without criteria of its own. RunForCustomer does the
 * work: it shows the name, adds the month rows to the module and builds with a condition on the
 * customer's id. The window keeps no customer record, so printing and export take the name back
 * from the field on the panel.
 */
#include "reports/windows/TUIR3Asiakmyyn12.h"

#include <QHBoxLayout>
#include <array>

#include "data/DO3Asiakas.h"
#include "forms/TKVL3Grid.h"
#include "reportframework/TDR3Asiakmyyn12.h"

namespace tuir3asiakmyyn12 {

// Shared by printing and export, so that both hand over the same totals setting.
constexpr std::array<int, 6> kCustomerMonthTotals = {3, 0, 0, 0, 0, 0};

}  // namespace tuir3asiakmyyn12

TUIR3Asiakmyyn12::TUIR3Asiakmyyn12(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Asiakmyyn12>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Asiakkaan vuosimyynti ", std::move(module));
    auto* row = qobject_cast<QHBoxLayout*>(PanelRapo->layout());
    // The cast also gives null when the panel has no layout yet, and one is then made; an existing
    // row is reused, as a widget holds a single layout.
    if (row == nullptr) {
        row = new QHBoxLayout(PanelRapo);
        row->setContentsMargins(6, 2, 6, 2);
    }
    LblAsiakas = new ui::TLabel(PanelRapo, "Asiakas");
    ViewNimi = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String);
    ViewNimi->SetMaxLength(60);
    ViewNimi->setFixedWidth(300);
    ViewNimi->setReadOnly(true);
    ViewNimi->setFocusPolicy(Qt::NoFocus);
    row->addWidget(LblAsiakas);
    row->addWidget(ViewNimi);
    row->addStretch(1);
    // The list chooses the customer: no criteria, no build of its own.
    MenuValitse->SetVisible(false);
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    // The total is bound by address, so the module must already exist here and its later builds
    // reach the footer.
    SetFooter("LISTA", {{"LASKUSUMMA", &Module->Total1}});
}

void TUIR3Asiakmyyn12::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Asiakmyyn12::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 1, "Vuosi", 72);
        AddGridColumn("RIVI", 1, "Kk", 72);
        AddGridColumn("LASKUSUMMA", 0, "Myynti", 120);
        AddGridColumn("VALUUTTA", 0, "Valuutta", 62);
    });
}

std::string TUIR3Asiakmyyn12::CustomerFilter(const DO3Asiakas& customer) {
    // A customer invoiced through another party is found by its deliveries.
    const bool billedElsewhere = DO3Sidos::IdOf(customer.LaskuSidos.get()) != 0;
    // Id 12 gives (Laskuasid = 12), or (Toimasid = 12) when LaskuSidos has an id.
    return std::string("(") + (billedElsewhere ? "Toimasid" : "Laskuasid") + " = " +
           std::to_string(customer.RecordId) + ")";
}

void TUIR3Asiakmyyn12::RunForCustomer(const DO3Asiakas& customer) {
    ViewNimi->SetAsString(customer.NIMI + " " + customer.NIMI2);
    ViewNimi->setCursorPosition(0);
    RunBuild([this, &customer] {
        // The month rows go in before the build. Run in May, they reach from May of the previous
        // year to this May, so the current month stands beside the same month a year earlier.
        Module->AddMonthRowsToNow(13);
        Module->Build(CustomerFilter(customer));
    });
}

std::string TUIR3Asiakmyyn12::Subtitle() const {
    return "Asiakas : " + ViewNimi->AsString();
}

void TUIR3Asiakmyyn12::MenuTTulostaClick(QObject* sender) {
    PrintReport(TPrintSender(sender), tuir3asiakmyyn12::kCustomerMonthTotals, Subtitle());
}

void TUIR3Asiakmyyn12::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, tuir3asiakmyyn12::kCustomerMonthTotals, Subtitle(),
                 ExportFileName("Asiakas_myynti_12_kk"));
}
