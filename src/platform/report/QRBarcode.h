// Barcodes drawn straight into a report's image items. The generator's bars are
// painted at the item's size (at kBarcodeDpi) and become the item's picture,
// stretched to its box. A code that cannot be drawn (wrong digits, an empty
// code) leaves the item with no picture and switched off, so a picture of an
// earlier row or run is never printed. GUI thread (needs a QGuiApplication when
// the digits are shown under the bars).
#pragma once

#include <string>

#include "platform/barcode/TStBarCode.h"
#include "platform/report/QRItems.h"

namespace report {

// Fine enough that every module of a code at its designed size takes whole pixels.
constexpr double kBarcodeDpi = 600.0;

// True when the item got the bars (and is switched on); false when the code could
// not be drawn, with the item cleared and switched off and the reason in error.
bool DrawBarcode(TQRImage& image, const barcode::TStBarCode& generator, std::string* error = nullptr);

}  // namespace report
