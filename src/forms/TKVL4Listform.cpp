/*
 * Adds the alternate search command and the two sort commands to the list window's menus. Each
 * click lands in a virtual method that a concrete list overrides; the versions of this class do
 * nothing. SetSearchMenus gives the two searches their field names and marks the sort in use.
 */
#include "forms/TKVL4Listform.h"

TKVL4Listform::TKVL4Listform(ui::TForm* owner, uint8_t lookupMode)
    : ListWindowBase(owner), LookupMode(lookupMode) {
    MenuHN1 = MenuHae->AddSeparator();
    MenuHHaeAlt = MenuHae->Add("H&ae", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    MenuLajittelu = MenuForm.Add("&Lajittelu");
    MenuLKentta1 = MenuLajittelu->Add("Kentta1");
    MenuLN1 = MenuLajittelu->AddSeparator();
    MenuLKentta2 = MenuLajittelu->Add("Kentta2");
    MenuHHaeAlt->OnClick = [this](QObject* s) { MenuHHaeAltClick(s); };
    MenuLKentta1->OnClick = [this](QObject*) { SortByField1(); };
    MenuLKentta2->OnClick = [this](QObject*) { SortByField2(); };
    // This virtual call runs the version of this class, since the derived part of the object does
    // not exist yet.
    InitWindowState();
    SearchText.clear();
    CloseOnDeactivate = 1;
    ActivatedOnce = 0;
}

TKVL4Listform::~TKVL4Listform() = default;

void TKVL4Listform::InitWindowState() {
    SetCaption(CaptionText);
    SetUpWindowState();
    ArrangeToolBars();
}

void TKVL4Listform::SetListEmpty(bool flag) {
    ListWindowBase::SetListEmpty(flag);
    MenuHHaeAlt->SetEnabled(!flag);
}

void TKVL4Listform::SetSearchMenus(const std::string& first, const std::string& second,
                                   bool secondIsCurrent) {
    // For first "nro" the caption becomes "&Hae nro". Exactly one of the two sort items ends up
    // checked.
    MenuHHae->SetCaption("&Hae " + first);
    MenuHHaeAlt->SetCaption("H&ae " + second);
    MenuLKentta2->SetChecked(secondIsCurrent);
    MenuLKentta1->SetChecked(!secondIsCurrent);
}

void TKVL4Listform::MenuHHaeAltClick(QObject*) {
    SearchText.clear();
    SearchAlternate();
}
