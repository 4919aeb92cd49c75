// Writing the e-invoice of a sales document: the Finvoice version by the
// company setting, the sections in their fixed order, the order reference of
// every row, the Finnish letters written as single bytes, and for customers
// who receive e-invoices through an intermediary the one transmission file,
// the SOAP envelope followed by the invoice.
//
// Errors: an empty document folder (or, for an intermediary customer, an
// empty e-invoice folder) throws std::runtime_error naming the setting before
// anything is written; a file that cannot be written, read or deleted (a
// missing folder) throws xml::XmlError or std::runtime_error with a Finnish
// text. The transmission file is joined under a temporary name and appears
// under its own name whole or not at all. No message is shown here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

class BC1Myyntila;
class FinvoiceWriter;

inline constexpr const char* kFinvoiceDocumentDirNotSetText =
    "Asiakirjahakemistoa (DOKUMHAK) ei ole asetettu.\nVerkkolaskua ei kirjoitettu.";
inline constexpr const char* kFinvoiceEInvoiceDirNotSetText =
    "Verkkolaskuhakemistoa (FINVOICEHAK) ei ole asetettu.\nVerkkolaskua ei kirjoitettu.";

struct FinvoiceSettings {
    // SETUPINT 144: the remainder modulo 1000, 0 Finvoice 1.3, otherwise 3.0.
    int16_t Version = 0;
    // SETUPINT 143: 0 no factoring account, 1..4 the factoring bank account.
    int16_t FactoringAccount = 0;
    std::string DocumentDirectory;
    std::string EInvoiceDirectory;
    // Deletes the Finvoice file once it is inside the transmission file (test
    // seam: the file system's remove by default).
    std::function<void(const std::string& path, std::error_code& error)> RemoveFile;

    // The company's and the workstation's settings.
    static FinvoiceSettings Current();
};

// True when the company has a factoring account and the billing customer is factored.
bool FinvoiceFactoring(const BC1Myyntila& document, const FinvoiceSettings& settings);
// The writer of the version the settings choose, for the document.
std::unique_ptr<FinvoiceWriter> NewFinvoiceWriter(const BC1Myyntila& document,
                                                  const FinvoiceSettings& settings);

// Gives every row its order reference: the header's customer order number,
// changed by each comment row that holds "TILAUSNUMERO" to the text between
// that marker and "TILAUSMERKKI", trimmed (empty when there is no such text).
void FillRowOrderReferences(BC1Myyntila& document);

// The line with the six Finnish letter references "&#228;" "&#246;" "&#229;"
// "&#196;" "&#214;" "&#197;" replaced by their ISO-8859-15 bytes.
std::string RestoreFinnishLetters(const std::string& line);

// Writes the document's e-invoice file(s) and gives the path of the file that
// is left: the Finvoice file in the document folder, or for an intermediary
// customer the transmission file in the e-invoice folder.
std::string WriteFinvoice(BC1Myyntila& document, const FinvoiceSettings& settings, int reminderTextChoice);

// The lines of a file, without their line ends; std::runtime_error with a
// Finnish text when it cannot be read.
std::vector<std::string> ReadFileLines(const std::string& path);
