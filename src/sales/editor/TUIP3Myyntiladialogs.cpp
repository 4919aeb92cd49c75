/*
 * Small dialogs for single parts of an order or order row, all built from the same field helpers.
 * The constructors copy values into the fields. Those that change a record hold a reference to it
 * and write back in the OK handler, so leaving without OK changes nothing and the record must
 * outlive the dialog. The others leave the values in their fields. The currency dialog also
 * converts its rates on the way in and out.
 */
#include "sales/editor/TUIP3Myyntiladialogs.h"

#include <QGridLayout>
#include <cmath>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "sales/BC1Myyntila.h"
#include "sales/editor/TEPxMyyntila.h"

namespace myyntila_dialogs {

// Adds a caption and a field as a new grid row. An empty mask or a length of 0 sets no such limit.
// The row number is read before the label is added, since adding it raises rowCount().
ui::TEntryField* Field(TKVL3OK& dialog, QGridLayout* grid, const std::string& caption,
                       ui::TEntryDataType type, const std::string& mask = "", int maxLength = 0) {
    const int row = grid->rowCount();
    grid->addWidget(new ui::TLabel(dialog.PanelForm, caption), row, 0);
    auto* field = new ui::TEntryField(dialog.PanelForm, type, &dialog.ControllerOK);
    if (!mask.empty()) field->SetPictureMask(mask);
    if (maxLength > 0) field->SetMaxLength(maxLength);
    grid->addWidget(field, row, 1);
    return field;
}

ui::TEntryField* Number(TKVL3OK& dialog, QGridLayout* grid, const std::string& caption,
                        const std::string& mask) {
    return Field(dialog, grid, caption, ui::TEntryDataType::Numeric, mask);
}

ui::TEntryField* Date(TKVL3OK& dialog, QGridLayout* grid, const std::string& caption) {
    auto* field = Field(dialog, grid, caption, ui::TEntryDataType::Date);
    // Runs on the typed text before it is parsed as a date, so the parser gets the normalized
    // form.
    field->OnPreParseDate = [](std::string& text) { NormalizeDateText(text); };
    return field;
}

// Drops the time of day: 45000.75 becomes day 45000.
int32_t DayOf(const ui::TEntryField* field) {
    return static_cast<int32_t>(std::trunc(field->AsDateTime()));
}

// Day 0 stands for no date, so the field is left untouched instead of showing day 0 as a real
// date.
void ShowDay(ui::TEntryField* field, int32_t day) {
    if (day != 0) field->SetAsDateTime(day);
}

constexpr const char* kSumMask = "##########.##";

}  // namespace myyntila_dialogs

TUIP3Myynosto::TUIP3Myynosto(ui::TForm* owner, BC1Myynrivi& row) : TKVL3OK(owner), row_(row) {
    SetCaption("Ostohinta");
    auto* grid = new QGridLayout(PanelForm);
    NumOstohinta = myyntila_dialogs::Number(
        *this, grid, "Ostohinta",
        PurchasePriceDecimals == 2 ? "#########.##" : HashDecimalFormat(PurchasePriceDecimals));
    NumOstohinta->SetAsFloat(row_.Ostohinta);
    // The row's price changes here and nowhere else in the dialog.
    ButtonOk->OnClick = [this](QObject*) { row_.Ostohinta = NumOstohinta->AsFloat(); };
}

TUIP3Myynprov::TUIP3Myynprov(ui::TForm* owner, BC1Myyntila& order) : TKVL3OK(owner), order_(order) {
    SetCaption("Myyntiprovisio");
    auto* grid = new QGridLayout(PanelForm);
    NumMyyntiprov = myyntila_dialogs::Number(*this, grid, "Tilauksen myyntiprovisio", "###.#");
    NumMyyntiprov->SetAsFloat(order_.Provisiopros);
    SetActiveControl(NumMyyntiprov);
    ButtonOk->OnClick = [this](QObject*) { order_.Provisiopros = NumMyyntiprov->AsFloat(); };
}

// Holds no record: the dialog neither fills the amount nor stores it, so both are up to the code
// that opens it.
TUIP3Kiermaksu::TUIP3Kiermaksu(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("UIP3Kiermaksu");
    auto* grid = new QGridLayout(PanelForm);
    NumKiermaksu = myyntila_dialogs::Number(*this, grid, "Kierrätysmaksu", "#########.##");
}

// Takes the order as const and sets no OK handler, so what is typed into these fields does not
// reach the order.
TUIP3Myynsumm::TUIP3Myynsumm(ui::TForm* owner, const BC1Myyntila& order) : TKVL3OK(owner) {
    using myyntila_dialogs::kSumMask;
    using myyntila_dialogs::Number;
    SetCaption("Summatiedot");
    auto* grid = new QGridLayout(PanelForm);
    NumAlen1 = Number(*this, grid, "Laskualennus 1", kSumMask);
    NumAlen2 = Number(*this, grid, "Laskualennus 2", kSumMask);
    NumLasklisa = Number(*this, grid, "Laskutuslisä", kSumMask);
    NumPerlisa = Number(*this, grid, "Perintälisä", kSumMask);
    NumKuljvak = Number(*this, grid, "Kuljetusvakuutus", kSumMask);
    NumPennpyor = Number(*this, grid, "Pennipyoristys", kSumMask);
    NumKorkopros = Number(*this, grid, "Korko %", "###.#");
    NumAlvosuus = Number(*this, grid, "Alv osuus", kSumMask);
    NumTileialv = Number(*this, grid, "Tilaus alv:tön osuus", kSumMask);
    NumTilyht = Number(*this, grid, "Tilaus yhteensä", kSumMask);
    EditValuutta = myyntila_dialogs::Field(*this, grid, "Valuutta", ui::TEntryDataType::String, "", 3);
    // The two arrays run in parallel: values[i] is shown in fields[i]. A new sum needs an entry at
    // the same place in both and a higher loop limit.
    const double values[] = {order.Alennus1,     order.Alennus2,  order.Laskutuslisa, order.Perintalisa,
                             order.Kuljvaksumma, order.Pennipyor, order.Korkopros,    order.Alvosuus,
                             order.Eialvyht,     order.Tilausyht};
    ui::TEntryField* fields[] = {NumAlen1,    NumAlen2,     NumLasklisa, NumPerlisa,  NumKuljvak,
                                 NumPennpyor, NumKorkopros, NumAlvosuus, NumTileialv, NumTilyht};
    for (int i = 0; i < 10; ++i) fields[i]->SetAsFloat(values[i]);
    EditValuutta->SetAsString(order.Valuutta);
}

// The ordered quantity is not passed in but added up: 7 to deliver and 3 on back order show 10
// ordered.
TUIP3RiviJalktoim::TUIP3RiviJalktoim(ui::TForm* owner, double backOrder, double toDeliver) : TKVL3OK(owner) {
    using myyntila_dialogs::Number;
    SetCaption("Jälkitoimitus");
    auto* grid = new QGridLayout(PanelForm);
    NumTilattuna = Number(*this, grid, "Tilattuna", "#########.##");
    NumToimitetaan = Number(*this, grid, "Toimitetaan", "#########.##");
    NumJalktoim = Number(*this, grid, "Jätetään jälkitoimitukseen", "#########.##");
    // Disabled because QuantitiesChanged works it out from the other two fields.
    NumJalktoim->setEnabled(false);
    NumTilattuna->SetAsFloat(toDeliver + backOrder);
    NumToimitetaan->SetAsFloat(toDeliver);
    NumJalktoim->SetAsFloat(backOrder);
    // The fields were filled before this connection, and later edits of either one recompute the
    // back order.
    for (ui::TEntryField* field : {NumTilattuna, NumToimitetaan})
        connect(field, &QLineEdit::editingFinished, this, [this] { QuantitiesChanged(); });
}

// Keeps delivery within the order and derives the rest. Ordered 10 and delivered 4 leave 6 on back
// order; ordered 10 and delivered 12 cuts the delivery to 10 and leaves 0. Lowering the ordered
// quantity below the delivery has the same effect.
void TUIP3RiviJalktoim::QuantitiesChanged() {
    const double ordered = NumTilattuna->AsFloat();
    double toDeliver = NumToimitetaan->AsFloat();
    if (ordered < toDeliver) {
        toDeliver = ordered;
        NumToimitetaan->SetAsFloat(toDeliver);
    }
    const double backOrder = ordered - toDeliver;
    NumJalktoim->SetAsFloat(backOrder < 0 ? 0 : backOrder);
}

// Both the order and the phase are kept by reference: the phase is needed again when the invoice
// number is checked.
TUIP3Myynlahe::TUIP3Myynlahe(ui::TForm* owner, BC1Myyntila& order, const MyynkeytRec& phase)
    : TKVL3OK(owner), order_(order), phase_(phase) {
    using myyntila_dialogs::Date;
    using myyntila_dialogs::Number;
    using myyntila_dialogs::ShowDay;
    SetCaption("Lähete- ja laskutiedot");
    auto* grid = new QGridLayout(PanelForm);
    NumLista = Number(*this, grid, "Myyntilista", "iiiiii");
    // Shown for information; ButtonOkClick does not write it back.
    NumLista->setEnabled(false);
    NumLaheteno = Number(*this, grid, "Lähetenumero", "iiiiii");
    NumLaskuno = Number(*this, grid, "Laskunumero", "iiiiiiii");
    EditLahetepaiva = Date(*this, grid, "Lahetepäivä");
    EditLaskupaiva = Date(*this, grid, "Laskupäivä");
    EditKassapaiva = Date(*this, grid, "Kassapäivä");
    EditNettopaiva = Date(*this, grid, "Nettopäivä");
    NumLista->SetAsFloat(order_.Myyntilista);
    NumLaheteno->SetAsFloat(order_.Lahnumero);
    NumLaskuno->SetAsFloat(order_.Laskunumero);
    ShowDay(EditLahetepaiva, order_.Lahetepaiva);
    ShowDay(EditLaskupaiva, order_.Laskupaiva);
    ShowDay(EditKassapaiva, order_.Kassapaiva);
    ShowDay(EditNettopaiva, order_.Nettopaiva);
    SetActiveControl(EditLahetepaiva);
    connect(NumLaskuno, &QLineEdit::editingFinished, this, [this] { NumLaskunoExit(); });
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
}

// With bit 0x20 set in Toiminta an invoice number cannot be cleared: 0 is replaced by the number
// the order still holds. Without the bit 0 is accepted and stored.
void TUIP3Myynlahe::NumLaskunoExit() {
    if ((phase_.Toiminta & 0x20) != 0 && NumLaskuno->AsInteger() == 0)
        NumLaskuno->SetAsFloat(order_.Laskunumero);
}

void TUIP3Myynlahe::ButtonOkClick() {
    using myyntila_dialogs::DayOf;
    // Checked again here in case OK comes without the field having reported its edit. It must run
    // before Laskunumero is overwritten, because the order's old number is what it restores.
    NumLaskunoExit();
    order_.Lahnumero = NumLaheteno->AsInteger();
    order_.Laskunumero = NumLaskuno->AsInteger();
    order_.Lahetepaiva = DayOf(EditLahetepaiva);
    order_.Laskupaiva = DayOf(EditLaskupaiva);
    order_.Kassapaiva = DayOf(EditKassapaiva);
    order_.Nettopaiva = DayOf(EditNettopaiva);
}

// The order keeps each rate as markka per currency unit, while the fields show currency units per
// euro. The phase is read for the invoice type and not kept; the OK handler writes to the order
// alone.
TUIP3Myynvalu::TUIP3Myynvalu(ui::TForm* owner, BC1Myyntila& order, const MyynkeytRec& phase)
    : TKVL3OK(owner), order_(order) {
    using myyntila_dialogs::Number;
    SetCaption("Valuuttatiedot");
    auto* grid = new QGridLayout(PanelForm);
    RGLaskutyyppi =
        new ui::TRadioGroup(PanelForm, "Laskutyyppi", {"Kotimaanlasku", "EU-Yhteisölasku", "Ulkomaanlasku"});
    grid->addWidget(RGLaskutyyppi, 0, 0, 1, 2);
    EditValkoodi = myyntila_dialogs::Field(*this, grid, "Valuuttakoodi", ui::TEntryDataType::String, "", 3);
    NumMyynkurs = Number(*this, grid, "Myyntikurssi", "######.######");
    NumLaskukurs = Number(*this, grid, "Laskutuskurssi", "######.######");
    NumMaksukurs = Number(*this, grid, "Maksukurssi", "######.######");
    NumVaihteluraja = Number(*this, grid, "Vaihteluraja %", "###.##");
    NumHyvitysosuus = Number(*this, grid, "Hyvitysosuus %", "###.##");
    RGLaskutyyppi->SetItemIndex(phase.Laskutyyppi);
    EditValkoodi->SetAsString(order_.Valuutta);
    const double rates[] = {order_.Myyntikurssi, order_.Laskutuskurssi, order_.Maksukurssi};
    ui::TEntryField* fields[] = {NumMyynkurs, NumLaskukurs, NumMaksukurs};
    for (int i = 0; i < 3; ++i)
        if (!IsZeroAtDecimals(rates[i], 5)) fields[i]->SetAsFloat(RoundTo(kMarkkaPerEuro / rates[i], 5));
    NumVaihteluraja->SetAsFloat(order_.Vaihraja);
    NumHyvitysosuus->SetAsFloat(order_.Hyvitysosuuspros);
    SetActiveControl(RGLaskutyyppi);
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
}

// Puts a currency into the fields; the order changes only on OK. The code is compared in upper
// case, so "eur" also gives 1 and ignores invoiceRate. The rate is expected per euro, like the
// fields, and goes into all three.
void TUIP3Myynvalu::TakeCurrency(const std::string& code, double invoiceRate) {
    EditValkoodi->SetAsString(code);
    const double rate = UpperText(code) == "EUR" ? 1.0 : invoiceRate;
    for (ui::TEntryField* field : {NumMyynkurs, NumLaskukurs, NumMaksukurs}) field->SetAsFloat(rate);
}

void TUIP3Myynvalu::ButtonOkClick() {
    order_.Valuutta = EditValkoodi->AsString();
    ui::TEntryField* fields[] = {NumMyynkurs, NumLaskukurs, NumMaksukurs};
    // Pointers in the same order as the fields, so each field is written to its own rate.
    double* rates[] = {&order_.Myyntikurssi, &order_.Laskutuskurssi, &order_.Maksukurssi};
    for (int i = 0; i < 3; ++i) {
        // Rounded before the zero test, so 0.000004 counts as zero. A field of 2 stores
        // kMarkkaPerEuro / 2, the reverse of the conversion in the constructor.
        const double perEuro = RoundTo(fields[i]->AsFloat(), 5);
        // A zero field keeps the rate: dividing by it would give no rate at all.
        if (!IsZeroAtDecimals(perEuro, 5)) *rates[i] = kMarkkaPerEuro / perEuro;
    }
    order_.Vaihraja = NumVaihteluraja->AsFloat();
    order_.Hyvitysosuuspros = NumHyvitysosuus->AsFloat();
}
