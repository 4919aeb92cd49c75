// Mail addresses handed to the desktop: encoded so that nothing in an address
// adds parameters of its own, control characters refused, blank addresses
// opening nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell/UrlOpener.h"

namespace {

// Checks the mail address handling in two steps: the URL text made from an address, and the result
// reported when it is opened. A recording opener takes the place of the desktop, so no mail
// program starts and the URLs passed on can be counted.
TEST(CustomerMailto, AddressesBecomeEncodedMailtoUrls) {
    struct Case {
        std::string address;
        std::string url;
    };
    // Outer blanks are trimmed, inner ones become %20. Letters outside ASCII are encoded by their
    // UTF-8 bytes, so ä gives %C3%A4, while @ stays readable.
    const Case cases[] = {
        {"matti@esim.fi", "mailto:matti@esim.fi"},
        {"  matti@esim.fi  ", "mailto:matti@esim.fi"},
        {"pekka.meikäläinen@yritys.fi", "mailto:pekka.meik%C3%A4l%C3%A4inen@yritys.fi"},
        {"a@b.fi?cc=x@y.fi&body=z", "mailto:a@b.fi%3Fcc%3Dx@y.fi%26body%3Dz"},
        {"a+b@c.fi, d@e.fi", "mailto:a%2Bb@c.fi%2C%20d@e.fi"},
        {"a@b.fi#x", "mailto:a@b.fi%23x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(shell::MailtoUrl(c.address), c.url);
    }
}

TEST(CustomerMailto, ControlCharactersAndBlankAddressesOpenNothing) {
    shell::RecordingUrlOpener opener;
    // Declared after the opener, so it is destroyed before the opener it refers to.
    shell::ScopedUrlOpener scoped(opener);
    struct Case {
        std::string address;
        shell::MailtoResult result;
    };
    const Case cases[] = {
        {"", shell::MailtoResult::NoAddress},
        {"   ", shell::MailtoResult::NoAddress},
        {"a@b.fi\r\nBcc: c@d.fi", shell::MailtoResult::ControlCharacter},
        {std::string("a@b.fi") + char(127), shell::MailtoResult::ControlCharacter},
        {"a@b.fi", shell::MailtoResult::Opened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(shell::OpenMailto(c.address), c.result);
    }
    // Of the five addresses only the last reached the opener.
    EXPECT_EQ(opener.Urls, std::vector<std::string>{"mailto:a@b.fi"});
    // An opener that reports failure must show up as NotOpened, not as Opened.
    opener.Result = false;
    EXPECT_EQ(shell::OpenMailto("a@b.fi"), shell::MailtoResult::NotOpened);
}

}  // namespace
