/*
 * Builds the tool bar from ToolBarTable and keeps its buttons in step with their menu items. A
 * button holds its item's name and looks the item up when clicked, so items registered after the
 * bar was built work too. The bar is worked out again after each menu update, from a list that
 * keeps buttons and separators in screen order.
 */
#include "app/TKVL3MellMenu.h"

#include <QVBoxLayout>

#include "app/MenuTable.h"

TKVL3MellMenu::TKVL3MellMenu(ui::TForm* owner) : TKVL3Qrvmenu(owner) {
    TyokaluRivi = new ui::TToolBar(this, true);
    TyokaluRivi->setIconSize(QSize(24, 24));
    for (const ToolButtonEntry& entry : ToolBarTable()) {
        if (*entry.Name == '\0') {
            bar_.emplace_back(nullptr, TyokaluRivi->AddSeparator());
            continue;
        }
        ui::TToolButton* button = TyokaluRivi->AddButton(entry.Image, entry.Hint, entry.Caption);
        button->setObjectName(entry.Name);
        const std::string item = entry.Item;
        // The item's own handler, with the button as sender; it runs also when
        // the item's menu is hidden.
        button->OnClick = [this, item, button](QObject*) {
            // Items of the menu table go through MenuClick; others found by name run their own
            // OnClick.
            if (FindMenuEntry(item) != nullptr) {
                MenuClick(item);
            } else if (ui::TMenuItem* menuItem = MenuItem(item); menuItem != nullptr && menuItem->OnClick) {
                menuItem->OnClick(button);
            }
        };
        buttons_[entry.Name] = button;
        bar_.emplace_back(button, nullptr);
    }
    // at() throws std::out_of_range when the table lacks the button, so both names must stay in
    // it.
    TBSulje = buttons_.at("TBSulje");
    TBLopeta = buttons_.at("TBLopeta");
    // Under the menu bar, above the client area.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, TyokaluRivi);
    // The update made in the base constructor does not reach this class, so the bar needs its own
    // here.
    UpdateToolBar();
}

ui::TToolButton* TKVL3MellMenu::ToolButton(const std::string& name) const {
    const auto found = buttons_.find(name);
    return found == buttons_.end() ? nullptr : found->second;
}

void TKVL3MellMenu::UpdateMenuVisibility() {
    TKVL3Qrvmenu::UpdateMenuVisibility();
    UpdateToolBar();
}

void TKVL3MellMenu::UpdateToolBar() {
    std::map<std::string, std::string> itemOf;
    for (const ToolButtonEntry& entry : ToolBarTable())
        if (*entry.Name != '\0') itemOf[entry.Name] = entry.Item;
    // A separator shows only between two groups that both show a button.
    QAction* pendingSeparator = nullptr;
    bool shownBefore = false;
    for (const auto& [button, separator] : bar_) {
        if (button == nullptr) {
            // Hidden until a later button shows. With groups A, B and C and B hidden, the
            // separator after B replaces the one after A as pending, and C shows it alone.
            separator->setVisible(false);
            if (shownBefore) pendingSeparator = separator;
            continue;
        }
        const std::string& item = itemOf.at(button->objectName().toStdString());
        const ui::TMenuItem* menuItem = MenuItem(item);
        // A button whose item is not in the menu table stays shown.
        const bool visible = FindMenuEntry(item) == nullptr || (menuItem != nullptr && menuItem->Visible());
        TyokaluRivi->SetButtonVisible(button, visible);
        if (!visible) continue;
        if (pendingSeparator != nullptr) pendingSeparator->setVisible(true);
        pendingSeparator = nullptr;
        shownBefore = true;
    }
}
