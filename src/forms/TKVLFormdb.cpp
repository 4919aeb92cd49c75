/*
 * Builds the shared frame of the legacy-table windows: tool bar, menus and an empty client area,
 * with buttons and menu items leading to the same handlers. Typed keys and commands end in virtual
 * methods such as AddOrModify and SearchByNumber, which derived windows fill in. LookupId decides
 * the behaviour: at 0 Enter opens a row for editing; otherwise the window serves to pick one,
 * reports the choice to its owner by a posted message and closes when it loses the activation.
 */
#include "forms/TKVLFormdb.h"

#include <QAbstractButton>
#include <QVBoxLayout>

#include "forms/FormWindowState.h"
#include "platform/ui/WindowMessages.h"

namespace {

// Separators between the tool bar's groups are this narrow in lookup mode.
constexpr int kNarrowSeparator = 2;

}  // namespace

TKVLFormdb::TKVLFormdb(ui::TForm* owner, int32_t windowId, std::string nameWord)
    : ui::TForm(owner), MenuForm(this), WindowId(windowId), NameWord(std::move(nameWord)) {
    KeyPreview = true;
    Position = ui::TPosition::poDefaultPosOnly;
    resize(640, 420);

    ToolBarForm = new ui::TToolBar(this);
    TBSulje = ToolBarForm->AddButton(0, "Sulje");
    Separator1 = ToolBarForm->AddSeparator();
    TBLisaa = ToolBarForm->AddButton(2, "Uusi");
    TBMuuta = ToolBarForm->AddButton(3, "Muuta");
    Separator2 = ToolBarForm->AddSeparator();
    TBHae = ToolBarForm->AddButton(6, "Hae");
    Separator3 = ToolBarForm->AddSeparator();
    TBTulosta = ToolBarForm->AddButton(1, "Tulosta");
    Separator4 = ToolBarForm->AddSeparator();
    NavigatorForm = new ui::TDBNavigator(ToolBarForm);
    ToolBarForm->addWidget(NavigatorForm);
    NavigatorForm->SetDataSource(&DtsrcForm);
    Separator5 = ToolBarForm->AddSeparator();
    TBHyvaksy = ToolBarForm->AddButton(8, "Valitse");
    TBCustom1 = ToolBarForm->AddButton(-1, "Taltioi");
    TBCustom2 = ToolBarForm->AddButton(-1, "");
    TBCustom3 = ToolBarForm->AddButton(-1, "");
    Separator6 = ToolBarForm->AddSeparator();
    TBApua = ToolBarForm->AddButton(9, "Apua");
    // Hidden here; SetLookupMode or a derived window shows the ones it uses.
    for (ui::TToolButton* button : {TBHyvaksy, TBCustom1, TBCustom2, TBCustom3})
        ToolBarForm->SetButtonVisible(button, false);
    Separator6->setVisible(false);
    // Tool buttons never take the focus: Enter and the typed keys belong to the grid.
    for (QAbstractButton* button : ToolBarForm->findChildren<QAbstractButton*>())
        button->setFocusPolicy(Qt::NoFocus);

    MenuTiedosto = MenuForm.Add("&Tiedosto");
    MenuTEsikatselu = MenuTiedosto->Add("&Esikatselu");
    MenuTEsikatselu->Tag = 2;
    MenuTTulosta = MenuTiedosto->Add("&Tulosta", QKeySequence(Qt::CTRL | Qt::Key_P));
    MenuTTulosta->Tag = 1;
    MenuTN1 = MenuTiedosto->AddSeparator();
    MenuTSulje = MenuTiedosto->Add("&Sulje", QKeySequence(Qt::CTRL | Qt::Key_F4));
    MenuMuokkaa = MenuForm.Add("&Muokkaa");
    MenuMLisaa = MenuMuokkaa->Add("&Lisää...", QKeySequence(Qt::Key_Insert));
    MenuMMuuta = MenuMuokkaa->Add("&Muuta...", QKeySequence(Qt::Key_F9));
    MenuMN1 = MenuMuokkaa->AddSeparator();
    MenuMPoista = MenuMuokkaa->Add("&Poista", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    MenuHae = MenuForm.Add("&Hae");
    MenuHHae = MenuHae->Add("&Hae", QKeySequence(Qt::CTRL | Qt::Key_F));
    MenuHyvaksy = MenuForm.Add("H&yväksy");
    MenuHyvaksy->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    MenuHyvaksy->SetVisible(false);

    layout()->addWidget(ToolBarForm);
    clientArea_ = new QWidget(this);
    auto* client = new QVBoxLayout(clientArea_);
    client->setContentsMargins(0, 0, 0, 0);
    layout()->addWidget(clientArea_);
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(clientArea_, 1);

    TBSulje->OnClick = [this](QObject* s) { MenuTSuljeClick(s); };
    MenuTSulje->OnClick = [this](QObject* s) { MenuTSuljeClick(s); };
    TBLisaa->OnClick = [this](QObject* s) { MenuMLisaaClick(s); };
    MenuMLisaa->OnClick = [this](QObject* s) { MenuMLisaaClick(s); };
    TBMuuta->OnClick = [this](QObject* s) { MenuMMuutaClick(s); };
    MenuMMuuta->OnClick = [this](QObject* s) { MenuMMuutaClick(s); };
    MenuMPoista->OnClick = [this](QObject* s) { MenuMPoistaClick(s); };
    TBHae->OnClick = [this](QObject* s) { MenuHHaeClick(s); };
    MenuHHae->OnClick = [this](QObject* s) { MenuHHaeClick(s); };
    TBHyvaksy->OnClick = [this](QObject* s) { MenuHyvaksyClick(s); };
    MenuHyvaksy->OnClick = [this](QObject* s) { MenuHyvaksyClick(s); };

    // The creation step is hung on an event and not called here, so that a derived FormCreate runs
    // on the complete object.
    OnCreate = [this](ui::TForm*) { FormCreate(); };
    OnClose = [this](ui::TForm*, ui::TCloseAction&) { FormClose(); };
    OnDeactivate = [this](ui::TForm*) { FormDeactivate(); };
    OnKeyDown = [this](ui::TForm*, int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
    OnKeyPress = [this](ui::TForm*, std::string& ch) { FormKeyPress(ch); };
}

TKVLFormdb::~TKVLFormdb() {
    // The data source is a member and is destroyed before the base class deletes the child
    // widgets, so the navigator has to let go of it first.
    NavigatorForm->SetDataSource(nullptr);
}

void TKVLFormdb::FormCreate() {
    // A repeated creation step replaces the state keeper; the first time the pointer is null and
    // the delete does nothing.
    delete StateForm;
    StateForm = KeepWindowState(*this, WindowId);
}

void TKVLFormdb::FormClose() {
    // Posted, so the owner handles it after this close handler has returned.
    if (Embedded == 0) ui::PostMessage(Owner(), ui::kMsgChildClosed, WindowId, 0);
}

void TKVLFormdb::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    // A key set to 0 counts as used, and derived handlers test for that. In lookup mode Enter is
    // left alone, so it does not open the editor; F8 works in both modes.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && LookupId == 0) {
        key = 0;
        AddOrModify(0);
    } else if (key == Qt::Key_F8) {
        key = 0;
        PrintList();
    } else if (key == Qt::Key_Space && LookupId != 0) {
        key = 0;
        // Through the command, which is disabled while the list is empty.
        MenuHyvaksy->Click();
    }
}

void TKVLFormdb::FormKeyPress(std::string& ch) {
    // One byte only: the letters beyond code 127 ("ä", "ö") do not start a search here.
    if (ch.size() != 1) return;
    // Clearing ch swallows the character, which stays in SearchChar for the search to use. "7"
    // goes to SearchByNumber and "k" (107) to SearchByText; a space (32) or "-" (45) is in neither
    // range and passes on untouched.
    const unsigned char c = static_cast<unsigned char>(ch[0]);
    if (c >= '0' && c <= '9') {
        SearchChar = ch;
        ch.clear();
        SearchByNumber();
    } else if (c >= 65 && c <= 127) {
        SearchChar = ch;
        ch.clear();
        SearchByText();
    }
}

void TKVLFormdb::FormDeactivate() {
    // Its own dialog (a search prompt, the information dialog) takes the activation too.
    if (LookupId == 0 || HoldsEditWindow() || HeldByModal() || closingOnDeactivate_ || !isVisible()) return;
    // Closing can itself take the activation away; the flag keeps that nested call from closing a
    // second time.
    closingOnDeactivate_ = true;
    Close();
    closingOnDeactivate_ = false;
}

void TKVLFormdb::MenuTSuljeClick(QObject*) {
    if (Embedded == 0) Close();
}

void TKVLFormdb::MenuMLisaaClick(QObject*) {
    AddOrModify(1);
}

void TKVLFormdb::MenuMMuutaClick(QObject*) {
    AddOrModify(0);
}

void TKVLFormdb::MenuHHaeClick(QObject*) {
    // Nothing was typed, so a character left from an earlier search must not reach this one.
    SearchChar.clear();
    SearchByNumber();
}

void TKVLFormdb::MenuHyvaksyClick(QObject*) {
    // Only reports the choice: the owner gets LookupId back to tell which lookup was answered, and
    // the window is not closed here.
    if (LookupId != 0) ui::PostMessage(Owner(), ui::kMsgLookupAccepted, LookupId, 0);
}

void TKVLFormdb::SetLookupMode(bool on, int32_t lookupId) {
    // The id is stored even when on is false, as the key, accept and deactivation handlers test
    // LookupId and not the flag. The rest only adjusts the controls, and only when switching on.
    LookupId = lookupId;
    if (!on) return;
    Separator6->setVisible(true);
    ToolBarForm->SetButtonVisible(TBHyvaksy, true);
    for (QAction* separator : {Separator3, Separator4})
        if (QWidget* widget = ToolBarForm->widgetForAction(separator))
            widget->setFixedWidth(kNarrowSeparator);
    ToolBarForm->SetButtonVisible(TBTulosta, false);
    MenuHyvaksy->SetVisible(true);
    MenuTEsikatselu->SetVisible(false);
    MenuTTulosta->SetVisible(false);
    MenuTTulosta->SetEnabled(false);
    MenuTN1->SetVisible(false);
}
