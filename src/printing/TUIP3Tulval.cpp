/*
 * Builds the small modal dialogs that ask what to print and where, and one that collects the
 * options of a payment reminder. The free templates serve both the sales dialogs and the purchase
 * order dialog, which share no base class holding Choice and Destination. Each larger sales dialog
 * extends a smaller one, so the base constructors add their buttons first and the last height set
 * is the one that stays. A document button stores its number in Choice and closes with OK, while
 * the OK button only flips Destination.
 */
#include "printing/TUIP3Tulval.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "platform/ui/FindChildren.h"

namespace {

constexpr int kTulvalWidth = 186;
constexpr int kTulvalButtonWidth = 145;
constexpr int kTulvalButtonHeight = 25;
constexpr const char* kTulvalCaption = "Valitse tulostus";
constexpr const char* kTulvalPreview = "Esikatselu";
constexpr const char* kTulvalPrinter = "Tulostimelle";
// The fixed markka-to-euro factor: the fee setting is kept in markka.
constexpr double kHuomlaskMarkkaPerEuro = 5.94573;

// Sets up the dialog as a print choice; the OK button flips the destination.
template <class Dialog>
void TulvalSetUp(Dialog& dialog, int clientHeight) {
    dialog.SetCaption(kTulvalCaption);
    dialog.setFixedSize(kTulvalWidth, clientHeight);
    auto* column = new QVBoxLayout(dialog.PanelForm);
    column->setContentsMargins(20 - 9, 8, 0, 0);
    // The gap is what a button leaves of a pitch of 32: 32 - 25 gives 7 between two buttons.
    column->setSpacing(32 - kTulvalButtonHeight);
    // The stretch must remain the last layout item: it takes the spare height, and TulvalButton
    // inserts each button just before it.
    column->addStretch();
    dialog.ButtonOk->SetCaption(kTulvalPreview);
    // mrNone keeps the dialog open on this click, so the destination can be flipped repeatedly
    // before a document is chosen.
    dialog.ButtonOk->ModalResult = ui::mrNone;
    dialog.ButtonOk->OnClick = [&dialog](QObject*) { dialog.ButtonOkClick(); };
}

template <class Dialog>
ui::TButton* TulvalButton(Dialog& dialog, const char* name, const std::string& caption, int choice,
                          int clientHeight) {
    // The cast is unchecked: TulvalSetUp must have put the QVBoxLayout on the panel before the
    // first button is added.
    auto* column = static_cast<QVBoxLayout*>(dialog.PanelForm->layout());
    auto* button = new ui::TButton(dialog.PanelForm, caption, ui::mrOk);
    button->setObjectName(name);
    button->setFixedSize(kTulvalButtonWidth, kTulvalButtonHeight);
    button->setStyleSheet("text-align: left; padding-left: 6px;");
    button->OnClick = [&dialog, choice](QObject*) { dialog.Choice = choice; };
    // With the stretch alone count() is 1 and the button goes to index 0; the next one finds 2 and
    // goes to index 1, below it.
    column->insertWidget(column->count() - 1, button);
    dialog.setFixedSize(kTulvalWidth, clientHeight);
    return button;
}

template <class Dialog>
void TulvalFlip(Dialog& dialog) {
    if (dialog.Destination != kPrintToPrinter) {
        dialog.ButtonOk->SetCaption(kTulvalPreview);
        dialog.Destination = kPrintToPrinter;
    } else {
        dialog.ButtonOk->SetCaption(kTulvalPrinter);
        dialog.Destination = kPrintToPreview;
    }
}

// The document button whose caption's accelerator is the typed digit.
bool TulvalAccelerator(QWidget& panel, std::string& key) {
    if (key.size() != 1 || key[0] < '1' || key[0] > '9') return false;
    for (auto* button : ui::FindChildren<ui::TButton>(&panel)) {
        if (button->Caption().rfind(std::string("&") + key[0], 0) != 0) continue;
        // Emptying the key marks the digit as handled, and Click then runs the same path as a
        // mouse click: Choice is set and the dialog closes.
        key.clear();
        button->Click();
        return true;
    }
    // A digit without a button, such as 3 in a dialog with two documents, is left in the key for
    // the base class.
    return false;
}

}  // namespace

TUIP3TulvalMy::TUIP3TulvalMy(ui::TForm* owner) : TKVL3OK(owner) {
    TulvalSetUp(*this, 123);
    BtnLahete = AddDocumentButton("BtnLahete", "&1 - Lähete", 1, 123);
    BtnLasku = AddDocumentButton("BtnLasku", "&2 - Lasku", 2, 123);
}

ui::TButton* TUIP3TulvalMy::AddDocumentButton(const char* name, const std::string& caption, int choice,
                                              int clientHeight) {
    return TulvalButton(*this, name, caption, choice, clientHeight);
}

void TUIP3TulvalMy::ButtonOkClick() {
    TulvalFlip(*this);
}

void TUIP3TulvalMy::FormKeyPress(std::string& key) {
    if (!TulvalAccelerator(*PanelForm, key)) TKVL3OK::FormKeyPress(key);
}

void TUIP3TulvalOsto::FormKeyPress(std::string& key) {
    if (!TulvalAccelerator(*PanelForm, key)) TKVL3OK::FormKeyPress(key);
}

TUIP3TulvalMa::TUIP3TulvalMa(ui::TForm* owner) : TUIP3TulvalMy(owner) {
    BtnKatlasku = AddDocumentButton("BtnKatlasku", "&3 - Käteislasku", 3, 155);
}

TUIP3TulvalTi::TUIP3TulvalTi(ui::TForm* owner) : TUIP3TulvalMa(owner) {
    BtnTilvah = AddDocumentButton("BtnTilvah", "&4 - Tilausvahvistus", 4, 211);
    BtnTyomaar = AddDocumentButton("BtnTyomaar", "&5 - Työmääräin", 5, 211);
}

TUIP3TulvalKa::TUIP3TulvalKa(ui::TForm* owner) : TUIP3TulvalTi(owner) {
    // By now the base constructors have made buttons 1 to 5 and set the heights 123, 155 and 211
    // in turn; 275 replaces them.
    BtnRahtikirja = AddDocumentButton("BtnRahtikirja", "&6 - Rahtikirja", 6, 275);
    BtnKollitarrat = AddDocumentButton("BtnKollitarrat", "&7 - Kollitarrat", 7, 275);
}

TUIP3TulvalOsto::TUIP3TulvalOsto(ui::TForm* owner) : TKVL3OK(owner) {
    TulvalSetUp(*this, 99);
    BtnOstotilaus = TulvalButton(*this, "BtnOstotilaus", "&1 - Ostotilaus", 1, 99);
}

void TUIP3TulvalOsto::ButtonOkClick() {
    TulvalFlip(*this);
}

TUIP3Huomlask::TUIP3Huomlask(ui::TForm* owner, int earlierReminders) : TKVL3OK(owner) {
    SetCaption("Muistutuslaskun tulostus");
    auto* grid = new QGridLayout(PanelForm);
    ViewAsiakas = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    ViewAsiakas->SetMaxLength(30);
    ViewAsiakas->setReadOnly(true);
    grid->addWidget(ViewAsiakas, 0, 0, 1, 2);
    LblHuomautuksia = new ui::TLabel(PanelForm, "Aiemmin huomautuksia");
    ViewHuomautuksia = new ui::TEntryField(PanelForm, ui::TEntryDataType::Numeric, &ControllerOK);
    ViewHuomautuksia->setReadOnly(true);
    grid->addWidget(LblHuomautuksia, 1, 0);
    grid->addWidget(ViewHuomautuksia, 1, 1);
    RGMuistutus = new ui::TRadioGroup(PanelForm, "Muistutuslaskuun tulostetaan teksti",
                                      {"Huomautusteksti 1", "Huomautusteksti 2", "Ei tekstiä"});
    RGMuistutus->SetItemIndex(0);
    grid->addWidget(RGMuistutus, 2, 0, 1, 2);
    LblMaksu = new ui::TLabel(PanelForm, "Muistutusmaksu");
    NumMaksu = new ui::TEntryField(PanelForm, ui::TEntryDataType::Numeric, &ControllerOK);
    NumMaksu->SetPictureMask("#######.##");
    grid->addWidget(LblMaksu, 3, 0);
    grid->addWidget(NumMaksu, 3, 1);
    CBHuommaksu = new ui::TCheckBox(PanelForm, "Lisätään muistutusmaksu");
    CBHuommaksu->setChecked(true);
    grid->addWidget(CBHuommaksu, 4, 0, 1, 2);
    // The fee is rounded in euros before it is multiplied, so the total is an exact multiple of
    // the single fee. A setting of 30 markka gives 5.05, and with two earlier reminders 3 * 5.05 =
    // 15.15; rounding last would give 15.14.
    NumMaksu->SetAsFloat(RoundTo(ReminderFee / kHuomlaskMarkkaPerEuro, 2) * (earlierReminders + 1));
}
