/*
 * Turns a mail address into a mailto URL and hands it to the opener installed at the time, held in
 * one process-wide pointer that ScopedUrlOpener swaps and puts back.
 */
#include "platform/shell/UrlOpener.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace shell {
namespace {

class DesktopUrlOpener : public UrlOpener {
  public:
    bool Open(const std::string& url) override {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    }
};

// Returns the pointer itself by reference, so that callers can replace it.
UrlOpener*& InstalledOpener() {
    static DesktopUrlOpener desktop;
    static UrlOpener* installed = &desktop;
    return installed;
}

std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

UrlOpener& CurrentUrlOpener() {
    return *InstalledOpener();
}

ScopedUrlOpener::ScopedUrlOpener(UrlOpener& opener) : previous_(InstalledOpener()) {
    InstalledOpener() = &opener;
}

// Nested replacements must end in reverse order, or an older opener is put back too early.
ScopedUrlOpener::~ScopedUrlOpener() {
    InstalledOpener() = previous_;
}

bool HasControlCharacter(const std::string& text) {
    for (const char c : text) {
        // char may be signed: without the cast, the UTF-8 bytes of "ä" would be negative and count
        // as below 32.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return true;
    }
    return false;
}

std::string MailtoUrl(const std::string& address) {
    // For example "a?b@c" becomes "a%3Fb@c".
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(TrimBlanks(address)), "@");
    return "mailto:" + encoded.toStdString();
}

MailtoResult OpenMailto(const std::string& address) {
    if (HasControlCharacter(address)) return MailtoResult::ControlCharacter;
    if (TrimBlanks(address).empty()) return MailtoResult::NoAddress;
    return CurrentUrlOpener().Open(MailtoUrl(address)) ? MailtoResult::Opened : MailtoResult::NotOpened;
}

}  // namespace shell
