// Linear barcodes as rows of modules, before any drawing.
//
// EAN-13, Code 39 and Code 128 subset C come from zint. Code 128 forced to
// subset A is our own encoder: zint chooses the subsets itself and would switch
// runs of digits to C. Invalid input gives Ok false and an error text, never a
// partial symbol.
#pragma once

#include <string>
#include <vector>

namespace barcode {

struct BarcodeSymbol {
    bool Ok = false;
    std::string Error;
    std::vector<bool> Modules;  // true for a dark module, left to right
    std::string Encoded;        // the data as encoded, check characters included where they are text
};

// 12 digits get their check digit; 13 digits must carry the right one.
BarcodeSymbol EncodeEan13(const std::string& digits);
// Characters of Code 39 (lower-case letters are taken as capitals); with
// addCheck the modulo-43 check character is added.
BarcodeSymbol EncodeCode39(const std::string& data, bool addCheck);
// Forced subset A: characters 0x00-0x5F (capitals, digits, punctuation, control characters).
BarcodeSymbol EncodeCode128A(const std::string& data);
// Forced subset C: an even number of digits, at least two. zint makes the
// exact symbol here (it chooses C all through for such input).
BarcodeSymbol EncodeCode128C(const std::string& digits);

// Our Code 128 encoder: the start value (103 A, 104 B, 105 C), the symbol
// values, then the modulo-103 check and the stop pattern.
std::vector<bool> Code128Modules(int startValue, const std::vector<int>& values);

// The EAN-13 check digit of 12 digits.
char Ean13CheckDigit(const std::string& twelveDigits);
// The Code 39 modulo-43 check character of valid Code 39 data.
char Code39CheckChar(const std::string& data);

}  // namespace barcode
