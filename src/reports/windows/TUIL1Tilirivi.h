// The posting-row lists of the invoice reports: the rows of one posting table
// (MYLATILI or OSLATILI) with each account's name, kept on the rows of the
// invoice that the report's current row names, and a header with that
// invoice's number, date and amount and the balance of its rows (debits less
// credits, whole cents: 0,00 when they net to zero), with a decimal comma as the
// grid shows its amounts.
//
// The list only shows: it offers no editing. It is a child of the report
// window, which creates it once, opens it with Reopen and moves it with
// ShowInvoice; closing it posts the child-closed message with its window id
// (234 sales, 236 purchases) to the report. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL1Tablelist.h"
#include "platform/ui/Controls.h"

class DO3Raportti;
class TDV1ATilirivi;
class TKVL1Database;
class TKVL2FRGrid;

class TUIL1Tilirivi : public TKVL1Tablelist {
  public:
    ~TUIL1Tilirivi() override;

    TKVL2FRGrid* GridForm;
    ui::TLabel* LblLaskuno;
    ui::TLabel* LblPaiva;
    ui::TLabel* LblSumma;
    ui::TLabel* LblErotus;

    // Opens the posting table again and shows the current invoice's rows anew.
    void Reopen();
    // Keeps the list on the rows of the row's invoice and shows its number, date,
    // amount and the balance of its rows.
    void ShowInvoice(const DO3Raportti& row);

    int32_t Voucher() const { return voucher_; }
    int64_t BalanceCents() const { return balance_; }
    int RowCount();

    void InitWindowState() override;
    void DeleteText(std::string& text) override { text.clear(); }
    int DeleteRecord() override { return 1; }
    void SetErrorShown(uint8_t flag) override { errorShown_ = flag; }
    uint8_t ErrorShown() override { return errorShown_; }
    int StoreEditForm() override { return 1; }
    int LoadEditForm() override { return 1; }
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    void AddOrModify(uint8_t) override {}
    void DefineGridColumns() override;

  protected:
    TUIL1Tilirivi(ui::TForm* owner, TKVL1Database* module, int32_t windowId, const std::string& caption,
                  const std::string& tableName);

  private:
    void ShowVoucher();

    std::unique_ptr<TDV1ATilirivi> view_;
    int32_t windowId_;
    int32_t voucher_ = 0;
    int64_t balance_ = 0;
    uint8_t errorShown_ = 0;
};

// "Myyntilaskujen tiliöinti" on MYLATILI, window id 234.
class TUIL1Mylatili : public TUIL1Tilirivi {
  public:
    static constexpr int32_t kWindowId = 234;
    TUIL1Mylatili(ui::TForm* owner, TKVL1Database* module);
};

// "Ostolaskujen tiliöinti" on OSLATILI, window id 236.
class TUIL1Oslatili : public TUIL1Tilirivi {
  public:
    static constexpr int32_t kWindowId = 236;
    TUIL1Oslatili(ui::TForm* owner, TKVL1Database* module);
};
