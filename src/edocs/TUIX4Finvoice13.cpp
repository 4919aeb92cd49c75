#include "edocs/TUIX4Finvoice13.h"

TUIX4Finvoice13::TUIX4Finvoice13() : FinvoiceWriter("1.3", "Finvoice.xsd") {}
