// "Excel hinnaston luku": a supplier's price list read from one sheet of a workbook
// (.xls or .xlsx) into the products of the stock group current in RyhmaGrid. One
// product per sheet row from the first row on, found by its number (column A) among
// the group's products in any case; a found product gets the ticked columns, a missing
// one is created when "Perusta tuote, jos sitä ei löydy" is ticked. Column C may be
// reduced by a discount and is rounded to the purchase-price decimals. Names get the
// updated-product or new-product mark.
//
// The whole sheet is read and converted before any product is touched: a sheet that
// cannot be read changes nothing. Products are then written one by one (each locked,
// changed and posted; created ones take ids from the shared record-id sequence). A
// product that cannot be written stops the import at its row, and the user is told
// which row stopped it and how many products were updated and created before it; a
// cancel says the same. Cells that hold no number read as 0 and a row without a
// product number is skipped. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/TKVL3Tilaus.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/TDataSource.h"

class COB1Tuotteet;
class TKVL3ExcelFrame;
class TKVL3Slider;
namespace legacydb {
class TTable;
}

// One converted row of a price list.
struct PriceListRow {
    int32_t SheetRow = 0;  // from 0
    std::string Number, Name, Barcode;
    double Purchase = 0;
    double Price[6] = {};
    double Margin = 0, Weight = 0, Volume = 0;
    int16_t Abc = 0;
};

// Which columns are written: B, C, D, E, F to J, K, L, M, N.
struct PriceListColumns {
    bool Name = false, Purchase = false, Margin = false, Barcode = false, Weight = false, Volume = false,
         Abc = false;
    bool Price[6] = {};
};

// The rows of a loaded sheet, every cell converted (column C discounted and rounded).
std::vector<PriceListRow> ReadPriceList(const TKVL3ExcelFrame& sheet, double discount);
// Writes the ticked columns into a product; the name takes the mark.
void ApplyPriceListRow(COB1Tuotteet& product, const PriceListRow& row, const PriceListColumns& columns,
                       const std::string& mark);

// What the last import did.
struct PriceListImportResult {
    int Updated = 0, Created = 0, Skipped = 0;
    int32_t StoppedAtRow = -1;  // the sheet row (from 0) that stopped it
    bool Cancelled = false;
};

class TUIE3ImportHinnasto : public TKVL3Tilaus {
  public:
    static constexpr int32_t kSlot = 97;

    explicit TUIE3ImportHinnasto(ui::TForm* owner);
    ~TUIE3ImportHinnasto() override;

    int PrepareWindow() override { return 0; }

    ui::TEntryField* ImportFile;
    ui::TButton* SBImportFile;
    ui::TEntryField* ExcelSivu;
    std::unique_ptr<legacydb::TTable> tblVarryhma;
    vcl::TDataSource DtsVarryhma;
    ui::TDBGrid* RyhmaGrid;
    ui::TEntryField* NumAlennus;
    ui::TEntryField* EditPaivtuote;
    ui::TEntryField* EditUusituote;
    ui::TCheckBox* CBPerusta;
    ui::TCheckBox* CBTuotenumero;
    ui::TCheckBox* CBTuotenimi;
    ui::TCheckBox* CBOstohinta;
    ui::TCheckBox* CBHinta1;
    ui::TCheckBox* CBKate;
    ui::TCheckBox* CBHinta[5];  // CBHinta2 .. CBHinta6
    ui::TCheckBox* CBTuotetieto;
    ui::TCheckBox* CBPaino;
    ui::TCheckBox* CBTilavuus;
    ui::TCheckBox* CBABC;

    void BtnOKClick();
    void SBImportFileClick();
    PriceListColumns Columns() const;

    // Called after each row with the progress window (tests press its cancel here).
    std::function<void(TKVL3Slider&)> AfterRow;
    // How long a product locked by another user is waited for.
    int LockWaitMilliseconds = 3000;
    PriceListImportResult LastImport;

  private:
    // False stops the import (a failure the user has been told of).
    bool ImportRow(const PriceListRow& row, legacydb::TTable& products, const std::string& group,
                   const PriceListColumns& columns);
    int32_t NextProductId();
};

std::string PriceListStoppedText(const PriceListImportResult& result, const std::string& number);
std::string PriceListCancelledText(const PriceListImportResult& result);
