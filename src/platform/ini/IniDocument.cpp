#include "platform/ini/IniDocument.h"

#include <algorithm>
#include <utility>

#include "platform/ini/IniError.h"
#include "platform/ini/IniValues.h"

namespace ini {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kWindowsLineEnd = "\r\n";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> HeaderName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    const size_t close = line.find(']');
    if (close != std::string_view::npos) line = line.substr(0, close);
    return Trim(line);
}

bool IsComment(std::string_view trimmed) {
    return trimmed.front() == ';' || trimmed.front() == '#';
}

// The key of a "key=value" line, or nothing for a comment, a section header
// (whose name may hold '=') or any other line.
std::optional<std::string_view> KeyOf(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || IsComment(trimmed) || trimmed.front() == '[') return std::nullopt;
    const size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = Trim(trimmed.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return key;
}

// A value in quotes loses one pair of them, so that blanks at its ends survive.
std::string ValueOf(std::string_view line) {
    std::string_view value = Trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::string QuoteIfNeeded(std::string_view value) {
    if (value.empty()) return {};
    const bool blankEnds = IsBlank(value.front()) || IsBlank(value.back());
    const bool looksQuoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    if (blankEnds || looksQuoted) return "\"" + std::string(value) + "\"";
    return std::string(value);
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

void CheckSectionName(std::string_view section) {
    if (Trim(section).empty() || Trim(section) != section || HasLineBreak(section) ||
        section.find(']') != std::string_view::npos) {
        throw EIniError("Virheellinen asetustiedoston osion nimi: \"" + std::string(section) + "\"");
    }
}

void CheckKeyAndValue(std::string_view key, std::string_view value) {
    if (Trim(key).empty() || Trim(key) != key || HasLineBreak(key) ||
        key.find('=') != std::string_view::npos || key.front() == '[' || IsComment(key)) {
        throw EIniError("Virheellinen asetustiedoston avaimen nimi: \"" + std::string(key) + "\"");
    }
    if (HasLineBreak(value)) {
        throw EIniError("Asetuksen " + std::string(key) + " arvossa ei voi olla rivinvaihtoa");
    }
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument doc;
    if (bytes.substr(0, kBom.size()) == kBom) {
        doc.bom_ = kBom;
        bytes.remove_prefix(kBom.size());
    }
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t stop = bytes.find_first_of("\r\n", pos);
        Line line;
        if (stop == std::string_view::npos) {
            line.text = bytes.substr(pos);
            pos = bytes.size();
        } else {
            line.text = bytes.substr(pos, stop - pos);
            const size_t endLength =
                (bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n') ? 2 : 1;
            line.end = bytes.substr(stop, endLength);
            pos = stop + endLength;
        }
        if (const auto name = HeaderName(line.text)) {
            doc.sections_.push_back(Section{std::string(*name), {}});
        }
        doc.sections_.back().lines.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::Serialize() const {
    std::string bytes = bom_;
    for (const Section& section : sections_) {
        for (const Line& line : section.lines) {
            bytes += line.text;
            bytes += line.end;
        }
    }
    return bytes;
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const {
    const auto found = std::find_if(sections_.begin() + 1, sections_.end(),
                                    [&](const Section& s) { return SameName(s.name, name); });
    return found == sections_.end() ? nullptr : &*found;
}

IniDocument::Section* IniDocument::FindSection(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

std::string IniDocument::NewLineEnd() const {
    for (const Section& section : sections_) {
        for (const Line& line : section.lines) {
            if (!line.end.empty()) return line.end;
        }
    }
    return std::string(kWindowsLineEnd);
}

IniDocument::Section& IniDocument::AddSection(std::string_view name) {
    const std::string end = NewLineEnd();
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
        if (it->lines.empty()) continue;
        if (it->lines.back().end.empty()) it->lines.back().end = end;
        break;
    }
    sections_.push_back(Section{std::string(name), {Line{"[" + std::string(name) + "]", end}}});
    return sections_.back();
}

bool IniDocument::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

void IniDocument::CreateSection(std::string_view section) {
    CheckSectionName(section);
    if (!SectionExists(section)) AddSection(section);
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (size_t i = 1; i < sections_.size(); ++i) names.push_back(sections_[i].name);
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* found = FindSection(section)) {
        for (const Line& line : found->lines) {
            if (const auto key = KeyOf(line.text)) names.emplace_back(*key);
        }
    }
    return names;
}

std::optional<std::string> IniDocument::ReadValue(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) return std::nullopt;
    for (const Line& line : found->lines) {
        const auto lineKey = KeyOf(line.text);
        if (lineKey && SameName(*lineKey, key)) return ValueOf(line.text);
    }
    return std::nullopt;
}

void IniDocument::WriteValue(std::string_view section, std::string_view key, std::string_view value) {
    CheckSectionName(section);
    CheckKeyAndValue(key, value);
    Section* target = FindSection(section);
    if (target == nullptr) target = &AddSection(section);

    const std::string quoted = QuoteIfNeeded(value);
    for (Line& line : target->lines) {
        const auto lineKey = KeyOf(line.text);
        if (lineKey && SameName(*lineKey, key)) {
            // Keep the key as the file spells it.
            line.text = std::string(*lineKey) + "=" + quoted;
            return;
        }
    }
    // After the section's last non-blank line, so blank lines before the next
    // section stay there.
    auto last = target->lines.end();
    for (auto it = target->lines.begin(); it != target->lines.end(); ++it) {
        if (!Trim(it->text).empty()) last = it;
    }
    const std::string end = NewLineEnd();
    if (last->end.empty()) last->end = end;
    target->lines.insert(last + 1, Line{std::string(key) + "=" + quoted, end});
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
    auto value = ReadValue(section, key);
    return value ? std::move(*value) : std::string(def);
}

bool IniDocument::ReadBoolean(std::string_view section, std::string_view key, bool def) const {
    const auto text = ReadValue(section, key);
    bool value = def;
    if (text && ParseBoolean(*text, value)) return value;
    return def;
}

int64_t IniDocument::ReadInteger(std::string_view section, std::string_view key, int64_t def) const {
    const auto text = ReadValue(section, key);
    int64_t value = def;
    if (text && ParseInteger(*text, value)) return value;
    return def;
}

double IniDocument::ReadReal(std::string_view section, std::string_view key, double def) const {
    const auto text = ReadValue(section, key);
    double value = def;
    if (text && ParseReal(*text, value)) return value;
    return def;
}

void IniDocument::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    WriteValue(section, key, value);
}

void IniDocument::WriteBoolean(std::string_view section, std::string_view key, bool value) {
    WriteValue(section, key, FormatBoolean(value));
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
    WriteValue(section, key, FormatInteger(value));
}

void IniDocument::WriteReal(std::string_view section, std::string_view key, double value) {
    WriteValue(section, key, FormatReal(value));
}

}  // namespace ini
