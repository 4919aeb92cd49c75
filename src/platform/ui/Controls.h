// The plain controls of the windows, as thin Qt widgets with the properties and
// events the windows use. Texts are UTF-8; a caption's "&" marks its accelerator.
// Click and change events are plain functions, so tests call the same paths a user's
// click takes (a button's Click runs OnClick and then its modal result).
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class TForm;

using TNotifyEvent = std::function<void(QObject* sender)>;

QString ToQ(const std::string& text);
std::string FromQ(const QString& text);

enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A container with an optional bevel; children are laid out by the caller.
class TPanel : public QFrame {
  public:
    explicit TPanel(QWidget* parent, TBevelCut outer = TBevelCut::bvRaised,
                    TBevelCut inner = TBevelCut::bvNone);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    int Tag = 0;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string caption_;
};

class TLabel : public QLabel {
  public:
    TLabel(QWidget* parent, const std::string& caption);
    std::string Caption() const { return FromQ(text()); }
    void SetCaption(const std::string& caption) { setText(ToQ(caption)); }
};

// A push button (also the bit buttons): Default is pressed by Enter in its form,
// Cancel by Escape; a ModalResult other than mrNone ends a modal run of the form.
class TButton : public QPushButton {
  public:
    TButton(QWidget* parent, const std::string& caption, int modalResult = 0);
    std::string Caption() const { return FromQ(text()); }
    void SetCaption(const std::string& caption) { setText(ToQ(caption)); }
    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value);
    void SetHint(const std::string& hint) { setToolTip(ToQ(hint)); }
    int ModalResult = 0;
    int Tag = 0;
    TNotifyEvent OnClick;
    // What a click does, also when called directly: OnClick, then the modal result.
    void Click();

  private:
    TForm* Form() const;
    bool default_ = false;
    bool cancel_ = false;
};

class TCheckBox : public QCheckBox {
  public:
    TCheckBox(QWidget* parent, const std::string& caption);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool value) { setChecked(value); }
    TNotifyEvent OnClick;
};

// A group of radio buttons; ItemIndex is the stored value (-1: none chosen).
class TRadioGroup : public QGroupBox {
  public:
    TRadioGroup(QWidget* parent, const std::string& caption, const std::vector<std::string>& items,
                int columns = 1);
    int ItemIndex() const;
    void SetItemIndex(int index);
    int Count() const { return static_cast<int>(buttons_.size()); }
    std::string Item(int index) const;
    void SetItem(int index, const std::string& text);
    TNotifyEvent OnClick;

  private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

class TGroupBox : public QGroupBox {
  public:
    TGroupBox(QWidget* parent, const std::string& caption) : QGroupBox(ToQ(caption), parent) {}
};

// A multi-line text with its own modified flag (set by typing, cleared by the program).
class TMemo : public QPlainTextEdit {
  public:
    explicit TMemo(QWidget* parent);
    std::string Text() const { return FromQ(toPlainText()); }
    // Setting the text from the program leaves the memo unmodified.
    void SetText(const std::string& text);
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }
    std::vector<std::string> Lines() const;
    TNotifyEvent OnChange;

  private:
    bool modified_ = false;
    bool loading_ = false;
};

// A progress meter showing its percentage.
class TProgressMeter : public QProgressBar {
  public:
    explicit TProgressMeter(QWidget* parent);
    int Percent() const { return value(); }
    void SetPercent(int percent);
};

class TSplitter : public QSplitter {
  public:
    TSplitter(QWidget* parent, Qt::Orientation orientation) : QSplitter(orientation, parent) {}
};

// Pages with tabs; a page is a plain widget made by AddPage.
class TPageControl : public QTabWidget {
  public:
    explicit TPageControl(QWidget* parent);
    QWidget* AddPage(const std::string& caption);
    int PageCount() const { return count(); }
    QWidget* ActivePage() const { return currentWidget(); }
    void SetActivePage(QWidget* page) { setCurrentWidget(page); }
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index) { setCurrentIndex(index); }
    TNotifyEvent OnChange;
};

}  // namespace ui
