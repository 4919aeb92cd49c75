/*
 * Turns the group chooser into a launcher for one count window and keeps that window on the
 * current group. The menu item and the toolbar button both lead to MenuTInvelistClick, which
 * creates the window when there is none and otherwise just shows it. Scrolling reloads it through
 * FollowGroup, and the failure, close and destructor paths share FreeCountWindow, which does
 * nothing when no window is open.
 */
#include "products/TLPxFrinventVal.h"

#include <exception>
#include <memory>

#include "forms/TKVL3Grid.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "products/TUIL3InventFrom.h"

TLPxFrinventVal::TLPxFrinventVal(ui::TForm* owner, TKVL1Database* module)
    : TLPxVarryhmaVal(owner, kWindowId, module) {
    SetCaption("Valitse inventoitava varastoryhmä");
    MenuV->SetVisible(false);
    ToolBarForm->SetButtonVisible(TBCustom1, false);
    ToolBarForm->SetButtonVisible(TBCustom2, false);
    ToolBarForm->SetButtonVisible(TBCustom3, false);
    MenuTInvelist = MenuTiedosto->Add("&Inventariolista", QKeySequence(Qt::Key_F2));
    QMenu* file = MenuTiedosto->Menu();
    // Takes the added item out and puts it back just before MenuTN1.
    file->removeAction(MenuTInvelist->Action());
    file->insertAction(MenuTN1->Action(), MenuTInvelist->Action());
    MenuTInvelist->OnClick = [this](QObject*) { MenuTInvelistClick(); };
    TBTulosta->setToolTip("Näytä inventariolista");
    TBTulosta->OnClick = [this](QObject*) { MenuTInvelistClick(); };
    TableForm->AfterScroll = [this](vcl::TDataSet*) {
        if (!countWindow_.isNull()) FollowGroup();
    };
}

TLPxFrinventVal::~TLPxFrinventVal() {
    // The handler captures this, so it is detached before the window's members are destroyed.
    if (TableForm) TableForm->AfterScroll = nullptr;
    FreeCountWindow();
}

void TLPxFrinventVal::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // No Space toggle: the count is of the current group.
    TKVLFormdb::FormKeyDown(key, shift);
}

void TLPxFrinventVal::FreeCountWindow() {
    if (countWindow_.isNull()) return;
    TUIL3InventFrom* window = countWindow_.data();
    // Cleared before hide and Release, so a nested call made meanwhile finds no window and returns
    // at once.
    countWindow_.clear();
    window->hide();
    window->Release();
}

void TLPxFrinventVal::FollowGroup() {
    try {
        std::unique_ptr<COB1Tuoteryhma> group = CurrentGroup();
        if (group) countWindow_->LoadGroup(*group);
    } catch (const std::exception&) {
        FreeCountWindow();
    }
}

void TLPxFrinventVal::MenuTInvelistClick() {
    if (countWindow_.isNull()) {
        try {
            std::unique_ptr<COB1Tuoteryhma> group = CurrentGroup();
            if (group) {
                // Stored before LoadGroup runs, so that a failed load can be released by the catch
                // below.
                countWindow_ = ui::CreateForm<TUIL3InventFrom>(this);
                countWindow_->LoadGroup(*group);
            }
        } catch (const std::exception&) {
            FreeCountWindow();
        }
    }
    if (!countWindow_.isNull()) countWindow_->show();
}

void TLPxFrinventVal::OnChildClosed(ui::TMessage& message) {
    if (message.WParam == TUIL3InventFrom::kWindowId) FreeCountWindow();
}
