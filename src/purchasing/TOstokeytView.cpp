#include "purchasing/TOstokeytView.h"

#include <QLayout>

#include "app/Ckvl3lib.h"
#include "data/DO3Toimitta.h"
#include "forms/ListCommands.h"
#include "forms/TKVL2FRGrid.h"
#include "paradox/TDB1AOstokeyt.h"
#include "platform/vcl/SysUtils.h"

TOstokeytView::TOstokeytView(ui::TForm* owner, TKVL1Database* module, int32_t windowId,
                             const std::string& caption, int state, bool invoiceColumns)
    : TKVL1Tablelist(owner),
      view_(std::make_unique<TDV1AOstokeyt>(module, this)),
      baseCaption_(caption),
      windowId_(windowId),
      invoiceColumns_(invoiceColumns) {
    WindowId = windowId;
    SetCaption(caption);
    view_->SetTableName(PurchasePhaseTable(state));
    GridForm = new TKVL2FRGrid(ClientArea());
    Grid = GridForm->DBGrid;
    Dataset = view_->KVLTable;
    ClientArea()->layout()->addWidget(GridForm);
    GridForm->KVLSource.SetDataSet(view_->KVLTable);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    DefineGridColumns();
    resize(720, 400);
}

TOstokeytView::~TOstokeytView() {
    DBNavigator->SetDataSource(nullptr);
    GridForm->KVLSource.SetDataSet(nullptr);
    Dataset = nullptr;
}

void TOstokeytView::InitWindowState() {
    WindowId = windowId_;
    TKVL1Tablelist::InitWindowState();
}

void TOstokeytView::DefineGridColumns() {
    GridForm->AddColumn("Lista", 0, 60, "Lista");
    GridForm->AddColumn("Tilapaiva", 0, 80, invoiceColumns_ ? "Eräpäivä" : "Toim.päivä");
    GridForm->AddColumn("Toimittaja", 1, 180, "Toimittaja");
    GridForm->AddColumn("Tilausnumero", 1, 110, "Tilausnumero");
    if (invoiceColumns_) {
        GridForm->AddColumn("Lasku", 1, 90, "Lasku");
        GridForm->AddColumn("Laskupaiva", 0, 80, "Laskupäivä");
        GridForm->AddColumn("Laskusumma", 0, 90, "Laskusumma");
    } else {
        GridForm->AddColumn("Tilaussumma", 0, 90, "Tilaussumma");
    }
    GridForm->AddColumn("Eropaiva", 0, 50, "Päiviä");
}

void TOstokeytView::Reopen() {
    if (view_->KVLTable->Active()) view_->KVLTable->Close();
    view_->Open();
    view_->KVLTable->First();
    RefreshMenus();
}

int TOstokeytView::RowCount() {
    if (!view_->KVLTable->Active()) return 0;
    int count = 0;
    RunBusy(*view_->KVLTable, [&] {
        for (view_->KVLTable->First(); !view_->KVLTable->Eof(); view_->KVLTable->Next()) ++count;
        view_->KVLTable->First();
    });
    return count;
}

TOstoOdotatoi::TOstoOdotatoi(ui::TForm* owner, TKVL1Database* module)
    : TOstokeytView(owner, module, kWindowId, "Odottaa toimitusta", kPurchaseAwaitingDelivery, false) {}

TOstoOsjalkto::TOstoOsjalkto(ui::TForm* owner, TKVL1Database* module)
    : TOstokeytView(owner, module, kWindowId, "Jälkitoimituksessa", kPurchaseBackorder, false) {}

TOstoOstolask::TOstoOstolask(ui::TForm* owner, TKVL1Database* module)
    : TOstokeytView(owner, module, kWindowId, "Odottaa laskua", kPurchaseAwaitingInvoice, false) {}

TOstoOstokast::TOstoOstokast(ui::TForm* owner, TKVL1Database* module)
    : TOstokeytView(owner, module, kWindowId, "Käsitellyt", kPurchaseProcessed, false) {}

TOstoOstovelk::TOstoOstovelk(ui::TForm* owner, TKVL1Database* module)
    : TOstokeytView(owner, module, kWindowId, "Ostovelat", kPurchasePayable, true) {
    view_->NotifyOnScroll = true;
    LblYhteensa = new ui::TLabel(ClientArea(), "");
    LblYhteensa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ClientArea()->layout()->addWidget(LblYhteensa);
}

void TOstoOstovelk::ShowTotals() {
    total_ = 0;
    if (!view_->KVLTable->Active()) view_->Open();
    RunBusy(*view_->KVLTable, [&] {
        for (view_->KVLTable->First(); !view_->KVLTable->Eof(); view_->KVLTable->Next())
            total_ += view_->GetFloat("Laskusumma");
        view_->KVLTable->First();
    });
    total_ = RoundTo(total_, 2);
    LblYhteensa->SetCaption("Avoinna yhteensä " + DotToComma(vcl::FormatFloat("0.00", total_)));
}

TOstoOstomaks::TOstoOstomaks(ui::TForm* owner, TKVL1Database* module)
    : TOstokeytView(owner, module, kWindowId, "Maksetut ostolaskut", kPurchasePaid, true) {
    view_->NotifyOnScroll = true;
}

void TOstoToimittajanView::SetSupplier(const DO3Toimitta& supplier) {
    SetCaption(baseCaption_ + supplier.NIMI);
    // Built from the integer id alone.
    view_->SetFilter("(TOIMITUSID = " + std::to_string(int32_t(supplier.RecordId)) + ")");
    if (view_->KVLTable->Active()) view_->KVLTable->First();
    RefreshMenus();
}

TOstoToimvelk::TOstoToimvelk(ui::TForm* owner, TKVL1Database* module)
    : TOstoToimittajanView(owner, module, kWindowId, "Toimittajan ostovelat : ", kPurchasePayable, true) {
    view_->NotifyOnScroll = true;
}

TOstoToimmaks::TOstoToimmaks(ui::TForm* owner, TKVL1Database* module)
    : TOstoToimittajanView(owner, module, kWindowId, "Toimittajan maksetut ostolaskut : ", kPurchasePaid,
                           true) {
    view_->NotifyOnScroll = true;
}
