/*
 * Gathers currency, price level and rounding values for a bulk change of products and leads on to
 * the group choice window. Each value sits behind a check box that enables its fields, except the
 * rounding steps, which stay open and are checked when the focus leaves them. Setting() turns the
 * whole dialog into one ValueSetting, and ButtonOkClick() uses it to stop when nothing is ticked.
 * The band fields call back into the dialog through event filters, and the shared alive_ flag
 * keeps those calls from reaching a dialog that is being destroyed.
 */
#include "products/TUIP3Hintaset.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/ui/WindowMessages.h"
#include "products/TUIP3Hinnoit.h"

namespace tuip3hintaset {

constexpr int kRoundingStepError = 59;
constexpr const char* kNoChoiceText = "Ei valintoja";
constexpr const char* kPricePicture = "#########.##";
constexpr const char* kRatePicture = "######.#####";
const char* const kBandLabels[] = {"Myyntihinta alle 1 Eur", "Myyntihinta 1 - 9,99 Eur",
                                   "Myyntihinta 10 - 99,99 Eur", "Myyntihinta 100 - 999,99 Eur",
                                   "Myyntihinta yli 1000 Eur"};

// A failed conversion gives 0, which NumPyorExit() in turn lets through as no step at all.
double FieldValue(const ui::TEntryField* field) {
    try {
        return field->AsFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

// Runs the band check when a band field loses the focus.
class BandExitWatch : public QObject {
  public:
    // The parent is the watched field itself, so the filter is deleted along with it.
    BandExitWatch(QObject* parent, std::function<void()> left) : QObject(parent), left_(std::move(left)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The callback runs before the field handles the event. The event is then passed on
        // through the base filter, not swallowed, so the field still does its own focus handling.
        if (event->type() == QEvent::FocusOut) left_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> left_;
};

ui::TEntryField* NumberField(QWidget* parent, const ui::TEntryController* controller,
                             const std::string& picture) {
    auto* field = new ui::TEntryField(parent, ui::TEntryDataType::Numeric, controller);
    field->SetPictureMask(picture);
    field->setAlignment(Qt::AlignRight);
    return field;
}

ui::TEntryField* TextField(QWidget* parent, const ui::TEntryController* controller, int length) {
    auto* field = new ui::TEntryField(parent, ui::TEntryDataType::String, controller);
    field->SetMaxLength(length);
    return field;
}

void EnableWith(ui::TCheckBox* box, std::initializer_list<QWidget*> fields) {
    for (QWidget* field : fields) {
        // A price level without a quantity limit passes null for that field. The others start
        // disabled, matching a box that starts unticked; after that the toggled signal keeps the
        // two in step.
        if (field == nullptr) continue;
        field->setEnabled(false);
        QObject::connect(box, &QCheckBox::toggled, field, [field](bool on) { field->setEnabled(on); });
    }
}

}  // namespace tuip3hintaset

TUIP3Hintaset::TUIP3Hintaset(ui::TForm* owner) : TKVL3OK(owner) {
    using namespace tuip3hintaset;
    SetCaption("Arvojen asetus tuotteille");
    ButtonOk->SetCaption("F2 - &Aseta arvot");
    ButtonOk->ModalResult = ui::mrNone;
    ButtonPer->SetCaption("&Sulje");
    ButtonPer->ModalResult = ui::mrNone;
    auto* layout = new QVBoxLayout(PanelForm);

    PanelValuutta = new ui::TPanel(PanelForm);
    layout->addWidget(PanelValuutta);
    auto* currency = new QGridLayout(PanelValuutta);
    CBValkoodi = new ui::TCheckBox(PanelValuutta, "Valuuttakoodi");
    EditValkoodi = TextField(PanelValuutta, &ControllerOK, 3);
    CBValkurssi = new ui::TCheckBox(PanelValuutta, "Valuuttakurssi");
    EditValkurssi = TextField(PanelValuutta, &ControllerOK, 3);
    NumValkurssi = NumberField(PanelValuutta, &ControllerOK, kRatePicture);
    currency->addWidget(CBValkoodi, 0, 0);
    currency->addWidget(EditValkoodi, 0, 1);
    currency->addWidget(CBValkurssi, 1, 0);
    currency->addWidget(EditValkurssi, 1, 1);
    currency->addWidget(NumValkurssi, 1, 2);
    EnableWith(CBValkoodi, {EditValkoodi});
    EnableWith(CBValkurssi, {NumValkurssi, EditValkurssi});

    PanelHinta = new ui::TPanel(PanelForm);
    layout->addWidget(PanelHinta);
    auto* prices = new QGridLayout(PanelHinta);
    prices->addWidget(new ui::TLabel(PanelHinta, "Myyntihinta"), 0, 1);
    prices->addWidget(new ui::TLabel(PanelHinta, "Koodi"), 0, 2);
    prices->addWidget(new ui::TLabel(PanelHinta, "Alle"), 0, 3);
    for (int i = 0; i < ValueSetting::kLevels; ++i) {
        CBHinta[i] = new ui::TCheckBox(PanelHinta, "Hinta " + std::to_string(i + 1));
        NumHinta[i] = NumberField(PanelHinta, &ControllerOK, kPricePicture);
        EditKoodi[i] = TextField(PanelHinta, &ControllerOK, 1);
        prices->addWidget(CBHinta[i], i + 1, 0);
        prices->addWidget(NumHinta[i], i + 1, 1);
        prices->addWidget(EditKoodi[i], i + 1, 2);
        // There are NumMaara entries only for the first kLimits levels. For a later level limit
        // stays null and EnableWith() skips it.
        ui::TEntryField* limit = nullptr;
        if (i < ValueSetting::kLimits) {
            limit = NumMaara[i] = NumberField(PanelHinta, &ControllerOK, kPricePicture);
            prices->addWidget(limit, i + 1, 3);
        }
        EnableWith(CBHinta[i], {NumHinta[i], EditKoodi[i], limit});
    }

    PanelPyoristys = new ui::TPanel(PanelForm);
    layout->addWidget(PanelPyoristys);
    auto* rounding = new QGridLayout(PanelPyoristys);
    CBPyoristys = new ui::TCheckBox(PanelPyoristys, "Asetetaan hinnan pyöristystiedot");
    rounding->addWidget(CBPyoristys, 0, 0, 1, 2);
    for (int i = 0; i < ValueSetting::kBands; ++i) {
        // The mask follows the number of decimals used for sales prices, unlike the fixed masks of
        // the price and rate fields.
        NumPyor[i] = NumberField(PanelPyoristys, &ControllerOK, HashDecimalFormat(SalesPriceDecimals));
        rounding->addWidget(new ui::TLabel(PanelPyoristys, kBandLabels[i]), i + 1, 0);
        rounding->addWidget(NumPyor[i], i + 1, 1);
        // The lambda holds its own copy of the shared pointer, so the flag can be read after the
        // dialog's members are gone; it must be tested before this is touched. Index i is
        // zero-based while NumPyorExit() counts from 1: the first field reports band 1.
        NumPyor[i]->installEventFilter(new BandExitWatch(NumPyor[i], [this, i, alive = alive_] {
            if (*alive) NumPyorExit(i + 1);
        }));
    }
    // The panel is only hidden, never left out, because Setting() reads the rounding box and the
    // band fields in either case.
    PanelPyoristys->setVisible(PricePointRounding);

    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
    ButtonPer->OnClick = [this](QObject*) { Close(); };
    MenuF2 = PopupOK.Add("&Aseta arvot", QKeySequence(Qt::Key_F2));
    MenuF2->OnClick = [this](QObject*) { ButtonOkClick(); };
    OnClose = [this](ui::TForm*, ui::TCloseAction&) {
        if (Owner() != nullptr) ui::PostMessage(Owner(), ui::kMsgChildClosed, kSlot, 0);
    };
    adjustSize();
    PlaceGroupToolDialog(*this);
    SetActiveControl(CBValkoodi);
}

// The child fields are destroyed later, by the base class destructors, and may still send FocusOut
// then. Clearing the flag here, before any member goes, turns those late callbacks into no-ops.
TUIP3Hintaset::~TUIP3Hintaset() {
    *alive_ = false;
}

ValueSetting TUIP3Hintaset::Setting() const {
    using tuip3hintaset::FieldValue;
    ValueSetting setting;
    setting.SetCurrencyCode = CBValkoodi->Checked();
    setting.CurrencyCode = EditValkoodi->AsString();
    setting.SetCurrencyRate = CBValkurssi->Checked();
    setting.RateCurrency = EditValkurssi->AsString();
    setting.Rate = FieldValue(NumValkurssi);
    // Prices, codes and limits are copied whether or not the level is ticked; Level[i] tells
    // whether they are to be used. The same holds for the currency and rounding flags and their
    // values.
    for (int i = 0; i < ValueSetting::kLevels; ++i) {
        setting.Level[i] = CBHinta[i]->Checked();
        setting.Price[i] = FieldValue(NumHinta[i]);
        setting.Code[i] = EditKoodi[i]->AsString();
        if (i < ValueSetting::kLimits) setting.Limit[i] = FieldValue(NumMaara[i]);
    }
    setting.SetRounding = CBPyoristys->Checked();
    for (int i = 0; i < ValueSetting::kBands; ++i) setting.Band[i] = FieldValue(NumPyor[i]);
    return setting;
}

bool TUIP3Hintaset::NumPyorExit(int band) {
    ui::TEntryField* field = NumPyor[band - 1];
    const double step = tuip3hintaset::FieldValue(field);
    // The value is refused only when the rounding box is ticked, the step is above 0 and
    // TieredPriceStepOk() rejects it. An entry read as 0 therefore passes, as does any value while
    // the box is unticked.
    if (!CBPyoristys->Checked() || step <= 0 || TieredPriceStepOk(step)) return true;
    ShowError(tuip3hintaset::kRoundingStepError, "");
    // The focus has just left the field, so it is put back after the message for the user to
    // correct the value.
    SetActiveControl(field);
    return false;
}

void TUIP3Hintaset::ButtonOkClick() {
    if (Setting().Ticked() == 0) {
        ShowError(0, tuip3hintaset::kNoChoiceText);
        return;
    }
    // The modal call returns when the group window is finished, and the unique_ptr then deletes
    // it. This dialog stays open with its values, ready for another round.
    auto groups =
        std::unique_ptr<TLPxHintasetVal>(ui::CreateForm<TLPxHintasetVal>(this, TKVL1Istunto::MenuDatabase()));
    groups->ShowModal();
}
