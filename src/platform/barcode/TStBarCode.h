// A barcode generator: the kind, the code and its options, drawn into an image
// that a report image item prints. Invalid input gives no image and a clear
// error text, never a crash. Drawing text needs a running QGuiApplication.
#pragma once

#include <QImage>
#include <string>

#include "platform/barcode/BarcodeSymbol.h"

namespace barcode {

enum class TStBarCodeType { bcEan_13, bcCode39, bcCode128 };
enum class TStCode128Subset { csCodeA, csCodeC };

struct BarcodeImage {
    bool Ok = false;
    std::string Error;
    QImage Image;      // null when not Ok
    std::string Text;  // the text shown under the bars (also when hidden)
};

class TStBarCode {
  public:
    TStBarCodeType BarCodeType() const { return type_; }
    void SetBarCodeType(TStBarCodeType type) { type_ = type; }
    TStCode128Subset Code128Subset() const { return subset_; }
    void SetCode128Subset(TStCode128Subset subset) { subset_ = subset; }
    const std::string& Code() const { return code_; }
    void SetCode(const std::string& code) { code_ = code; }
    // Code 39: add the modulo-43 check character. EAN-13 always carries its
    // check digit and Code 128 its check symbol.
    bool AddCheckChar() const { return addCheckChar_; }
    void SetAddCheckChar(bool on) { addCheckChar_ = on; }
    // Print the code under the bars.
    bool ShowCode() const { return showCode_; }
    void SetShowCode(bool on) { showCode_ = on; }
    // Code 39: show the start and stop characters ('*') in the text.
    bool ShowGuardChars() const { return showGuardChars_; }
    void SetShowGuardChars(bool on) { showGuardChars_ = on; }

    BarcodeSymbol Symbol() const;
    // The symbol with quiet zones in an image of about this size: every module
    // takes the same whole number of pixels (at least one, so a narrow request
    // gives a wider image), the bars centred, the text under them when shown.
    BarcodeImage Paint(int widthPx, int heightPx) const;

  private:
    std::string ShownText(const BarcodeSymbol& symbol) const;

    TStBarCodeType type_ = TStBarCodeType::bcEan_13;
    TStCode128Subset subset_ = TStCode128Subset::csCodeC;
    std::string code_;
    bool addCheckChar_ = true;
    bool showCode_ = true;
    bool showGuardChars_ = false;
};

}  // namespace barcode
