/*
 * Builds two small dialogs on an offer: one shows its sums in disabled fields, the other edits its
 * currency, rate and percentages. The currency dialog works on a record of its own, and what is
 * entered reaches the offer only through CopyInto. A new currency comes from a typed code or from
 * the lookup list, and both paths end in ShowCurrency. codeAtEntry_ links the focus, exit and list
 * handling: it holds the last code dealt with, so leaving the field with that code reads nothing.
 */
#include "offers/TUIP3Tarjousdialogs.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <functional>
#include <utility>

#include "data/CF4DBReadKey.h"
#include "forms/TKVL4Tableform.h"
#include "settings/CodeTableWindows.h"

namespace {

// The grid's current row count becomes the new row, so fields stack in the order of the calls. An
// empty mask or a maxLength of 0 leaves that setting alone: the numeric fields here pass a mask,
// the code fields a length of 3.
ui::TEntryField* TarjousDialogAddField(QGridLayout* grid, QWidget* parent,
                                       const ui::TEntryController* controller, const std::string& caption,
                                       ui::TEntryDataType type, const std::string& mask, int maxLength) {
    const int row = grid->rowCount();
    grid->addWidget(new ui::TLabel(parent, caption), row, 0);
    auto* field = new ui::TEntryField(parent, type, controller);
    if (!mask.empty()) field->SetPictureMask(mask);
    if (maxLength > 0) field->SetMaxLength(maxLength);
    grid->addWidget(field, row, 1);
    return field;
}

// Calls back when the watched field takes the focus.
class TarjousvaluuttaFocusWatch : public QObject {
  public:
    TarjousvaluuttaFocusWatch(QObject* parent, std::function<void()> entered)
        : QObject(parent), entered_(std::move(entered)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) entered_();
        // The base filter returns false, so the field still receives the focus event after the
        // callback has run.
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> entered_;
};

}  // namespace

// offer must not be null. Its values are read once, here, so a later change to the offer does not
// show.
TUIP3Tarjoussumm::TUIP3Tarjoussumm(ui::TForm* owner, DO3Tarjous* offer) : TKVL3OK(owner) {
    SetCaption("Summatiedot");
    auto* grid = new QGridLayout(PanelForm);
    EditValuutta =
        TarjousDialogAddField(grid, PanelForm, &ControllerOK, "Valuutta", ui::TEntryDataType::String, "", 3);
    NumAlvosuus = TarjousDialogAddField(grid, PanelForm, &ControllerOK, "Alv osuus",
                                        ui::TEntryDataType::Numeric, "##########.##", 0);
    NumTileialv = TarjousDialogAddField(grid, PanelForm, &ControllerOK, "Tarjous alv:tön osuus",
                                        ui::TEntryDataType::Numeric, "##########.##", 0);
    NumTilyht = TarjousDialogAddField(grid, PanelForm, &ControllerOK, "Tarjous yhteensä",
                                      ui::TEntryDataType::Numeric, "##########.##", 0);
    EditValuutta->SetAsString(DO3Valuutta::Ensure(offer->Valuutta, 1)->VALUUTTATUNNUS);
    NumAlvosuus->SetAsFloat(offer->ALVSUMMA);
    NumTileialv->SetAsFloat(offer->VEROTONSUMMA);
    NumTilyht->SetAsFloat(offer->TARJOUSYHT);
    for (ui::TEntryField* field : {EditValuutta, NumAlvosuus, NumTileialv, NumTilyht})
        field->setEnabled(false);
}

TUIP3Tarjousvaluutta::TUIP3Tarjousvaluutta(ui::TForm* owner, DO3Tarjous* offer) : TKVL3OK(owner) {
    SetCaption("Valuuttatiedot");
    auto* grid = new QGridLayout(PanelForm);
    EditValkoodi = TarjousDialogAddField(grid, PanelForm, &ControllerOK, "Valuuttakoodi",
                                         ui::TEntryDataType::String, "", 3);
    SBValuutta = new ui::TButton(PanelForm, "...");
    grid->addWidget(SBValuutta, 0, 2);
    NumTarjouskurs = TarjousDialogAddField(grid, PanelForm, &ControllerOK, "Tarjouskurssi",
                                           ui::TEntryDataType::Numeric, "######.######", 0);
    NumVaihteluraja = TarjousDialogAddField(grid, PanelForm, &ControllerOK, "Vaihteluraja %",
                                            ui::TEntryDataType::Numeric, "###.##", 0);
    NumHyvitysosuus = TarjousDialogAddField(grid, PanelForm, &ControllerOK, "Hyvitysosuus %",
                                            ui::TEntryDataType::Numeric, "###.##", 0);
    currency_ = CreateRecord<DO3Valuutta>();
    currency_->Assign(DO3Valuutta::Ensure(offer->Valuutta, 1));
    EditValkoodi->SetAsString(currency_->VALUUTTATUNNUS);
    // The rate is the offer's own. ShowCurrency is not used here because it would replace that
    // rate with the currency's LASKUKURSSI.
    NumTarjouskurs->SetAsFloat(offer->VALKURSSI);
    NumVaihteluraja->SetAsFloat(offer->VAIHTELURAJA);
    NumHyvitysosuus->SetAsFloat(offer->HYVITYSPROS);
    codeAtEntry_ = currency_->VALUUTTATUNNUS;
    EditValkoodi->installEventFilter(
        new TarjousvaluuttaFocusWatch(this, [this] { EditValkoodiAfterEnter(); }));
    EditValkoodi->setFocus();
    connect(EditValkoodi, &QLineEdit::editingFinished, this, [this] { EditValkoodiExit(); });
    SBValuutta->OnClick = [this](QObject*) { SBValuuttaClick(); };
    MenuF5->OnClick = [this](QObject*) { SBValuuttaClick(); };
}

void TUIP3Tarjousvaluutta::EditValkoodiAfterEnter() {
    codeAtEntry_ = EditValkoodi->AsString();
}

void TUIP3Tarjousvaluutta::EditValkoodiExit() {
    const std::string code = EditValkoodi->AsString();
    if (code.empty()) {
        // No currency without a code: the one held stays.
        EditValkoodi->SetAsString(currency_->VALUUTTATUNNUS);
        return;
    }
    // editingFinished comes on Return and again when the focus leaves, so a code already handled
    // must stop here.
    if (code == codeAtEntry_) return;
    std::unique_ptr<DO3Valuutta> found = CF4DBReadUnq::ReadValuutta(code, 0);
    // Recorded before the list can open: the list may take the focus and raise editingFinished
    // again for the same unknown code, which would repeat the read.
    codeAtEntry_ = code;
    if (!found) {
        SBValuuttaClick();
        return;
    }
    currency_ = std::move(found);
    ShowCurrency();
}

void TUIP3Tarjousvaluutta::SBValuuttaClick() {
    // An open list is reused and only shown again. The second test covers the case where no list
    // is held after the attempt.
    if (currencyList_.List() == nullptr)
        currencyList_.Hold(CreateValuuttaLookup(this, EditValkoodi->AsString()),
                           Ckvl3formfactory::kValuuttaLookup);
    if (currencyList_.List() != nullptr) currencyList_.List()->show();
}

void TUIP3Tarjousvaluutta::OnLookupAccepted(ui::TMessage& message) {
    auto* list = dynamic_cast<TKVL4Tableform*>(currencyList_.Accepted(message));
    if (list == nullptr) return;
    // The selected object lives only until this function ends, so currency_ takes its values with
    // Assign instead of keeping a pointer to it.
    std::unique_ptr<DA3QuorvObj> selected = list->SelectedObject();
    if (auto* chosen = dynamic_cast<DO3Valuutta*>(selected.get())) {
        currency_->Assign(chosen);
        ShowCurrency();
        NumVaihteluraja->setFocus();
    }
    currencyList_.Free();
}

void TUIP3Tarjousvaluutta::OnChildClosed(ui::TMessage& message) {
    currencyList_.Closed(message);
}

// Choosing a currency replaces the rate, even one typed by hand, but leaves both percentages as
// they are. Updating codeAtEntry_ keeps the next exit from reading the same currency again.
void TUIP3Tarjousvaluutta::ShowCurrency() {
    EditValkoodi->SetAsString(currency_->VALUUTTATUNNUS);
    codeAtEntry_ = currency_->VALUUTTATUNNUS;
    NumTarjouskurs->SetAsFloat(currency_->LASKUKURSSI);
}

void TUIP3Tarjousvaluutta::CopyInto(DO3Tarjous& offer) {
    // Ensure comes first because the offer may have no currency record to assign to.
    DO3Valuutta::Ensure(offer.Valuutta)->Assign(currency_.get());
    offer.VALKURSSI = NumTarjouskurs->AsFloat();
    offer.VAIHTELURAJA = NumVaihteluraja->AsFloat();
    offer.HYVITYSPROS = NumHyvitysosuus->AsFloat();
}
