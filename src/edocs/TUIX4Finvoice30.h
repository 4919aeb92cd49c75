// The Finvoice 3.0 writer: the sections of FinvoiceWriter under the 3.0
// message description. Adds the message transmission details (sender and
// receiver e-invoice addresses and operators) before the seller, and the six
// Finvoice 3.0 texts of the order: the delivery site code, the buyer's
// reference, the tender reference, the classification code and text and the
// account dimension text.
#pragma once

#include "edocs/FinvoiceWriter.h"
#include "platform/vcl/SysUtils.h"

class TUIX4Finvoice30 : public FinvoiceWriter {
  public:
    // The document names the parties of the transmission details.
    explicit TUIX4Finvoice30(const BC1Myyntila& document);

    void WriteSellerPartyDetails() override;

    // The time stamp of the transmission details; now by default.
    vcl::TDateTime TimeStamp;

  protected:
    void WriteBuyerReferences(const xml::Element& details, const BC1Myyntila& document) override;
    void WriteInvoiceClassification(const xml::Element& details, const BC1Myyntila& document) override;
    std::string DeliverySiteCode(const BC1Myyntila& document) const override;

  private:
    const BC1Myyntila& document_;
};
