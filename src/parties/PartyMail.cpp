/*
 * Passes an e-mail address to the desktop and turns each failing result into one error box. A
 * missing address is reported by message number, the two other failures by their own text under
 * number 0. A successful opening shows nothing.
 */
#include "parties/PartyMail.h"

#include "common/Ckvl3virhe.h"
#include "platform/shell/UrlOpener.h"

namespace {

constexpr int kNoEmailMessage = 38;
constexpr const char* kEmailControlText = "Sähköpostiosoitteessa on ohjausmerkkejä !!!";
constexpr const char* kEmailNotOpenedText = "Sähköpostiohjelmaa ei voitu avata !!!";

}  // namespace

void SendPartyMail(const std::string& address) {
    switch (shell::OpenMailto(address)) {
        case shell::MailtoResult::Opened:
            break;
        case shell::MailtoResult::NoAddress:
            ShowError(kNoEmailMessage, "");
            break;
        case shell::MailtoResult::ControlCharacter:
            ShowError(0, kEmailControlText);
            break;
        case shell::MailtoResult::NotOpened:
            ShowError(0, kEmailNotOpenedText);
            break;
    }
}
