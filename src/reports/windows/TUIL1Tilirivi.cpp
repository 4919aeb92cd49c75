/*
 * Shows the posting rows of one invoice under a header with the invoice's figures and the balance
 * of the rows. The table view belongs to this window, while the grid, the navigator and the base
 * class's Dataset only point at it. ShowInvoice stores the voucher number and fills the header; it
 * and Reopen both end in ShowVoucher, which limits the table to that voucher and adds up the
 * balance.
 */
#include "reports/windows/TUIL1Tilirivi.h"

#include <QGridLayout>
#include <QLayout>

#include "common/Ckvl3lib.h"
#include "finance/CLK1Tilirivi.h"
#include "forms/TKVL2FRGrid.h"
#include "paradox/TDB1ATilirivi.h"
#include "reportframework/DO3Raportti.h"
#include "reportframework/TKVL3ReportView.h"
#include "reports/windows/TUIR3Alverit.h"

namespace tuil1tilirivi {

// Puts the caption in row 0 and an empty sunken value label below it in row 1. The parent widget
// owns both; the returned pointer is for setting the value later.
ui::TLabel* AddHeaderValue(QWidget* parent, QGridLayout* grid, int column, const std::string& caption) {
    grid->addWidget(new ui::TLabel(parent, caption), 0, column);
    auto* value = new ui::TLabel(parent, "");
    value->setMinimumWidth(90);
    value->setFrameShape(QFrame::Panel);
    value->setFrameShadow(QFrame::Sunken);
    grid->addWidget(value, 1, column);
    return value;
}

}  // namespace tuil1tilirivi

TUIL1Tilirivi::TUIL1Tilirivi(ui::TForm* owner, TKVL1Database* module, int32_t windowId,
                             const std::string& caption, const std::string& tableName)
    : TKVL1Tablelist(owner), view_(std::make_unique<TDV1ATilirivi>(module)), windowId_(windowId) {
    WindowId = windowId;
    SetCaption(caption);
    view_->SetTableName(tableName);

    auto* header = new QWidget(ClientArea());
    auto* grid = new QGridLayout(header);
    LblLaskuno = tuil1tilirivi::AddHeaderValue(header, grid, 0, "Lasku");
    LblPaiva = tuil1tilirivi::AddHeaderValue(header, grid, 1, "Laskupäivä");
    LblSumma = tuil1tilirivi::AddHeaderValue(header, grid, 2, "Laskusumma");
    LblErotus = tuil1tilirivi::AddHeaderValue(header, grid, 3, "Erotus");
    // The empty fifth column takes the spare width, so the four values stay together at the left.
    grid->setColumnStretch(4, 1);
    for (ui::TLabel* value : {LblSumma, LblErotus}) value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ClientArea()->layout()->addWidget(header);

    GridForm = new TKVL2FRGrid(ClientArea());
    Grid = GridForm->DBGrid;
    Dataset = view_->KVLTable;
    ClientArea()->layout()->addWidget(GridForm);
    GridForm->KVLSource.SetDataSet(view_->KVLTable);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    DefineGridColumns();
    resize(560, 360);
}

// The view is destroyed as a member, before the child widgets that the base class deletes. The
// navigator, the grid source and Dataset are therefore detached first, or they would point at a
// table that is gone.
TUIL1Tilirivi::~TUIL1Tilirivi() {
    DBNavigator->SetDataSource(nullptr);
    GridForm->KVLSource.SetDataSet(nullptr);
    Dataset = nullptr;
}

void TUIL1Tilirivi::InitWindowState() {
    // Set before the base call, so that the base class works with this list's own id.
    WindowId = windowId_;
    TKVL1Tablelist::InitWindowState();
}

void TUIL1Tilirivi::DefineGridColumns() {
    GridForm->AddColumn("Tosite", 0, 70, "Tosite");
    GridForm->AddColumn("Tilino", 0, 60, "Tili");
    GridForm->AddColumn("Tilinimi", 1, 220, "Tilin nimi");
    GridForm->AddColumn("Debet", 0, 90, "Debet");
    GridForm->AddColumn("Kredit", 0, 90, "Kredit");
}

void TUIL1Tilirivi::Reopen() {
    if (view_->KVLTable->Active()) view_->KVLTable->Close();
    view_->Open();
    ShowVoucher();
}

void TUIL1Tilirivi::ShowInvoice(const DO3Raportti& row) {
    // A voucher number of 0 leaves the number label blank.
    voucher_ = CLK1Tilirivi::VoucherOf(row);
    LblLaskuno->SetCaption(voucher_ != 0 ? std::to_string(voucher_) : std::string());
    LblPaiva->SetCaption(ViewDateText(row.LASKUPAIVA));
    LblSumma->SetCaption(DotToComma(TKVL3ReportView::CentsText(PostingCents(row.LASKUSUMMA), false)));
    ShowVoucher();
}

// Counts by walking the table, so only rows inside the current range are counted and the cursor
// ends on the first row. A closed table gives 0.
int TUIL1Tilirivi::RowCount() {
    if (!view_->KVLTable->Active()) return 0;
    int count = 0;
    RunBusy(*view_->KVLTable, [&] {
        for (view_->KVLTable->First(); !view_->KVLTable->Eof(); view_->KVLTable->Next()) ++count;
        view_->KVLTable->First();
    });
    return count;
}

void TUIL1Tilirivi::ShowVoucher() {
    // Lets ShowInvoice work even when Reopen has not been called yet.
    if (!view_->KVLTable->Active()) view_->Open();
    balance_ = 0;
    RunBusy(*view_->KVLTable, [&] {
        // Voucher 0 is set as a range like any other number; it does not lift the limit.
        view_->SetRangeInt(voucher_);
        // Each amount is turned into whole cents before it is added, so no floating-point
        // remainder builds up. Debit 124.00 against credits 100.00 and 24.00 gives 12400 - 10000 -
        // 2400 = 0.
        for (view_->KVLTable->First(); !view_->KVLTable->Eof(); view_->KVLTable->Next())
            balance_ += PostingCents(view_->GetFloat("Debet")) - PostingCents(view_->GetFloat("Kredit"));
        view_->KVLTable->First();
    });
    LblErotus->SetCaption(DotToComma(TKVL3ReportView::CentsText(balance_, false)));
    RefreshMenus();
}

TUIL1Mylatili::TUIL1Mylatili(ui::TForm* owner, TKVL1Database* module)
    : TUIL1Tilirivi(owner, module, kWindowId, "Myyntilaskujen tiliöinti", kSalesPostingTable) {}

TUIL1Oslatili::TUIL1Oslatili(ui::TForm* owner, TKVL1Database* module)
    : TUIL1Tilirivi(owner, module, kWindowId, "Ostolaskujen tiliöinti", kPurchasePostingTable) {}
