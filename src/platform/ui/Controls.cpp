/*
 * Wraps Qt widgets so that callers deal in UTF-8 strings and plain function handlers instead of Qt
 * strings and signals. A user's action arrives as a Qt signal, and the lambda connected in the
 * constructor passes it to the handler through RunHandler. Program changes to a check box, radio
 * group or memo stay silent, while a page change made by the program still reports OnChange.
 * Buttons also register with their form as default or cancel button and hand it their modal
 * result.
 */
#include "platform/ui/Controls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPainter>
#include <QRadioButton>

#include "platform/ui/Application.h"
#include "platform/ui/TForm.h"

namespace ui {

// The length is passed along, so a zero byte inside the text does not end it. Bytes that are not
// valid UTF-8 become replacement characters and do not survive a trip back through FromQ.
QString ToQ(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQ(const QString& text) {
    return text.toUtf8().toStdString();
}

namespace {

QFrame::Shadow ShadowOf(TBevelCut cut) {
    return cut == TBevelCut::bvLowered ? QFrame::Sunken : QFrame::Raised;
}

}  // namespace

TPanel::TPanel(QWidget* parent, TBevelCut outer, TBevelCut inner) : QFrame(parent) {
    // A QFrame draws one bevel, so the outer cut decides the look and the inner one counts when
    // there is no outer. Two cuts show as a double line width: raised outside and lowered inside
    // gives a raised frame of width 2.
    const TBevelCut cut = outer != TBevelCut::bvNone ? outer : inner;
    if (cut == TBevelCut::bvNone) {
        setFrameShape(QFrame::NoFrame);
    } else {
        setFrameShape(QFrame::Panel);
        setFrameShadow(ShadowOf(cut));
        setLineWidth(outer != TBevelCut::bvNone && inner != TBevelCut::bvNone ? 2 : 1);
    }
}

void TPanel::SetCaption(const std::string& caption) {
    caption_ = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent* event) {
    // The frame is drawn first and the caption centred in what it leaves free, so the text never
    // lies under the bevel.
    QFrame::paintEvent(event);
    if (caption_.empty()) return;
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, ToQ(caption_));
}

TLabel::TLabel(QWidget* parent, const std::string& caption) : QLabel(ToQ(caption), parent) {}

TButton::TButton(QWidget* parent, const std::string& caption, int modalResult)
    : QPushButton(ToQ(caption), parent), ModalResult(modalResult) {
    // Qt makes push buttons in a QDialog auto-default, so focus alone could move the default role;
    // here SetDefault decides it.
    setAutoDefault(false);
    // A user's click passes through RunHandler, but a direct call of Click does not, so an
    // exception from OnClick then reaches the caller.
    connect(this, &QPushButton::clicked, this, [this] { RunHandler([this] { Click(); }); });
}

TForm* TButton::Form() const {
    return FormOf(const_cast<TButton*>(this));
}

void TButton::SetDefault(bool value) {
    default_ = value;
    setDefault(value);  // drawn as the default button
    if (TForm* form = Form()) {
        // Switching off clears the form's entry only while it names this button; otherwise it
        // would drop another button that has since become the default.
        if (value)
            form->SetDefaultButton(this);
        else if (form->DefaultButton() == this)
            form->SetDefaultButton(nullptr);
    }
}

void TButton::SetCancel(bool value) {
    cancel_ = value;
    if (TForm* form = Form()) {
        if (value)
            form->SetCancelButton(this);
        else if (form->CancelButton() == this)
            form->SetCancelButton(nullptr);
    }
}

// ModalResult is read after OnClick has run, so a handler can still change it: setting it to 0
// leaves the form's result alone. The enabled test matters for direct calls, since Qt sends no
// click from a disabled button.
void TButton::Click() {
    if (!isEnabled()) return;
    if (OnClick) OnClick(this);
    if (ModalResult != 0)
        if (TForm* form = Form()) form->SetModalResult(ModalResult);
}

TCheckBox::TCheckBox(QWidget* parent, const std::string& caption) : QCheckBox(ToQ(caption), parent) {
    // Qt emits clicked for user actions but not for setChecked, so SetChecked does not run
    // OnClick.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (OnClick) RunHandler([this] { OnClick(this); });
    });
}

TRadioGroup::TRadioGroup(QWidget* parent, const std::string& caption, const std::vector<std::string>& items,
                         int columns)
    : QGroupBox(ToQ(caption), parent) {
    auto* layout = new QGridLayout(this);
    group_ = new QButtonGroup(this);
    auto* group = group_;
    columns = std::max(columns, 1);
    // Rounds up so the last column may be short: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3
    // rows, with items 0 to 2 in the first column and 3 and 4 in the second.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(ToQ(items[i]), this);
        group->addButton(button, static_cast<int>(i));
        // Items run down the first column, then the next, as the original groups do.
        layout->addWidget(button, static_cast<int>(i) % std::max(rows, 1),
                          static_cast<int>(i) / std::max(rows, 1));
        buttons_.push_back(button);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int) {
        if (OnClick) RunHandler([this] { OnClick(this); });
    });
}

int TRadioGroup::ItemIndex() const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

// An index outside the items, such as -1, clears the choice. Neither path runs OnClick, because
// idClicked is not emitted for setChecked.
void TRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < Count()) {
        buttons_[static_cast<size_t>(index)]->setChecked(true);
        return;
    }
    // No choice: an exclusive group needs its exclusivity lifted to clear.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_) b->setChecked(false);
    group_->setExclusive(true);
}

std::string TRadioGroup::Item(int index) const {
    // A bad index throws std::out_of_range; a negative one turns into a huge size_t and is caught
    // the same way.
    return FromQ(buttons_.at(static_cast<size_t>(index))->text());
}

void TRadioGroup::SetItem(int index, const std::string& text) {
    buttons_.at(static_cast<size_t>(index))->setText(ToQ(text));
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    // Tab goes on to the next control; a memo takes no tab characters.
    setTabChangesFocus(true);
    // textChanged comes for typed and programmed changes alike; loading_ tells them apart.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_) return;
        modified_ = true;
        if (OnChange) RunHandler([this] { OnChange(this); });
    });
}

void TMemo::SetText(const std::string& text) {
    // setPlainText emits textChanged before it returns, so the flag must be up around the call or
    // the load would count as an edit.
    loading_ = true;
    setPlainText(ToQ(text));
    loading_ = false;
    modified_ = false;
}

std::vector<std::string> TMemo::Lines() const {
    std::vector<std::string> lines;
    // Empty parts are kept: an empty memo gives one empty line, and "a\n" gives "a" and an empty
    // line.
    for (const QString& line : toPlainText().split('\n')) lines.push_back(FromQ(line));
    return lines;
}

TProgressMeter::TProgressMeter(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
    setFormat("%p %");
}

void TProgressMeter::SetPercent(int percent) {
    setValue(std::clamp(percent, 0, 100));
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
    // Qt also emits this when the first page is added to an empty control, so a handler set before
    // AddPage hears of that too.
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        if (OnChange) RunHandler([this] { OnChange(this); });
    });
}

QWidget* TPageControl::AddPage(const std::string& caption) {
    auto* page = new QWidget(this);
    addTab(page, ToQ(caption));
    return page;
}

}  // namespace ui
