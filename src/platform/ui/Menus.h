// Menus, tool bars, images and the status bar of the windows.
//
// A menu item is a QAction: its caption marks the accelerator with "&" (as Qt does),
// a caption of "-" makes a separator, and an item that has items of its own is a
// submenu. Visible, Enabled and Checked are the action's; Tag is free for the window
// (print commands use it to choose print or preview). OnClick gets the item's action as
// sender, with the Tag as the action's property "Tag";
// Click runs it as the user's choice would, so tests use the same path. The tool
// buttons bound to the same handler pass themselves as the sender.
#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace ui {

// Icons by index, drawn by the program (the windows refer to images by number).
class TImageList {
  public:
    void Add(const QIcon& icon) { icons_.push_back(icon); }
    int Count() const { return static_cast<int>(icons_.size()); }
    // An empty icon for an index out of range.
    QIcon Icon(int index) const;
    // The images the windows' tool bars use: 0 close, 1 print, 2 add, 3 modify,
    // 4 delete, 5 save, 6 search, 7 save as, 8 accept, 9 help, 10 e-mail.
    static const TImageList& Standard();

  private:
    std::vector<QIcon> icons_;
};

class TMenuItem {
  public:
    // Parent: the menu (or submenu) to add to; null makes a free item.
    TMenuItem(TMenuItem* parent, const std::string& caption, const QKeySequence& shortCut = {});
    ~TMenuItem();
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    bool IsSeparator() const { return action_->isSeparator(); }
    bool Visible() const { return action_->isVisible(); }
    void SetVisible(bool value) { action_->setVisible(value); }
    bool Enabled() const { return action_->isEnabled(); }
    void SetEnabled(bool value) { action_->setEnabled(value); }
    bool Checked() const { return action_->isChecked(); }
    void SetChecked(bool value);
    QKeySequence ShortCut() const { return action_->shortcut(); }
    void SetShortCut(const QKeySequence& key) { action_->setShortcut(key); }
    void SetImageIndex(int index, const TImageList& images = TImageList::Standard());
    int Tag = 0;
    TNotifyEvent OnClick;

    // Adds a child, making this item a submenu.
    TMenuItem* Add(const std::string& caption, const QKeySequence& shortCut = {});
    TMenuItem* AddSeparator() { return Add("-"); }
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Item(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    // The first item with this caption (with or without its "&"), searching submenus.
    TMenuItem* Find(const std::string& caption) const;
    // Runs the item as the user's choice would: nothing when it is disabled or hidden.
    void Click();

    QAction* Action() const { return action_; }
    QMenu* Menu();

  private:
    QAction* action_;
    std::unique_ptr<QMenu> menu_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

// The bar of a TMainMenu. A change of one of its items (shown, hidden, renamed)
// lays the whole bar out again; while changes are held it is laid out once,
// when the last hold ends. A native bar takes every change as it comes, since
// each is copied to the platform's menu on its own.
class TMenuBar : public QMenuBar {
  public:
    explicit TMenuBar(QWidget* parent) : QMenuBar(parent) {}
    void HoldChanges() { ++held_; }
    void ReleaseChanges();

  protected:
    void actionEvent(QActionEvent* event) override;

  private:
    int held_ = 0;
    // The last item changed while held; its change stands for all of them.
    QPointer<QAction> changed_;
};

// The menu bar of a window; its top-level items are submenus.
class TMainMenu {
  public:
    // Places the bar on the form (above its client area, which starts at MenuHeight).
    explicit TMainMenu(QWidget* form);
    TMenuItem* Add(const std::string& caption);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Item(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    TMenuItem* Find(const std::string& caption) const;
    QMenuBar* Bar() const { return bar_; }

    // While one lives, the bar is laid out once for all the changes of its items.
    class HeldChanges {
      public:
        explicit HeldChanges(TMainMenu& menu) : bar_(menu.bar_) { bar_->HoldChanges(); }
        ~HeldChanges() { bar_->ReleaseChanges(); }
        HeldChanges(const HeldChanges&) = delete;
        HeldChanges& operator=(const HeldChanges&) = delete;

      private:
        TMenuBar* bar_;
    };

  private:
    TMenuBar* bar_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

// A menu shown at a point; its shortcuts work in the whole form.
class TPopupMenu {
  public:
    explicit TPopupMenu(QWidget* form);
    TMenuItem* Add(const std::string& caption, const QKeySequence& shortCut = {});
    TMenuItem* AddSeparator() { return root_.AddSeparator(); }
    TMenuItem& Items() { return root_; }
    // Screen coordinates.
    void Popup(int x, int y);
    TNotifyEvent OnPopup;

  private:
    QWidget* form_;
    TMenuItem root_;
};

class TToolButton : public QToolButton {
  public:
    TToolButton(QWidget* parent, int imageIndex, const std::string& hint, const std::string& caption = {});
    std::string Hint() const { return FromQ(toolTip()); }
    int Tag = 0;
    TNotifyEvent OnClick;
    // As the user's click: nothing when disabled.
    void Click();
};

// A row of image buttons and separators; with ShowCaptions the captions show under
// the images.
class TToolBar : public QToolBar {
  public:
    explicit TToolBar(QWidget* parent, bool showCaptions = false);
    TToolButton* AddButton(int imageIndex, const std::string& hint, const std::string& caption = {});
    QAction* AddSeparator() { return addSeparator(); }
    // Makes a button visible or not (a tool bar shows its widgets through actions).
    void SetButtonVisible(TToolButton* button, bool visible);
    bool ButtonVisible(TToolButton* button) const;
};

// The bar at the bottom of a window; SimpleText is its one panel.
class TStatusBar : public QStatusBar {
  public:
    explicit TStatusBar(QWidget* parent);
    std::string SimpleText() const;
    void SetSimpleText(const std::string& text);

  private:
    class QLabel* label_;
};

}  // namespace ui
