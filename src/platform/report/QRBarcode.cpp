#include "platform/report/QRBarcode.h"

#include <algorithm>
#include <cmath>

namespace report {

bool DrawBarcode(TQRImage& image, const barcode::TStBarCode& generator, std::string* error) {
    const auto pixels = [](double mm) {
        return std::max(1, static_cast<int>(std::lround(mm * kBarcodeDpi / kMmPerInch)));
    };
    const barcode::BarcodeImage drawn = generator.Paint(pixels(image.Width()), pixels(image.Height()));
    if (!drawn.Ok || drawn.Image.isNull()) {
        image.SetPicture(QImage());
        image.SetEnabled(false);
        if (error) *error = drawn.Error;
        return false;
    }
    image.SetPicture(drawn.Image);
    image.SetStretch(true);
    image.SetEnabled(true);
    if (error) error->clear();
    return true;
}

}  // namespace report
