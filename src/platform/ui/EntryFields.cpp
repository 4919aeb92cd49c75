/*
 * Line edits for text, numbers and dates that check input in two stages. While the user types, the
 * validator refuses characters that cannot fit the picture mask or the type, but lets unfinished
 * entries stand. On leaving the field, Commit converts the whole text, shows an error and takes
 * the focus back if that fails, and rewrites a good date in full. The converting getters throw
 * EConvertError, and EntryError turns that into a message. Dates go through ParseDateEntry, where
 * the value 0 means an empty entry.
 */
#include "platform/ui/EntryFields.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>
#include <QValidator>
#include <cctype>
#include <cmath>

#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowShortCuts.h"

namespace ui {

namespace {

constexpr unsigned char kMaskPoint = 241;
constexpr unsigned char kMaskMinus = 242;

bool IsMaskChar(char m) {
    return m == 'X' || m == '9' || m == '#' || m == 'A' || m == '!' || m == 'i';
}

char LiteralOf(char m) {
    // The cast is needed because plain char may be signed: 241 would then read as -15 and never
    // equal the constant.
    if (static_cast<unsigned char>(m) == kMaskPoint) return '.';
    if (static_cast<unsigned char>(m) == kMaskMinus) return '-';
    return m;
}

// Whether one character (the code point c, ASCII or not) fits mask character m.
bool Fits(char m, char32_t c) {
    // "!" accepts anything here, since the validator does the upper-casing. A character that is no
    // mask character must match itself.
    switch (m) {
        case 'X':
        case '!':
            return true;
        case '9':
            return c >= '0' && c <= '9';
        case '#':
            return (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '+';
        case 'i':
            return (c >= '0' && c <= '9') || c == '-';
        case 'A':
            return QChar::isLetter(c);
        default:
            return c == static_cast<unsigned char>(LiteralOf(m));
    }
}

// The digits a numeric mask allows before and after its decimal point.
void NumericShape(const std::string& mask, int& whole, int& decimals) {
    // decimals stays -1 until a point is met, which steers the counting to the whole part.
    // "##9.99" gives 3 whole digits and 2 decimals; a literal such as a thousands comma counts for
    // neither.
    whole = 0;
    decimals = -1;
    for (char m : mask) {
        if (m == '.' || static_cast<unsigned char>(m) == kMaskPoint)
            decimals = 0;
        else if (IsMaskChar(m))
            (decimals < 0 ? whole : decimals) += 1;
    }
    if (decimals < 0) decimals = 0;
    // Without a mask, up to 15 whole digits and 6 decimals are allowed.
    if (mask.empty()) {
        whole = 15;
        decimals = 6;
    }
}

bool NumericAccepts(const std::string& mask, const QString& text) {
    int whole, decimals;
    NumericShape(mask, whole, decimals);
    // Walks over sign, digits, separator and decimals, and accepts if that uses up the text. Each
    // part may be missing, so "", "-" and "12," pass while being typed. The sign takes no mask
    // position: "##9.99" takes "-123,45" but neither "1234" nor "1,234".
    int i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    int w = 0;
    while (i < text.size() && text[i].isDigit()) ++i, ++w;
    if (w > whole) return false;
    if (i < text.size() && (text[i] == ',' || text[i] == '.')) {
        if (decimals == 0) return false;
        ++i;
        int d = 0;
        while (i < text.size() && text[i].isDigit()) ++i, ++d;
        if (d > decimals) return false;
    }
    return i == text.size();
}

bool DateCharsAccepted(const QString& text) {
    // Ten characters hold the longest full form, as in 31.12.2024. Whether the date exists is
    // checked later, by ParseDateEntry.
    if (text.size() > 10) return false;
    for (QChar c : text)
        if (!c.isDigit() && c != '.' && c != ',') return false;
    return true;
}

bool ParseInt(const std::string& s, int& value) {
    // The limit of four digits also rules out overflow. On failure value may already have been
    // overwritten, so callers must not use it.
    if (s.empty() || s.size() > 4) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Answers Acceptable or Invalid, never Intermediate, so a key that breaks the rules is refused at
// once. Type and mask are read from the field at each check, so a later SetPictureMask takes
// effect without a new validator.
class EntryValidator : public QValidator {
  public:
    EntryValidator(TEntryField* field) : QValidator(field), field_(field) {}
    State validate(QString& input, int&) const override {
        switch (field_->DataType()) {
            case TEntryDataType::Numeric:
                return NumericAccepts(field_->PictureMask(), input) ? Acceptable : Invalid;
            case TEntryDataType::Date:
                return DateCharsAccepted(input) ? Acceptable : Invalid;
            case TEntryDataType::String:
                break;
        }
        const std::string& mask = field_->PictureMask();
        // "!" positions take the upper-case letter.
        for (qsizetype i = 0; i < input.size(); ++i) {
            // A mask of one character applies to every position. Positions past a longer mask
            // count as 'X' here, and PictureAccepts then refuses the text for its length.
            const char m =
                mask.size() == 1 ? mask[0] : (static_cast<size_t>(i) < mask.size() ? mask[i] : 'X');
            if (m == '!') input[i] = input[i].toUpper();
        }
        return PictureAccepts(mask, field_->MaxLength(), FromQ(input)) ? Acceptable : Invalid;
    }

  private:
    TEntryField* field_;
};

}  // namespace

// Places a year from 0 to 99 in the hundred years that start at epoch. With epoch 1950, 50 gives
// 1950, while 49 first gives 1949 and is moved on to 2049.
int ExpandYear(int twoDigitYear, int epoch) {
    int year = epoch - epoch % 100 + twoDigitYear;
    if (year < epoch) year += 100;
    return year;
}

bool ParseDateEntry(const std::string& raw, int epoch, vcl::TDateTime today, vcl::TDateTime& value) {
    const std::string text = Trimmed(raw);
    value = 0;
    // An empty entry is valid and leaves value at 0, so callers must tell "no date" from a bad one
    // by the value, not by the result.
    if (text.empty()) return true;
    if (text == ".") {
        value = std::floor(today);
        return true;
    }
    std::string parts[3];
    int count = 1;
    for (char c : text) {
        if (c == '.' || c == ',') {
            // Counting before the test keeps the index within the three parts; a third separator
            // ends the parse.
            if (++count > 3) return false;
        } else {
            parts[count - 1] += c;
        }
    }
    int year, month, day;
    // Today fills in whatever is left out. On 15.3.2024, "5" means 5.3.2024, and "5.4" and "5.4."
    // both mean 5.4.2024.
    vcl::DecodeDate(today, year, month, day);
    if (!ParseInt(parts[0], day)) return false;
    if (count >= 2 && !parts[1].empty() && !ParseInt(parts[1], month)) return false;
    if (count == 3 && !parts[2].empty()) {
        if (!ParseInt(parts[2], year)) return false;
        // The number of digits decides, not the value: "24" is expanded by the epoch, "0024" is
        // taken as the year 24, and "024" is refused.
        if (parts[2].size() <= 2)
            year = ExpandYear(year, epoch);
        else if (parts[2].size() != 4)
            return false;
    }
    return vcl::TryEncodeDate(year, month, day, value);
}

bool PictureAccepts(const std::string& mask, int maxLength, const std::string& text) {
    const QString q = ToQ(text);
    // Lengths are counted in UTF-16 units, not UTF-8 bytes, so "ä" takes one position.
    if (maxLength > 0 && q.size() > maxLength) return false;
    if (mask.empty()) return true;
    if (mask.size() == 1) {
        for (QChar c : q)
            if (!Fits(mask[0], c.unicode())) return false;
        return true;
    }
    // A text shorter than the mask passes if its characters fit so far: "99" takes "", "1" and
    // "12" but not "123".
    if (static_cast<size_t>(q.size()) > mask.size()) return false;
    for (qsizetype i = 0; i < q.size(); ++i)
        if (!Fits(mask[static_cast<size_t>(i)], q[i].unicode())) return false;
    return true;
}

TEntryField::TEntryField(QWidget* parent, TEntryDataType type, const TEntryController* controller)
    : QLineEdit(parent), type_(type), controller_(controller) {
    setValidator(new EntryValidator(this));
    connect(this, &QLineEdit::textEdited, this, [this] { modified_ = true; });
    if (type_ == TEntryDataType::Numeric) setAlignment(Qt::AlignRight);
    if (type_ == TEntryDataType::Date) {
        setMaxLength(10);
        QAction* drop = addAction(QIcon(), QLineEdit::TrailingPosition);
        drop->setText(QString::fromUtf8("▾"));
        drop->setToolTip(QString::fromUtf8("Kalenteri"));
        connect(drop, &QAction::triggered, this, [this] { DropDownCalendar(); });
    }
}

void TEntryField::SetPictureMask(const std::string& mask) {
    mask_ = mask;
    // A picture of one character per position is as long as the entry can be.
    if (type_ == TEntryDataType::String && mask.size() > 1 && maxLength() > static_cast<int>(mask.size()))
        setMaxLength(static_cast<int>(mask.size()));
}

void TEntryField::SetMaxLength(int length) {
    // Zero or less lifts the limit by going back to Qt's default of 32767.
    setMaxLength(length > 0 ? length : 32767);
}

int TEntryField::Decimals() const {
    int whole, decimals;
    NumericShape(mask_, whole, decimals);
    return decimals;
}

std::string TEntryField::AsString() const {
    const std::string value = FromQ(text());
    return TrimBlanks ? Trimmed(value) : value;
}

double TEntryField::AsFloat() const {
    QString t = text().trimmed();
    // An empty entry or a lone minus counts as 0. A lone comma gets past the validator but has no
    // number in it, so it throws below.
    if (t.isEmpty() || t == "-") return 0;
    t.replace(',', '.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok) throw vcl::EConvertError(kBadNumberText);
    return value;
}

int TEntryField::AsInteger() const {
    // Halves round away from zero: 2,5 gives 3 and -2,5 gives -3.
    return static_cast<int>(std::lround(AsFloat()));
}

std::string TEntryField::PreparedDateText() const {
    std::string t = Trimmed(FromQ(text()));
    // Runs before each parse, for the getter, the + and - keys and the calendar alike, so they
    // agree on what the entry means.
    if (OnPreParseDate) OnPreParseDate(t);
    return t;
}

vcl::TDateTime TEntryField::AsDateTime() const {
    vcl::TDateTime value;
    if (!ParseDateEntry(PreparedDateText(), Epoch(), Today(), value)) throw vcl::EConvertError(kBadDateText);
    return value;
}

void TEntryField::SetAsString(const std::string& value) {
    setText(ToQ(value));
    modified_ = false;
}

void TEntryField::SetAsFloat(double value) {
    // The mask sets the decimals, so 2.5 under "##9.99" becomes "2.50" before the separator is
    // replaced.
    QString t = QString::number(value, 'f', Decimals());
    t.replace('.', QChar(vcl::FormatSettings.DecimalSeparator));
    setText(t);
    modified_ = false;
}

void TEntryField::SetAsDateTime(vcl::TDateTime value) {
    // 0 shows as an empty field, matching what ParseDateEntry gives for one.
    if (value == 0) {
        setText({});
    } else {
        int y, m, d;
        vcl::DecodeDate(value, y, m, d);
        // The year is written with four digits, so reading it back does not depend on the epoch.
        setText(QString::asprintf("%d.%d.%04d", d, m, y));
    }
    modified_ = false;
}

std::string TEntryField::EntryError() const {
    try {
        if (type_ == TEntryDataType::Date) (void)AsDateTime();
        if (type_ == TEntryDataType::Numeric) (void)AsFloat();
    } catch (const vcl::EConvertError& e) {
        return e.what();
    }
    return {};
}

bool TEntryField::Commit() {
    const std::string error = EntryError();
    if (error.empty()) {
        // A date reads back in its full form, so the user sees what was understood.
        if (type_ == TEntryDataType::Date && !text().trimmed().isEmpty()) {
            // SetAsDateTime clears modified_, but tidying the text must not hide that the user
            // changed it.
            const bool was = modified_;
            SetAsDateTime(AsDateTime());
            modified_ = was;
        }
        return true;
    }
    // The message box can move the focus and so lead back here; the flag prevents a second box on
    // top of the first.
    if (committing_) return false;
    committing_ = true;
    Message box;
    box.Icon = MessageIcon::Error;
    box.Caption = "Virhe";
    box.Text = error;
    box.Buttons = {Button::Ok};
    box.DefaultButton = Button::Ok;
    CurrentPrompter().ShowMessage(box);
    committing_ = false;
    setFocus();
    return false;
}

void TEntryField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A field the program moves to (after a product is taken) or the one a window opens on takes
    // a new entry as one reached with Tab does: what is typed replaces what it shows. A field
    // that gets the focus back with its window keeps its caret.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::OtherFocusReason || (reason == Qt::ActiveWindowFocusReason && !hadFocus_)) selectAll();
    hadFocus_ = true;
    // Moving the caret without marking drops the selection made above, so CaretToEnd wins over
    // selecting the text.
    if (CaretToEnd) end(false);
}

void TEntryField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup (the calendar, a menu) is not leaving the field.
    if (event->reason() != Qt::PopupFocusReason && !committing_) Commit();
}

bool TEntryField::event(QEvent* event) {
    if (LeaveToWindowShortCut(*this, event)) return true;
    return QLineEdit::event(event);
}

void TEntryField::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    // These keys move the date by a day and must be taken before the line edit sees them, as the
    // validator would refuse the characters. "31.12.2024" and + give 1.1.2025; an empty field
    // counts from today.
    if (type_ == TEntryDataType::Date && (t == "+" || t == "-")) {
        vcl::TDateTime current = 0;
        if (!ParseDateEntry(PreparedDateText(), Epoch(), Today(), current))
            return;  // a bad entry stays to be fixed
        if (current == 0) current = std::floor(Today());
        SetAsDateTime(current + (t == "+" ? 1 : -1));
        // Set again because SetAsDateTime has just cleared it, and this was a user's change.
        modified_ = true;
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEntryField::DropDownCalendar() {
    // Built on first use and kept for later openings; as a child of the field it is deleted with
    // it.
    if (calendar_ == nullptr) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setFirstDayOfWeek(Qt::Monday);
        calendar_->setLocale(QLocale(QLocale::Finnish, QLocale::Finland));
        calendar_->setFixedSize(200 * 3 / 2, 140 * 3 / 2);
        connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate date) {
            setText(QString::asprintf("%d.%d.%04d", date.day(), date.month(), date.year()));
            // setText does not emit textEdited, so the change must be marked by hand.
            modified_ = true;
            calendar_->hide();
            setFocus(Qt::PopupFocusReason);
        });
    }
    vcl::TDateTime current = 0;
    // An empty or unreadable entry opens the calendar on today instead of reporting an error.
    if (!ParseDateEntry(PreparedDateText(), Epoch(), Today(), current) || current == 0) current = Today();
    int y, m, d;
    vcl::DecodeDate(current, y, m, d);
    calendar_->setSelectedDate(QDate(y, m, d));
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
}

}  // namespace ui
