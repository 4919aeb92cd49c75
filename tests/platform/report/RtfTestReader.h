// A small RTF reader for the tests of RTF exports: whether the groups balance,
// the font table, the text paragraphs per section, the pictures, and the
// control words (position, alignment) before each paragraph's text.
#pragma once

#include <QChar>
#include <QString>
#include <cctype>
#include <string>
#include <vector>

namespace report_test {

// What a small RTF reader finds: whether the groups balance, the font table,
// the text paragraphs per section, the pictures.
struct RtfContent {
    // Stays false when the header is not found or a closing brace comes too early, because ReadRtf
    // returns at once in both cases.
    bool Balanced = false;
    std::vector<std::string> Fonts;
    // Starts with one empty section, so a document without \sect still has one.
    std::vector<std::vector<std::string>> Sections{1};
    int Pictures = 0;
    // One entry per paragraph in document order, not divided by section. The first entry also
    // holds the control words of the document's start, such as \rtf1.
    std::vector<std::string> Frames;  // the control words before each paragraph's text
};

inline void AppendUtf8(std::string& out, unsigned code) {
    out += QString(QChar(static_cast<char16_t>(code))).toStdString();
}

inline RtfContent ReadRtf(const std::string& rtf) {
    RtfContent c;
    if (rtf.rfind("{\\rtf1", 0) != 0) return c;
    // One entry per open group above a bottom entry for the body. An empty name means body text,
    // and a new group inherits its parent's name, so nested font entries still count as font
    // table.
    std::vector<std::string> destinations{""};
    std::string text, font, controls;
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char ch = rtf[i];
        const std::string& dest = destinations.back();
        if (ch == '{') {
            ++depth;
            destinations.push_back(dest);
        } else if (ch == '}') {
            // Returning here also keeps the bottom entry from being popped and guarantees the
            // parent entry that the next line looks up.
            if (--depth < 0) return c;
            // Counts a picture only when its outermost group closes; a group nested inside has a
            // parent that is also "pict".
            if (destinations.back() == "pict" && dest != destinations[destinations.size() - 2]) ++c.Pictures;
            destinations.pop_back();
        } else if (ch == '\\') {
            const char next = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
            if (next == '\'') {
                const unsigned code = std::stoul(rtf.substr(i + 2, 2), nullptr, 16);
                AppendUtf8(dest.empty() ? text : font, code);
                // An escape such as \'e4 takes four characters: three are skipped here and the
                // loop's own step takes the fourth.
                i += 3;
                continue;
            }
            // Escaped braces and backslashes end up here as literal characters, so they do not
            // change the group depth.
            if (!std::isalpha(static_cast<unsigned char>(next))) {
                (dest.empty() ? text : font) += next;
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
            const std::string word = rtf.substr(i + 1, j - i - 1);
            size_t k = j;
            // "\fs24 " splits into the word "fs" and the parameter "24". The single space after it
            // ends the word and is not text.
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) ++k;
            while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
            const std::string param = rtf.substr(j, k - j);
            if (k < rtf.size() && rtf[k] == ' ') ++k;
            i = k - 1;
            if (word == "fonttbl" || word == "info" || word == "pict") {
                // Names only the current group, so closing it brings the outer destination back.
                destinations.back() = word;
            } else if (dest.empty() && word == "par") {
                // A paragraph is stored when its \par arrives, so text has to be closed by \par
                // before \sect to count in its own section.
                c.Sections.back().push_back(text);
                c.Frames.push_back(controls);
                text.clear();
                controls.clear();
            } else if (dest.empty() && word == "sect") {
                c.Sections.emplace_back();
            } else if (dest.empty() && word == "line") {
                text += '\n';
            } else if (word == "u") {
                // The parameter is a signed 16-bit number, so -3913 is masked to 61623.
                AppendUtf8(dest.empty() ? text : font, static_cast<unsigned>(std::stoi(param)) & 0xFFFF);
                ++i;  // the stand-in character
            } else if (dest.empty()) {
                controls += "\\" + word + param;
            }
        } else if (ch == '\n' || ch == '\r') {
        } else if (dest == "fonttbl") {
            // A semicolon closes each font name. Control words were taken out above, so "{\f0
            // Arial;}" gives "Arial".
            if (ch == ';') {
                c.Fonts.push_back(font);
                font.clear();
            } else {
                font += ch;
            }
        } else if (dest.empty()) {
            text += ch;
        }
    }
    c.Balanced = depth == 0;
    return c;
}

}  // namespace report_test
