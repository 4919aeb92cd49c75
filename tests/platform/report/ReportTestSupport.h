// Running the outside tools that check report outputs (pdftotext, pdfinfo),
// and a small report fixture over a plain row source.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/report/ReportPrinters.h"
#include "platform/ui/TestApplication.h"

namespace report_test {

// The name goes into a shell command line as it stands; "command -v" exits with 0 only when the
// shell can resolve it.
inline bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The standard output of a command; the arguments are paths made by the test.
inline std::string Run(const std::string& command) {
    // An empty result stands for a pipe that did not open as well as for a command that printed
    // nothing, and the exit status is not passed on.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
}

// Spaces and shell characters stay literal inside single quotes, so the path itself must hold no
// single quote.
inline std::string Quote(const std::string& path) {
    return "'" + path + "'";
}

// Text of each page of a PDF.
inline std::vector<std::string> PdfPages(const std::string& path) {
    const std::string text = Run("pdftotext -layout " + Quote(path) + " -");
    std::vector<std::string> pages(1);
    for (char c : text) {
        if (c == '\f') {
            pages.emplace_back();
        } else {
            pages.back() += c;
        }
    }
    // pdftotext ends each page with a form feed, so "a\fb\f" splits into "a", "b" and an empty
    // tail, which goes here. No output at all gives an empty vector.
    if (pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
    return pages;
}

inline size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Matches do not overlap: "aa" is found twice in "aaaa". An empty search text must not be
    // passed, since the position would never advance.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

struct Word {
    double xMin, yMin, xMax, yMax;  // points
    std::string Text;
};

inline std::vector<Word> PdfWords(const std::string& path) {
    const std::string html = Run("pdftotext -bbox " + Quote(path) + " -");
    std::vector<Word> words;
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // The iterator refers to the text it searches, so html has to be a named variable that
    // outlives the loop.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back(
            {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
    return words;
}

inline std::string PdfInfoField(const std::string& path, const std::string& field) {
    const std::string info = Run("pdfinfo " + Quote(path));
    // The field name becomes part of the pattern, so "Pages" yields what follows "Pages:" up to
    // the line end. A field that is not found gives an empty string.
    const std::regex line(field + R"(:\s*([^\n]*))");
    std::smatch m;
    return std::regex_search(info, m, line) ? m[1].str() : "";
}

// An inch is 25.4 mm or 72 points, so 595 points come to about 209.9 mm.
constexpr double kPointToMm = 25.4 / 72.0;

// Adds a recording printer for one test.
struct RecorderFixture {
    // Borrowed pointer, taken before the move empties the unique_ptr. The destructor uses it to
    // take the printer off the list again.
    report::RecordingPrinter* recorder;
    int index;
    RecorderFixture() {
        auto printer = std::make_unique<report::RecordingPrinter>("Testitulostin");
        recorder = printer.get();
        index = report::Printers::Instance().Add(std::move(printer));
    }
    ~RecorderFixture() { report::Printers::Instance().Remove(*recorder); }
};

}  // namespace report_test

// The tool must be a string literal, as it is joined to the message at compile time. FAIL returns
// from the calling function, so the macro belongs in functions that return void.
#define REQUIRE_TOOL(tool) \
    if (!report_test::HaveTool(tool)) FAIL() << tool " is not installed (scripts/install-deps installs it)"
