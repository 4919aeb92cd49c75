// Entry fields: string, numeric and date fields with picture masks, as the windows'
// entry controller gives them.
//
// Picture masks. A mask of one character applies to every position (a simple field:
// "X" lets any character in, "9" only digits); a longer mask gives one character per
// position. Mask characters: "X" any character, "9" a digit, "#" a digit, blank or
// sign, "i" a digit or minus sign, "A" a letter, "!" any character made upper case;
// every other character is a literal that the text holds at that place. In masks the
// bytes 241 and 242 stand for the literals "." and "-". A numeric field's mask
// ("##########.##") gives the digits before and after the decimal point; the point may
// be typed as "," or ".".
//
// Dates. A date field reads "d.m.yyyy"; the month and year may be left out (a day
// alone takes the current month and year, "d.m" the current year), "." alone is today,
// and a two-digit year is read against the controller's epoch: the year lies in
// epoch .. epoch + 99 (1950 in dialogs, 2000 in lists and editors). A text that is not
// a date is refused with kBadDateText when the field is left, and the focus stays.
// "+" and "-" step the date a day forward or back (from today in an empty field).
//
// Modified is set by typing and cleared by the program (ClearModified, or setting a
// value). Texts are UTF-8.
#pragma once

#include <QLineEdit>
#include <functional>
#include <string>

#include "platform/vcl/SysUtils.h"

class QCalendarWidget;

namespace ui {

inline constexpr const char* kBadDateText = "Virheellinen päivämäärä";
inline constexpr const char* kBadNumberText = "Virheellinen numero";

// The entry controller of a form: the epoch its fields read two-digit years against.
struct TEntryController {
    int Epoch = 2000;
};

enum class TEntryDataType { String, Numeric, Date };

// The year a two-digit year stands for: the one in epoch .. epoch + 99.
int ExpandYear(int twoDigitYear, int epoch);
// Reads a typed date (see above); an empty text reads as no date (0). False: not a date.
bool ParseDateEntry(const std::string& text, int epoch, vcl::TDateTime today, vcl::TDateTime& value);
// Whether the mask lets this text in (a prefix of a complete entry is let in).
bool PictureAccepts(const std::string& mask, int maxLength, const std::string& text);

class TEntryField : public QLineEdit {
  public:
    TEntryField(QWidget* parent, TEntryDataType type, const TEntryController* controller = nullptr);

    TEntryDataType DataType() const { return type_; }
    const std::string& PictureMask() const { return mask_; }
    void SetPictureMask(const std::string& mask);
    int MaxLength() const { return maxLength(); }
    void SetMaxLength(int length);
    bool PasswordMode() const { return echoMode() == QLineEdit::Password; }
    void SetPasswordMode(bool value) { setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal); }
    bool TrimBlanks = false;
    // Puts the caret at the end when the field takes the focus.
    bool CaretToEnd = false;
    int Epoch() const { return controller_ != nullptr ? controller_->Epoch : epoch_; }
    void SetEpoch(int epoch) { epoch_ = epoch; }

    bool Modified() const { return modified_; }
    void ClearModified() { modified_ = false; }

    // Values. A string field's text (trimmed with TrimBlanks); a numeric field's number
    // (0 for an empty field); a date field's day (0 for no date). Reading a value that
    // does not parse raises vcl::EConvertError with the field's Finnish text.
    std::string AsString() const;
    double AsFloat() const;
    int AsInteger() const;
    vcl::TDateTime AsDateTime() const;
    void SetAsString(const std::string& value);
    void SetAsFloat(double value);
    void SetAsDateTime(vcl::TDateTime value);

    // Checks the text as leaving the field does: a bad entry shows its error through the
    // prompter and gives false.
    bool Commit();
    // The error text of the current entry; empty when it is valid.
    std::string EntryError() const;

    // Runs before a date text is read (the program inserts separators typed without them).
    std::function<void(std::string& text)> OnPreParseDate;
    // Where today comes from (tests pin it).
    std::function<vcl::TDateTime()> Today = [] { return vcl::Date(); };

    // Date fields: opens the calendar under the field; picking a day sets the text.
    void DropDownCalendar();
    QCalendarWidget* Calendar() const { return calendar_; }

  protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::string PreparedDateText() const;
    int Decimals() const;

    TEntryDataType type_;
    const TEntryController* controller_;
    int epoch_ = 2000;
    std::string mask_;
    bool modified_ = false;
    bool committing_ = false;
    bool hadFocus_ = false;
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace ui
