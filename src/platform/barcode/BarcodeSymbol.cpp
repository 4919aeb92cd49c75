/*
 * Checks the data for each code type and turns it into a row of dark and light modules. EAN-13,
 * Code 39 and Code 128 C go through ZintEncode, while Code 128 A maps its characters to symbol
 * values and calls Code128Modules. Each encoder tests its input first and reports trouble through
 * Failure, so a caller has to look at Ok before using Modules. The check character functions
 * supply the text in Encoded, beside the bars that zint draws.
 */
#include "platform/barcode/BarcodeSymbol.h"

#include <zint.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string_view>

namespace barcode {

namespace {

// The position of a character is its value in the check sum, 0 to 42, so the order must not
// change.
constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Bar and space widths of the Code 128 symbol values 0 to 105; each adds up to
// 11 modules. The stop pattern follows separately.
constexpr std::array<const char*, 106> kCode128Patterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};
// Seven widths instead of six, 13 modules in all, so that the symbol ends with a dark bar.
constexpr const char* kCode128Stop = "2331112";
constexpr int kStartA = 103;

BarcodeSymbol Failure(std::string error) {
    BarcodeSymbol s;
    s.Error = std::move(error);
    return s;
}

bool AllDigits(const std::string& text) {
    // Empty text is refused here, because std::all_of alone would be true for it.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

void AppendWidths(std::vector<bool>& modules, const char* widths) {
    // Each pattern starts dark and alternates: "212222" gives two dark modules, one light, two
    // dark and so on. Six widths end light, so the next pattern can follow directly.
    bool dark = true;
    for (const char* p = widths; *p; ++p, dark = !dark) modules.insert(modules.end(), *p - '0', dark);
}

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// The first module row of a zint symbol.
BarcodeSymbol ZintEncode(int symbology, const std::string& data, int option2) {
    // The deleter frees the symbol on every way out; the error text and the modules are copied out
    // before that.
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol) return Failure("Viivakoodia ei voitu muodostaa");
    symbol->symbology = symbology;
    symbol->option_2 = option2;
    const int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<int>(data.size()));
    // Codes below ZINT_ERROR are warnings, and the symbol is still used.
    if (result >= ZINT_ERROR) return Failure(std::string("Virheellinen viivakoodi: ") + symbol->errtxt);
    BarcodeSymbol s;
    // Eight modules are packed in a byte, lowest bit first: module 10 is bit 2 of byte 1.
    for (int x = 0; x < symbol->width; ++x)
        s.Modules.push_back(((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1) != 0);
    s.Ok = true;
    s.Encoded = data;
    return s;
}

}  // namespace

char Ean13CheckDigit(const std::string& twelveDigits) {
    int sum = 0;
    // Weights alternate 1 and 3 from the left. For 123456789012 the sum is 26 + 3 * 22 = 92, which
    // gives 8. The outer % 10 turns 10 into 0 when the sum ends in 0.
    for (size_t i = 0; i < 12 && i < twelveDigits.size(); ++i)
        sum += (twelveDigits[i] - '0') * (i % 2 ? 3 : 1);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

char Code39CheckChar(const std::string& data) {
    // Every character must be in kCode39Chars, as find would otherwise add npos to the sum. For
    // "AB" it is 10 + 11 = 21, which is "L".
    size_t sum = 0;
    for (char c : data)
        sum += kCode39Chars.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return kCode39Chars[sum % 43];
}

BarcodeSymbol EncodeEan13(const std::string& digits) {
    if (!AllDigits(digits) || (digits.size() != 12 && digits.size() != 13))
        return Failure("EAN-13-koodissa on oltava 12 tai 13 numeroa");
    // Only the first twelve digits are used, so a given thirteenth digit is compared with the
    // calculated one.
    const std::string full = digits.substr(0, 12) + Ean13CheckDigit(digits);
    if (digits.size() == 13 && digits != full) return Failure("EAN-13-koodin tarkistusnumero on väärä");
    BarcodeSymbol s = ZintEncode(BARCODE_EANX, digits.substr(0, 12), 0);
    // ZintEncode was given twelve digits and put those in Encoded; the full number replaces them.
    if (s.Ok) s.Encoded = full;
    return s;
}

BarcodeSymbol EncodeCode39(const std::string& data, bool addCheck) {
    std::string upper;
    for (unsigned char c : data) upper += static_cast<char>(std::toupper(c));
    // The asterisk is refused as well, since it is the start and stop sign of Code 39 and not
    // data.
    if (upper.empty() || upper.find_first_not_of(kCode39Chars) != std::string::npos)
        return Failure("Code 39 -koodissa on merkkejä, joita ei voi koodata");
    BarcodeSymbol s = ZintEncode(BARCODE_CODE39, upper, addCheck ? 1 : 0);
    if (s.Ok) s.Encoded = addCheck ? upper + Code39CheckChar(upper) : upper;
    return s;
}

BarcodeSymbol EncodeCode128A(const std::string& data) {
    if (data.empty()) return Failure("Code 128 -koodi on tyhjä");
    std::vector<int> values;
    for (unsigned char c : data) {
        if (c > 0x5F) return Failure("Code 128 A -koodissa on merkkejä, joita ei voi koodata");
        // Subset A has the printable characters first and the control characters after them: "A"
        // (65) becomes 33 and a tab (9) becomes 73.
        values.push_back(c < 0x20 ? c + 64 : c - 32);
    }
    BarcodeSymbol s;
    s.Modules = Code128Modules(kStartA, values);
    s.Ok = true;
    s.Encoded = data;
    return s;
}

BarcodeSymbol EncodeCode128C(const std::string& digits) {
    if (!AllDigits(digits) || digits.size() % 2 != 0)
        return Failure("Code 128 C -koodissa on oltava parillinen määrä numeroita");
    return ZintEncode(BARCODE_CODE128, digits, 0);
}

std::vector<bool> Code128Modules(int startValue, const std::vector<int>& values) {
    std::vector<bool> modules;
    // The start value counts once and each symbol value by its place from 1. For "A" in subset A:
    // 103 + 33 * 1 = 136, and 136 % 103 = 33 is the check value.
    int sum = startValue;
    AppendWidths(modules, kCode128Patterns.at(static_cast<size_t>(startValue)));
    for (size_t i = 0; i < values.size(); ++i) {
        sum += values[i] * static_cast<int>(i + 1);
        // The at call throws std::out_of_range for a value outside 0 to 105 instead of reading
        // past the table.
        AppendWidths(modules, kCode128Patterns.at(static_cast<size_t>(values[i])));
    }
    AppendWidths(modules, kCode128Patterns[static_cast<size_t>(sum % 103)]);
    AppendWidths(modules, kCode128Stop);
    return modules;
}

}  // namespace barcode
