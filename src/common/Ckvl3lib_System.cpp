// Printers, list window widths, directory trees and the text scrambler.

#include <QPrinterInfo>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "common/Ckvl3lib.h"

namespace fs = std::filesystem;

int32_t FindPrinterIndex(const std::string& printerName) {
    const QStringList names = QPrinterInfo::availablePrinterNames();
    const QString wanted = QString::fromStdString(printerName);
    for (int32_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted) return i;
    return -1;
}

int32_t GridFormWidth(const std::vector<int32_t>& columnWidths, int32_t count) {
    size_t n = columnWidths.size();
    if (count > 0 && static_cast<size_t>(count) < n) n = static_cast<size_t>(count);
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        if (columnWidths[i] > 0) sum += columnWidths[i];
    // The frame and scroll bar around the columns.
    return static_cast<int32_t>((sum + 34) * 1.0085);
}

void EnsureDirectory(const std::string& path) {
    std::string native = path;
    for (char& c : native)
        if (c == '\\') c = '/';
    std::error_code ec;
    if (fs::is_directory(native, ec)) return;
    // Directories made on the way stay even when the last step fails.
    fs::create_directories(native, ec);
    // The error_code form: a name too long or a link loop is this error too, not a filesystem exception.
    if (!fs::is_directory(native, ec)) throw vcl::Exception("Ei voitu perustaa kansiota" + path);
}

void UnscrambleText(const char* source, char* target, int32_t length) {
    if (length <= 0) {
        target[0] = '\0';
        return;
    }
    for (int32_t i = 0; i < length; ++i) target[i] = 0;
    for (int32_t i = 0; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(source[i]);
        for (int b = 0; b < 8; ++b)
            if (byte & (1u << b))
                target[(i + b) % length] = static_cast<char>(target[(i + b) % length] | (1u << b));
    }
    target[length] = '\0';
}

void ScrambleText(char* target, const char* source, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        unsigned char byte = 0;
        for (int b = 0; b < 8; ++b)
            byte = static_cast<unsigned char>(
                byte | (static_cast<unsigned char>(source[(i + b) % length]) & (1u << b)));
        target[i] = static_cast<char>(byte);
    }
}
