/*
 * Lets the user change the rate of one VAT code, guarding against a change made elsewhere in the
 * meantime. LoadCodes copies the active codes into codes_ and shows them in the radio group in the
 * same order, so the chosen index serves both. BtnMuutaClick checks the input, asks for
 * confirmation, compares the stored rate with the one shown and writes the new one in a
 * transaction. Only after that does it update the rate table in memory and reload the list.
 */
#include "finance/TUIE3Alvkorotus.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/DO3Alvkoodi.h"
#include "data/TDB3Alvkoodi.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"
#include "data/TO4Alvkoodi.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/ui/WindowMessages.h"

namespace tuie3alvkorotus {

constexpr double kHighestVatPercent = 99.9;
constexpr const char* kNoCodeChosenText = "Valitse muutettava alvkoodi";
constexpr const char* kBadRateText = "Alv-prosentin on oltava välillä 0 - 99,9";
constexpr const char* kCodesUnreadableText = "Virhe luettaessa alvkoodeja";
constexpr const char* kCodeChangedText =
    "Alvkoodia on muutettu toisella työasemalla tällä välin.\nTarkista prosentti ja muuta uudelleen.";
constexpr const char* kChangeFailedText = "Alv-prosentin muutos ei onnistunut";

std::string PercentText(double percent) {
    return FormatDecimalComma("%.2f", percent);
}

}  // namespace tuie3alvkorotus

TUIE3Alvkorotus::TUIE3Alvkorotus(ui::TForm* owner) : ui::TForm(owner) {
    SetCaption("Alv-prosenttien muutos");
    auto* layout = new QVBoxLayout(this);
    RGAlvkoodi = new ui::TRadioGroup(this, "Muutettava alvkoodi", {});
    layout->addWidget(RGAlvkoodi);
    auto* fields = new QGridLayout;
    ViewNykyinen = new ui::TEntryField(this, ui::TEntryDataType::Numeric, &ControllerForm);
    ViewNykyinen->SetPictureMask("##.##");
    ViewNykyinen->setReadOnly(true);
    ViewNykyinen->setFocusPolicy(Qt::NoFocus);
    NumUusi = new ui::TEntryField(this, ui::TEntryDataType::Numeric, &ControllerForm);
    NumUusi->SetPictureMask("##.##");
    fields->addWidget(new ui::TLabel(this, "Nykyinen alv %"), 0, 0);
    fields->addWidget(ViewNykyinen, 0, 1);
    fields->addWidget(new ui::TLabel(this, "Uusi alv %"), 1, 0);
    fields->addWidget(NumUusi, 1, 1);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    BtnMuuta = new ui::TButton(this, "Muuta");
    BtnSulje = new ui::TButton(this, "Sulje");
    buttons->addStretch(1);
    buttons->addWidget(BtnMuuta);
    buttons->addWidget(BtnSulje);
    layout->addLayout(buttons);
    BtnMuuta->OnClick = [this](QObject*) { BtnMuutaClick(); };
    BtnSulje->OnClick = [this](QObject*) { Close(); };
    RGAlvkoodi->OnClick = [this](QObject*) { ShowCurrent(); };
    // The owner is told by a posted message, so it handles the closing later and not in the middle
    // of this handler.
    OnClose = [this](ui::TForm*, ui::TCloseAction&) {
        ui::PostMessage(Owner(), ui::kMsgChildClosed, kWindowId, 0);
    };
    // The group was made empty above and gets its items here. Without codes there is nothing to
    // choose, so the window is not created at all.
    if (!LoadCodes()) throw vcl::Exception(tuie3alvkorotus::kCodesUnreadableText);
    resize(360, 300);
}

bool TUIE3Alvkorotus::LoadCodes() {
    codes_.clear();
    try {
        TDB3Alvkoodi table(SessionDatabase(), 1);
        std::unique_ptr<DA3QuorvObj> object = table.CreateObject();
        // A reference into the one object that RecordToObject overwrites for each record, which is
        // why the fields are copied into codes_.
        auto& code = dynamic_cast<DO3Alvkoodi&>(*object);
        for (table.KVLTable->First(); !table.KVLTable->Eof(); table.KVLTable->Next()) {
            table.RecordToObject(object.get());
            if (code.TILA != 0) continue;
            codes_.push_back({code.RecordId, code.ALVTUNNUS, code.ALVKUVAUS, code.ALVPROS});
        }
    } catch (const std::exception&) {
        return false;
    }
    std::vector<std::string> items;
    for (const Code& c : codes_)
        items.push_back(std::to_string(c.Tunnus) + "  " + c.Kuvaus + "  " +
                        tuie3alvkorotus::PercentText(c.Rate) + " %");
    // The group's items are made once; a reload rebuilds its texts.
    const int shown = RGAlvkoodi->Count();
    // SetItem can only change the text of an item that exists, so another number of codes needs a
    // new group. That is also the case on the first call, when the group is still empty.
    // RGAlvkoodi then points to another widget, so a pointer to the group must not be kept across
    // LoadCodes.
    if (shown != static_cast<int>(items.size())) {
        auto* fresh = new ui::TRadioGroup(this, "Muutettava alvkoodi", items);
        fresh->OnClick = RGAlvkoodi->OnClick;
        // The layout hands back the old item, which is ours to free.
        if (layout() != nullptr) delete layout()->replaceWidget(RGAlvkoodi, fresh);
        delete RGAlvkoodi;
        RGAlvkoodi = fresh;
    } else {
        for (int i = 0; i < shown; ++i) RGAlvkoodi->SetItem(i, items[static_cast<size_t>(i)]);
    }
    ShowCurrent();
    return true;
}

void TUIE3Alvkorotus::ShowCurrent() {
    const int index = RGAlvkoodi->ItemIndex();
    // The index is negative while nothing is chosen; the field is then emptied, since a 0 would
    // look like a real rate.
    if (index < 0 || index >= static_cast<int>(codes_.size())) {
        ViewNykyinen->SetAsString("");
        return;
    }
    ViewNykyinen->SetAsFloat(codes_[static_cast<size_t>(index)].Rate);
}

// Returns true only when the new rate has been stored. The input is checked in full before the
// question, and no transaction is open while the user is thinking.
bool TUIE3Alvkorotus::BtnMuutaClick() {
    using namespace tuie3alvkorotus;
    const int index = RGAlvkoodi->ItemIndex();
    if (index < 0 || index >= static_cast<int>(codes_.size())) {
        ShowError(0, kNoCodeChosenText);
        return false;
    }
    // A field that still has the focus may hold typed text it has not taken over yet. If it
    // refuses the text, the change stops here.
    if (NumUusi->hasFocus() && !NumUusi->Commit()) return false;
    double rate = 0;
    try {
        // Rounded before the range check, so the value checked is the value stored.
        rate = RoundTo(NumUusi->AsFloat(), 2);
    } catch (const std::exception&) {
        ShowError(0, kBadRateText);
        return false;
    }
    // Since 0 is an allowed rate, an empty field has to be recognised by its text and not by its
    // number.
    if (NumUusi->AsString().empty() || rate < 0 || rate > kHighestVatPercent) {
        ShowError(0, kBadRateText);
        return false;
    }
    // A copy, because it must keep the rate the user saw for the comparison below, and LoadCodes
    // clears the vector.
    const Code chosen = codes_[static_cast<size_t>(index)];
    const std::string question = "Muutetaanko alvkoodin " + std::to_string(chosen.Tunnus) + " prosentti " +
                                 PercentText(chosen.Rate) + " -> " + PercentText(rate) + " ?";
    if (ShowQuestion(0, question) != IDYES) return false;

    TKVL3Database* database = SessionDatabase();
    bool changedElsewhere = false;
    // Starts as a failure and becomes 0 only after Post. A transaction that does not start, a
    // missing record and an engine error therefore all end in the same message.
    int result = 1;
    double included = 0;
    if (database != nullptr && database->StartTransaction()) {
        try {
            TDB3Alvkoodi row(database, 1);
            if (row.FindById(chosen.Id)) {
                row.KVLTable->Edit();
                // If the user saw 24 and the record now holds 25.5, nothing is written. Both sides
                // are rounded so that a difference beyond the second decimal does not count as a
                // change. A TILA other than 0 also counts, because the list was made of codes with
                // TILA 0 only.
                if (RoundTo(GetPercent(row, "ALVPROS"), 2) != RoundTo(chosen.Rate, 2) ||
                    row.GetFieldInt("TILA") != 0) {
                    row.KVLTable->Cancel();
                    changedElsewhere = true;
                } else {
                    // A code of VAT-inclusive prices includes the new rate itself.
                    included = IsZeroAtDecimals(GetPercent(row, "ALVSISPROS"), 2) ? 0 : rate;
                    // With a new rate of 25.5, a code whose ALVSISPROS was 0 gets 25.5 and 0, and
                    // one whose ALVSISPROS was 24 gets 25.5 in both fields.
                    SetPercent(row, "ALVPROS", rate);
                    SetPercent(row, "ALVSISPROS", included);
                    row.SetFieldInt("TAPAHTUMA", database->TransactionNumber());
                    row.KVLTable->Post();
                    result = 0;
                }
            }
        } catch (const std::exception&) {
            result = 1;
        }
        // The catch above brings an engine error here too, so the started transaction is ended in
        // that case as well.
        database->EndTransaction(result);
    }
    // Tested before result, which is still 1 in this case; the other way round the user would get
    // the general failure message and the old list.
    if (changedElsewhere) {
        ShowError(0, kCodeChangedText);
        LoadCodes();
        return false;
    }
    if (result != 0) {
        ShowError(0, kChangeFailedText);
        return false;
    }
    // The table in memory follows only after the stored change has succeeded. A code number
    // outside the table is changed in the database alone.
    if (chosen.Tunnus >= 0 && chosen.Tunnus < kVatRateCodes)
        VatRateTable[static_cast<size_t>(chosen.Tunnus)] = {rate, included};
    LoadCodes();
    // LoadCodes may have put a new group in place, so the choice is made again before the current
    // rate is shown.
    RGAlvkoodi->SetItemIndex(index);
    ShowCurrent();
    NumUusi->SetAsString("");
    NumUusi->ClearModified();
    return true;
}
