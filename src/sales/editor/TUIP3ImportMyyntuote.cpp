/*
 * Reads a pre-order sheet into plain rows and then enters them one by one in the order editor.
 * ReadPreOrder does the conversion and touches no editor, so ButtonOkClick can finish reading
 * before it changes the order. For each row it locates the product, lets the editor build an order
 * row from it, overwrites quantity and price, and gives the command that completes the row. A
 * progress window follows the sheet row being handled.
 */
#include "sales/editor/TUIP3ImportMyyntuote.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "forms/TKVL3Slider.h"
#include "paradox/TDB1ATuotteet.h"
#include "products/ProductKeys.h"
#include "products/TKVL3ExcelFrame.h"
#include "sales/editor/TEPxMyyntilaLS.h"

namespace tuip3importmyyntuote {

constexpr int kHeadingRows = 2;
constexpr int kGroupLength = 4;
// Column indexes count from 0, so kE = 4 is the sheet's column E.
enum Column { kA = 0, kB = 1, kE = 4, kF = 5 };

// Strips blanks, tabs and line ends from both ends. For " 12 " first is 1 and the last kept
// position 2, so the length is 2 - 1 + 1 = 2. Text of blanks alone gives an empty string, which
// also keeps npos out of substr.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace tuip3importmyyntuote

std::vector<PreOrderRow> ReadPreOrder(const TKVL3ExcelFrame& sheet) {
    using namespace tuip3importmyyntuote;
    std::vector<PreOrderRow> rows;
    for (int32_t r = kHeadingRows; r < sheet.ExcelGrid.RowCount(); ++r) {
        PreOrderRow row;
        row.SheetRow = r;
        row.Quantity = RoundTo(sheet.CellText(kF, r), SalesPriceDecimals);
        // Tested after rounding: with two decimals 0.004 has become 0 and the row is left out.
        if (row.Quantity <= 0) continue;
        // Trimmed before cutting, so leading blanks do not use up the four places: "  ABCDE" gives
        // "ABCD".
        row.Group = Utf8Cut(Trimmed(sheet.ExcelGrid.Cells(kA, r)), kGroupLength);
        row.Number = Utf8Cut(Trimmed(sheet.ExcelGrid.Cells(kB, r)), size_t(ProductNumberLength));
        row.Price = RoundTo(sheet.CellText(kE, r), SalesPriceDecimals);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string PreOrderProductMissingText(const std::string& group, const std::string& number) {
    return "Tuotetta " + group + " " + number + " ei löydy";
}

TUIP3ImportMyyntuote::TUIP3ImportMyyntuote(TEPxMyyntilaLS* editor) : TKVL3OK(editor), editor_(editor) {
    SetCaption("Myyntituotteiden luku");
    auto* layout = new QGridLayout(PanelForm);
    ImportFile = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    ImportFile->SetMaxLength(255);
    ImportFile->setMinimumWidth(320);
    SBImportFile = new ui::TButton(PanelForm, "...");
    SBImportFile->setFixedWidth(28);
    SBImportFile->OnClick = [this](QObject*) { SBImportFileClick(); };
    layout->addWidget(new ui::TLabel(PanelForm, "Luettava Excel tiedosto"), 0, 0);
    layout->addWidget(ImportFile, 0, 1);
    layout->addWidget(SBImportFile, 0, 2);
    // The button must not close the dialog by itself; the handler below does so once the import
    // has run. It closes with mrOk even when the path was empty or the sheet unreadable, and
    // RowsAdded is then 0.
    ButtonOk->ModalResult = ui::mrNone;
    ButtonOk->OnClick = [this](QObject*) {
        ButtonOkClick();
        SetModalResult(ui::mrOk);
    };
    SetActiveControl(ImportFile);
}

void TUIP3ImportMyyntuote::SBImportFileClick() {
    const QString file = QFileDialog::getOpenFileName(this, "Luettava Excel tiedosto", ImportFile->text(),
                                                      "Excel hinnasto (*.xls *.xlsx)");
    if (!file.isEmpty()) ImportFile->SetAsString(file.toStdString());
}

void TUIP3ImportMyyntuote::ButtonOkClick() {
    RowsAdded = 0;
    const std::string path = ImportFile->AsString();
    if (path.empty() || editor_ == nullptr) return;
    auto slider = std::unique_ptr<TKVL3Slider>(ui::CreateForm<TKVL3Slider>(this));
    slider->SetCaption("Luetaan myyntituotteet");
    slider->OvcMeter1->SetPercent(0);
    slider->Show();
    // The import holds the GUI thread, so the progress window is painted only when events are let
    // through here and in the loop.
    QApplication::processEvents();
    TKVL3ExcelFrame sheet(this);
    std::vector<PreOrderRow> rows;
    try {
        sheet.ExcelGrid.LoadFromXLSSheet(path, kPreOrderSheetName);
        rows = ReadPreOrder(sheet);
    } catch (const std::exception& error) {
        // The progress window goes away before the message is shown.
        slider.reset();
        ShowError(0, error.what());
        return;
    }
    const int32_t count = sheet.ExcelGrid.RowCount();
    TDB1ATuotteet products(nullptr, true);
    // The rows go in through the editor's own row commands, which work on its rows page.
    if (!rows.empty() && !editor_->RowsPageShowing()) editor_->MenuF2Click();
    for (const PreOrderRow& row : rows) {
        const vcl::Variant keys[] = {vcl::Variant(productkeys::KeyOf(row.Group)),
                                     vcl::Variant(productkeys::KeyOf(row.Number))};
        // Group and number must both match; the keys stand in the same order as the field names.
        if (!products.LocateFields("Ryhmaindex;Tuoteindex", keys, 2)) {
            ShowError(0, PreOrderProductMissingText(row.Group, row.Number));
        } else {
            // ReadToObject hands over a raw pointer, which is owned here and freed at the end of
            // each pass.
            std::unique_ptr<COB1Tuotteet> product(static_cast<COB1Tuotteet*>(products.ReadToObject()));
            if (product) {
                // The order matters: the product fills the row first, then the sheet's quantity
                // and price replace its values, and MenuF3Click finishes the row with them.
                editor_->AddProductRow(*product);
                editor_->NumMaara->SetAsFloat(row.Quantity);
                editor_->NumHinta->SetAsFloat(row.Price);
                if (product->Myyntiteksti) editor_->MenuMViimriviClick();
                editor_->MenuF3Click();
                ++RowsAdded;
            }
        }
        // Progress counts sheet rows, not order rows: row 26 of 52 shows 50, and rows left out
        // make it jump.
        slider->OvcMeter1->SetPercent(count > 0 ? row.SheetRow * 100 / count : 100);
        QApplication::processEvents();
    }
}
