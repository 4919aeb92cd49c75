/*
 * Tests the two server passwords one after the other against the built-in default and logs a
 * warning through the caller's log for each match. The texts name the setting concerned, and the
 * returned count lets the caller see the result without reading the log.
 */
#include "dbengine/server/BuiltInPasswords.h"

namespace qdb {

bool IsBuiltInServerPassword(std::string_view password) {
    return password.empty() || password == kBuiltInServerPassword;
}

int WarnAboutBuiltInPasswords(TServerLog& log, std::string_view encryptionPassword,
                              std::string_view configPassword) {
    int count = 0;
    if (IsBuiltInServerPassword(encryptionPassword)) {
        log.LogEvent(
            lcWarning, leServerStart,
            "*** WARNING *** ServerEncryptionPassword is the built-in default password: anyone who knows "
            "it can read logins and encrypted connections. Set a password of your own on the server and "
            "its clients");
        ++count;
    }
    // Independent of the first test: two empty settings log two warnings and return 2.
    if (IsBuiltInServerPassword(configPassword)) {
        log.LogEvent(
            lcWarning, leServerStart,
            "*** WARNING *** ServerConfigPassword is the built-in default password: anyone who knows it "
            "can read and change the configuration file. Set a password of your own");
        ++count;
    }
    return count;
}

}  // namespace qdb
