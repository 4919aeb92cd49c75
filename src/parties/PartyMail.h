// The lists' "Sähköposti": the party's address handed to the desktop's mail
// program, and the user told in Finnish when it cannot be.
#pragma once

#include <string>

void SendPartyMail(const std::string& address);
