// The order editor's row commands beside the pricing: the VAT code, the
// quantity and price dialog after a pick from the product list, the product's
// sales texts, inserting a row and the product's price window.
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1ATuottext.h"
#include "products/CUIP2Tuotehaku.h"
#include "sales/editor/TEPxMyyntilaLS.h"
#include "sales/editor/TUIP3Myynhint.h"

void TEPxMyyntilaLS::WireRowCommands() {
    MenuMLisrivi = PopupEdit.Add("&Lisää rivi väliin", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    MenuMLisrivi->OnClick = [this](QObject*) { MenuMLisriviClick(); };
    MenuNaytaT = MainMenu.Add("&Näytä");
    MenuNHinta = MenuNaytaT->Add("&Hintaikkuna...", QKeySequence(Qt::CTRL | Qt::Key_H));
    MenuNHinta->OnClick = [this](QObject*) { MenuNHintaClick(); };
    MenuHaeT = MainMenu.Add("&Hae");
    MenuHaeT->Add("&Tuotelistalta")->OnClick = [this](QObject*) { ProductLookup->ShowProductList(); };
    MenuHaeT->Add("&Hae tuote", QKeySequence(Qt::CTRL | Qt::Key_F))->OnClick = [this](QObject*) {
        ProductLookup->CtrlF();
    };
    MenuHaeT->Add("&Tuotenumerolla")->OnClick = [this](QObject*) { ProductLookup->FindByNumber(); };
    MenuHaeT->Add("T&uotenimellä")->OnClick = [this](QObject*) { ProductLookup->FindByName(); };
    MenuHaeT->Add("&Viivakoodilla")->OnClick = [this](QObject*) { ProductLookup->FindByBarcode(); };
    MenuCtrlEnter = PopupEdit.Add("&Ei tuotehakua", QKeySequence(Qt::CTRL | Qt::Key_Return));
    MenuCtrlEnter->OnClick = [this](QObject*) { MenuCtrlEnterClick(); };
    WatchField(NumAlvkoodi, [this] { NumAlvkoodiExit(); });
    // A pick whose WParam carries another lookup's id is ignored here.
    HandleMessage(ui::kMsgPickRow, [this](ui::TMessage& m) {
        if (m.WParam == CUIP2Tuotehaku::kLookupId) ProductLookup->TakeFromProductList(true);
    });
    // While Busy is raised NumAlvkoodiExit returns at once, so the page change cannot commit a row
    // during setup.
    ++Busy;
    PageControlChange();
    --Busy;
}

// The row takes the code first, because the rate shown is read back from it. Sisalvpros holds
// tenths of a percent, so 255 is shown as 25.5. NumMaaraExit then commits the row.
void TEPxMyyntilaLS::SetRowVatCode(int16_t code) {
    BC1Myynrivi* row = CurrentRowObject();
    if (!row || row->IsComment()) return;
    SetRowVat(*row, code);
    NumAlvkoodi->SetAsFloat(code);
    NumAlvprosrivi->SetAsFloat(row->Sisalvpros * 0.1);
    NumMaaraExit();
}

// Leaving the field with its code unchanged does nothing, so merely passing through does not
// commit the row again.
void TEPxMyyntilaLS::NumAlvkoodiExit() {
    const BC1Myynrivi* row = CurrentRowObject();
    if (Busy || !row || row->IsComment()) return;
    const int16_t code = int16_t(NumAlvkoodi->AsInteger());
    if (code != row->Alvkoodi) SetRowVatCode(code);
}

// Works on a copy of the row's fields in a modal dialog and copies them back only on OK. Without a
// row, or on a comment row, it returns mrCancel before RowsToAdvance is touched.
int TEPxMyyntilaLS::EditQuantityAndPrice() {
    BC1Myynrivi* row = CurrentRowObject();
    if (!row || row->IsComment()) return ui::mrCancel;
    TUIP3Myynhint dialog(this);
    QuantityOnEntry = NumMaara->AsFloat();
    dialog.NumMaara->SetAsFloat(QuantityOnEntry);
    dialog.EditYksikko->SetAsString(EditYksikko->AsString());
    dialog.NumHinta->SetAsFloat(NumHinta->AsFloat());
    dialog.LblBrhinta->SetCaption(LblBrhinta->Caption());
    dialog.EditVal1->SetAsString(CurrencyLabels[2]->Caption());
    dialog.EditAlennus->SetAsString(EditAlennus->AsString());
    dialog.NumAlvkoodi->SetAsFloat(NumAlvkoodi->AsFloat());
    dialog.NumAlvprosrivi->SetAsFloat(NumAlvprosrivi->AsFloat());
    const int result = dialog.ShowModal();
    if (result == ui::mrOk) {
        NumMaara->SetAsFloat(dialog.NumMaara->AsFloat());
        EditYksikko->SetAsString(dialog.EditYksikko->AsString());
        NumHinta->SetAsFloat(dialog.NumHinta->AsFloat());
        EditAlennus->SetAsString(dialog.EditAlennus->AsString());
        row->Yksikko = dialog.EditYksikko->AsString();
        // A changed code commits the row with its rates; an unchanged one through the commit below.
        SetRowVatCode(int16_t(dialog.NumAlvkoodi->AsInteger()));
    }
    // Runs after a cancel too.
    NumMaaraExit();
    if (result == ui::mrOk) {
        // The count is copied first, so the loop keeps its length whatever MenuF3Click does. From
        // 1, two texts added by AddProductTexts make it 3, and OK then calls MenuF3Click three
        // times.
        const int16_t steps = RowsToAdvance;
        for (int16_t i = 0; i < steps; ++i) MenuF3Click();
    }
    RowsToAdvance = 1;
    return result;
}

// Adds one comment row below the product row for each text of kind 1, raises RowsToAdvance by one
// for each, and returns to the product row. A row without a product is left alone.
void TEPxMyyntilaLS::AddProductTexts() {
    BC1Myynrivi* row = CurrentRowObject();
    if (!row || row->Tuoteindex == 0) return;
    const int32_t productRow = CurrentRow;
    // Must be worked out before the loop, which changes the row count.
    const bool last = productRow + 1 >= RowCount();
    std::vector<std::string> texts;
    {
        // The texts are gathered in a block of their own, so the table object is gone before the
        // rows are edited.
        TDB1ATuottext lines(nullptr, true);
        lines.SetFilter("(TuoteID = " + std::to_string(row->Tuoteindex) + ") AND (LajiID = 1)");
        for (lines.KVLTable->First(); !lines.KVLTable->Eof(); lines.KVLTable->Next()) {
            COB1Tuottext line;
            // A read error ends the gathering, but the texts read so far are still added.
            if (lines.ReadCurrent(&line) != 0) break;
            texts.push_back(line.Teksti);
        }
    }
    if (texts.empty()) return;
    const bool onRows = RowsPageShowing();
    if (!onRows) PageControl->SetActivePage(TabSivu2);
    for (const std::string& text : texts) {
        ++RowsToAdvance;
        MenuF3Click();
        // Rows that followed the product are pushed down by a blank row, so that the text does not
        // overwrite them.
        if (!last) MenuMLisriviClick();
        MenuMKommenttiClick();
        EditKommentti->SetAsString(text);
        StoreCurrentRow();
    }
    ++Busy;
    StoreCurrentRow();
    CurrentRow = productRow;
    ShowCurrentRow(true);
    RedrawRows();
    --Busy;
    if (!onRows) PageControl->SetActivePage(TabSivu1);
}

// Puts a blank row at CurrentRow, which stays the current row. The old one is stored first, so
// edits still in the fields move down with it.
void TEPxMyyntilaLS::MenuMLisriviClick() {
    ++Busy;
    StoreCurrentRow();
    // The rows from the current one move down by one, by value: the list owns its rows in place.
    Order->Rows.Add(new BC1Myynrivi(Order->Tila != 0));
    // Copying runs from the end, so each row is read before it is overwritten. With four rows and
    // CurrentRow 1, the list grows to five, then 3 goes to 4, 2 to 3 and 1 to 2, and row 1 is
    // blanked.
    for (int i = RowCount() - 1; i > CurrentRow; --i) Order->Row(i)->Assign(Order->Row(i - 1));
    const BC1Myynrivi fresh(Order->Tila != 0);
    Order->Row(CurrentRow)->Assign(&fresh);
    ShowCurrentRow(true);
    RedrawRows();
    --Busy;
}

void TEPxMyyntilaLS::MenuNHintaClick() {
    const BC1Myynrivi* row = CurrentRowObject();
    if (!row || row->IsComment() || row->Tuoteindex == 0) return;
    ProductLookup->ShowPriceWindow(row->Tuoteindex);
}

// Acts only from the three product fields. Focus moves to the quantity when ProductRowLookup is 2,
// otherwise to the product name.
void TEPxMyyntilaLS::MenuCtrlEnterClick() {
    QWidget* focused = focusWidget();
    if (focused != EditRyhma && focused != EditTuotenumero && focused != EditTuotenimi) return;
    // The search runs when the field is left: held off for this one move.
    NoProductSearch = 1;
    ProductLookup->Active = false;
    (ProductRowLookup == 2 ? static_cast<QWidget*>(NumMaara) : EditTuotenimi)->setFocus();
    // Qt delivers the focus change inside setFocus, so the search can be switched on again
    // straight after it.
    ProductLookup->Active = true;
    NoProductSearch = 0;
}
