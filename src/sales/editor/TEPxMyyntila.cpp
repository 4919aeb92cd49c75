/*
 * Runs the sales order editor: a header page and a rows page over one order object, Order.
 * ResetEditor and OpenOrder fill the order, and ShowHeader, ShowCurrentRow and RedrawRows bring it
 * to the screen. The entry fields of the rows page hold one row at a time, the one at CurrentRow,
 * so each move to another row first calls StoreCurrentRow, then changes CurrentRow, then shows and
 * redraws. Busy is a nesting counter that is above zero while the program itself moves things, and
 * the table's change handler ignores events during that time.
 */
#include "sales/editor/TEPxMyyntila.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Henkkunta.h"
#include "data/TO4Alvkoodi.h"
#include "forms/FormWindowState.h"
#include "forms/OrderRowTable.h"
#include "forms/TKVL4Search.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/FindChildren.h"
#include "sales/TUIP3RiviToimaika.h"
#include "sales/TUIP3TilausProjekti.h"
#include "sales/editor/TUIP3Myynlaji.h"
#include "sales/editor/TUIP3Myyntiladialogs.h"
#include "sales/editor/TUIP3RiviTiliointi.h"

namespace myyntila_frame {

// Brings the text to a fixed width by filling with blanks or cutting. The width is measured with
// Utf8Length and not in bytes, because letters such as "ä" take two bytes and would otherwise
// shift the columns after them.
std::string Padded(std::string text, size_t width) {
    const size_t length = Utf8Length(text);
    if (length < width) return text.append(width - length, ' ');
    return Utf8Cut(text, width);
}

// Ten blanks for a value that is zero at these decimals.
std::string Amount(double value, int decimals) {
    if (IsZeroAtDecimals(value, decimals)) return std::string(10, ' ');
    // With 2 decimals the format is "%10.2lf", so 12.5 becomes five blanks and "12.50". A number
    // longer than ten characters is not cut and pushes the rest of its line to the right.
    const std::string format = "%10." + std::to_string(decimals) + "lf";
    char text[64];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

// Adds a caption and a field to the first free row of a column group. A group takes three grid
// columns: caption, field, and a place that Beside can fill. Group 1 thus uses grid columns 3, 4
// and 5. The order of the calls decides the order on the screen, and a maxLength of 0 sets no
// limit.
ui::TEntryField* AddEntry(QGridLayout* grid, QWidget* parent, const ui::TEntryController* controller,
                          const std::string& caption, ui::TEntryDataType type, int maxLength, int column,
                          const std::string& mask = "") {
    int row = 0;
    while (grid->itemAtPosition(row, column * 3 + 1)) ++row;
    grid->addWidget(new ui::TLabel(parent, caption), row, column * 3);
    auto* field = new ui::TEntryField(parent, type, controller);
    if (!mask.empty()) field->SetPictureMask(mask);
    if (maxLength > 0) field->SetMaxLength(maxLength);
    grid->addWidget(field, row, column * 3 + 1);
    return field;
}

// Puts a widget into the grid column right of the field, on the same row. The field must be in the
// grid already, since its position is looked up there.
template <class W>
W* Beside(QGridLayout* grid, ui::TEntryField* field, W* widget) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(field), &row, &column, &rowSpan, &columnSpan);
    grid->addWidget(widget, row, column + 1);
    return widget;
}

// The text into the field, unless the field shows it already, without the focus and
// with nothing of an earlier entry in it (caret, selection, undo): a text set again is
// laid out and announced anew, and every new order sets each field of the editor.
void Show(ui::TEntryField& field, const std::string& text) {
    const QString shown = ui::ToQ(text);
    if (field.hasFocus() || field.text() != shown || field.cursorPosition() != shown.size() ||
        field.hasSelectedText() || field.isUndoAvailable() || field.isRedoAvailable() || field.isModified()) {
        field.SetAsString(text);
        return;
    }
    field.ClearModified();
}

std::string PriceMask() {
    // Two decimals give "#########.##". A negative setting counts as 0; converted to size_t
    // unchanged it would ask for an enormous string.
    return "#########." + std::string(size_t(std::max<int>(SalesPriceDecimals, 0)), '#');
}

}  // namespace myyntila_frame

std::string OrderEditorHeading(int numberLength) {
    using myyntila_frame::Padded;
    // The 7 covers the leading blank, the four characters of the group and the blanks around it
    // and the number: 1 + 4 + 1 + 1. "Tuotenimi" therefore starts where OrderEditorRowText starts
    // the product name, after 22 characters for a number length of 15.
    std::string heading = Padded("Ryhmä Tuotenumero", size_t(numberLength + 7));
    heading = Padded(heading + "Tuotenimi", 57);
    return heading + "    Määrä           Hinta  Alen";
}

// Builds the table line of a row from fixed-width columns; a change of width here has to be
// matched in OrderEditorHeading. A comment row is just its text after one blank. The quantity is
// shown with two decimals, while the price follows priceDecimals.
std::string OrderEditorRowText(const BC1Myynrivi& row, int numberLength, int nameLength, int priceDecimals) {
    using myyntila_frame::Amount;
    using myyntila_frame::Padded;
    if (row.IsComment()) return " " + row.CommentText;
    return " " + Padded(row.Ryhma, 4) + " " + Padded(row.Tuotenumero, size_t(numberLength)) + " " +
           Padded(row.Tuotenimi, size_t(nameLength)) + " " + Amount(row.Maara, 2) + " " +
           Padded(row.Yksikko, 4) + " " + Amount(row.Hinta, priceDecimals) + " " + Padded(row.Alennus, 5);
}

// Builds both pages, the menus and the event handlers, and ends with ResetEditor, which touches
// nearly all of them. New widgets that the Show methods use must therefore be created before that
// call.
TEPxMyyntila::TEPxMyyntila(ui::TForm* owner, const std::string& caption, int32_t sourcePhase)
    : TKVL2Tilaus(owner, caption), SourcePhase(sourcePhase), MainMenu(this) {
    using myyntila_frame::AddEntry;
    using myyntila_frame::Beside;
    const auto S = ui::TEntryDataType::String;
    const auto N = ui::TEntryDataType::Numeric;
    const auto D = ui::TEntryDataType::Date;
    resize(800, 600);
    Order = std::make_unique<BC1Myyntila>();
    ProductTable = std::make_unique<TDB1ATuotteet>(nullptr, true);

    // Header page.
    PageControl->setTabText(0, "M&yyntisivu");
    auto* header = new QGridLayout(TabSivu1);
    EditKasittelija = AddEntry(header, TabSivu1, &ControllerEdit, "Käsittelijä", S, 8, 0);
    ViewKasittelija = Beside(header, EditKasittelija, new ui::TLabel(TabSivu1, ""));
    EditMyyja = AddEntry(header, TabSivu1, &ControllerEdit, "Myyjä", S, 8, 0);
    ViewMyyja = Beside(header, EditMyyja, new ui::TLabel(TabSivu1, ""));
    EditToimasno = AddEntry(header, TabSivu1, &ControllerEdit, "Toimitusasiakas", S, 30, 0);
    SBToimasiak = Beside(header, EditToimasno, new ui::TButton(TabSivu1, "..."));
    EditToimasiakas = AddEntry(header, TabSivu1, &ControllerEdit, "Nimi", S, 50, 0);
    EditToimosasto = AddEntry(header, TabSivu1, &ControllerEdit, "Osasto", S, 50, 0);
    EditToimlahios = AddEntry(header, TabSivu1, &ControllerEdit, "Lähiosoite", S, 50, 0);
    EditToimpostios = AddEntry(header, TabSivu1, &ControllerEdit, "Postiosoite", S, 50, 0);
    ViewToimpuh = Beside(header, EditToimpostios, new ui::TLabel(TabSivu1, ""));
    EditLaskuasno = AddEntry(header, TabSivu1, &ControllerEdit, "Laskutusasiakas", S, 30, 0);
    SBLaskuasiak = Beside(header, EditLaskuasno, new ui::TButton(TabSivu1, "..."));
    EditLaskuasiakas = AddEntry(header, TabSivu1, &ControllerEdit, "Nimi", S, 50, 0);
    EditLaskuosasto = AddEntry(header, TabSivu1, &ControllerEdit, "Osasto", S, 50, 0);
    EditLaskulahios = AddEntry(header, TabSivu1, &ControllerEdit, "Lähiosoite", S, 50, 0);
    EditLaskupostios = AddEntry(header, TabSivu1, &ControllerEdit, "Postiosoite", S, 50, 0);
    ViewLaskupuh = Beside(header, EditLaskupostios, new ui::TLabel(TabSivu1, ""));
    EditTilauspv = AddEntry(header, TabSivu1, &ControllerEdit, "Tilauspäivä", D, 0, 1);
    EditToimvko = AddEntry(header, TabSivu1, &ControllerEdit, "Toimitusviikko", S, 4, 1);
    EditToimpv = AddEntry(header, TabSivu1, &ControllerEdit, "Toimituspäivä", D, 0, 1);
    EditTilausmerkki = AddEntry(header, TabSivu1, &ControllerEdit, "Työ", S, 30, 1);
    EditTilausno = AddEntry(header, TabSivu1, &ControllerEdit, "Potilas", S, 30, 1);
    EditToimehto = AddEntry(header, TabSivu1, &ControllerEdit, "Toimitusehto", S, 30, 1);
    EditToimtapa = AddEntry(header, TabSivu1, &ControllerEdit, "Toimitustapa", S, 30, 1);
    EditMaksehtokd = AddEntry(header, TabSivu1, &ControllerEdit, "Maksuehto", S, 3, 1);
    EditMaksehtotek = AddEntry(header, TabSivu1, &ControllerEdit, "", S, 50, 1);
    CBJalkvaat = new ui::TCheckBox(TabSivu1, "Jälkivaatimus");
    // Twelve rows are in use by the first group here, so the check box lands on row 12, in the
    // field column of the second group. The entries that follow fill rows 9 to 11 and then skip
    // the occupied cell, which puts the order total on row 13.
    header->addWidget(CBJalkvaat, header->rowCount(), 4);
    EditKuljvak = AddEntry(header, TabSivu1, &ControllerEdit, "Kuljetusvak. K/E", S, 1, 1);
    NumAlvpros = AddEntry(header, TabSivu1, &ControllerEdit, "Alv %", N, 0, 1, "##.#");
    NumToimkulu = AddEntry(header, TabSivu1, &ControllerEdit, "Toimituskulut", N, 0, 1, "#######.##");
    // The check box lies below the delivery costs: Tab reaches it after them.
    QWidget::setTabOrder(NumToimkulu, CBJalkvaat);
    CurrencyLabels[0] = Beside(header, NumToimkulu, new ui::TLabel(TabSivu1, ""));
    NumTilausyhtM = AddEntry(header, TabSivu1, &ControllerEdit, "Tilaus yhteensä", N, 0, 1, "#########.##");
    CurrencyLabels[1] = Beside(header, NumTilausyhtM, new ui::TLabel(TabSivu1, ""));
    EditValuutta = AddEntry(header, TabSivu1, &ControllerEdit, "Valuutta", S, 3, 1);
    // The total and the currency are for display only; the currency is changed through the dialog
    // of MenuLValtietoClick.
    NumTilausyhtM->setEnabled(false);
    EditValuutta->setEnabled(false);

    // Rows page.
    TabSivu2 = PageControl->AddPage("T&uotesivu");
    auto* rowsLayout = new QVBoxLayout(TabSivu2);
    auto* entry = new QGridLayout();
    rowsLayout->addLayout(entry);
    LblTuote = new ui::TLabel(TabSivu2, "Tuote");
    entry->addWidget(LblTuote, 0, 0);
    EditRyhma = new ui::TEntryField(TabSivu2, S, &ControllerEdit);
    EditRyhma->SetMaxLength(4);
    EditTuotenumero = new ui::TEntryField(TabSivu2, S, &ControllerEdit);
    EditTuotenumero->SetMaxLength(ProductNumberLength);
    EditTuotenimi = new ui::TEntryField(TabSivu2, S, &ControllerEdit);
    EditTuotenimi->SetMaxLength(ProductNameLength);
    EditKommentti = new ui::TEntryField(TabSivu2, S, &ControllerEdit);
    EditKommentti->SetMaxLength(79);
    EditKommentti->hide();
    SBTuote = new ui::TButton(TabSivu2, "...");
    entry->addWidget(EditRyhma, 0, 1);
    entry->addWidget(EditTuotenumero, 0, 2);
    entry->addWidget(EditTuotenimi, 0, 3);
    // The comment field lies over the same three cells as group, number and name. ShowCurrentRow
    // makes either the comment field or those three visible, depending on the kind of row.
    entry->addWidget(EditKommentti, 0, 1, 1, 3);
    entry->addWidget(SBTuote, 0, 4);
    auto* amounts = new QGridLayout();
    rowsLayout->addLayout(amounts);
    NumMaara = AddEntry(amounts, TabSivu2, &ControllerEdit, "Määrä", N, 0, 0, "##########.##");
    EditYksikko = AddEntry(amounts, TabSivu2, &ControllerEdit, "Yksikkö", S, 4, 0);
    NumHinta = AddEntry(amounts, TabSivu2, &ControllerEdit, "Bruttohinta ei alv", N, 0, 0,
                        myyntila_frame::PriceMask());
    // The caption is fetched by its place: quantity is on row 0, unit on row 1 and price on row 2.
    // An entry added above the price would make this pick the wrong label. ShowCurrentRow needs it
    // to change the text.
    LblBrhinta = static_cast<ui::TLabel*>(amounts->itemAtPosition(2, 0)->widget());
    EditAlennus = AddEntry(amounts, TabSivu2, &ControllerEdit, "Alennus %", S, 5, 0);
    NumAlvkoodi = AddEntry(amounts, TabSivu2, &ControllerEdit, "Alv-koodi", N, 0, 0, "#");
    NumAlvprosrivi = AddEntry(amounts, TabSivu2, &ControllerEdit, "Hin. sis alv %", N, 0, 1, "##.#");
    NumNettohinta = AddEntry(amounts, TabSivu2, &ControllerEdit, "Nettohinta ei alv", N, 0, 1,
                             myyntila_frame::PriceMask());
    NumRiviyhteialv =
        AddEntry(amounts, TabSivu2, &ControllerEdit, "Rivi yhteensä ei alv", N, 0, 1, "##########.##");
    NumAlvyht = AddEntry(amounts, TabSivu2, &ControllerEdit, "Alv yhteensä", N, 0, 1, "##########.##");
    NumRiviyht = AddEntry(amounts, TabSivu2, &ControllerEdit, "Rivi yhteensä", N, 0, 1, "##########.##");
    NumTilausyhtT = AddEntry(amounts, TabSivu2, &ControllerEdit, "Tilaus yhteensä", N, 0, 1, "#########.##");
    ui::TEntryField* currencyFields[] = {NumHinta, NumNettohinta, NumRiviyhteialv, NumAlvyht, NumRiviyht};
    // Labels 0 and 1 belong to the header page, 2 to 6 to these five amounts. ShowCurrencyLabels
    // writes the currency into the whole array, so each place must be filled.
    for (int i = 0; i < 5; ++i)
        CurrencyLabels[2 + i] = Beside(amounts, currencyFields[i], new ui::TLabel(TabSivu2, ""));
    // These fields show values taken from the row or the order. StoreCurrentRow does not read them
    // back, so they are closed to entry.
    for (ui::TEntryField* field :
         {NumAlvprosrivi, NumNettohinta, NumRiviyhteialv, NumAlvyht, NumRiviyht, NumTilausyhtT})
        field->setEnabled(false);
    auto* buttons = new QHBoxLayout();
    BtnF3 = new ui::TButton(TabSivu2, "Seuraava");
    BtnF4 = new ui::TButton(TabSivu2, "Edellinen");
    buttons->addWidget(BtnF3);
    buttons->addWidget(BtnF4);
    buttons->addStretch(1);
    rowsLayout->addLayout(buttons);
    TableRivit = CreateOrderRowTable(TabSivu2);
    rowsLayout->addWidget(TableRivit, 1);

    // The page switch buttons share one place below the pages.
    auto* bottom = static_cast<QBoxLayout*>(BtnOK->parentWidget()->layout()->itemAt(1)->layout());
    BtnF2M = new ui::TButton(PanelForm, "Tuotesivu");
    BtnF2T = new ui::TButton(PanelForm, "Tilaussivu");
    // Both buttons go in front of what the bottom row already holds; PageControlChange decides
    // which of the two is visible.
    bottom->insertWidget(0, BtnF2M);
    bottom->insertWidget(1, BtnF2T);

    auto* menuFile = MainMenu.Add("&Tiedosto");
    MenuMainF2 = menuFile->Add("S&iirry tuotesivulle", QKeySequence(Qt::Key_F2));
    auto* menuEdit = MainMenu.Add("&Muokkaa");
    MenuMainF3 = menuEdit->Add("&Seuraava tuoterivi");
    MenuMainF4 = menuEdit->Add("&Edellinen tuoterivi");
    MenuMEnsirivi = menuEdit->Add("E&nsimmäiselle tuoteriville", QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    MenuMViimrivi = menuEdit->Add("&Viimeiselle tuoteriville", QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    MenuMSiirry = menuEdit->Add("S&iirry tuoteriville", QKeySequence(Qt::CTRL | Qt::Key_G));
    auto* menuMore = MainMenu.Add("&Lisätiedot");
    MenuLToimaika = menuMore->Add("To&imitusaika tuotteelle...", QKeySequence(Qt::CTRL | Qt::Key_A));
    MenuLJalktoim = menuMore->Add("&Jälkitoimitus...", QKeySequence(Qt::CTRL | Qt::Key_J));
    MenuLKiermaksu = menuMore->Add("&Kierrätysmaksu");
    MenuLMyynprov = menuMore->Add("&Myyntiprovisio...");
    MenuLOstohinta = menuMore->Add("&Ostohinta...", QKeySequence(Qt::CTRL | Qt::Key_O));
    MenuLSumma = menuMore->Add("&Summatiedot...");
    MenuLTiliointi = menuMore->Add("&Tiliöinti...", QKeySequence(Qt::CTRL | Qt::Key_D));
    MenuLValtieto = menuMore->Add("&Valuuttatiedot...");
    MenuLLahete = menuMore->Add("&Lähete- ja laskutiedot...");
    MenuLLaji = menuMore->Add("L&askulaji...");
    MenuLProjekti = menuMore->Add("P&rojekti...");
    MenuLToimaika->OnClick = [this](QObject*) { MenuLToimaikaClick(); };
    MenuLJalktoim->OnClick = [this](QObject*) { MenuLJalktoimClick(true); };
    MenuLKiermaksu->OnClick = [this](QObject*) { MenuLKiermaksuClick(); };
    MenuLMyynprov->OnClick = [this](QObject*) { MenuLMyynprovClick(); };
    MenuLOstohinta->OnClick = [this](QObject*) { MenuLOstohintaClick(); };
    MenuLSumma->OnClick = [this](QObject*) { MenuLSummaClick(); };
    MenuLValtieto->OnClick = [this](QObject*) { MenuLValtietoClick(); };
    MenuLLahete->OnClick = [this](QObject*) { MenuLLaheteClick(); };
    MenuLProjekti->OnClick = [this](QObject*) { MenuLProjektiClick(); };
    MenuLTiliointi->OnClick = [this](QObject*) { MenuLTiliointiClick(); };
    MenuLLaji->OnClick = [this](QObject*) { MenuLLajiClick(); };
    MenuMSiirry->OnClick = [this](QObject*) { MenuMSiirryClick(); };
    MenuF2 = PopupEdit.Add("S&iirry tuotesivulle");
    // F3 and F4 are given as shortcuts to these popup items, while the matching items of the main
    // menu carry none.
    MenuF3 = PopupEdit.Add("&Seuraava tuoterivi", QKeySequence(Qt::Key_F3));
    MenuF4 = PopupEdit.Add("&Edellinen tuoterivi", QKeySequence(Qt::Key_F4));
    layout()->setMenuBar(MainMenu.Bar());
    for (ui::TMenuItem* item : {MenuMainF2, MenuF2}) item->OnClick = [this](QObject*) { MenuF2Click(); };
    for (ui::TMenuItem* item : {MenuMainF3, MenuF3}) item->OnClick = [this](QObject*) { MenuF3Click(); };
    for (ui::TMenuItem* item : {MenuMainF4, MenuF4}) item->OnClick = [this](QObject*) { MenuF4Click(); };
    MenuMEnsirivi->OnClick = [this](QObject*) { MenuMEnsiriviClick(); };
    MenuMViimrivi->OnClick = [this](QObject*) { MenuMViimriviClick(); };
    // Both buttons share one handler, since MenuF2Click turns to whichever page is not showing.
    BtnF2M->OnClick = [this](QObject*) { MenuF2Click(); };
    BtnF2T->OnClick = [this](QObject*) { MenuF2Click(); };
    BtnF3->OnClick = [this](QObject*) { MenuF3Click(); };
    BtnF4->OnClick = [this](QObject*) { MenuF4Click(); };
    // Any change of page arrives here, whether by tab, button or SetActivePage, so captions and
    // menu states are updated in one place.
    QObject::connect(PageControl, &QTabWidget::currentChanged, this, [this](int) { PageControlChange(); });
    QObject::connect(TableRivit, &QTableWidget::currentCellChanged, this,
                     [this](int row, int, int, int) { TableRivitActiveCellChanged(row); });
    OnKeyDown = [this](ui::TForm*, int& key, Qt::KeyboardModifiers modifiers) {
        // Only the plain keys are taken. With Ctrl, Shift or Alt held the key passes on untouched;
        // a key handled here is set to 0 to mark it as used.
        if (modifiers != Qt::NoModifier) return;
        if (key == Qt::Key_F2)
            MenuF2Click();
        else if (key == Qt::Key_F3)
            MenuF3Click();
        else if (key == Qt::Key_F4)
            MenuF4Click();
        else
            return;
        key = 0;
    };
    OnClose = [this](ui::TForm*, ui::TCloseAction&) {
        // A window opened for a source phase first tells its owner directly that the order window
        // has closed. The message with the window number is posted in either case.
        if (SourcePhase != 0 && Owner()) {
            ui::TMessage notice{ui::kMsgChildClosed, kOrderWindowClosed, 0, 0};
            Owner()->Dispatch(notice);
        }
        ui::PostMessage(Owner(), ui::kMsgChildClosed, kMyyntilaWindowNumber, 0);
    };

    // The heading must exist before ResetEditor runs, because RedrawRows writes it into the first
    // line of the table.
    heading_ = OrderEditorHeading(ProductNumberLength);
    KeepWindowState(*this, kMyyntilaWindowNumber);
    ResetEditor(true);
    NumMaara->SetPictureMask("##########.##");
}

TEPxMyyntila::~TEPxMyyntila() {
    ProductTable.reset();
    Order.reset();
}

// The row commands of the menus ask this first and do nothing on the header page, so they hold
// even when called from code and not from a disabled menu item.
bool TEPxMyyntila::RowsPageShowing() const {
    return PageControl->ActivePage() == TabSivu2;
}

// Returns the editor to a new, empty order on the header page. With show false the fields are not
// filled, which lets OpenOrder load first and draw once instead of twice.
void TEPxMyyntila::ResetEditor(bool show) {
    ++Busy;
    CurrencyFactor = 1.0;
    CreditNoteOpened = ContentPresent = StockTaken = 0;
    TargetPhase = 0;
    Order->Clear();
    // The order gets one blank row, so that CurrentRow 0 points at a row and the entry fields have
    // something to show and store into.
    Order->Rows.Add(new BC1Myynrivi());
    CurrentRow = 0;
    for (ui::TLabel* label : {ViewKasittelija, ViewMyyja, ViewToimpuh, ViewLaskupuh}) label->SetCaption("");
    if (show) {
        ShowHeader();
        ShowCurrentRow(false);
        RedrawRows();
    }
    // Comes after the fields have been filled, so that filling them does not count as an edit by
    // the user.
    ClearModified();
    // A change of page runs PageControlChange through the tab widget's signal.
    if (PageControl->ActivePage() == TabSivu1)
        PageControlChange();
    else
        PageControl->SetActivePage(TabSivu1);
    EditKasittelija->setFocus();
    SetCaption(CaptionText);
    --Busy;
    // Runs after Busy has been lowered again, when the editor is back in its resting state.
    ResetHook();
}

// Loads the order of a phase record and returns the result of LoadOrder, where 0 means success.
// The screen is drawn only after a successful load; otherwise the editor goes back to an empty
// order, so nothing half loaded stays visible.
int TEPxMyyntila::OpenOrder(const MyynkeytRec& phaseRow) {
    ResetEditor(false);
    ++Busy;
    const int result = BC1Myyntila::LoadOrder(Order.get(), &phaseRow, ProductTable.get(), true);
    if (result == 0) {
        SetCaption("Muutetaan myyntitilausta : " + std::to_string(phaseRow.Lista));
        ShowHeader();
        CurrentRow = 0;
        ShowCurrentRow(false);
        RedrawRows();
        ClearModified();
        ContentPresent = 1;
    } else {
        ResetEditor(true);
    }
    // These flags have to be set after the reset calls above, since ResetEditor puts
    // CreditNoteOpened and StockTaken back to 0.
    if (phaseRow.Laskulaji == 2) CreditNoteOpened = 1;
    if (phaseRow.Laskulaji == 3) Order->ReadOnly = 1;
    // Tests a single bit: a Toiminta of 0x021 sets the flag, 0x010 does not.
    if (phaseRow.Toiminta & 0x020) StockTaken = 1;
    --Busy;
    return result;
}

// Leaves the order without a single row, unlike ResetEditor, which adds a blank one. Until a row
// is added there is none for CurrentRow to point at.
void TEPxMyyntila::ClearRows() {
    Order->Rows.Clear();
    CurrentRow = 0;
}

void TEPxMyyntila::ClearModified() {
    // The fields are found by walking the two pages, so a field added to either page is covered
    // without being named here.
    for (QWidget* page : {TabSivu1, TabSivu2})
        for (ui::TEntryField* field : ui::FindChildren<ui::TEntryField>(page)) field->ClearModified();
}

void TEPxMyyntila::ShowHeader() {
    using myyntila_frame::Show;
    const BC1Myyntila& o = *Order;
    // A customer number of 0 stands for none and is shown as an empty field.
    auto number = [](int32_t n) { return n == 0 ? std::string() : std::to_string(n); };
    Show(*EditKasittelija, o.Kasittelija);
    Show(*EditMyyja, o.Myyja);
    ViewKasittelija->SetCaption(o.Handler ? StaffFullName(*o.Handler) : "");
    ViewMyyja->SetCaption(o.Seller ? StaffFullName(*o.Seller) : "");
    Show(*EditToimasno, number(o.Toimasnum));
    Show(*EditToimasiakas, o.Toimnimi);
    Show(*EditToimosasto, o.Toimosasto);
    Show(*EditToimlahios, o.Toimkatuos);
    Show(*EditToimpostios, o.Toimpostios);
    Show(*EditLaskuasno, number(o.Laskuasnum));
    Show(*EditLaskuasiakas, o.Laskunimi);
    Show(*EditLaskuosasto, o.Laskuosasto);
    Show(*EditLaskulahios, o.Laskukatuos);
    Show(*EditLaskupostios, o.Laskupostios);
    // A date is set once: cleared first, the field would be laid out twice.
    if (o.Tilauspaiva != 0)
        EditTilauspv->SetAsDateTime(o.Tilauspaiva);
    else
        Show(*EditTilauspv, "");
    // The week is worked out from the delivery date, so the two fields agree. Without a date it
    // stays empty.
    char week[16] = "";
    if (o.Toimpaiva != 0) {
        EditToimpv->SetAsDateTime(o.Toimpaiva);
        std::snprintf(week, sizeof week, "%04li", long(YearWeek(o.Toimpaiva)));
    } else {
        Show(*EditToimpv, "");
    }
    Show(*EditToimvko, week);
    Show(*EditTilausmerkki, o.Tilausmerkki);
    Show(*EditTilausno, o.Tilausnumero);
    Show(*EditToimehto, o.Toimehto);
    Show(*EditToimtapa, o.Toimtapa);
    Show(*EditMaksehtokd, o.Maksuehto);
    Show(*EditMaksehtotek, o.Mkehtoteksti);
    CBJalkvaat->SetChecked(o.Jalkivaatimus);
    Show(*EditKuljvak, o.Kuljvak);
    NumAlvpros->SetAsFloat(o.Alvpros);
    NumToimkulu->SetAsFloat(o.Toimkulut);
    // The same total appears on both pages, in one field each, and both have to be set together.
    NumTilausyhtM->SetAsFloat(o.Tilausyht);
    NumTilausyhtT->SetAsFloat(o.Tilausyht);
    ShowCurrencyLabels();
}

// Shows the order's currency beside the amounts and sets CurrencyFactor from it. It has to run
// again after the currency or its rate changes, as MenuLValtietoClick does.
void TEPxMyyntila::ShowCurrencyLabels() {
    for (ui::TLabel* label : CurrencyLabels) label->SetCaption(Order->Valuutta);
    myyntila_frame::Show(*EditValuutta, Order->Valuutta);
    // Upper case is used for the comparison only, so "eur" is treated as "EUR" while the labels
    // keep the text as entered.
    const std::string code = UpperText(Order->Valuutta);
    // An empty currency counts as euro, with factor 1. Other currencies than euro and markka
    // divide kMarkkaPerEuro by the selling rate: a rate of half that constant gives 2. A rate that
    // is zero at five decimals is not divided by, and the factor keeps its earlier value.
    if (code.empty() || code == "EUR")
        CurrencyFactor = 1.0;
    else if (code == "FIM")
        CurrencyFactor = kMarkkaPerEuro;
    else if (!IsZeroAtDecimals(Order->Myyntikurssi, 5))
        CurrencyFactor = kMarkkaPerEuro / Order->Myyntikurssi;
    CurrencyHook();
}

void TEPxMyyntila::RedrawRows() {
    // Changing the line count and the current cell can raise the table's change signal; with Busy
    // above zero the handler leaves CurrentRow alone.
    ++Busy;
    const int rows = RowCount();
    TableRivit->setRowCount(rows + 1);
    auto put = [this](int r, int c, const std::string& text) {
        QTableWidgetItem* item = TableRivit->item(r, c);
        // Existing cells are reused and only get a new text; an item is created just for a cell
        // that has none yet.
        if (!item) TableRivit->setItem(r, c, item = new QTableWidgetItem());
        item->setText(QString::fromStdString(text));
    };
    put(0, 0, "");
    put(0, 1, heading_);
    for (int i = 0; i < rows; ++i) {
        put(i + 1, 0, i == CurrentRow ? ">" : "");
        put(i + 1, 1,
            OrderEditorRowText(*Order->Row(i), ProductNumberLength, ProductNameLength, SalesPriceDecimals));
    }
    FitOrderRowLines(*TableRivit);
    TableRivit->setCurrentCell(CurrentRow + 1, 1);
    --Busy;
}

// Copies the entry fields into the row at CurrentRow. It must run before CurrentRow changes, or
// the values would land in another row. For a comment row only the text is taken, because its
// amount fields are blank.
void TEPxMyyntila::StoreCurrentRow() {
    BC1Myynrivi* row = CurrentRowObject();
    if (!row) return;
    if (row->IsComment()) {
        row->CommentText = EditKommentti->AsString();
        return;
    }
    row->Ryhma = EditRyhma->AsString();
    row->Tuotenumero = EditTuotenumero->AsString();
    row->Tuotenimi = EditTuotenimi->AsString();
    row->Maara = NumMaara->AsFloat();
    row->Yksikko = EditYksikko->AsString();
    row->Hinta = NumHinta->AsFloat();
    row->Alennus = EditAlennus->AsString();
    row->Alvkoodi = int16_t(NumAlvkoodi->AsInteger());
    // Documents processed already keep the rates they were saved with.
    if (Order->Tila < 100) {
        const VatRate& rate = VatRateOfCode(row->Alvkoodi);
        // Rates are kept as whole tenths of a percent: 25.5 becomes 255, and further decimals are
        // dropped. They come from the VAT code, so a new code brings both rates with it.
        row->Sisalvpros = static_cast<int16_t>(std::trunc(10 * rate.Included));
        row->Maksalvpros = static_cast<int16_t>(std::trunc(10 * rate.Payable));
    }
}

// Fills the entry fields from the row at CurrentRow and adapts the page to its kind, product or
// comment. It does not save what the fields held before; the caller has to call StoreCurrentRow
// first if that matters.
void TEPxMyyntila::ShowCurrentRow(bool focus) {
    BC1Myynrivi* row = CurrentRowObject();
    if (!row) return;
    using myyntila_frame::Show;
    ++Busy;
    const bool comment = row->IsComment();
    for (QWidget* field : {static_cast<QWidget*>(EditRyhma), static_cast<QWidget*>(EditTuotenumero),
                           static_cast<QWidget*>(EditTuotenimi), static_cast<QWidget*>(SBTuote)})
        field->setVisible(!comment);
    EditKommentti->setVisible(comment);
    if (comment) {
        LblTuote->SetCaption("Kommentti");
        Show(*EditKommentti, row->CommentText);
        // The amounts of the product row shown before would otherwise stay beside the comment.
        for (ui::TEntryField* field : {NumMaara, NumHinta, NumAlvkoodi, NumAlvprosrivi, NumNettohinta,
                                       NumRiviyhteialv, NumAlvyht, NumRiviyht})
            field->SetAsString("");
        Show(*EditYksikko, "");
        Show(*EditAlennus, "");
    } else {
        LblTuote->SetCaption("Tuote");
        Show(*EditRyhma, row->Ryhma);
        Show(*EditTuotenumero, row->Tuotenumero);
        Show(*EditTuotenimi, row->Tuotenimi);
        NumMaara->SetAsFloat(row->Maara);
        Show(*EditYksikko, row->Yksikko);
        NumHinta->SetAsFloat(row->Hinta);
        Show(*EditAlennus, row->Alennus);
        NumAlvkoodi->SetAsFloat(row->Alvkoodi);
        // Stored in tenths of a percent, so 255 is shown as 25.5.
        NumAlvprosrivi->SetAsFloat(row->Sisalvpros * 0.1);
        NumNettohinta->SetAsFloat(row->UnitNet);
        NumRiviyhteialv->SetAsFloat(row->RowNet);
        NumAlvyht->SetAsFloat(row->RowVat);
        NumRiviyht->SetAsFloat(row->RowGross);
    }
    // The caption tells whether the entered price contains VAT, which is the case when the row's
    // included rate is not 0.
    LblBrhinta->SetCaption(row->Sisalvpros == 0 ? "Bruttohinta ei alv" : "Bruttohinta sis alv");
    TableRivit->setCurrentCell(CurrentRow + 1, 1);
    // The focus moves only on request and only with the rows page in front. It goes to the field
    // that the row's kind has left visible.
    if (focus && RowsPageShowing()) {
        if (comment)
            EditKommentti->setFocus();
        else
            EditRyhma->setFocus();
    }
    --Busy;
}

// Moves to row n, counted from 1 as the user sees it: 3 makes CurrentRow 2. A number outside the
// rows is ignored, which also covers an order without rows.
void TEPxMyyntila::GotoRow(int n) {
    if (n < 1 || n > RowCount()) return;
    ++Busy;
    StoreCurrentRow();
    CurrentRow = n - 1;
    ShowCurrentRow(true);
    // Redrawn after the move, so that the stored values of the row just left and the ">" mark at
    // the new one both show.
    RedrawRows();
    // Busy is counted and not simply switched, because the calls above raise and lower it
    // themselves; events are let through again only when the outermost level is done.
    --Busy;
}

void TEPxMyyntila::MenuF2Click() {
    // Only the page is changed here; the captions, buttons and menu items follow through the
    // signal that runs PageControlChange.
    PageControl->SetActivePage(RowsPageShowing() ? TabSivu1 : TabSivu2);
}

void TEPxMyyntila::PageControlChange() {
    const bool rows = RowsPageShowing();
    // The caption names the page that F2 leads to, not the one showing.
    const std::string caption = rows ? "S&iirry tilaussivulle" : "S&iirry tuotesivulle";
    MenuMainF2->SetCaption(caption);
    MenuF2->SetCaption(caption);
    // The two buttons share one place. Shown, a button lays the row out at once: with
    // the other one still there, the buttons after them would move and come back. The
    // one to hide goes first, unless the focus is on it and has to move on as it did.
    if (!rows && BtnF2T != QApplication::focusWidget() && BtnF2T != focusWidget()) {
        BtnF2T->setVisible(false);
        BtnF2M->setVisible(true);
    } else {
        BtnF2M->setVisible(!rows);
        BtnF2T->setVisible(rows);
    }
    // Moving between rows has a meaning only on the rows page, so these items are disabled on the
    // header page.
    for (ui::TMenuItem* item :
         {MenuMainF3, MenuMainF4, MenuMEnsirivi, MenuMViimrivi, MenuMSiirry, MenuF3, MenuF4})
        item->SetEnabled(rows);
}

void TEPxMyyntila::MenuF3Click() {
    if (!RowsPageShowing()) return;
    ++Busy;
    StoreCurrentRow();
    // A row is added only when the current one is the last. With three rows and CurrentRow 2 a
    // fourth is added and becomes current; with CurrentRow 0 the call just moves to the second
    // row.
    if (CurrentRow + 1 >= RowCount()) Order->Rows.Add(new BC1Myynrivi(Order->Tila != 0));
    ++CurrentRow;
    ShowCurrentRow(true);
    RedrawRows();
    --Busy;
}

void TEPxMyyntila::MenuF4Click() {
    // Stops at the first row; unlike the move forward, this one does not add rows.
    if (!RowsPageShowing() || CurrentRow == 0) return;
    ++Busy;
    StoreCurrentRow();
    --CurrentRow;
    ShowCurrentRow(true);
    RedrawRows();
    --Busy;
}

void TEPxMyyntila::MenuMEnsiriviClick() {
    if (RowsPageShowing()) GotoRow(1);
}

void TEPxMyyntila::MenuMViimriviClick() {
    // Going to the last row while already on it still stores the fields and redraws the table.
    // With no rows the target is 0, which GotoRow ignores.
    if (RowsPageShowing()) GotoRow(RowCount());
}

// Follows the user's choice of a line in the table. Moves made by the program are left out through
// Busy, and so is a line that is already current.
void TEPxMyyntila::TableRivitActiveCellChanged(int tableRow) {
    if (Busy || tableRow < 0 || tableRow == CurrentRow + 1) return;
    // The heading line is not a row of the order, so the table's cursor is put back on the current
    // row. Busy is raised around this, or the correction would call the handler again.
    if (tableRow == 0 || tableRow > RowCount() + 1) {
        ++Busy;
        TableRivit->setCurrentCell(CurrentRow + 1, 1);
        --Busy;
        return;
    }
    ++Busy;
    StoreCurrentRow();
    if (tableRow > RowCount()) Order->Rows.Add(new BC1Myynrivi(Order->Tila != 0));
    CurrentRow = tableRow - 1;
    ShowCurrentRow(true);
    RedrawRows();
    --Busy;
}

// Splits the quantity of a product row into a part to deliver and a part to deliver later. With
// rowValues the dialog starts from the figures stored in the row, otherwise from the quantity
// field and FreeStock.
void TEPxMyyntila::MenuLJalktoimClick(bool rowValues) {
    BC1Myynrivi* row = CurrentRowObject();
    if (!row || row->IsComment()) return;
    double toDeliver = 0, backOrder = 0;
    if (rowValues) {
        toDeliver = row->Maara;
        backOrder = row->BackOrderQuantity;
    } else if (FreeStock >= 0) {
        toDeliver = FreeStock;
        backOrder = NumMaara->AsFloat() - FreeStock;
    } else {
        backOrder = NumMaara->AsFloat();
    }
    TUIP3RiviJalktoim dialog(this, backOrder, toDeliver);
    if (dialog.ShowModal() != ui::mrOk) return;
    row->Maara = dialog.NumToimitetaan->AsFloat();
    row->BackOrderQuantity = dialog.NumJalktoim->AsFloat();
    // The field has to follow the row, or the next StoreCurrentRow would write the old quantity
    // back over the dialog's result.
    NumMaara->SetAsFloat(row->Maara);
    RedrawRows();
}

// Open to comment rows too, as only a missing row is turned away. The week and the date go
// straight into the row; the rows page has no fields for them, so nothing is redrawn.
void TEPxMyyntila::MenuLToimaikaClick() {
    BC1Myynrivi* row = CurrentRowObject();
    if (!row) return;
    TUIP3RiviToimaika dialog(this, row->WeekText, row->Paiva);
    if (dialog.ShowModal() != ui::mrOk) return;
    row->WeekText = dialog.WeekText();
    row->Paiva = dialog.Date();
}

void TEPxMyyntila::MenuLKiermaksuClick() {
    BC1Myynrivi* row = CurrentRowObject();
    if (!row || row->IsComment()) return;
    TUIP3Kiermaksu dialog(this);
    dialog.NumKiermaksu->SetAsFloat(row->Kiermaksu);
    // Written directly to the row, and kept there, since StoreCurrentRow does not touch this
    // value. Cancel leaves it as it was.
    if (dialog.ShowModal() == ui::mrOk) row->Kiermaksu = dialog.NumKiermaksu->AsFloat();
}

void TEPxMyyntila::MenuLMyynprovClick() {
    // The dialog is given the order itself and its result is not looked at, so nothing is copied
    // or redrawn here afterwards.
    TUIP3Myynprov dialog(this, *Order);
    dialog.ShowModal();
}

void TEPxMyyntila::MenuLOstohintaClick() {
    BC1Myynrivi* row = CurrentRowObject();
    if (!row || row->IsComment()) return;
    TUIP3Myynosto dialog(this, *row);
    dialog.ShowModal();
}

void TEPxMyyntila::MenuLSummaClick() {
    TUIP3Myynsumm dialog(this, *Order);
    dialog.ShowModal();
}

void TEPxMyyntila::MenuLValtietoClick() {
    TUIP3Myynvalu dialog(this, *Order, Order->PhaseRecord);
    // The currency or the rate may have changed, so the labels, the currency field and
    // CurrencyFactor are brought up to date together.
    if (dialog.ShowModal() == ui::mrOk) ShowCurrencyLabels();
}

void TEPxMyyntila::MenuLLaheteClick() {
    TUIP3Myynlahe dialog(this, *Order, Order->PhaseRecord);
    dialog.ShowModal();
}

void TEPxMyyntila::MenuLProjektiClick() {
    TUIP3TilausProjekti dialog(this, Order->Projekti, Order->Kustpaikka);
    if (dialog.ShowModal() != ui::mrOk) return;
    // The values go into the order and not into a field of the pages, so they belong to the whole
    // order and need no redraw.
    Order->Projekti = dialog.EditProjekti->AsString();
    Order->Kustpaikka = dialog.EditKustpaikka->AsString();
}

void TEPxMyyntila::MenuLTiliointiClick() {
    BC1Myynrivi* row = CurrentRowObject();
    if (!row || row->IsComment()) return;
    TUIP3RiviTiliointi dialog(this, "Myyntitili", row->Kptili);
    // The account is kept per row and is replaced only on OK; comment rows are turned away above.
    if (dialog.ShowModal() == ui::mrOk) row->Kptili = dialog.Account();
}

void TEPxMyyntila::MenuLLajiClick() {
    TUIP3Myynlaji dialog(this, Order->PhaseRecord, 0);
    dialog.ShowModal();
}

void TEPxMyyntila::MenuMSiirryClick() {
    if (!RowsPageShowing()) return;
    // Declared before the prompt, which is handed this string and leaves the user's answer in it;
    // the string thus outlives the dialog.
    std::string text;
    std::unique_ptr<TKVL4Search> prompt(
        ui::CreateForm<TKVL4Search>(this, uint8_t(0), text, 3, "Anna tuoterivi", "Siirrytään tuoteriville"));
    if (prompt->ShowModal() != ui::mrOk || text.empty()) return;
    // Text that does not begin with a number gives 0, and GotoRow ignores 0 as it does a number
    // past the last row. "2" leads to the second row.
    GotoRow(std::atoi(text.c_str()));
}
