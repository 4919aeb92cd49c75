/*
 * Picks the encoder from the set type and draws the resulting modules into an image. Paint calls
 * Symbol first and returns early with its error text, so no image is made for bad data. The text
 * under the bars comes from ShownText, and result.Text is filled even when showCode_ is off.
 */
#include "platform/barcode/TStBarCode.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace barcode {

namespace {

// Light modules on each side that readers need to find the symbol.
constexpr int kQuietModules = 10;

}  // namespace

BarcodeSymbol TStBarCode::Symbol() const {
    switch (type_) {
        case TStBarCodeType::bcEan_13:
            return EncodeEan13(code_);
        case TStBarCodeType::bcCode39:
            return EncodeCode39(code_, addCheckChar_);
        case TStBarCodeType::bcCode128:
            // Any subset other than A is encoded as C.
            return subset_ == TStCode128Subset::csCodeA ? EncodeCode128A(code_) : EncodeCode128C(code_);
    }
    // Reached only with a type outside the cases above; the result then has Ok false and an empty
    // error text.
    return {};
}

std::string TStBarCode::ShownText(const BarcodeSymbol& symbol) const {
    if (type_ == TStBarCodeType::bcCode39) {
        // The check character is bars only; the text shows the data.
        std::string data =
            addCheckChar_ ? symbol.Encoded.substr(0, symbol.Encoded.size() - 1) : symbol.Encoded;
        return showGuardChars_ ? "*" + data + "*" : data;
    }
    return symbol.Encoded;
}

BarcodeImage TStBarCode::Paint(int widthPx, int heightPx) const {
    BarcodeImage result;
    const BarcodeSymbol symbol = Symbol();
    if (!symbol.Ok) {
        result.Error = symbol.Error;
        return result;
    }
    result.Text = ShownText(symbol);
    const int modules = static_cast<int>(symbol.Modules.size()) + 2 * kQuietModules;
    // Modules are whole pixels, so that all bars keep their proportions. 46 modules with quiet
    // zones make 66: at 200 pixels each is 3 wide, and at 40 pixels each is 1 and the image grows
    // to 66.
    const int module = std::max(1, widthPx / modules);
    const int width = std::max(widthPx, modules * module);
    const int height = std::max(heightPx, 8);
    // A height of 100 gives 20 for text and 80 for bars. The lower limits can make the image
    // taller than asked: height 8 with text becomes 4 + 8 = 12.
    const int textHeight = showCode_ ? std::max(8, height / 5) : 0;
    const int barHeight = std::max(4, height - textHeight);

    QImage image(width, barHeight + textHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Pixels left over are split between the sides: 200 - 198 = 2 gives 1, plus a quiet zone of
    // 30, so the bars start at 31.
    const int left = (width - modules * module) / 2 + kQuietModules * module;
    for (size_t i = 0; i < symbol.Modules.size(); ++i)
        if (symbol.Modules[i])
            painter.fillRect(left + static_cast<int>(i) * module, 0, module, barHeight, Qt::black);
    if (showCode_) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(std::max(6, textHeight - 1));
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, barHeight, width, textHeight), Qt::AlignHCenter | Qt::AlignTop,
                         QString::fromStdString(result.Text));
    }
    // Painting must end before the image is moved away, as the painter still refers to it.
    painter.end();
    result.Ok = true;
    result.Image = std::move(image);
    return result;
}

}  // namespace barcode
