// Opening a received e-invoice: a modal OK dialog with the file field, preset
// with the given text ("<e-invoice folder>/*.xml" from the main menu).
//
// OpenInvoice reads the chosen file (at most kReceivedInvoiceMaxBytes), keeps
// its lines from the first one that holds "<?" on (what comes before belongs
// to the transport), writes them as "Verkkolasku.xml" in the work directory
// through a temporary file and a rename, and hands only that file to the
// desktop. A file without "<?" writes and opens nothing. A file that cannot
// be read or written shows one Finnish error; when the desktop cannot open
// the file, "Verkkolaskua ei voitu avata" is shown. GUI thread.
#pragma once

#include <cstddef>
#include <string>

#include "forms/TKVL3OK.h"

inline constexpr const char* kReceivedInvoiceWorkFile = "Verkkolasku.xml";
inline constexpr const char* kReceivedInvoiceNotOpenedText = "Verkkolaskua ei voitu avata";
inline constexpr std::size_t kReceivedInvoiceMaxBytes = 32u * 1024u * 1024u;

class TUIP3Avaaverkkolasku : public TKVL3OK {
  public:
    TUIP3Avaaverkkolasku(ui::TForm* owner, const std::string& fileText);

    // True when the file was written and the desktop took it.
    bool OpenInvoice();
    // "...": a file dialog on the folder of the field's text.
    void ButtonSelaaClick();

    ui::TEntryField* EditTiedosto;
    ui::TButton* ButtonSelaa;
};
