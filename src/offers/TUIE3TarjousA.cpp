/*
 * Builds the offer editor window with its header, rows, texts and memo pages, and shows one offer
 * in it. The offer object holds the data and the current row; ShowHeader and ShowRow copy it into
 * the fields, and StoreRow copies edited row fields back. A move between rows stores, moves and
 * then shows, in that order, with navigating_ set so that the table's selection event does not
 * start a second move. Load clears the window, fetches the offer through the business object and
 * shows it.
 */
#include "offers/TUIE3TarjousA.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Myyntirivi.h"
#include "data/TDB3Tarjous.h"
#include "data/TKVL3Database.h"
#include "forms/AreaWindowKinds.h"
#include "forms/FormWindowState.h"
#include "forms/OrderRowTable.h"
#include "forms/TKVL4Search.h"
#include "offers/CBUS3Tarjous.h"
#include "offers/TUIP3Tarjousdialogs.h"
#include "platform/ui/FindChildren.h"

namespace {

constexpr int kTarjousAHelpContext = 6170;

std::string TarjousAFormatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string TarjousAPadded(std::string text, size_t width) {
    // Counts characters, not bytes: "Ryhmä" is five characters but six bytes in UTF-8, and
    // counting bytes would shift the columns after it. Text longer than the width is not cut.
    const size_t length = Utf8Length(text);
    if (length < width) text.append(width - length, ' ');
    return text;
}

// Ten blanks for an amount that shows as zero at these decimals.
std::string TarjousAAmount(double value, int decimals) {
    // Two decimals give the format "%10.2lf", so 12.5 becomes "12.50" with five blanks before it.
    const std::string format = "%10." + std::to_string(decimals) + "lf";
    const std::string text = TarjousAFormatted(format.c_str(), value);
    // Tests the printed text and not the value, so 0.004 at two decimals prints as 0.00 and turns
    // into blanks.
    return std::strtod(text.c_str(), nullptr) == 0 ? std::string(10, ' ') : text;
}

// A labelled entry field in the next row of a two-column grid.
ui::TEntryField* TarjousAAddEntry(QGridLayout* grid, QWidget* parent, const ui::TEntryController* controller,
                                  const std::string& caption, ui::TEntryDataType type,
                                  const std::string& mask = "", int maxLength = 0, int column = 0) {
    // A logical column takes three grid columns: caption, field and a slot beside the field.
    // Column 1 thus uses cells 3, 4 and 5. The field lands in the first row whose field cell is
    // free, so the order of the calls is the order on the screen.
    int row = 0;
    while (grid->itemAtPosition(row, column * 3 + 1)) ++row;
    grid->addWidget(new ui::TLabel(parent, caption), row, column * 3);
    auto* field = new ui::TEntryField(parent, type, controller);
    if (!mask.empty()) field->SetPictureMask(mask);
    if (maxLength > 0) field->SetMaxLength(maxLength);
    grid->addWidget(field, row, column * 3 + 1);
    return field;
}

ui::TLabel* TarjousAAddView(QGridLayout* grid, QWidget* parent, ui::TEntryField* beside) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // Finds the cell of the given field and puts the label in the third slot next to it, so the
    // field must already be in this grid.
    grid->getItemPosition(grid->indexOf(beside), &row, &column, &rowSpan, &columnSpan);
    auto* label = new ui::TLabel(parent, "");
    grid->addWidget(label, row, column + 1);
    return label;
}

// Calls back when a watched widget takes or loses the focus.
class TarjousAFocusWatch : public QObject {
  public:
    TarjousAFocusWatch(QObject* parent, std::function<void()> entered, std::function<void()> left)
        : QObject(parent), entered_(std::move(entered)), left_(std::move(left)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) entered_();
        if (event->type() == QEvent::FocusOut) left_();
        // Passes on the base result, so that the watched widget still gets the event after the
        // callback has run.
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> entered_, left_;
};

}  // namespace

std::string OfferRowHeading(int numberLength) {
    // The 7 covers the leading blank, four characters of group, one blank before the product
    // number and one after it. With a number length of 15 the product name starts after 22
    // characters, as it does in OfferRowText.
    std::string heading = TarjousAPadded("Ryhmä Tuotenumero", size_t(numberLength + 7));
    heading = TarjousAPadded(heading + "Tuotenimi", 57);
    return heading + "    Määrä           Hinta  Alen";
}

std::string OfferRowText(const DO3Tilausrivi& row, int numberLength, int nameLength, int priceDecimals) {
    // A comment row has no columns, just its text after the leading blank.
    if (row.Kommentti) return " " + row.TEKSTI;
    const std::string group = row.Tuoteryhma ? row.Tuoteryhma->RyhmaTunnus : "";
    std::string text = " " + TarjousAPadded(group, 4) + " " +
                       TarjousAPadded(row.TUOTETUNNUS, size_t(numberLength)) + " " +
                       TarjousAPadded(row.TUOTENIMI, size_t(nameLength)) + " ";
    text += TarjousAAmount(row.MAARA, 2) + " " + TarjousAPadded(row.YKSIKKO, 4) + " " +
            TarjousAAmount(row.HINTA, priceDecimals);
    return text + " " + TarjousAPadded(row.ALENNUS, 5);
}

TUIE3TarjousA::TUIE3TarjousA(ui::TForm* owner, CBUS3Tarjous* business, uint8_t notifyOwner, int32_t mode,
                             const std::string& caption)
    : TKVL3Tilaus(owner, notifyOwner, mode, caption), MainMenu(this), business_(business) {
    // Without a business object from the caller the form makes its own, together with the table it
    // works on, and remembers that it must delete it.
    if (!business_) {
        table_ = std::make_unique<TDB3Tarjous>(SessionDatabase(), 1);
        business_ = new CBUS3Tarjous(table_.get());
        ownsBusiness_ = true;
    }
    // Borrowed from the business object, which must therefore live as long as the form uses the
    // offer.
    offer_ = business_->Offer();
    resize(760, 560);

    // Header page.
    TabTarjous = TabSivu1;
    PageControl->setTabText(0, "T&arjoussivu");
    auto* header = new QGridLayout(TabTarjous);
    const auto S = ui::TEntryDataType::String;
    const auto N = ui::TEntryDataType::Numeric;
    const auto D = ui::TEntryDataType::Date;
    EditKasittelija = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Käsittelijä", S, "", 8);
    ViewKasittelija = TarjousAAddView(header, TabTarjous, EditKasittelija);
    EditAsiakasno = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Asiakasn:o", S, "", 30);
    ViewAsiakaspuh = TarjousAAddView(header, TabTarjous, EditAsiakasno);
    EditAsiakas = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Asiakas", S, "", 30);
    EditOsasto = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Osasto", S, "", 30);
    EditLahiosoite = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Lähiosoite", S, "", 30);
    EditPostiosoite = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Postiosoite", S, "", 30);
    EditHenkilo = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Henkilö", S, "", 30);
    SBHenkilo = new ui::TButton(TabTarjous, "...");
    {
        // The button takes the slot beside the contact field, where other fields have their
        // explaining label.
        int r = 0, c = 0, rs = 0, cs = 0;
        header->getItemPosition(header->indexOf(EditHenkilo), &r, &c, &rs, &cs);
        header->addWidget(SBHenkilo, r, c + 1);
    }
    // Load enables it when the offer can be changed and has a customer from the register.
    SBHenkilo->setEnabled(false);
    EditPuhelin = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Puhelin", S, "", 20);
    EditMatkapuhelin = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Matkapuhelin", S, "", 20);
    EditSahkoposti = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Sähköposti", S, "", 80);
    EditValuutta = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Valuutta", S, "", 3);
    ViewValuutta = TarjousAAddView(header, TabTarjous, EditValuutta);
    EditTarjouspv = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Tarjouspäivä", D, "", 0, 1);
    EditToimvko = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Toimitusvko", S, "", 4, 1);
    EditToimpv = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Toimituspäivä", D, "", 0, 1);
    EditToimehto = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Toimitusehto", S, "", 3, 1);
    ViewToimehto = TarjousAAddView(header, TabTarjous, EditToimehto);
    EditToimtapa = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Toimitustapa", S, "", 3, 1);
    ViewToimtapa = TarjousAAddView(header, TabTarjous, EditToimtapa);
    EditMaksehto = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Maksuehto", S, "", 3, 1);
    ViewMaksehto = TarjousAAddView(header, TabTarjous, EditMaksehto);
    NumAlvpros = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Alvpros", N, "##.#", 0, 1);
    EditTarjousno = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Tarjousnumero", S, "", 12, 1);
    EditSeurantapv = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Seurantapäivä", D, "", 0, 1);
    NumTarjousyhtM =
        TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Tarjous yhteensä", N, "#########.##", 0, 1);
    EditKuljvak = TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Kuljetusvak. K/E", S, "", 1, 1);
    NumToimkulu =
        TarjousAAddEntry(header, TabTarjous, &ControllerEdit, "Toimituskulut", N, "#######.##", 0, 1);
    // Shown but not typed in. SetEntryReadOnly changes only the read-only state, so these stay
    // disabled whatever it is given.
    NumAlvpros->setEnabled(false);
    NumTarjousyhtM->setEnabled(false);

    // Rows page.
    TabTuote = PageControl->AddPage("T&uotesivu");
    auto* rowsLayout = new QVBoxLayout(TabTuote);
    auto* entry = new QGridLayout();
    rowsLayout->addLayout(entry);
    LblTuote = new ui::TLabel(TabTuote, "Tuote");
    entry->addWidget(LblTuote, 0, 0);
    EditRyhma = new ui::TEntryField(TabTuote, S, &ControllerEdit);
    EditRyhma->SetMaxLength(4);
    EditTuotetunnus = new ui::TEntryField(TabTuote, S, &ControllerEdit);
    EditTuotenimi = new ui::TEntryField(TabTuote, S, &ControllerEdit);
    EditKommentti = new ui::TEntryField(TabTuote, S, &ControllerEdit);
    EditKommentti->SetMaxLength(79);
    // Shares its cells with the three product fields. ShowRow shows either this field or those,
    // depending on the kind of row.
    EditKommentti->hide();
    EditTuotetunnus->SetMaxLength(ProductNumberLength);
    EditTuotenimi->SetMaxLength(ProductNameLength);
    entry->addWidget(EditRyhma, 0, 1);
    entry->addWidget(EditTuotetunnus, 0, 2);
    entry->addWidget(EditTuotenimi, 0, 3);
    entry->addWidget(EditKommentti, 0, 1, 1, 3);
    SBTuote = new ui::TButton(TabTuote, "...");
    SBTuote->setEnabled(false);
    entry->addWidget(SBTuote, 0, 4);
    auto* amounts = new QGridLayout();
    rowsLayout->addLayout(amounts);
    // Three decimals give nine digits, the point and three more digits.
    const std::string priceMask = SalesPriceDecimals == 2
                                      ? "##########.##"
                                      : "#########." + std::string(size_t(SalesPriceDecimals), '#');
    NumMaara = TarjousAAddEntry(amounts, TabTuote, &ControllerEdit, "Määrä", N, "##########.##");
    EditYksikko = TarjousAAddEntry(amounts, TabTuote, &ControllerEdit, "Yksikkö", S, "", 4);
    NumHinta = TarjousAAddEntry(amounts, TabTuote, &ControllerEdit, "Tarjoushinta ei alv", N, priceMask);
    // Picks the caption out of the grid by position: NumHinta is the third field added, so its
    // label is in row 2. Adding a field before it would make ShowRow change the wrong caption.
    LblHinta = static_cast<ui::TLabel*>(amounts->itemAtPosition(2, 0)->widget());
    EditAlennus = TarjousAAddEntry(amounts, TabTuote, &ControllerEdit, "Alennus %", S, "", 5);
    EditAlennus->setAlignment(Qt::AlignRight);
    EditAlennus->TrimBlanks = true;
    NumAlvkoodi = TarjousAAddEntry(amounts, TabTuote, &ControllerEdit, "Rivin alv %", N, "#");
    NumAlvprosrivi = TarjousAAddEntry(amounts, TabTuote, &ControllerEdit, "Hin. sis alv %", N, "##.#", 0, 1);
    NumNettohinta =
        TarjousAAddEntry(amounts, TabTuote, &ControllerEdit, "Nettohinta ei alv", N, priceMask, 0, 1);
    NumRiviyhteialv = TarjousAAddEntry(amounts, TabTuote, &ControllerEdit, "Rivi yhteensä ei alv", N,
                                       "##########.##", 0, 1);
    NumAlvyht =
        TarjousAAddEntry(amounts, TabTuote, &ControllerEdit, "Alv yhteensä", N, "##########.##", 0, 1);
    NumRiviyht =
        TarjousAAddEntry(amounts, TabTuote, &ControllerEdit, "Rivi yhteensä", N, "##########.##", 0, 1);
    NumTarjousyhtT =
        TarjousAAddEntry(amounts, TabTuote, &ControllerEdit, "Tarjous yhteensä", N, "##########.##", 0, 1);
    // The order decides which EditVal stands beside which amount. These small fields show the
    // currency code.
    ui::TEntryField* amountFields[] = {NumMaara,        NumHinta,  NumNettohinta,
                                       NumRiviyhteialv, NumAlvyht, NumRiviyht};
    // The count must match both amountFields and EditVal.
    for (int i = 0; i < 6; ++i) {
        EditVal[i] = new ui::TEntryField(TabTuote, S, &ControllerEdit);
        EditVal[i]->SetMaxLength(3);
        EditVal[i]->setEnabled(false);
        int r = 0, c = 0, rs = 0, cs = 0;
        amounts->getItemPosition(amounts->indexOf(amountFields[i]), &r, &c, &rs, &cs);
        amounts->addWidget(EditVal[i], r, c + 1);
    }
    // Results and totals, filled by ShowRow and ShowHeader and not open to typing.
    for (ui::TEntryField* field :
         {NumAlvprosrivi, NumNettohinta, NumRiviyhteialv, NumAlvyht, NumRiviyht, NumTarjousyhtT})
        field->setEnabled(false);
    auto* buttons = new QHBoxLayout();
    BtnF3 = new ui::TButton(TabTuote, "Seuraava");
    BtnF4 = new ui::TButton(TabTuote, "Edellinen");
    buttons->addWidget(BtnF3);
    buttons->addWidget(BtnF4);
    buttons->addStretch(1);
    rowsLayout->addLayout(buttons);
    TableRivit = CreateOrderRowTable(TabTuote);
    rowsLayout->addWidget(TableRivit, 1);

    // Texts and memo.
    TabTekstit = PageControl->AddPage("T&ekstit");
    auto* texts = new QVBoxLayout(TabTekstit);
    texts->addWidget(new ui::TLabel(TabTekstit, "Alkuteksti"));
    MemoAlkuteksti = new ui::TMemo(TabTekstit);
    texts->addWidget(MemoAlkuteksti);
    texts->addWidget(new ui::TLabel(TabTekstit, "Lopputeksti"));
    MemoLopputeksti = new ui::TMemo(TabTekstit);
    texts->addWidget(MemoLopputeksti);
    TabMuistio = PageControl->AddPage("&Muistio");
    auto* memo = new QVBoxLayout(TabMuistio);
    memo->addWidget(new ui::TLabel(TabMuistio, "Muistio"));
    MemoMuistio = new ui::TMemo(TabMuistio);
    memo->addWidget(MemoMuistio);
    for (ui::TMemo* m : {MemoAlkuteksti, MemoLopputeksti, MemoMuistio}) {
        m->setReadOnly(true);
        // The watchers have the form as their parent, which frees them, so the callbacks may hold
        // a pointer to it.
        m->installEventFilter(new TarjousAFocusWatch(
            this, [this] { MemoEnter(); }, [this] { MemoExit(); }));
    }
    PageControl->tabBar()->installEventFilter(new TarjousAFocusWatch(
        this, [this] { PageControlEnter(); }, [this] { PageControlExit(); }));

    // Buttons below the pages: the page switch shares one place.
    auto* bottom = static_cast<QBoxLayout*>(BtnOK->parentWidget()->layout()->itemAt(1)->layout());
    BtnF2M = new ui::TButton(PanelForm, "Tuotesivu");
    BtnF2T = new ui::TButton(PanelForm, "Ostosivu");
    BtnF8 = new ui::TButton(PanelForm, "Tulosta");
    bottom->insertWidget(0, BtnF2M);
    bottom->insertWidget(1, BtnF2T);
    bottom->insertWidget(2, BtnF8);
    BtnOK->setEnabled(false);
    BtnF8->setEnabled(false);
    MenuTaltioi->SetVisible(false);
    MenuTaltioi->SetEnabled(false);

    // Menus.
    MenuTiedosto = MainMenu.Add("&Tiedosto");
    MenuMainF2 = MenuTiedosto->Add("S&iirry tuoteriville", QKeySequence(Qt::Key_F2));
    MenuMainSulje = MenuTiedosto->Add("&Sulje");
    MenuMuokkaa = MainMenu.Add("&Muokkaa");
    // Has no key of its own: F3 belongs to the popup item below, and likewise F4 for the next
    // item.
    MenuMainF3 = MenuMuokkaa->Add("&Seuraava tuoterivi");
    MenuMainF4 = MenuMuokkaa->Add("&Edellinen tuoterivi");
    MenuMEnsirivi = MenuMuokkaa->Add("E&nsimmäiselle tuoteriville", QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    MenuMSiirry = MenuMuokkaa->Add("S&iirry tuoteriville", QKeySequence(Qt::CTRL | Qt::Key_G));
    MenuMViimrivi = MenuMuokkaa->Add("&Viimeiselle tuoteriville", QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    MenuLisatiedot = MainMenu.Add("&Lisätiedot");
    MenuLToimaika = MenuLisatiedot->Add("To&imitusaika tuotteelle...", QKeySequence(Qt::CTRL | Qt::Key_A));
    MenuLOstohinta = MenuLisatiedot->Add("&Ostohinta", QKeySequence(Qt::CTRL | Qt::Key_O));
    MenuLisatiedot->AddSeparator();
    MenuLSumma = MenuLisatiedot->Add("&Summatiedot...");
    MenuLValtieto = MenuLisatiedot->Add("&Valuuttatiedot...");
    MenuLProjekti = MenuLisatiedot->Add("P&rojekti...");
    MenuF2 = PopupEdit.Add("S&iirry tuoteriville");
    MenuF3 = PopupEdit.Add("&Seuraava tuoterivi", QKeySequence(Qt::Key_F3));
    MenuF4 = PopupEdit.Add("&Edellinen tuoterivi", QKeySequence(Qt::Key_F4));
    layout()->setMenuBar(MainMenu.Bar());

    MenuMainF2->OnClick = [this](QObject*) { MenuF2Click(); };
    MenuF2->OnClick = [this](QObject*) { MenuF2Click(); };
    BtnF2M->OnClick = [this](QObject*) { MenuF2Click(); };
    BtnF2T->OnClick = [this](QObject*) { MenuF2Click(); };
    MenuMainSulje->OnClick = [this](QObject*) { Close(); };
    for (ui::TMenuItem* item : {MenuMainF3, MenuF3}) item->OnClick = [this](QObject*) { MenuF3Click(); };
    for (ui::TMenuItem* item : {MenuMainF4, MenuF4}) item->OnClick = [this](QObject*) { MenuF4Click(); };
    BtnF3->OnClick = [this](QObject*) { MenuF3Click(); };
    BtnF4->OnClick = [this](QObject*) { MenuF4Click(); };
    MenuMEnsirivi->OnClick = [this](QObject*) {
        if (PageControl->ActivePage() != TabTuote) return;
        navigating_ = true;
        // Must come before the move, because StoreRow writes the fields into whichever row is
        // current.
        StoreRow();
        offer_->FirstRow();
        ShowRow(true);
        navigating_ = false;
    };
    MenuMViimrivi->OnClick = [this](QObject*) {
        if (PageControl->ActivePage() != TabTuote) return;
        navigating_ = true;
        StoreRow();
        offer_->LastRow();
        ShowRow(true);
        navigating_ = false;
    };
    MenuMSiirry->OnClick = [this](QObject*) { MenuMSiirryClick(); };
    MenuLToimaika->OnClick = [this](QObject*) { MenuLToimaikaClick(); };
    MenuLOstohinta->OnClick = [this](QObject*) { MenuLOstohintaClick(); };
    MenuLSumma->OnClick = [this](QObject*) { MenuLSummaClick(); };
    MenuLValtieto->OnClick = [this](QObject*) { MenuLValtietoClick(); };
    MenuLProjekti->OnClick = [this](QObject*) { MenuLProjektiClick(); };
    QObject::connect(PageControl, &QTabWidget::currentChanged, this, [this](int) { PageControlChange(); });
    QObject::connect(TableRivit, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (navigating_ || row < 1 || row - 1 == offer_->CurrentIndex) return;
        navigating_ = true;
        StoreRow();
        offer_->GotoRow(row);
        ShowRow(true);
        navigating_ = false;
    });
    BtnApua->OnClick = [](QObject*) { (void)kTarjousAHelpContext; };
    OnClose = [this](ui::TForm*, ui::TCloseAction&) {
        FormClose();
        // Runs whichever way the window closes, so that an edit in progress does not outlive it.
        // The owner is told afterwards.
        business_->CancelEdit();
        ui::PostMessage(Owner(), ui::kMsgChildClosed, kTarjousWindowNumber, 0);
    };

    // The menu keys also when the menu bar does not have them (the window not active).
    OnKeyDown = [this](ui::TForm*, int& key, Qt::KeyboardModifiers modifiers) {
        // Ctrl, Shift and Alt combinations are left to the menus.
        if (modifiers != Qt::NoModifier) return;
        if (key == Qt::Key_F2)
            MenuF2Click();
        else if (key == Qt::Key_F3)
            MenuF3Click();
        else if (key == Qt::Key_F4)
            MenuF4Click();
        else
            return;
        // A key of 0 marks the key as handled, so that it is not acted on again.
        key = 0;
    };
    KeepWindowState(*this, kTarjousWindowNumber);
    // Comes after the pages are built, since it searches them for entry fields; a field added
    // later would be missed.
    SetEntryReadOnly(true);
    Clear(true);
    EnterAsTabFlag = ::EnterAsTab ? 1 : 0;
}

TUIE3TarjousA::~TUIE3TarjousA() {
    // The destructor body runs before the members are destroyed, so table_ still exists while the
    // business object that uses it is deleted.
    if (ownsBusiness_) delete business_;
}

void TUIE3TarjousA::Clear(bool show) {
    // Held for the whole reset, so that selection events from the table do not store fields into
    // the emptied offer.
    navigating_ = true;
    rowsSeen_ = false;
    offer_->Clear();
    // Leaves the offer with one empty row, which gives ShowRow and StoreRow a current row to work
    // on.
    offer_->InsertRow();
    ViewKasittelija->SetCaption("");
    ViewAsiakaspuh->SetCaption("");
    // Load passes false because it shows the loaded offer itself; drawing the empty one first
    // would be wasted work.
    if (show) {
        ShowHeader();
        ShowRow(true);
    }
    PageControl->SetActivePage(TabTarjous);
    // Called directly because Qt sends no change signal when the header page is already the active
    // one.
    PageControlChange();
    EditKasittelija->setFocus();
    SetCaption(CaptionText);
    navigating_ = false;
}

int TUIE3TarjousA::Load() {
    Clear(false);
    const int result = business_->Load();
    // A failure code goes straight back to the caller, before the totals and the caption are
    // touched.
    if (result != 0) return result;
    // Done before anything is shown, so that the fields are filled from calculated values.
    offer_->CalcTotals(1);
    // Value 0 and the handled state give the plain caption, a template has its own, and other
    // states read as an offer being changed.
    CaptionText = Value == 0 || Value == kTarjousTilaKasitelty ? "Tarjous : "
                  : Value == kTarjousTilaPohja                 ? "Tarjouspohja : "
                                                               : "Muutetaan tarjousta : ";
    // The customer name goes only into the window title. CaptionText keeps the bare prefix, which
    // Clear shows again later.
    SetCaption(CaptionText + DO3Sidosnimi::Ensure(offer_->Sidosnimi)->NIMI);
    ShowHeader();
    // No focus is asked for, as Clear has just put it on the first header field.
    ShowRow(false);
    rowsSeen_ = true;
    if (Value == kTarjousTilaAvoin || Value == kTarjousTilaPohja)
        SBHenkilo->setEnabled(offer_->Asiakas && offer_->Asiakas->RecordId != 0);
    return 0;
}

void TUIE3TarjousA::SetEntryReadOnly(bool readOnly) {
    // Covers the header and rows pages. The memos are not entry fields and get their read-only
    // state in the constructor.
    for (QWidget* page : {TabTarjous, TabTuote})
        for (ui::TEntryField* field : ui::FindChildren<ui::TEntryField>(page)) field->setReadOnly(readOnly);
}

void TUIE3TarjousA::StoreRow() {
    DO3Tilausrivi* row = offer_->CurrentRow();
    // Without a current row there is nowhere to put the fields, so nothing is stored.
    if (!row) return;
    if (row->Kommentti) {
        // Only an edited field is written back here and below. A value held with more decimals
        // than its field shows thus keeps them until the user types over it.
        if (EditKommentti->Modified()) row->TEKSTI = EditKommentti->AsString();
        // Leaves before the product fields and CalcRow, which do not concern a comment row.
        return;
    }
    if (EditRyhma->Modified()) row->SetRyhmaTunnus(EditRyhma->AsString());
    if (EditTuotetunnus->Modified()) row->TUOTETUNNUS = EditTuotetunnus->AsString();
    if (EditTuotenimi->Modified()) row->TUOTENIMI = EditTuotenimi->AsString();
    if (NumMaara->Modified()) row->MAARA = NumMaara->AsFloat();
    if (EditYksikko->Modified()) row->YKSIKKO = EditYksikko->AsString();
    if (NumHinta->Modified()) row->HINTA = NumHinta->AsFloat();
    if (EditAlennus->Modified()) row->ALENNUS = EditAlennus->AsString();
    // Brings the row's net, tax and total amounts in line with the new input, so that ShowRow and
    // the table show fresh values.
    row->CalcRow();
}

void TUIE3TarjousA::ShowHeader() {
    DO3Tarjous& o = *offer_;
    const DO3Henkkunta* handler = o.Kasittelija.get();
    EditKasittelija->SetAsString(handler ? handler->TUNNUS : "");
    // The name appears only for a handler with a record id; otherwise just the code is shown.
    ViewKasittelija->SetCaption(handler && handler->RecordId ? handler->SUKUNIMI + " " + handler->ETUNIMET
                                                             : "");
    const int32_t number = o.Asiakas ? o.Asiakas->ASIAKASNO : 0;
    // Customer number 0 means none and is shown as blank.
    EditAsiakasno->SetAsString(number ? std::to_string(number) : "");
    ViewAsiakaspuh->SetCaption(o.Asiakas ? o.Asiakas->PUHELIN : "");
    // Name and address come from the offer's own name version, while the number and phone above
    // come from the customer record.
    const DO3Sidosnimi& version = *DO3Sidosnimi::Ensure(o.Sidosnimi);
    EditAsiakas->SetAsString(version.NIMI);
    EditOsasto->SetAsString(version.NIMI2);
    EditLahiosoite->SetAsString(version.Osoite->LAHIOSOITE);
    EditPostiosoite->SetAsString(version.Osoite->POSTIOSOITE);
    const DO3Sidoshenk* contact = o.Yhteyshenkilo.get();
    EditHenkilo->SetAsString(contact ? contact->NIMI : "");
    EditPuhelin->SetAsString(contact ? contact->PUHELIN : "");
    EditMatkapuhelin->SetAsString(contact ? contact->MATKAPUH : "");
    EditSahkoposti->SetAsString(contact ? contact->EMAIL : "");
    EditTarjouspv->SetAsDateTime(o.TARJOUSPAIVA);
    char week[16];
    // Pads to four digits, so 507 becomes 0507. Without a delivery date the field shows 0000.
    std::snprintf(week, sizeof week, "%04li", long(o.TOIMPAIVA ? YearWeek(o.TOIMPAIVA) : 0));
    EditToimvko->SetAsString(week);
    EditToimpv->SetAsDateTime(o.TOIMPAIVA);
    EditToimehto->SetAsString(o.Toimehto ? o.Toimehto->TOIMEHTOTUNNUS : "");
    ViewToimehto->SetCaption(o.Toimehto ? o.Toimehto->TOIMEHTOTEXT : "");
    EditToimtapa->SetAsString(o.Toimtapa ? o.Toimtapa->TOIMTAPATUNNUS : "");
    ViewToimtapa->SetCaption(o.Toimtapa ? o.Toimtapa->TOIMTAPATEXT : "");
    EditMaksehto->SetAsString(o.Maksehto ? o.Maksehto->MAKSEHTOTUNNUS : "");
    ViewMaksehto->SetCaption(o.Maksehto ? o.Maksehto->MAKSEHTOTEXT : "");
    NumAlvpros->SetAsFloat(o.ALVPROS);
    EditTarjousno->SetAsString(o.TARJOUSNO);
    EditSeurantapv->SetAsDateTime(o.TILAPAIVA);
    // The same total is shown on the header page and on the rows page, so both fields must be set
    // together.
    NumTarjousyhtM->SetAsFloat(o.TARJOUSYHT);
    NumTarjousyhtT->SetAsFloat(o.TARJOUSYHT);
    EditKuljvak->SetAsString(o.KULJVAK);
    NumToimkulu->SetAsFloat(o.TOIMKULUT);
    // The numbering does not follow the pages: Text2 is the opening text, Text3 the closing text
    // and Text1 the memo.
    MemoAlkuteksti->SetText(o.Text2()->MUISTIO);
    MemoLopputeksti->SetText(o.Text3()->MUISTIO);
    MemoMuistio->SetText(o.Text1()->MUISTIO);
    ShowCurrency();
}

void TUIE3TarjousA::ShowCurrency() {
    const DO3Valuutta* currency = DO3Valuutta::Ensure(offer_->Valuutta, 1);
    EditValuutta->SetAsString(currency->VALUUTTATUNNUS);
    ViewValuutta->SetCaption(currency->VALUUTTANIMI);
    // Repeats the code beside each amount on the rows page, so a new currency shows there as well.
    for (ui::TEntryField* field : EditVal) field->SetAsString(currency->VALUUTTATUNNUS);
    CurrencyChanged();
}

void TUIE3TarjousA::ShowRow(bool focus) {
    DO3Tilausrivi* row = offer_->CurrentRow();
    // With no current row the fields and the table stay as they were.
    if (!row) return;
    const bool comment = row->Kommentti;
    LblTuote->SetCaption(comment ? "Kommentti" : "Tuote");
    EditKommentti->setVisible(comment);
    for (QWidget* w : {static_cast<QWidget*>(EditRyhma), static_cast<QWidget*>(EditTuotetunnus),
                       static_cast<QWidget*>(EditTuotenimi), static_cast<QWidget*>(SBTuote)})
        w->setVisible(!comment);
    // Amounts belong to product rows, so they cannot be typed on a comment row.
    for (ui::TEntryField* field : {NumMaara, EditYksikko, NumHinta, EditAlennus, NumAlvkoodi})
        field->setEnabled(!comment);
    if (comment) {
        EditKommentti->SetAsString(row->TEKSTI);
        // Emptied so that the values of the product row shown before do not stay beside a comment.
        for (ui::TEntryField* field :
             {EditRyhma, EditTuotetunnus, EditTuotenimi, NumMaara, EditYksikko, NumHinta, EditAlennus,
              NumAlvkoodi, NumAlvprosrivi, NumNettohinta, NumRiviyhteialv, NumAlvyht, NumRiviyht})
            field->clear();
    } else {
        EditKommentti->clear();
        EditRyhma->SetAsString(row->Tuoteryhma ? row->Tuoteryhma->RyhmaTunnus : "");
        EditTuotetunnus->SetAsString(row->TUOTETUNNUS);
        EditTuotenimi->SetAsString(row->TUOTENIMI);
        NumMaara->SetAsFloat(row->MAARA);
        EditYksikko->SetAsString(row->YKSIKKO);
        NumHinta->SetAsFloat(row->HINTA);
        EditAlennus->SetAsString(row->ALENNUS);
        const DO3Alvkoodi* vat = row->Alvkoodi.get();
        // A row without a tax code shows 0 as both its code and its rate.
        NumAlvkoodi->SetAsFloat(vat ? vat->ALVTUNNUS : 0);
        NumAlvprosrivi->SetAsFloat(vat ? vat->ALVSISPROS : 0);
        NumNettohinta->SetAsFloat(row->YksVeroton);
        NumRiviyhteialv->SetAsFloat(row->RiviVeroton);
        NumAlvyht->SetAsFloat(row->RiviAlv);
        NumRiviyht->SetAsFloat(row->RiviVerollinen);
    }
    // A tax code with an included rate other than zero, compared at two decimals, means that the
    // row's price contains the tax. The caption follows from that, row by row.
    const bool withVat = row->Alvkoodi && !IsZeroAtDecimals(row->Alvkoodi->ALVSISPROS, 2);
    LblHinta->SetCaption(withVat ? "Tarjoushinta sis alv" : "Tarjoushinta ei alv");
    RefreshTable();
    // The focus moves only when the rows page is in front, and to the field that fits the kind of
    // row.
    if (focus && PageControl->ActivePage() == TabTuote) (comment ? EditKommentti : EditRyhma)->setFocus();
}

void TUIE3TarjousA::RefreshTable() {
    // Restored at the end instead of simply cleared, because callers often have the flag set for a
    // longer move that is still going on.
    const bool wasNavigating = navigating_;
    navigating_ = true;
    const int rows = offer_->RowCount();
    // One line more than there are rows, for the heading: four rows give five lines.
    TableRivit->setRowCount(rows + 1);
    auto* heading = new QTableWidgetItem(QString::fromStdString(OfferRowHeading(ProductNumberLength)));
    TableRivit->setItem(0, 0, new QTableWidgetItem(""));
    TableRivit->setItem(0, 1, heading);
    for (int r = 1; r <= rows; ++r) {
        rowText_ =
            OfferRowText(*offer_->RowAt(r - 1), ProductNumberLength, ProductNameLength, SalesPriceDecimals);
        // Marks the current row. The table takes over the new items and deletes the ones they
        // replace.
        TableRivit->setItem(r, 0, new QTableWidgetItem(r - 1 == offer_->CurrentIndex ? "▶" : ""));
        TableRivit->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(rowText_)));
    }
    FitOrderRowLines(*TableRivit);
    TableRivit->setCurrentCell(offer_->CurrentIndex + 1, 1);
    navigating_ = wasNavigating;
}

void TUIE3TarjousA::MenuF2Click() {
    // From the header it goes to the rows; from the rows, texts or memo page it goes back to the
    // header.
    PageControl->SetActivePage(PageControl->ActivePage() == TabTarjous ? TabTuote : TabTarjous);
    PageControlChange();
}

void TUIE3TarjousA::PageControlChange() {
    const bool rows = PageControl->ActivePage() == TabTuote;
    const bool header = PageControl->ActivePage() == TabTarjous;
    BtnF2M->setVisible(header);
    BtnF2T->setVisible(!header);
    MenuMuokkaa->SetVisible(rows);
    MenuMuokkaa->SetEnabled(rows);
    const char* switchCaption = header ? "S&iirry tuotesivulle" : "S&iirry tarjoussivulle";
    MenuF2->SetCaption(switchCaption);
    MenuMainF2->SetCaption(switchCaption);
    // These work on the current row, so they are hidden and disabled on the other pages, which
    // also takes their keys out of use.
    for (ui::TMenuItem* item : {MenuF3, MenuF4, MenuLToimaika, MenuLOstohinta}) {
        item->SetVisible(rows);
        item->SetEnabled(rows);
    }
    // The form's own flag goes back to the user's global setting; the check below switches it off
    // again when a memo has the focus.
    EnterAsTab = ::EnterAsTab;
    // The page change may already have put the focus into a memo.
    QWidget* focus = QApplication::focusWidget();
    if (focus == MemoAlkuteksti || focus == MemoLopputeksti || focus == MemoMuistio) MemoEnter();
}

void TUIE3TarjousA::MemoEnter() {
    // Only this window's flag changes, so Enter is not treated as Tab in a memo while the user's
    // setting stays as it is.
    EnterAsTab = false;
}

void TUIE3TarjousA::MemoExit() {
    EnterAsTab = ::EnterAsTab;
}

void TUIE3TarjousA::PageControlEnter() {
    // With a text page in front, Enter on the tab bar does not act as Tab either; on the header
    // and rows pages the setting applies.
    if (PageControl->ActivePage() == TabTekstit || PageControl->ActivePage() == TabMuistio)
        EnterAsTab = false;
}

void TUIE3TarjousA::PageControlExit() {
    EnterAsTab = ::EnterAsTab;
}

void TUIE3TarjousA::MenuF3Click() {
    // F3 can also arrive through OnKeyDown on any page, so the page is checked here and not only
    // through the menu state.
    if (PageControl->ActivePage() != TabTuote) return;
    navigating_ = true;
    // Keeps what was typed on the row being left, also when NextRow finds nowhere to go.
    StoreRow();
    offer_->NextRow();
    ShowRow(true);
    navigating_ = false;
}

void TUIE3TarjousA::MenuF4Click() {
    if (PageControl->ActivePage() != TabTuote) return;
    navigating_ = true;
    StoreRow();
    offer_->PrevRow();
    ShowRow(true);
    navigating_ = false;
}

void TUIE3TarjousA::MenuLSummaClick() {
    TUIP3Tarjoussumm dialog(this, offer_);
    dialog.ShowModal();
}

void TUIE3TarjousA::MenuLValtietoClick() {
    TUIP3Tarjousvaluutta dialog(this, offer_);
    // The dialog works apart from the offer: its values are copied only after OK, and then the
    // currency code is refreshed everywhere it is shown.
    if (dialog.ShowModal() != ui::mrOk) return;
    dialog.CopyInto(*offer_);
    ShowCurrency();
}

void TUIE3TarjousA::MenuMSiirryClick() {
    if (PageControl->ActivePage() != TabTuote) return;
    std::string entry;
    TKVL4Search search(this, 0, entry, 3, "Anna tuoterivi", "Siirrytään tuoteriville");
    if (search.ShowModal() != ui::mrOk) return;
    int32_t number = 0;
    try {
        // Text that is not a number gives a message and ends the command before anything is stored
        // or moved.
        number = vcl::StrToInt(entry);
    } catch (const vcl::EConvertError& error) {
        ShowError(0, error.what());
        return;
    }
    navigating_ = true;
    StoreRow();
    offer_->SetCurrentRow(number);
    ShowRow(true);
    navigating_ = false;
}

void TUIE3TarjousA::MenuLToimaikaClick() {
    if (PageControl->ActivePage() != TabTuote) return;
    DO3Tilausrivi* row = offer_->CurrentRow();
    if (!row) return;
    int32_t date = 0;
    // The row takes the date only when the window is accepted; after a cancel the old PAIVA stays.
    if (!Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kOfferRowDeliveryDate, this, *row, date)) return;
    row->PAIVA = date;
}

void TUIE3TarjousA::MenuLOstohintaClick() {
    if (PageControl->ActivePage() != TabTuote) return;
    // Without a current row there is no price to show or change.
    auto* row = dynamic_cast<DO3Myyntirivi*>(offer_->CurrentRow());
    // The cast gives null both for a missing row and for a row that is not a DO3Myyntirivi.
    if (!row) return;
    Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kOfferRowPurchasePrice, this, *row);
}

void TUIE3TarjousA::MenuLProjektiClick() {
    // The window edits copies, so a cancel leaves both values of the offer untouched.
    std::string project = offer_->PROJEKTI, costCentre = offer_->KUSTPAIKKA;
    if (!Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kProjectAndCostCentre, this, project, costCentre))
        return;
    offer_->PROJEKTI = project;
    offer_->KUSTPAIKKA = costCentre;
}
