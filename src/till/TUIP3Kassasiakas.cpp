/*
 * Lets the operator pick or type the customer printed on a receipt, and turns a customer into the
 * receipt's text lines. The dialog works on its own copy: a number or name key looked up on
 * leaving the number field, or a choice from the lookup list, replaces that copy through
 * SetCustomer, which also refreshes the fields. OK repeats the pending lookup and then takes typed
 * fields if the customer has no id. The caller reads the result with Customer() after the dialog
 * is accepted.
 */
#include "till/TUIP3Kassasiakas.h"

#include <QEvent>
#include <QGridLayout>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/CDAO3Asiakas.h"
#include "data/DO3Sidososoite.h"
#include "forms/AreaLookups.h"
#include "platform/ui/EventHooks.h"

namespace {

// Turns focus changes of the number field into the dialog's enter and exit calls. The event is
// passed on, so the field still handles it itself.
class KassasiakasFocusHooks : public QObject {
  public:
    explicit KassasiakasFocusHooks(TUIP3Kassasiakas* dialog) : QObject(dialog), dialog_(dialog) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) dialog_->EditAsiaknoEnter();
        if (event->type() == QEvent::FocusOut) dialog_->EditAsiaknoExit();
        return QObject::eventFilter(watched, event);
    }

  private:
    TUIP3Kassasiakas* dialog_;
};

// A text read as a whole number; its leading digits, 0 when there are none.
int32_t KassasiakasNumberOf(const std::string& text) {
    // Both "12 B" and "12" give 12; a text that begins with ä gives 0.
    return int32_t(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

TUIP3Kassasiakas::TUIP3Kassasiakas(ui::TForm* owner) : TKVL3OK(owner), customer_(CreateRecord<DO3Asiakas>()) {
    SetCaption("Valitse asiakas kuitille");
    auto* grid = new QGridLayout(PanelForm);
    auto field = [&](int row, const std::string& caption, int length) {
        grid->addWidget(new ui::TLabel(PanelForm, caption), row, 0);
        auto* f = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
        f->SetMaxLength(length);
        grid->addWidget(f, row, 1);
        return f;
    };
    EditAsiakno = field(0, "Asiakasno", 30);
    SBAsiakas = new ui::TButton(PanelForm, "...");
    grid->addWidget(SBAsiakas, 0, 2);
    EditAsiakas = field(1, "Asiakas", 30);
    EditOsasto = field(2, "Osasto", 30);
    EditLahios = field(3, "Lähiosoite", 30);
    EditPostios = field(4, "Postiosoite", 30);
    EditVATNum = field(5, "Y-tunnus", 20);
    SBAsiakas->OnClick = [this](QObject*) { SBAsiakasClick(); };
    MenuF5->OnClick = [this](QObject*) { SBAsiakasClick(); };
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
    // The dialog owns the hook as a Qt child. It is installed before the focus is set, so the
    // first entry to the field is seen too.
    EditAsiakno->installEventFilter(new KassasiakasFocusHooks(this));
    EditAsiakno->setFocus();
}

TUIP3Kassasiakas::~TUIP3Kassasiakas() {
    // Qt would delete the child hooks only in the base destructor, after the dialog's own members
    // are gone. Dropping them here keeps a late focus event from calling into a half-destroyed
    // dialog.
    ui::DropEventHooks<KassasiakasFocusHooks>(*this);
}

void TUIP3Kassasiakas::SetCustomer(const DO3Asiakas& customer) {
    customer_->Assign(&customer);
    // The id is set explicitly, because ButtonOkClick tells a registered customer from a typed one
    // by it.
    customer_->RecordId = customer.RecordId;
    ShowCustomer();
}

void TUIP3Kassasiakas::ShowCustomer() {
    EditAsiakno->SetAsString(std::to_string(customer_->ASIAKASNO));
    EditAsiakas->SetAsString(customer_->NIMI);
    EditOsasto->SetAsString(customer_->NIMI2);
    EditLahios->SetAsString(customer_->Osoite->LAHIOSOITE);
    EditPostios->SetAsString(customer_->Osoite->POSTIOSOITE);
    EditVATNum->SetAsString(customer_->VATNUMERO);
    // The number just shown counts as already looked up. Leaving the field unchanged then starts
    // no search that would overwrite the other fields.
    numberAtEntry_ = EditAsiakno->AsString();
}

void TUIP3Kassasiakas::EditAsiaknoEnter() {
    numberAtEntry_ = EditAsiakno->AsString();
}

void TUIP3Kassasiakas::EditAsiaknoExit() {
    const std::string text = EditAsiakno->AsString();
    // The text is remembered before the search, so a number that was not found is not searched
    // again on the next exit. After a failed search the customer held before stays.
    if (text == numberAtEntry_) return;
    numberAtEntry_ = text;
    if (text.empty()) return;
    CDAO3Asiakas customers;
    // Only plain letters go the name-key way; ä, ö and the rest are read as a number.
    const auto first = static_cast<unsigned char>(text[0]);
    // "Virta" begins with V, code 86, and goes by name key; "1024" begins with code 49 and goes by
    // number.
    const bool found = first >= 65 && first <= 127 ? customers.LocateActiveText(text)
                                                   : customers.LocateAsiakasno(KassasiakasNumberOf(text));
    if (!found) return;
    if (std::unique_ptr<DO3Asiakas> customer = customers.ReadCurrent()) SetCustomer(*customer);
}

void TUIP3Kassasiakas::SBAsiakasClick() {
    // An open list is shown again rather than made twice.
    if (!lookup_.List())
        lookup_.Hold(Ckvl3formfactory::CreateAreaLookup(Ckvl3formfactory::kAsiakasLookup, this,
                                                        customer_->AAKKOSID, 1),
                     Ckvl3formfactory::kAsiakasLookup);
    if (ui::TForm* list = lookup_.List()) list->Show();
}

void TUIP3Kassasiakas::OnLookupAccepted(ui::TMessage& message) {
    // A null here means that the message is not for this dialog's list. The chosen id is read
    // before the list is freed, and id 0 leaves the customer as it was.
    ui::TForm* list = lookup_.Accepted(message);
    if (!list) return;
    const int32_t id = Ckvl3formfactory::AreaLookupChosenId(Ckvl3formfactory::kAsiakasLookup, *list);
    if (std::unique_ptr<DO3Asiakas> chosen = id != 0 ? CDAO3Asiakas::ReadById(id, false) : nullptr)
        SetCustomer(*chosen);
    EditAsiakno->setFocus();
    lookup_.Free();
}

void TUIP3Kassasiakas::OnChildClosed(ui::TMessage& message) {
    lookup_.Closed(message);
}

void TUIP3Kassasiakas::ButtonOkClick() {
    // A number typed and confirmed without leaving its field is still looked up.
    EditAsiaknoExit();
    if (customer_->RecordId == 0) {
        customer_->NIMI = EditAsiakas->AsString();
        customer_->NIMI2 = EditOsasto->AsString();
        customer_->SetLahiosoite(EditLahios->AsString());
        customer_->SetPostiosoite(EditPostios->AsString());
        customer_->VATNUMERO = EditVATNum->AsString();
    }
}

bool FillReceiptCustomer(const DO3Asiakas& customer, ReceiptCustomer& lines) {
    // On false the lines are left untouched, and callers then pass a null customer to FillHeader.
    if (customer.NIMI.empty()) return false;
    lines.Nimi = customer.NIMI;
    lines.Nimi2 = customer.NIMI2;
    lines.Katuosoite = customer.Osoite->LAHIOSOITE;
    lines.Postiosoite = customer.Osoite->POSTIOSOITE;
    lines.Ytunnus = customer.VATNUMERO;
    return true;
}
