/*
 * Builds a form's menus, tool buttons and status line on Qt widgets. A menu item wraps one QAction
 * and owns the items below it, while the Qt menus and the menu bar only show those actions. A
 * click, by the user or through Click, reaches OnClick by way of RunHandler when a handler is set.
 * Tool button icons come from one shared list drawn at its first use, so the application object
 * must exist by then.
 */
#include "platform/ui/Menus.h"

#include <QActionEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "platform/ui/Application.h"

namespace ui {

namespace {

// Drops the mark before an accelerator letter: "&File" gives "File". Of a doubled mark the first
// is kept and the second dropped, so "A&&B" gives "A&B"; a mark at the very end stays.
std::string WithoutAccelerator(std::string caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
        out += caption[i];
    }
    return out;
}

// Lets a program look up "File" whether the menu says "File" or "&File".
bool SameCaption(const std::string& a, const std::string& b) {
    return a == b || WithoutAccelerator(a) == WithoutAccelerator(b);
}

// A simple glyph on a coloured square, so that tool bars show distinct buttons.
QIcon DrawIcon(QColor colour, const QString& glyph) {
    QPixmap pixmap(20, 20);
    // A new pixmap's content is undefined, so the corners outside the rounded square must be
    // cleared first.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(150));
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 3, 3);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

// A form that already has a layout keeps it with its own margins; only a new one is set to zero
// margins and spacing.
QLayout& FormLayout(QWidget* form) {
    if (form->layout() == nullptr) {
        auto* layout = new QVBoxLayout(form);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    return *form->layout();
}

}  // namespace

// An index outside the list, such as -1, gives a null icon, so the caller shows no picture.
QIcon TImageList::Icon(int index) const {
    if (index < 0 || index >= Count()) return {};
    return icons_[static_cast<size_t>(index)];
}

const TImageList& TImageList::Standard() {
    static const TImageList list = [] {
        TImageList l;
        l.Add(DrawIcon(QColor(160, 40, 40), QString::fromUtf8("×")));
        l.Add(DrawIcon(QColor(60, 60, 140), "P"));
        l.Add(DrawIcon(QColor(30, 130, 60), "+"));
        l.Add(DrawIcon(QColor(180, 120, 20), "M"));
        l.Add(DrawIcon(QColor(150, 30, 30), "-"));
        l.Add(DrawIcon(QColor(40, 100, 160), "T"));
        l.Add(DrawIcon(QColor(90, 90, 90), "?"));
        l.Add(DrawIcon(QColor(40, 120, 140), "S"));
        l.Add(DrawIcon(QColor(20, 140, 20), QString::fromUtf8("✓")));
        l.Add(DrawIcon(QColor(70, 70, 180), "i"));
        l.Add(DrawIcon(QColor(40, 110, 170), "@"));
        return l;
    }();
    return list;
}

TMenuItem::TMenuItem(TMenuItem* parent, const std::string& caption, const QKeySequence& shortCut)
    : action_(new QAction(caption == "-" ? QString() : ToQ(caption))) {
    // A separator's text would be drawn beside its line.
    if (caption == "-") action_->setSeparator(true);
    action_->setShortcut(shortCut);
    // A shortcut works while its window is active, whether the menu is open or not.
    action_->setShortcutContext(Qt::WindowShortcut);
    // The lambda holds this item's address, so the item must stay where it was created; the owners
    // keep items by unique_ptr for that. With the action as context, the connection ends when the
    // action is deleted.
    QObject::connect(action_, &QAction::triggered, action_, [this] {
        // The handler sees the action as its sender; the item's Tag travels with it.
        action_->setProperty("Tag", Tag);
        if (OnClick) RunHandler([this] { OnClick(action_); });
    });
    // Asking the parent for its menu creates it, so an item turns into a submenu when its first
    // child is added. addAction does not take ownership; the destructor deletes the action.
    if (parent != nullptr) parent->Menu()->addAction(action_);
}

TMenuItem::~TMenuItem() {
    // The children go first, while the menu that lists their actions still exists.
    items_.clear();
    delete action_;
}

std::string TMenuItem::Caption() const {
    // A separator has an empty action text, so its caption is given back as the "-" it was made
    // from.
    if (action_->isSeparator()) return "-";
    return FromQ(action_->text());
}

void TMenuItem::SetCaption(const std::string& caption) {
    action_->setText(ToQ(caption));
}

void TMenuItem::SetChecked(bool value) {
    // From here on the action is checkable, and Qt flips its mark on a trigger before OnClick
    // runs.
    action_->setCheckable(true);
    action_->setChecked(value);
}

void TMenuItem::SetImageIndex(int index, const TImageList& images) {
    action_->setIcon(images.Icon(index));
}

// Created on demand and then kept; an item never asked for its menu stays a plain entry.
QMenu* TMenuItem::Menu() {
    if (!menu_) {
        menu_ = std::make_unique<QMenu>(action_->text());
        action_->setMenu(menu_.get());
    }
    return menu_.get();
}

TMenuItem* TMenuItem::Add(const std::string& caption, const QKeySequence& shortCut) {
    items_.push_back(std::make_unique<TMenuItem>(this, caption, shortCut));
    return items_.back().get();
}

// Depth first: an item is tested before its descendants, and those before its next sibling. With
// duplicate captions the first in that order wins; null when none matches.
TMenuItem* TMenuItem::Find(const std::string& caption) const {
    for (const auto& item : items_) {
        if (SameCaption(item->Caption(), caption)) return item.get();
        if (TMenuItem* found = item->Find(caption)) return found;
    }
    return nullptr;
}

void TMenuItem::Click() {
    // A disabled or hidden item ignores the call. Otherwise the trigger takes the same path as a
    // user's click.
    if (action_->isEnabled() && action_->isVisible()) action_->trigger();
}

// Holds nest: with two open, the first release only counts down and the second passes on one
// change, however many were held back. Without a held change nothing is sent.
void TMenuBar::ReleaseChanges() {
    if (--held_ > 0 || !changed_) return;
    QActionEvent changed(QEvent::ActionChanged, changed_);
    // Emptied before the call, so the same change is not sent again by a later release.
    changed_ = nullptr;
    QMenuBar::actionEvent(&changed);
}

void TMenuBar::actionEvent(QActionEvent* event) {
    // A change of a bar that is not native marks the items for a new layout and
    // lays them out at once; nothing of it depends on which item changed.
    if (held_ > 0 && event->type() == QEvent::ActionChanged && !isNativeMenuBar()) {
        // Only the latest changed action is kept, as one event stands for them all. Added and
        // removed actions are never held, since the bar must follow those one by one.
        changed_ = event->action();
        return;
    }
    QMenuBar::actionEvent(event);
}

TMainMenu::TMainMenu(QWidget* form) : bar_(new TMenuBar(form)) {
    // As the layout's menu bar it sits above the content, and the layout leaves room for it.
    FormLayout(form).setMenuBar(bar_);
}

TMenuItem* TMainMenu::Add(const std::string& caption) {
    items_.push_back(std::make_unique<TMenuItem>(nullptr, caption));
    TMenuItem* item = items_.back().get();
    // The null parent means no menu took the action, so it goes on the bar below; its own menu is
    // made now, so a heading without items has one too.
    item->Menu();
    bar_->addAction(item->Action());
    return item;
}

TMenuItem* TMainMenu::Find(const std::string& caption) const {
    for (const auto& item : items_) {
        if (SameCaption(item->Caption(), caption)) return item.get();
        if (TMenuItem* found = item->Find(caption)) return found;
    }
    return nullptr;
}

// The root is never shown itself; its menu is what pops up.
TPopupMenu::TPopupMenu(QWidget* form) : form_(form), root_(nullptr, "") {}

TMenuItem* TPopupMenu::Add(const std::string& caption, const QKeySequence& shortCut) {
    TMenuItem* item = root_.Add(caption, shortCut);
    // The popup's shortcuts belong to the window, not only to the open menu.
    form_->addAction(item->Action());
    return item;
}

void TPopupMenu::Popup(int x, int y) {
    // Runs before the menu opens, so the handler can still enable, check or hide items for this
    // showing. The position is in screen coordinates, and popup returns without waiting for a
    // choice.
    if (OnPopup) OnPopup(form_);
    root_.Menu()->popup(QPoint(x, y));
}

TToolButton::TToolButton(QWidget* parent, int imageIndex, const std::string& hint, const std::string& caption)
    : QToolButton(parent) {
    setIcon(TImageList::Standard().Icon(imageIndex));
    setToolTip(ToQ(hint));
    setText(ToQ(caption));
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick) RunHandler([this] { OnClick(this); });
    });
}

void TToolButton::Click() {
    // Unlike a menu item's Click, this looks only at the enabled state, so a hidden button still
    // runs its handler.
    if (isEnabled()) click();
}

TToolBar::TToolBar(QWidget* parent, bool showCaptions) : QToolBar(parent) {
    setIconSize(QSize(20, 20));
    setToolButtonStyle(showCaptions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    setMovable(false);
}

TToolButton* TToolBar::AddButton(int imageIndex, const std::string& hint, const std::string& caption) {
    auto* button = new TToolButton(this, imageIndex, hint, caption);
    // A tool bar does not pass its button style to widgets put in by addWidget, so the button is
    // given it here. The bar's style must therefore be set before buttons are added.
    button->setToolButtonStyle(toolButtonStyle());
    addWidget(button);
    return button;
}

// The bar shows and hides an added widget through the action that addWidget made for it, so the
// visibility is set there and not on the button.
void TToolBar::SetButtonVisible(TToolButton* button, bool visible) {
    for (QAction* a : actions())
        if (widgetForAction(a) == button) a->setVisible(visible);
}

// Answers the action's own flag; a button that is not on this bar gives false.
bool TToolBar::ButtonVisible(TToolButton* button) const {
    for (QAction* a : actions())
        if (widgetForAction(a) == button) return a->isVisible();
    return false;
}

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent), label_(new QLabel(this)) {
    // The stretch of 1 lets the label take the free width. A text kept in a label stays until
    // replaced, where a temporary status message would cover it.
    addWidget(label_, 1);
    setSizeGripEnabled(false);
}

std::string TStatusBar::SimpleText() const {
    return FromQ(label_->text());
}

void TStatusBar::SetSimpleText(const std::string& text) {
    label_->setText(ToQ(text));
}

}  // namespace ui
