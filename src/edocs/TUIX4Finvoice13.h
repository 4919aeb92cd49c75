// The Finvoice 1.3 writer: the sections of FinvoiceWriter under the 1.3
// message description (root "Finvoice" version "1.3").
#pragma once

#include "edocs/FinvoiceWriter.h"

class TUIX4Finvoice13 : public FinvoiceWriter {
  public:
    TUIX4Finvoice13();
};
