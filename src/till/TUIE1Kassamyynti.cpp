/*
 * Runs the till's sale window: it builds the fields, the row list and the menu, and carries values
 * between the fields and the current row of till_, which holds the sale. Leaving a field stores it
 * in the row and redraws the list; moving to another row stores all fields first and then loads
 * the new row. While showing_ is set, the field and list handlers do nothing, so the code can fill
 * fields and move the focus without being taken for the user. productAtEntry_ holds the product
 * text already dealt with, and a lookup runs only when the field differs from it. The product,
 * customer and staff lists stay open beside the window and answer through messages.
 */
#include "till/TUIE1Kassamyynti.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3setup.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "forms/AreaLookups.h"
#include "forms/AreaWindowKinds.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL4Tableform.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/EventHooks.h"
#include "platform/ui/WindowMessages.h"
#include "settings/CodeTableWindows.h"
#include "settings/SettingsStore.h"
#include "till/TUIP3Kassasiakas.h"
#include "till/terminal/TUIP3Kassmyynhenk.h"
#include "till/terminal/TUIP3Kassteksti.h"
#include "till/terminal/TUIP3Kasstuotehaku.h"
#include "till/terminal/TUIP3Pankkipaate.h"

namespace {

constexpr int kKassamyyntiQuestionClose = 32;
constexpr int kKassamyyntiQuestionEmpty = 33;
constexpr const char* kKassamyyntiNoProduct = "Tuotetieto puuttuu";
constexpr const char* kKassamyyntiApprovalWaits =
    "Korttimaksu on hyväksytty, mutta myyntiä ei ole taltioitu !!!\nTaltioi myynti F9-näppäimellä.";
constexpr const char* kKassamyyntiReceiptOn = "Kuitti tulostuu";
constexpr const char* kKassamyyntiReceiptOff = "Kuitti ei tulostu";
// The row lines' own widths: the whole name column and the unit.
constexpr int kKassamyyntiHeadingNameEnd = 52;
constexpr int kKassamyyntiUnitWidth = 4;
// Both the longest discount the field takes and the width of its column in the row line, so a
// typed discount fits the list.
constexpr int kKassamyyntiDiscountWidth = 5;
constexpr int kReceiptTextsGroup = 10;
constexpr const char* kReceiptTextsNotSaved = "Kuitin vakiotekstien taltiointi epäonnistui !!!";

// Strips spaces and tabs at both ends; text of nothing else gives an empty string. For " ab "
// first is 1 and the last kept position 2, so two characters are copied.
std::string KassamyyntiTrimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Right-aligns the number in ten characters: 12.5 with two decimals becomes five spaces and
// "12.50". Ten is a minimum, so a longer number is kept whole and pushes the columns after it to
// the right.
std::string KassamyyntiNumber(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%10.*f", decimals, value);
    return buffer;
}

// Field events of the till: the window hears of a field the user enters or
// leaves; focus moves of a window losing the activation or of a popup are not exits.
class KassamyyntiFieldHooks : public QObject {
  public:
    explicit KassamyyntiFieldHooks(TUIE1Kassamyynti* window) : QObject(window), window_(window) {}

  protected:
    // The handlers run before the field has processed the focus event itself. The event is then
    // passed on, since a field that never got it would not know that it gained or lost the focus.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return QObject::eventFilter(watched, event);
        // Without this test, opening a popup menu or switching to another program from the price
        // field would count as leaving it and could start a new row.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QObject::eventFilter(watched, event);
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == window_->EditTuote) in ? window_->EditTuoteEnter() : window_->EditTuoteExit();
        if (!in && watched == window_->NumMaara) window_->NumMaaraExit();
        if (!in && watched == window_->NumHinta) window_->NumHintaExit();
        if (!in && watched == window_->EditAlennus) window_->EditAlennusExit();
        return QObject::eventFilter(watched, event);
    }

  private:
    TUIE1Kassamyynti* window_;
};

}  // namespace

// The product name must start where KassamyyntiRowLine puts it: one space, the number column and
// one more space, hence numberWidth + 2. For a width of 24 that is position 26, counted from 0.
std::string KassamyyntiHeading(int numberWidth) {
    std::string heading = " Tuote";
    while (int(Utf8Length(heading)) < numberWidth + 2) heading += ' ';
    heading += "Tuotenimi";
    while (int(Utf8Length(heading)) < kKassamyyntiHeadingNameEnd) heading += ' ';
    // The spacing suits number and name columns of 24 characters: a row's name then ends at 50 and
    // its quantity at 61, which is also where the quantity heading ends (52 + 9). The unit ends at
    // 66 and the price at 77 in both.
    return heading + "    Määrä Yks.      Hinta";
}

// Makes one list line by padding each value to its column. A quantity or price that is zero at the
// tested decimals is replaced by ten spaces, not dropped, so the columns after it stay in place.
std::string KassamyyntiRowLine(const COB1Kassrivi& row, int numberWidth, int nameWidth, int quantityDecimals,
                               int priceDecimals) {
    const bool hasQuantity = !IsZeroAtDecimals(row.Maara, 2);
    std::string line = " " + PadRight(row.Tuotenumero, numberWidth);
    line += " " + PadRight(row.Tuotenimi, nameWidth);
    line += " " + (hasQuantity ? KassamyyntiNumber(row.Maara, quantityDecimals) : std::string(10, ' '));
    line += " " + PadRight(row.Yksikko, kKassamyyntiUnitWidth);
    line += " " + (!IsZeroAtDecimals(row.Hinta, priceDecimals) ? KassamyyntiNumber(row.Hinta, priceDecimals)
                                                               : std::string(10, ' '));
    // The discount columns come last, so a row without a discount can simply end earlier. The net
    // unit price needs a quantity too; it follows the discount without a separator because the
    // number brings its own leading spaces.
    if (!row.Alennus.empty()) {
        line += " " + PadRight(row.Alennus, kKassamyyntiDiscountWidth);
        if (hasQuantity) line += KassamyyntiNumber(row.UnitNet(), priceDecimals);
    }
    return line;
}

// The controls must exist before ClearSale, which fills them, and OnTotalChanged is set before it
// too, so that a total reported from then on has a field to go to.
TUIE1Kassamyynti::TUIE1Kassamyynti(ui::TForm* owner)
    : TKVL2Tilaus(owner, "Kassamyynti"), till_(std::make_unique<CLK1Kassamyynti>(this)) {
    PageControl->setTabText(PageControl->indexOf(TabSivu1), QString::fromUtf8("Kassamyynti"));
    BuildControls();
    BuildMenu();
    till_->OnTotalChanged = [this](double total) { ShowTotal(total); };
    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](ui::TForm*, ui::TCloseAction&) { FormClose(); };
    HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) { LookupAccepted(m); });
    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { ChildClosed(m); });
    OnCreate = [this](ui::TForm*) {
        EditTuote->SetMaxLength(NumberWidth());
        TableRivit->setHorizontalHeaderLabels({QString::fromStdString(KassamyyntiHeading(NumberWidth()))});
        // BuildControls has already set a mask of two decimals, so only another setting needs a
        // new one: 3 gives "#########.###". A negative setting counts as 0, because a negative
        // repeat count would turn into a huge size.
        if (SalesPriceDecimals != 2)
            NumHinta->SetPictureMask("#########." +
                                     std::string(size_t(std::max<int>(SalesPriceDecimals, 0)), '#'));
        KeepWindowState(*this, kKassamyyntiWindow);
    };

    ClearSale(true);
    FocusField(EditTuote);
    ShowOptions();
    NumMaara->SetPictureMask("#########." + std::string(size_t(std::max<int>(CashQuantityDecimals, 0)), '#'));
    resize(760, 520);
}

// The hooks call this object through a plain pointer, while QObject deletes its children only
// after this destructor has ended. They are dropped here so that no focus change during the
// teardown reaches handlers of an object already gone.
TUIE1Kassamyynti::~TUIE1Kassamyynti() {
    ui::DropEventHooks<KassamyyntiFieldHooks>(*this);
}

void TUIE1Kassamyynti::BuildControls() {
    auto* grid = new QGridLayout(TabSivu1);
    // Puts the caption in the given row and the field in the row below. This is why the product
    // field, asked for at row 3, has its button at row 4.
    auto field = [&](const std::string& caption, ui::TEntryDataType type, int length, int row, int column) {
        if (!caption.empty()) grid->addWidget(new ui::TLabel(TabSivu1, caption), row, column);
        auto* f = new ui::TEntryField(TabSivu1, type, &ControllerEdit);
        if (length > 0) f->SetMaxLength(length);
        grid->addWidget(f, row + 1, column);
        return f;
    };
    ViewMyyja = field("Myyjä", ui::TEntryDataType::String, 30, 0, 0);
    ViewMyyja->setReadOnly(true);
    SBMyyja = new ui::TButton(TabSivu1, "...");
    grid->addWidget(SBMyyja, 1, 1);
    ViewAsiakas = field("Asiakas", ui::TEntryDataType::String, 30, 0, 2);
    ViewAsiakas->setReadOnly(true);
    SBAsiakas = new ui::TButton(TabSivu1, "...");
    grid->addWidget(SBAsiakas, 1, 3);

    // The list has a single column, and each cell holds a whole line already laid out with spaces.
    // The columns line up only in a fixed-width font, so the heading gets the same font as the
    // rows.
    TableRivit = new QTableWidget(TabSivu1);
    TableRivit->setColumnCount(1);
    TableRivit->verticalHeader()->hide();
    TableRivit->verticalHeader()->setDefaultSectionSize(17);
    TableRivit->horizontalHeader()->setStretchLastSection(true);
    TableRivit->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    TableRivit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableRivit->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableRivit->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont fixed("Monospace", 9);
    fixed.setStyleHint(QFont::TypeWriter);
    TableRivit->setFont(fixed);
    TableRivit->horizontalHeader()->setFont(fixed);
    TableRivit->setMinimumHeight(220);
    grid->addWidget(TableRivit, 2, 0, 1, 8);
    // Qt counts rows from 0, the handler and GotoRow from 1. Row -1 means that no cell is current
    // and is passed over; showing_ keeps out the moves made by ShowRow and RedrawRows.
    QObject::connect(TableRivit, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!showing_ && row >= 0) TableRivitActiveCellChanged(row + 1);
    });

    EditTuote = field("Tuote", ui::TEntryDataType::String, NumberWidth(), 3, 0);
    SBTuote = new ui::TButton(TabSivu1, "...");
    grid->addWidget(SBTuote, 4, 1);
    NumMaara = field("Määrä", ui::TEntryDataType::Numeric, 0, 3, 2);
    NumHinta = field("Hinta", ui::TEntryDataType::Numeric, 0, 3, 3);
    NumHinta->SetPictureMask("#########.##");
    EditAlennus = field("", ui::TEntryDataType::String, kKassamyyntiDiscountWidth, 3, 4);
    ViewYhteensa = field("Yhteensä", ui::TEntryDataType::Numeric, 0, 3, 5);
    ViewYhteensa->SetPictureMask("#########.##");
    ViewYhteensa->setReadOnly(true);
    for (ui::TButton* b : {SBMyyja, SBAsiakas, SBTuote}) b->setMaximumWidth(28);

    auto* keys = new QHBoxLayout();
    BitTuote = new ui::TButton(TabSivu1, "F5 - Tuote");
    BitAsiakas = new ui::TButton(TabSivu1, "F6 - Asiakas");
    BitMyyja = new ui::TButton(TabSivu1, "F7 - Myyjä");
    BtnLaskutus = new ui::TButton(TabSivu1, "F12 - Laskutus");
    BtnKuitti = new ui::TButton(TabSivu1, kKassamyyntiReceiptOn);
    BitPeruuta = new ui::TButton(TabSivu1, "    Tyhjennä");
    BitRivipois = new ui::TButton(TabSivu1, "  Rivi pois");
    for (ui::TButton* b : {BitTuote, BitAsiakas, BitMyyja, BtnLaskutus, BtnKuitti, BitPeruuta, BitRivipois})
        keys->addWidget(b);
    grid->addLayout(keys, 5, 0, 1, 8);

    BtnOK->SetCaption("F9 - Päätä   ");
    BtnOK->ModalResult = 0;
    BtnOK->OnClick = [this](QObject*) { BtnOKClick(); };
    SBMyyja->OnClick = [this](QObject*) { SBMyyjaClick(); };
    SBAsiakas->OnClick = [this](QObject*) { SBAsiakasClick(); };
    SBTuote->OnClick = [this](QObject*) { BitTuoteClick(); };
    BitTuote->OnClick = [this](QObject*) { BitTuoteClick(); };
    BitAsiakas->OnClick = [this](QObject*) { BitAsiakasClick(); };
    BitMyyja->OnClick = [this](QObject*) { BitMyyjaClick(); };
    BtnLaskutus->OnClick = [this](QObject*) { BtnLaskutusClick(); };
    BtnKuitti->OnClick = [this](QObject*) { BtnKuittiClick(); };
    BitPeruuta->OnClick = [this](QObject*) { BitPeruutaClick(); };
    BitRivipois->OnClick = [this](QObject*) { BitRivipoisClick(); };

    // Only these four fields report being entered or left. The window is the parent of the hooks
    // object, and one object serves all four by comparing the watched field.
    auto* hooks = new KassamyyntiFieldHooks(this);
    for (QWidget* w : {static_cast<QWidget*>(EditTuote), static_cast<QWidget*>(NumMaara),
                       static_cast<QWidget*>(NumHinta), static_cast<QWidget*>(EditAlennus)})
        w->installEventFilter(hooks);
    // The order matters beyond convenience: leaving the price, or the discount when it is in use,
    // finishes the row, so the product and quantity have to come before them.
    setTabOrder(EditTuote, NumMaara);
    setTabOrder(NumMaara, NumHinta);
    setTabOrder(NumHinta, EditAlennus);
}

void TUIE1Kassamyynti::BuildMenu() {
    // Esc closes, F9 finishes: both are the base's items with their handlers here.
    MenuTaltioi->SetCaption("&Päätä");
    MenuTaltioi->OnClick = [this](QObject*) { BtnOKClick(); };
    auto add = [&](const std::string& caption, const QKeySequence& key, std::function<void()> handler) {
        ui::TMenuItem* item = PopupEdit.Add(caption, key);
        // The handler is captured by value, because the menu item keeps the function long after
        // add has returned.
        item->OnClick = [handler](QObject*) { handler(); };
        return item;
    };
    MenuF3 = add("S&euraava rivi", QKeySequence(Qt::Key_F3), [this] { MenuF3Click(); });
    MenuF4 = add("&Edellinen rivi", QKeySequence(Qt::Key_F4), [this] { MenuF4Click(); });
    MenuF5 = add("T&uote", QKeySequence(Qt::Key_F5), [this] { BitTuoteClick(); });
    MenuF6 = add("&Asiakas", QKeySequence(Qt::Key_F6), [this] { BitAsiakasClick(); });
    MenuF7 = add("&Myyjä", QKeySequence(Qt::Key_F7), [this] { BitMyyjaClick(); });
    MenuF12 = add("&Laskutukseen", QKeySequence(Qt::Key_F12), [this] { BtnLaskutusClick(); });
    MenuCtrlA = add("Ale&nnuskenttä", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { MenuCtrlAClick(); });
    MenuCtrlH = add("Tuotteen &hakutapa", QKeySequence(Qt::CTRL | Qt::Key_H), [this] { MenuCtrlHClick(); });
    MenuCtrL =
        add("L&ounasseteli maksutapana", QKeySequence(Qt::CTRL | Qt::Key_L), [this] { MenuCtrLClick(); });
    MenuCtrR = add("Laske alennukset", QKeySequence(Qt::CTRL | Qt::Key_R), [this] { MenuCtrRClick(); });
    MenuCtrlT = add("&Kuitin vakiotekstit", QKeySequence(Qt::CTRL | Qt::Key_T), [this] { MenuCtrlTClick(); });
    MenuCtrlX =
        add("&Pankkipääte asetukset", QKeySequence(Qt::CTRL | Qt::Key_X), [this] { MenuCtrlXClick(); });
    MenuCtrlDel = add("&Rivi pois", QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { BitRivipoisClick(); });
    MenuCtrlF9 = add("&Tyhjeenä myynti", QKeySequence(Qt::CTRL | Qt::Key_F9), [this] { BitPeruutaClick(); });
    MenuCtrlF8 =
        add("&Vaihda kuitin tila", QKeySequence(Qt::CTRL | Qt::Key_F8), [this] { BtnKuittiClick(); });
}

// A length setting of 0 or less means 24. The field's maximum length, the heading and the row
// lines all take the width from here, which keeps them in step.
int TUIE1Kassamyynti::NumberWidth() const {
    return ProductNumberLength > 0 ? ProductNumberLength : 24;
}

int TUIE1Kassamyynti::NameWidth() const {
    return ProductNameLength > 0 ? ProductNameLength : 24;
}

// Text that AsFloat rejects with an exception counts as 0, so half-typed input cannot break off
// the storing of a row.
double TUIE1Kassamyynti::FieldFloat(const ui::TEntryField* field) const {
    try {
        return field->AsFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

// Moves the focus without running the enter and exit handlers; otherwise returning to the product
// field from within CommitProductField could start another store or lookup. The earlier value of
// showing_ is put back, not false, so that a caller which has set it keeps its protection.
void TUIE1Kassamyynti::FocusField(QWidget* field) {
    const bool wasShowing = showing_;
    showing_ = true;
    field->setFocus();
    showing_ = wasShowing;
}

void TUIE1Kassamyynti::ShowOptions() {
    BtnKuitti->SetCaption(ReceiptPrintingOn ? kKassamyyntiReceiptOn : kKassamyyntiReceiptOff);
    MenuCtrL->SetChecked(LunchVoucherPayment);
    MenuCtrlA->SetChecked(TillDiscountOn);
    EditAlennus->setVisible(TillDiscountOn);
}

// A failed write is only reported: the changed setting stays in force in memory and the window
// goes on working with it.
void TUIE1Kassamyynti::WriteOptions() {
    try {
        WriteIniSettings();
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
}

void TUIE1Kassamyynti::ClearSale(bool redraw) {
    // The till is emptied before anything is drawn, since ShowNames, RedrawRows and ShowRow all
    // read their values from it.
    till_->Clear(true);
    showing_ = true;
    for (ui::TEntryField* f : {ViewMyyja, ViewAsiakas, EditTuote, NumHinta, EditAlennus}) f->SetAsString("");
    ViewYhteensa->SetAsFloat(0);
    NumMaara->SetAsFloat(0);
    showing_ = false;
    if (redraw) {
        ShowNames();
        ShowTotal(0);
        RedrawRows();
        ShowRow(true);
    }
    // With automatic asking on, each new sale starts without a seller and opens the staff list at
    // once. The name is redrawn after the clearing, as ShowNames above may have shown one.
    if (OpenedFromMenu != 0 && AutoAskSeller) {
        till_->Salesperson().Clear();
        ShowNames();
        SBMyyjaClick();
    }
}

void TUIE1Kassamyynti::ShowNames() {
    ViewMyyja->SetAsString(StaffFullName(till_->Salesperson()));
    ViewAsiakas->SetAsString(till_->Customer().NIMI);
}

void TUIE1Kassamyynti::ShowTotal(double total) {
    ViewYhteensa->SetAsFloat(RoundTo(total, 2));
}

// Writes fields into the current row: 1 is the product number, 2 the quantity, 3 the price, 4 the
// discount and 0 all of them. The number is stored as typed, without a lookup. If SetDiscount
// refuses the text, the field goes back to the discount the row holds. The row is recalculated in
// every case.
void TUIE1Kassamyynti::StoreFields(int which) {
    COB1Kassrivi& row = *till_->CurrentRow();
    if (which == 0 || which == 1) row.Tuotenumero = EditTuote->AsString();
    if (which == 0 || which == 2) row.Maara = FieldFloat(NumMaara);
    if (which == 0 || which == 3) row.Hinta = FieldFloat(NumHinta);
    if ((which == 0 || which == 4) && !till_->SetDiscount(EditAlennus->AsString()))
        EditAlennus->SetAsString(row.Alennus);
    till_->RecalcCurrentRow();
}

// Loads the current row into the fields, overwriting whatever they hold, so values that matter
// must have been stored before the till changed rows. Pass focus as false when the user is on the
// way to another field.
void TUIE1Kassamyynti::ShowRow(bool focus) {
    const COB1Kassrivi& row = *till_->CurrentRow();
    showing_ = true;
    EditTuote->SetAsString(row.Tuotenumero);
    NumMaara->SetAsFloat(row.Maara);
    NumHinta->SetAsFloat(row.Hinta);
    EditAlennus->SetAsString(row.Alennus);
    // The list needs one line more than there are rows, the blank one for a new entry. Three rows
    // need four lines; with fewer, the current row might have no line to select.
    if (TableRivit->rowCount() < till_->RowCount() + 1) RedrawRows();
    TableRivit->setCurrentCell(till_->RowIndex(), 0);
    if (focus) EditTuote->setFocus();
    showing_ = false;
    // The loaded number counts as already dealt with, so leaving the field untouched does not look
    // the product up again and replace the price or name of the row.
    productAtEntry_ = EditTuote->AsString();
}

void TUIE1Kassamyynti::RedrawRows() {
    // ShowRow calls this in the middle of its own work with showing_ set. Clearing the flag at the
    // end would let the cell change that follows there run as a click by the user.
    const bool wasShowing = showing_;
    showing_ = true;
    const int lines = till_->RowCount() + 1;
    TableRivit->setRowCount(lines);
    for (int r = 0; r < lines; ++r) {
        const std::string text = r < till_->RowCount()
                                     ? KassamyyntiRowLine(*till_->Row(r), NumberWidth(), NameWidth(),
                                                          CashQuantityDecimals, SalesPriceDecimals)
                                     : std::string();
        QTableWidgetItem* item = TableRivit->item(r, 0);
        // Cells are created once and reused afterwards; the table owns them from setItem on.
        if (!item) TableRivit->setItem(r, 0, item = new QTableWidgetItem());
        item->setText(QString::fromStdString(text));
    }
    TableRivit->setCurrentCell(till_->RowIndex(), 0);
    showing_ = wasShowing;
}

// Counts the blank entry line as well, so an empty sale has one line.
int TUIE1Kassamyynti::LineCount() const {
    return TableRivit->rowCount();
}

std::string TUIE1Kassamyynti::LineText(int line) const {
    const QTableWidgetItem* item = TableRivit->item(line, 0);
    return item ? item->text().toStdString() : std::string();
}

std::string TUIE1Kassamyynti::HeadingText() const {
    const QTableWidgetItem* item = TableRivit->horizontalHeaderItem(0);
    return item ? item->text().toStdString() : std::string();
}

void TUIE1Kassamyynti::TableRivitActiveCellChanged(int line) {
    if (line == till_->RowIndex() + 1) return;
    if (line <= till_->RowCount() + 1) {
        // Must come before GotoRow: the fields still belong to the row being left, and after the
        // move StoreFields would write them into the chosen one.
        StoreFields(0);
        till_->GotoRow(line);
        RedrawRows();
        ShowRow(true);
    } else {
        showing_ = true;
        // Reached only when the list shows more lines than the till has use for. The selection
        // returns to the last row; with no rows the index is -1, which leaves no cell current.
        TableRivit->setCurrentCell(till_->RowCount() - 1, 0);
        showing_ = false;
    }
}

void TUIE1Kassamyynti::MenuF3Click() {
    // A function key does not take the focus away from the product field, so its exit handler has
    // not run. The number is looked up here first, or StoreFields would keep the typed text
    // without the product's data.
    CommitProductField();
    StoreFields(0);
    // A row without a product number is not left behind by going forward: the user gets the
    // message and stays on it.
    if (EditTuote->AsString().empty()) {
        ShowError(0, kKassamyyntiNoProduct);
        FocusField(EditTuote);
    } else {
        till_->NextRow();
    }
    ShowRow(true);
    RedrawRows();
}

// Going back does not ask for a product number, so an unfinished entry line can be left this way.
void TUIE1Kassamyynti::MenuF4Click() {
    CommitProductField();
    StoreFields(0);
    till_->PrevRow();
    ShowRow(true);
    RedrawRows();
}

void TUIE1Kassamyynti::BitRivipoisClick() {
    // The fields are not stored first: they hold the values of the deleted row and would end up in
    // the row that takes its place. ShowRow then replaces them.
    till_->DeleteCurrentRow();
    ShowRow(true);
    RedrawRows();
}

void TUIE1Kassamyynti::EditTuoteEnter() {
    if (!showing_) productAtEntry_ = EditTuote->AsString();
}

void TUIE1Kassamyynti::EditTuoteExit() {
    if (!showing_) CommitProductField();
}

// Acts only on a changed number. If the field held 100 on entry and now holds 200, the first call
// looks 200 up; a second call, such as F3 followed by the exit event, finds nothing new.
void TUIE1Kassamyynti::CommitProductField() {
    const std::string text = EditTuote->AsString();
    if (text == productAtEntry_) return;
    // Remembered before the lookup, so a number that was not found is not searched for again, with
    // its message, until the text changes.
    productAtEntry_ = text;
    // An emptied field clears only the row's product number and starts no lookup; the quantity,
    // price and discount are not written here.
    if (text.empty()) {
        StoreFields(1);
        RedrawRows();
        return;
    }
    // The typed text is a key of the exact lookup, never a filter.
    if (till_->FindProduct(text, TillProductSearch, false) == 0) {
        // FindProduct returns 0 when the product was found. The fields are loaded without taking
        // the focus, because the user is usually just moving on to the quantity.
        till_->RecalcCurrentRow();
        ShowRow(false);
        RedrawRows();
    } else {
        FocusField(EditTuote);
    }
}

void TUIE1Kassamyynti::NumMaaraExit() {
    if (showing_) return;
    StoreFields(2);
    RedrawRows();
}

void TUIE1Kassamyynti::NumHintaExit() {
    if (showing_) return;
    StoreFields(3);
    RedrawRows();
    // With the discount field off, the price is the last field, so leaving it finishes the row and
    // opens the next one. With it on, EditAlennusExit does this instead.
    if (!TillDiscountOn) MenuF3Click();
}

void TUIE1Kassamyynti::EditAlennusExit() {
    if (showing_) return;
    StoreFields(4);
    RedrawRows();
    // The discount is stored before moving on, so the finished row is already recalculated when
    // the next one is loaded.
    MenuF3Click();
}

// A true result means the caller must stop. A card payment has been approved but its sale is not
// saved, and emptying the till or closing the window now would lose the sale the customer has paid
// for.
bool TUIE1Kassamyynti::RefusedForApproval() {
    if (!till_->HasUnsavedApproval()) return false;
    ShowError(0, kKassamyyntiApprovalWaits);
    return true;
}

void TUIE1Kassamyynti::BitPeruutaClick() {
    // Checked before the question, so the user is not asked to confirm something that will be
    // refused anyway.
    if (RefusedForApproval()) return;
    if (ShowQuestion(kKassamyyntiQuestionEmpty, "") == IDYES) ClearSale(true);
}

void TUIE1Kassamyynti::FormCloseQuery(bool& canClose) {
    if (RefusedForApproval()) {
        canClose = false;
        return;
    }
    canClose = ShowQuestion(kKassamyyntiQuestionClose, "") == IDYES;
}

void TUIE1Kassamyynti::FormClose() {
    // The same kind of message this window handles in ChildClosed for its own lists; the window id
    // tells the owner which of its windows has closed.
    ui::PostMessage(Owner(), ui::kMsgChildClosed, kKassamyyntiWindow, 0);
}

void TUIE1Kassamyynti::MenuCtrRClick() {
    till_->CalcDiscounts();
    // CalcDiscounts may have changed the current row too. Without reloading the field, the next
    // StoreFields(0) would write the old discount back over the new one.
    EditAlennus->SetAsString(till_->CurrentRow()->Alennus);
    RedrawRows();
}

void TUIE1Kassamyynti::MenuCtrlAClick() {
    // The switch also moves the end of a row: with the discount on, leaving the price no longer
    // starts the next row.
    TillDiscountOn = !TillDiscountOn;
    ShowOptions();
    WriteOptions();
}

void TUIE1Kassamyynti::MenuCtrLClick() {
    LunchVoucherPayment = !LunchVoucherPayment;
    ShowOptions();
    WriteOptions();
}

void TUIE1Kassamyynti::BtnKuittiClick() {
    ReceiptPrintingOn = !ReceiptPrintingOn;
    ShowOptions();
    WriteOptions();
}

void TUIE1Kassamyynti::MenuCtrlHClick() {
    TUIP3Kasstuotehaku dialog(this);
    dialog.RGHakutapa->SetItemIndex(TillProductSearch);
    if (dialog.ShowModal() != ui::mrOk) return;
    // A negative index, meaning no choice, is stored as 0, so the setting never becomes negative
    // here.
    TillProductSearch = int16_t(std::max(dialog.RGHakutapa->ItemIndex(), 0));
    WriteOptions();
}

void TUIE1Kassamyynti::MenuCtrlXClick() {
    TUIP3Pankkipaate dialog(this);
    if (dialog.ShowModal() != ui::mrOk) return;
    try {
        // The dialog writes its own settings. An exception from the writing is shown to the user
        // instead of leaving the menu handler.
        dialog.StoreSettings();
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
}

void TUIE1Kassamyynti::MenuCtrlTClick() {
    TUIP3Kassteksti dialog(this);
    for (int i = 0; i < kReceiptTextLineCount; ++i) dialog.EditTeksti[i]->SetAsString(ReceiptTextLines[i]);
    if (dialog.ShowModal() != ui::mrOk) return;
    // Only the six texts change: the group is read afresh, so nothing else of it
    // goes back from values this workstation loaded earlier.
    if (LoadDbSettings(kReceiptTextsGroup) != 0) {
        ShowError(0, kReceiptTextsNotSaved);
        return;
    }
    // The typed texts go in after the reload, which would otherwise replace them with the stored
    // ones.
    for (int i = 0; i < kReceiptTextLineCount; ++i)
        ReceiptTextLines[i] = KassamyyntiTrimmed(dialog.EditTeksti[i]->AsString());
    try {
        // Saving can fail in two ways, by a result other than 0 or by an exception, and both end
        // in the message below. The new texts then stay in memory although they were not saved.
        if (SaveDbSettings(kReceiptTextsGroup) == 0) return;
    } catch (const std::exception&) {
    }
    ShowError(0, kReceiptTextsNotSaved);
}

void TUIE1Kassamyynti::BitAsiakasClick() {
    TUIP3Kassasiakas dialog(this);
    dialog.SetCustomer(till_->Customer());
    if (dialog.ShowModal() == ui::mrOk) {
        // Only OK takes the dialog's customer into the sale; after a cancel the till keeps the one
        // it had.
        till_->Customer().Assign(&dialog.Customer());
    }
    ShowNames();
}

void TUIE1Kassamyynti::BitMyyjaClick() {
    TUIP3Kassmyynhenk dialog(this);
    dialog.Staff().Assign(&till_->Salesperson());
    // The staff record was filled directly, so the dialog's fields must be refreshed before it is
    // shown or they would not match it.
    dialog.RefreshDisplay();
    if (dialog.ShowModal() == ui::mrOk) till_->Salesperson().Assign(&dialog.Staff());
    ShowNames();
}

void TUIE1Kassamyynti::BitTuoteClick() {
    FocusField(EditTuote);
    // A list that is already open is brought up again instead of opening a second one. If none
    // could be opened, List() is still null and nothing is shown.
    if (!productLookup_.List())
        productLookup_.Hold(Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kProductLookup, this),
                            Ckvl3formfactory::kTuotteetLookup);
    if (ui::TForm* list = productLookup_.List()) list->Show();
}

void TUIE1Kassamyynti::SBAsiakasClick() {
    if (!customerLookup_.List())
        customerLookup_.Hold(
            Ckvl3formfactory::CreateAreaLookup(Ckvl3formfactory::kAsiakasLookup, this, "", 1),
            Ckvl3formfactory::kAsiakasLookup);
    if (ui::TForm* list = customerLookup_.List()) list->Show();
}

void TUIE1Kassamyynti::SBMyyjaClick() {
    if (!staffLookup_.List())
        staffLookup_.Hold(CreateHenkkuntaLookup(this, ""), Ckvl3formfactory::kHenkkuntaLookup);
    if (ui::TForm* list = staffLookup_.List()) list->Show();
}

// Each holder recognises only the message of its own list, so at most one branch runs. What was
// chosen is read from the list before Free lets the list go.
void TUIE1Kassamyynti::LookupAccepted(ui::TMessage& message) {
    if (ui::TForm* list = productLookup_.Accepted(message)) {
        std::unique_ptr<COB1Tuotteet> product =
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kChosenProduct, *list);
        if (product) {
            // The chosen number is set in the field and also marked as dealt with, so leaving the
            // field does not look up the product that SetProduct is about to put in the row.
            showing_ = true;
            EditTuote->SetAsString(product->Tuotenumero);
            showing_ = false;
            productAtEntry_ = product->Tuotenumero;
            till_->SetProduct(*product, false);
            till_->RecalcCurrentRow();
            ShowRow(false);
            RedrawRows();
            FocusField(NumMaara);
        } else {
            // The list was accepted without a product to read: the row is left as it was and the
            // user can type the number.
            FocusField(EditTuote);
        }
        productLookup_.Free();
        return;
    }
    if (ui::TForm* list = customerLookup_.Accepted(message)) {
        const int32_t id = Ckvl3formfactory::AreaLookupChosenId(Ckvl3formfactory::kAsiakasLookup, *list);
        // Id 0 means that no customer was chosen. In that case, and when the read gives no
        // customer, the sale keeps its present one.
        if (std::unique_ptr<DO3Asiakas> chosen = id != 0 ? CDAO3Asiakas::ReadById(id, true) : nullptr) {
            till_->Customer().Assign(chosen.get());
        }
        ShowNames();
        FocusField(EditTuote);
        customerLookup_.Free();
        return;
    }
    if (ui::TForm* list = staffLookup_.Accepted(message)) {
        // The staff record comes from the table window's selected row. With another kind of window
        // or no selection, the seller stays unchanged.
        if (auto* table = dynamic_cast<TKVL4Tableform*>(list))
            if (std::unique_ptr<DA3QuorvObj> chosen = table->SelectedObject())
                till_->Salesperson().Assign(chosen.get());
        ShowNames();
        FocusField(EditTuote);
        staffLookup_.Free();
    }
}

void TUIE1Kassamyynti::ChildClosed(ui::TMessage& message) {
    // The holders are asked in turn until one recognises its list, so a message settled by one
    // never reaches the others.
    if (!productLookup_.Closed(message) && !customerLookup_.Closed(message)) staffLookup_.Closed(message);
}
