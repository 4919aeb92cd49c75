// An INI file in memory, kept line by line so that a rewrite changes only the
// values written: sections and keys it is not asked about, comments, blank lines,
// their order and their line ends stay as they were.
//
// Texts are bytes: nothing is decoded (the files are Windows-1252). Section and
// key names compare without regard to the case of ASCII letters; blanks around
// names and values are not part of them. The first of duplicate sections or keys
// is the one read and written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ini {

class IniDocument {
  public:
    IniDocument() = default;

    static IniDocument Parse(std::string_view bytes);
    std::string Serialize() const;

    bool SectionExists(std::string_view section) const;
    // Appends an empty section at the end when there is none of that name.
    void CreateSection(std::string_view section);
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;

    // The value of the key; nothing when the section or the key is missing.
    std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;
    // Replaces the key's value in place, or adds the key at the end of its
    // section, creating the section when needed. Raises EIniError for a name or
    // value that a line cannot hold.
    void WriteValue(std::string_view section, std::string_view key, std::string_view value);

    // Typed reads: a missing key, or a text that is not a value of the kind, gives
    // the default.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    bool ReadBoolean(std::string_view section, std::string_view key, bool def) const;
    int64_t ReadInteger(std::string_view section, std::string_view key, int64_t def) const;
    double ReadReal(std::string_view section, std::string_view key, double def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteBoolean(std::string_view section, std::string_view key, bool value);
    void WriteInteger(std::string_view section, std::string_view key, int64_t value);
    void WriteReal(std::string_view section, std::string_view key, double value);

  private:
    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
    };
    struct Section {
        std::string name;         // empty for the lines before the first section
        std::vector<Line> lines;  // the header line first, when there is one
    };

    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    Section& AddSection(std::string_view name);
    std::string NewLineEnd() const;

    std::string bom_;
    std::vector<Section> sections_{Section{}};
};

}  // namespace ini
