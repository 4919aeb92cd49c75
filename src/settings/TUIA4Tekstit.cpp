/*
 * Edits eight multi-line company texts and one extra cash-day line on a tabbed dialog. The
 * constructor builds the pages, loads settings group 3 and then fills the entries. Texts() pairs
 * each editor with the setting strings it shows, and filling, storing and change tracking walk
 * that one list, while the cash-day line and its checkbox are handled beside it. Typing in a line
 * or clicking the checkbox sets changed_, which is what IsChanged reports, and filling clears it.
 */
#include "settings/TUIA4Tekstit.h"

#include <QFormLayout>
#include <QVBoxLayout>
#include <exception>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "settings/CBUS3Setup.h"
#include "settings/SettingsStore.h"
#include "settings/SetupGroupHelpers.h"

// Lines keeps the entries from top to bottom, so index i here is line i of the text paired with
// this editor in Texts(). The entries are Qt children of this widget, which deletes them; the
// vector just points at them.
TSimpleArray::TSimpleArray(QWidget* parent, int lines, int lineLength, const ui::TEntryController* controller)
    : QWidget(parent), lineLength_(lineLength) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < lines; ++i) {
        auto* line = new ui::TEntryField(this, ui::TEntryDataType::String, controller);
        line->SetMaxLength(lineLength);
        line->TrimBlanks = true;
        layout->addWidget(line);
        Lines.push_back(line);
    }
}

namespace {

// The page must already carry the QVBoxLayout that AddPage gives it: the layout is cast and used
// without a check, and a page without one would yield a null pointer.
TSimpleArray* AddGroup(QWidget* page, const char* caption, int lines, int length,
                       const ui::TEntryController* controller) {
    auto* group = new ui::TGroupBox(page, caption);
    auto* groupLayout = new QVBoxLayout(group);
    auto* editor = new TSimpleArray(group, lines, length, controller);
    groupLayout->addWidget(editor);
    static_cast<QVBoxLayout*>(page->layout())->addWidget(group);
    return editor;
}

// A null page means a new tab. A page passed in, as TabSivu1 is, gets just its layout and the
// caption is ignored, which is why the constructor sets that tab's title itself.
QWidget* AddPage(ui::TPageControl* pages, QWidget* page, const char* caption) {
    if (page == nullptr) page = pages->AddPage(caption);
    new QVBoxLayout(page);
    return page;
}

}  // namespace

TUIA4Tekstit::TUIA4Tekstit(ui::TForm* owner) : TKVL4Editconf(owner, 0, "Tekstit") {
    PageControl->setTabText(0, "Huomautustekstit");
    AddPage(PageControl, TabSivu1, "");
    SimpleArrayHuomtek1 =
        AddGroup(TabSivu1, "Huomautusteksti 1", kRemarkTextLines, kDocumentTextLineLength, &ControllerEdit);
    SimpleArrayHuomtek2 =
        AddGroup(TabSivu1, "Huomautusteksti 2", kRemarkTextLines, kDocumentTextLineLength, &ControllerEdit);
    TabSivu2 = AddPage(PageControl, nullptr, "Klausuli");
    SimpleArrayKlausuli =
        AddGroup(TabSivu2, "Klausuli", kClauseTextLines, kDocumentTextLineLength, &ControllerEdit);
    TabSivu3 = AddPage(PageControl, nullptr, "Laskuteksti");
    SimpleArrayLaskutek =
        AddGroup(TabSivu3, "Laskuteksti", kInvoiceTextLines, kDocumentTextLineLength, &ControllerEdit);
    auto* extra = new ui::TGroupBox(TabSivu3, "Kassapäivän lisäteksti");
    auto* extraLayout = new QVBoxLayout(extra);
    EditLisateksti = new ui::TEntryField(extra, ui::TEntryDataType::String, &ControllerEdit);
    EditLisateksti->SetMaxLength(kCashDayExtraTextLength);
    CBLisateksti = new ui::TCheckBox(extra, "Kassapäivän lisäteksti laskuun");
    extraLayout->addWidget(EditLisateksti);
    extraLayout->addWidget(CBLisateksti);
    static_cast<QVBoxLayout*>(TabSivu3->layout())->addWidget(extra);
    TabSivu4 = AddPage(PageControl, nullptr, "Läheteteksti");
    SimpleArrayLahetetek =
        AddGroup(TabSivu4, "Läheteteksti", kDeliveryNoteTextLines, kDocumentTextLineLength, &ControllerEdit);
    TabSivu5 = AddPage(PageControl, nullptr, "Pakettisisältö");
    SimpleArrayPakettisis = AddGroup(TabSivu5, "Pakettisisältötekstit", kPackageContentLines,
                                     kPackageContentLineLength, &ControllerEdit);
    for (ui::TEntryField* line : SimpleArrayPakettisis->Lines) line->CaretToEnd = true;
    TabSivu6 = AddPage(PageControl, nullptr, "Ostoteksti");
    SimpleArrayOstotek =
        AddGroup(TabSivu6, "Ostoteksti", kPurchaseTextLines, kDocumentTextLineLength, &ControllerEdit);
    TabSivu7 = AddPage(PageControl, nullptr, "Factoringteksti");
    SimpleArrayFactoringtek =
        AddGroup(TabSivu7, "Factoringteksti", kFactoringTextLines, kDocumentTextLineLength, &ControllerEdit);
    // The stretch goes in after the last group of each page and keeps the groups at the top; a
    // group added after this loop would land below the stretch.
    for (QWidget* page : {TabSivu1, TabSivu2, TabSivu3, TabSivu4, TabSivu5, TabSivu6, TabSivu7})
        static_cast<QVBoxLayout*>(page->layout())->addStretch();

    // textEdited fires for the user's typing but not when code sets the text, so filling the lines
    // does not mark the dialog as changed.
    for (const auto& [editor, lines] : Texts())
        for (ui::TEntryField* line : editor->Lines)
            QObject::connect(line, &QLineEdit::textEdited, this, [this] { SimpleArrayHuomtek1Change(); });
    QObject::connect(EditLisateksti, &QLineEdit::textEdited, this, [this] { SimpleArrayHuomtek1Change(); });
    CBLisateksti->OnClick = [this](QObject*) { SimpleArrayHuomtek1Change(); };

    resize(760, 420);
    LoadDbSettings(3);
    FocusFirstField();
    SettingsToControls();
}

// Each pointer is the first string of its text, and line i of the editor belongs to string i, so a
// text needs at least as many strings as its editor has lines. Usable once the constructor has
// created all eight editors.
std::vector<std::pair<TSimpleArray*, std::string*>> TUIA4Tekstit::Texts() const {
    return {{SimpleArrayHuomtek1, RemarkText1},       {SimpleArrayHuomtek2, RemarkText2},
            {SimpleArrayKlausuli, ClauseText},        {SimpleArrayLaskutek, InvoiceText},
            {SimpleArrayLahetetek, DeliveryNoteText}, {SimpleArrayPakettisis, PackageContentText},
            {SimpleArrayOstotek, PurchaseText},       {SimpleArrayFactoringtek, FactoringText}};
}

// ControlsToSettings writes back every line, edited or not, so a text cut here goes back to the
// settings in its cut form.
std::string TUIA4Tekstit::TextToLine(const std::string& text, int capacity) {
    // Never beyond the line, however the text came to be stored.
    return setupgroup::CutToLength(text, capacity);
}

std::string TUIA4Tekstit::LineToText(const std::string& line) {
    return line;
}

void TUIA4Tekstit::SettingsToControls() {
    for (const auto& [editor, lines] : Texts())
        for (size_t i = 0; i < editor->Lines.size(); ++i)
            editor->Lines[i]->SetAsString(TextToLine(lines[i], editor->LineLength()));
    EditLisateksti->SetAsString(TextToLine(CashDayExtraText, kCashDayExtraTextLength));
    CBLisateksti->SetChecked(CashDayExtraTextOnInvoice);
    // Cleared last, so that nothing set off by the filling counts as the user's change.
    changed_ = 0;
}

void TUIA4Tekstit::ControlsToSettings() {
    for (const auto& [editor, lines] : Texts())
        for (size_t i = 0; i < editor->Lines.size(); ++i) lines[i] = LineToText(editor->Lines[i]->AsString());
    CashDayExtraText = EditLisateksti->AsString();
    CashDayExtraTextOnInvoice = CBLisateksti->Checked();
}

bool TUIA4Tekstit::IsChanged() {
    return changed_ != 0;
}

int TUIA4Tekstit::IsValid() {
    return 1;
}

// A non-zero result means not stored. SaveDbSettings can fail with a code of its own, which is
// passed on, or with an exception, which becomes 1 here.
int TUIA4Tekstit::StoreSettings() {
    try {
        return SaveDbSettings(3);
    } catch (const std::exception& e) {
        // The dialog stays open with the user's lines.
        ShowError(0, e.what());
        return 1;
    }
}

void TUIA4Tekstit::FocusFirstField() {
    SetActiveControl(SimpleArrayHuomtek1->Lines[0]);
}
