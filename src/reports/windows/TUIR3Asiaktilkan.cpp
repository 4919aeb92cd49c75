#include "reports/windows/TUIR3Asiaktilkan.h"

#include <QHBoxLayout>

#include "app/CKVL3Business.h"
#include "data/CDAO3Asiakas.h"
#include "data/DO3Asiakas.h"
#include "forms/TKVL3Grid.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/ui/TDBGrid.h"
#include "reports/framework/TDR3Myyntlktilaus.h"

TUIR3Asiaktilkan::TUIR3Asiaktilkan(ui::TForm* owner)
    : TUIR3Myyntlktuote(owner, kWindowId, "Asiakkaan tilauskanta : ", "Asiakkaan_tilauskanta", false),
      Customer(std::make_unique<DO3Asiakas>()) {
    LblAsiakas = new ui::TLabel(PanelRapo, "Asiakas");
    SBAsiakas = new ui::TToolButton(PanelRapo, 0, "Näytä asiakkaat");
    SBAsiakas->setText("...");
    SBAsiakas->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SBAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    ViewNimi = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String);
    ViewNimi->SetMaxLength(61);
    ViewNimi->setFixedWidth(240);
    ViewNimi->setReadOnly(true);
    ViewNimi->setFocusPolicy(Qt::NoFocus);
    auto* row = static_cast<QHBoxLayout*>(PanelRapo->layout());
    row->insertWidget(0, LblAsiakas);
    row->insertWidget(1, SBAsiakas);
    row->insertWidget(2, ViewNimi);
    row->insertSpacing(3, 16);
    MenuVAsiakas = MenuValitse->Add("&Asiakas", QKeySequence(Qt::Key_F5));
    MenuVAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    AddPeriodMenu("Ai&kaväli");
    MenuVLajit = MenuLajit;
    TotalledFields = {"SUMMA4", "SUMMA5"};
    SetFooter("NIMI",
              {{"SUMMA4", &Module->Total5}, {"SUMMA5", &Module->Total6}, {"SUMMA6", &Module->Total7}});
}

TUIR3Asiaktilkan::~TUIR3Asiaktilkan() {
    customerLookup_.Free();
}

std::string TUIR3Asiaktilkan::OrderFilter() const {
    // A customer billed through another party is found by its deliveries.
    const bool billedElsewhere = DO3Sidos::IdOf(Customer->LaskuSidos.get()) != 0;
    std::string filter = std::string("(") + (billedElsewhere ? "Toimasid" : "Laskuasid") + " = " +
                         std::to_string(Customer->RecordId) + ")";
    const std::string period = TUIR3Myyntlktuote::OrderFilter();
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

bool TUIR3Asiaktilkan::CanBuild() const {
    return HasPeriod() && Customer->RecordId != 0;
}

std::string TUIR3Asiaktilkan::Subtitle() const {
    return "Asiakas : " + ViewNimi->AsString();
}

void TUIR3Asiaktilkan::ChooseCustomer(std::unique_ptr<DO3Asiakas> customer) {
    Customer = std::move(customer);
    ViewNimi->SetAsString(Customer->NIMI + " " + Customer->NIMI2);
    ViewNimi->setCursorPosition(0);
    Build();
}

void TUIR3Asiaktilkan::MenuVAsiakasClick() {
    if (customerLookup_.List() == nullptr)
        customerLookup_.Hold(CreateAsiakasLookup(this, Customer->AAKKOSID, 1),
                             Ckvl3formfactory::kAsiakasLookup);
    if (ui::TForm* list = customerLookup_.List()) list->show();
}

void TUIR3Asiaktilkan::OnLookupAccepted(ui::TMessage& message) {
    auto* list = dynamic_cast<TUIL3Asiakas*>(customerLookup_.Accepted(message));
    if (list == nullptr) return;
    std::unique_ptr<DO3Asiakas> chosen;
    if (auto* dao = dynamic_cast<CDAO3Asiakas*>(list->Business()->Dao())) chosen = dao->ReadCurrent();
    customerLookup_.Free();
    if (chosen) ChooseCustomer(std::move(chosen));
}

void TUIR3Asiaktilkan::OnChildClosed(ui::TMessage& message) {
    if (customerLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}
