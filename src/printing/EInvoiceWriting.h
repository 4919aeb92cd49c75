// The e-invoice of a sales document. The e-documents area, which builds it from
// the document and so stands above sales, sets the writer once at start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class BC1Myyntila;

// Writes the document's e-invoice file(s) and gives the path of the file that
// is left; throws with a Finnish text when it cannot.
using EInvoiceWriter = std::function<std::string(BC1Myyntila& document, int32_t reminderTextChoice)>;

// A second writer replaces the first; an empty one forgets it.
void SetEInvoiceWriter(EInvoiceWriter writer);

// The document's e-invoice by the writer set. None set is the program's own
// fault and raises std::logic_error.
std::string WriteEInvoice(BC1Myyntila& document, int32_t reminderTextChoice);
