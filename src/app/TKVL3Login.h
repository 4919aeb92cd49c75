// Signing in: the login dialog and the login that runs it.
//
// Safety: a wrong user and a wrong password give the same message, so the
// dialog does not tell which login codes exist; the password is checked
// against the stored hash; each failure waits longer before the next try.
// After kLoginAttempts failures the login ends with failure. GUI thread only.
#pragma once

#include <functional>

#include "forms/TKVL3OK.h"

inline constexpr int kLoginAttempts = 3;
// The wait after the first failure; each further failure doubles it.
inline constexpr int kLoginFirstDelayMs = 1000;
inline constexpr const char* kLoginFailedText = "Väärä käyttäjätunnus tai salasana !!!";

class TKVL3Login : public TKVL3OK {
  public:
    explicit TKVL3Login(ui::TForm* owner);

    ui::TLabel* LblKayttaja;
    ui::TLabel* LblSalasana;
    ui::TEntryField* EditTunnus;
    ui::TEntryField* EditSalasana;
};

// Runs the dialog until a user signs in (0: the session's user is that user),
// the user cancels or the tries run out (1: the session's user is unchanged).
int RunLogin(ui::TForm* owner);

// The wait after a failed try; tests install one that only records it. An
// empty function puts back the real wait, which keeps the windows working.
using LoginDelay = std::function<void(int milliseconds)>;
void SetLoginDelay(LoginDelay delay);
