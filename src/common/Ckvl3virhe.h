// The message functions: every fixed message of the program is shown by its
// code, composed with an extra text from the caller. Code 0, or any code
// without a text, shows the extra text alone in the same box style.
#pragma once

#include <string>

// Answers of the asking boxes (dialog result ids).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The warning that asks before a row is deleted.
inline constexpr int kWarningDelete = 1;

// Box captions.
inline constexpr const char* kCaptionError = "Virhe";
inline constexpr const char* kCaptionWarning = "Varoitus";
inline constexpr const char* kCaptionQuestion = "Kysymys";
inline constexpr const char* kCaptionInfo = "Ilmoitus";

// OK button, error icon.
void ShowError(int code, std::string extra);
// Yes and No, warning icon; returns IDYES or IDNO.
int ShowWarning(int code, std::string extra);
// Yes, No and Cancel, warning icon; returns IDYES, IDNO or IDCANCEL.
int ShowWarningYesNoCancel(int code, std::string extra);
// Yes and No, question icon; returns IDYES or IDNO.
int ShowQuestion(int code, std::string extra);
// OK button, information icon.
void ShowInfo(int code, std::string extra);
