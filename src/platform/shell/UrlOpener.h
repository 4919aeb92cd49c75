// Hands addresses to the desktop: mail addresses to the user's mail program.
// Nothing here starts a shell or a command; the desktop's own handler opens
// the URL (QDesktopServices). The opener is replaceable, so tests record the
// URLs instead of opening them.
//
// A mail address becomes an encoded "mailto:" URL: every character except the
// unreserved ones and "@" is percent-encoded (UTF-8), so an address can never
// add header fields or parameters of its own ("?", "&", "#"). An address with
// a control character is refused, not cleaned. GUI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace shell {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // True when the desktop took the URL.
    virtual bool Open(const std::string& url) = 0;
};

// The opener in use: the desktop's, unless a ScopedUrlOpener replaced it.
UrlOpener& CurrentUrlOpener();

// Puts an opener in place for its lifetime, then the previous one back.
class ScopedUrlOpener {
  public:
    explicit ScopedUrlOpener(UrlOpener& opener);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

  private:
    UrlOpener* previous_;
};

// Keeps the URLs it is given; answers with Result.
class RecordingUrlOpener : public UrlOpener {
  public:
    bool Open(const std::string& url) override {
        Urls.push_back(url);
        return Result;
    }
    std::vector<std::string> Urls;
    bool Result = true;
};

enum class MailtoResult { Opened, NoAddress, ControlCharacter, NotOpened };

// True when the text holds a byte below 32 or the byte 127.
bool HasControlCharacter(const std::string& text);
// "mailto:" and the encoded address (blanks around it dropped).
std::string MailtoUrl(const std::string& address);
// Opens a new mail to the address through the current opener; an empty (or
// blank) address and one with a control character open nothing.
MailtoResult OpenMailto(const std::string& address);

}  // namespace shell
