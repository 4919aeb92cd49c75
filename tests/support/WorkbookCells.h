// The cells of the first sheet of a workbook, by reference ("A1"), with shared
// strings resolved: what a workbook written by the program reads back as.
#pragma once

#include <unzip.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace testsupport {

// The entries are read as text and searched with regular expressions. An unreadable file or a
// missing sheet entry gives empty text and so an empty map, with no error to the caller.
inline std::map<std::string, std::string> ReadXlsxCells(const std::string& path) {
    auto readEntry = [&](const char* name) {
        std::string out;
        unzFile zip = unzOpen(path.c_str());
        if (!zip) return out;
        if (unzLocateFile(zip, name, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
            char buf[8192];
            int n;
            while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
                out.append(buf, static_cast<size_t>(n));
            unzCloseCurrentFile(zip);
        }
        unzClose(zip);
        return out;
    };
    std::vector<std::string> shared;
    const std::string strings = readEntry("xl/sharedStrings.xml");
    const std::regex si(R"(<si><t[^>]*>([^<]*)</t></si>)");
    for (auto it = std::sregex_iterator(strings.begin(), strings.end(), si); it != std::sregex_iterator();
         ++it)
        shared.push_back((*it)[1]);
    std::map<std::string, std::string> cells;
    const std::string sheet = readEntry("xl/worksheets/sheet1.xml");
    // With r="B2", t="s" right after it and the value 3, B2 reads as shared[3]; without the mark
    // the value stands as it is. A cell with no value gets no key.
    const std::regex cell(R"re(<c r="([A-Z]+\d+)"( t="s")?[^>]*><v>([^<]*)</v></c>)re");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell); it != std::sregex_iterator();
         ++it) {
        const std::string value = (*it)[3];
        // at() throws when the index lies past the shared strings, so a broken index cannot pass
        // for a text.
        cells[(*it)[1]] = (*it)[2].matched ? shared.at(std::stoul(value)) : value;
    }
    return cells;
}

}  // namespace testsupport
