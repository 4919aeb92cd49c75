#include "forms/ListWindowBase.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "forms/FormWindowState.h"
#include "platform/ini/WindowStateStore.h"
#include "platform/ui/WindowMessages.h"

namespace {

// Each visible button of ToolBarB3 widens it by this much.
constexpr int kToolBarB3BaseWidth = 25;
constexpr int kToolButtonWidth = 27;

}  // namespace

ListWindowBase::ListWindowBase(ui::TForm* owner) : ui::TForm(owner), MenuForm(this) {
    KeyPreview = true;
    Position = ui::TPosition::poDefaultPosOnly;
    resize(640, 420);

    ControlBar = new QWidget(this);
    auto* bar = new QHBoxLayout(ControlBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    ToolBarB1 = new ui::TToolBar(ControlBar);
    TBSulje = ToolBarB1->AddButton(0, "Sulje");
    SeparatorB1 = ToolBarB1->AddSeparator();
    TBTulosta = ToolBarB1->AddButton(1, "Tulosta");
    TBTulosta->Tag = 0;
    SeparatorB2 = ToolBarB1->AddSeparator();
    TBHae = ToolBarB1->AddButton(6, "Hae");
    ToolBarB2 = new ui::TToolBar(ControlBar);
    DBNavigator = new ui::TDBNavigator(ToolBarB2);
    ToolBarB2->addWidget(DBNavigator);
    ToolBarB3 = new ui::TToolBar(ControlBar);
    TBCustom1 = ToolBarB3->AddButton(-1, "");
    SeparatorB4 = ToolBarB3->AddSeparator();
    TBCustom2 = ToolBarB3->AddButton(-1, "");
    SeparatorB5 = ToolBarB3->AddSeparator();
    TBHyvaksy = ToolBarB3->AddButton(8, "Hyväksy");
    SeparatorB3 = ToolBarB3->AddSeparator();
    TBApua = ToolBarB3->AddButton(9, "Apua");
    for (ui::TToolButton* button : {TBCustom1, TBCustom2, TBHyvaksy})
        ToolBarB3->SetButtonVisible(button, false);
    for (QAction* separator : {SeparatorB4, SeparatorB5, SeparatorB3}) separator->setVisible(false);
    bar->addWidget(ToolBarB1);
    bar->addWidget(ToolBarB2);
    bar->addWidget(ToolBarB3);
    bar->addStretch(1);

    MenuTiedosto = MenuForm.Add("&Tiedosto");
    MenuTEsikat = MenuTiedosto->Add("&Esikatselu");
    MenuTEsikat->Tag = 2;
    MenuTTulosta = MenuTiedosto->Add("&Tulosta", QKeySequence(Qt::CTRL | Qt::Key_P));
    MenuTTulosta->Tag = 1;
    MenuTN1 = MenuTiedosto->AddSeparator();
    MenuTSulje = MenuTiedosto->Add("&Sulje ikkuna", QKeySequence(Qt::CTRL | Qt::Key_F4));
    MenuHae = MenuForm.Add("&Hae");
    MenuHHae = MenuHae->Add("&Hae", QKeySequence(Qt::CTRL | Qt::Key_F));

    layout()->addWidget(ControlBar);
    clientArea_ = new QWidget(this);
    auto* client = new QVBoxLayout(clientArea_);
    client->setContentsMargins(0, 0, 0, 0);
    layout()->addWidget(clientArea_);
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(clientArea_, 1);

    // Tool buttons never take the focus: Enter and the typed keys belong to the grid.
    for (QAbstractButton* button : ControlBar->findChildren<QAbstractButton*>())
        button->setFocusPolicy(Qt::NoFocus);

    TBSulje->OnClick = [this](QObject* sender) { MenuTSuljeClick(sender); };
    MenuTSulje->OnClick = [this](QObject* sender) { MenuTSuljeClick(sender); };
    TBTulosta->OnClick = [this](QObject* sender) { MenuTTulostaClick(sender); };
    MenuTEsikat->OnClick = [this](QObject*) { MenuTTulostaClick(MenuTEsikat->Action()); };
    MenuTTulosta->OnClick = [this](QObject*) { MenuTTulostaClick(MenuTTulosta->Action()); };
    TBHae->OnClick = [this](QObject* sender) { MenuHHaeClick(sender); };
    MenuHHae->OnClick = [this](QObject* sender) { MenuHHaeClick(sender); };
    DBNavigator->OnClick = [this](ui::TDBNavigator*, ui::TNavigateBtn button) { DBNavigatorClick(button); };

    OnActivate = [this](ui::TForm*) { FormActivate(); };
    OnDeactivate = [this](ui::TForm*) { FormDeactivate(); };
    OnClose = [this](ui::TForm*, ui::TCloseAction&) { FormClose(); };
    OnKeyPress = [this](ui::TForm*, std::string& ch) { FormKeyPress(ch); };
    OnKeyDown = [this](ui::TForm*, int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
    OnMouseWheelDown = [this](ui::TForm*, bool& handled) { FormMouseWheelDown(handled); };
    OnMouseWheelUp = [this](ui::TForm*, bool& handled) { FormMouseWheelUp(handled); };
}

ListWindowBase::~ListWindowBase() = default;

void ListWindowBase::SetUpWindowState() {
    // The first set-up of a layer-4 list runs before the id is known; a later one
    // under the same id keeps the store it has.
    const std::string section = ini::WindowStateStore::SectionFor(WindowId);
    if (StateForm != nullptr && StateForm->Section() == section) return;
    delete StateForm;
    StateForm = KeepWindowState(*this, WindowId);
}

void ListWindowBase::SetToolBarB3Width(int width) {
    toolBarB3Width_ = width;
    // The designed widths were for smaller buttons: never hide a visible one.
    ToolBarB3->setFixedWidth(std::max(width, ToolBarB3->layout()->sizeHint().width()));
}

void ListWindowBase::ArrangeToolBars() {
    int width = kToolBarB3BaseWidth;
    const std::pair<ui::TToolButton*, QAction*> buttons[] = {
        {TBCustom1, SeparatorB4}, {TBCustom2, SeparatorB5}, {TBHyvaksy, SeparatorB3}};
    for (const auto& [button, separator] : buttons) {
        if (!ToolBarB3->ButtonVisible(button)) continue;
        width += kToolButtonWidth;
        separator->setVisible(true);
    }
    SetToolBarB3Width(width);
}

void ListWindowBase::ShowAcceptButton(bool enabled) {
    SetToolBarB3Width(toolBarB3Width_ + kToolButtonWidth);
    ToolBarB3->SetButtonVisible(TBHyvaksy, true);
    TBHyvaksy->setEnabled(enabled);
    SeparatorB3->setVisible(true);
}

void ListWindowBase::SetListEmpty(bool flag) {
    MenuTEsikat->SetEnabled(!flag);
    MenuTTulosta->SetEnabled(!flag);
    TBTulosta->setEnabled(!flag);
    MenuHHae->SetEnabled(!flag);
    TBHae->setEnabled(!flag);
}

void ListWindowBase::EnablePrint(bool flag) {
    MenuTEsikat->SetEnabled(flag);
    MenuTTulosta->SetEnabled(flag);
    TBTulosta->setEnabled(flag);
}

void ListWindowBase::FormActivate() {
    if (ActivatedOnce == 1) RefreshOnActivate();
    ActivatedOnce = 1;
}

void ListWindowBase::FormDeactivate() {
    // Its own dialog (a search prompt) takes the activation too.
    if (!ClosesWhenDeactivated() || CloseOnDeactivate != 1 || HoldsEditWindow() || HeldByModal() ||
        closingOnDeactivate_ || !isVisible())
        return;
    closingOnDeactivate_ = true;
    Close();
    closingOnDeactivate_ = false;
}

void ListWindowBase::FormClose() {
    ui::PostMessage(Owner(), ui::kMsgChildClosed, WindowId, 0);
}

SearchKey ClassifySearchKey(const std::string& ch) {
    if (ch.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(ch[0]);
        if (c >= '0' && c <= '9') return SearchKey::Number;
        if (c >= 65 && c <= 127) return SearchKey::Text;
        return SearchKey::None;
    }
    for (const char* letter : {"ä", "Ä", "ö", "Ö", "å", "Å"})
        if (ch == letter) return SearchKey::Text;
    return SearchKey::None;
}

void ListWindowBase::FormKeyPress(std::string& ch) {
    switch (ClassifySearchKey(ch)) {
        case SearchKey::Number:
            SearchText = ch;
            ch.clear();
            SearchByNumber();
            break;
        case SearchKey::Text:
            SearchText = ch;
            ch.clear();
            SearchByText();
            break;
        case SearchKey::None:
            break;
    }
}

void ListWindowBase::FormMouseWheelDown(bool& handled) {
    NextRecord();
    handled = true;
}

void ListWindowBase::FormMouseWheelUp(bool& handled) {
    PriorRecord();
    handled = true;
}

void ListWindowBase::DBNavigatorClick(ui::TNavigateBtn button) {
    if (button == ui::nbRefresh) RefreshOnActivate();
}

void ListWindowBase::MenuTSuljeClick(QObject*) {
    Close();
}

void ListWindowBase::MenuHHaeClick(QObject*) {
    SearchText.clear();
    SearchByNumber();
}
