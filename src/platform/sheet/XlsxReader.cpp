// OOXML workbooks: a zip archive whose xl/workbook.xml names the sheets, whose
// xl/_rels/workbook.xml.rels gives each sheet's part, xl/sharedStrings.xml the texts
// that cells refer to by index, and one part per sheet with its cells in
// <sheetData><row r><c r t><v>|<is><t>. Every part is unpacked against the read's
// byte budget (the sizes a zip claims are not trusted), and its CRC is checked.
#include <libxml/xmlreader.h>
#include <unzip.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/sheet/SheetReaders.h"

namespace sheet::detail {

namespace {

// Owns the minizip handle. minizip keeps one current entry per handle, so Read opens an entry and
// closes it again on each way out before the next can be read.
class ZipArchive {
  public:
    explicit ZipArchive(const std::string& path) : path_(path), zip_(unzOpen64(path.c_str())) {
        if (zip_ == nullptr) ThrowDamaged(path);
    }
    ~ZipArchive() { unzClose(zip_); }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The part unpacked whole; nullopt when the archive has no such part.
    std::optional<std::string> Read(const std::string& name, ReadBudget& budget) {
        // The 0 leaves case sensitivity to minizip's default for the platform. A missing part is
        // not an error here: the caller decides whether it can do without it.
        if (unzLocateFile(zip_, name.c_str(), 0) != UNZ_OK) return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            ThrowDamaged(path_);
        // The claimed size serves only to refuse early and to bound the reserve below; the bytes
        // that really come out are charged in the loop. max() keeps a negative remainder from
        // turning into a huge unsigned number.
        if (info.uncompressed_size > static_cast<uint64_t>(std::max<int64_t>(0, budget.BytesLeft())))
            ThrowTooLarge("tiedosto");
        if (unzOpenCurrentFile(zip_) != UNZ_OK) ThrowDamaged(path_);
        std::string out;
        out.reserve(static_cast<size_t>(info.uncompressed_size));
        char buffer[65536];
        for (;;) {
            const int n = unzReadCurrentFile(zip_, buffer, sizeof buffer);
            if (n < 0) {
                unzCloseCurrentFile(zip_);
                ThrowDamaged(path_);
            }
            if (n == 0) break;
            try {
                // Charged before the bytes are kept, so a part that unpacks to more than it
                // claimed stops at the budget. The entry is closed before the exception goes on.
                budget.TakeBytes(n);
            } catch (...) {
                unzCloseCurrentFile(zip_);
                throw;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
        // minizip reports a CRC mismatch from this close, once the entry has been read to its end,
        // so its result must be checked.
        if (unzCloseCurrentFile(zip_) != UNZ_OK) ThrowDamaged(path_);
        return out;
    }

  private:
    std::string path_;
    unzFile zip_;
};

using ReaderPtr = std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)>;

ReaderPtr OpenXml(const std::string& data, const std::string& path) {
    // A function-local static is initialised once, also with several threads, so the parser is set
    // up before the first reader exists.
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    // libxml2 takes the length as an int; a larger part would be cut or turn negative in the cast
    // below.
    if (data.size() > static_cast<size_t>(INT32_MAX)) ThrowTooLarge("tiedosto");
    // No network, no external entities or DTDs: only what the part holds.
    ReaderPtr reader(xmlReaderForMemory(data.data(), static_cast<int>(data.size()), nullptr, nullptr,
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                     &xmlFreeTextReader);
    if (!reader) ThrowDamaged(path);
    return reader;
}

// Steps to the next node; false at the end. A malformed part is damage.
bool Next(xmlTextReaderPtr reader, const std::string& path) {
    const int result = xmlTextReaderRead(reader);
    if (result < 0) ThrowDamaged(path);
    return result == 1;
}

// Compares the name without its prefix, so <x:sheet> matches "sheet" as well as <sheet> does.
bool IsElement(xmlTextReaderPtr reader, const char* localName) {
    if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT) return false;
    const xmlChar* name = xmlTextReaderConstLocalName(reader);
    return name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), localName) == 0;
}

// An empty element such as <v/> yields no end node. That is why the callers ask
// xmlTextReaderIsEmptyElement before they set a flag that only the end node clears.
bool IsEnd(xmlTextReaderPtr reader, const char* localName) {
    if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_END_ELEMENT) return false;
    const xmlChar* name = xmlTextReaderConstLocalName(reader);
    return name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), localName) == 0;
}

// The whitespace kinds count as text, so a string made only of blanks is not lost.
bool IsText(xmlTextReaderPtr reader) {
    const int type = xmlTextReaderNodeType(reader);
    return type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
           type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || type == XML_READER_TYPE_WHITESPACE;
}

// A missing attribute and an empty one both give "". libxml2 allocates the value, so it is copied
// and then released with xmlFree.
std::string Attribute(xmlTextReaderPtr reader, const char* name) {
    xmlChar* value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// An attribute by its local name whatever its prefix (the sheet's r:id).
std::string AttributeByLocalName(xmlTextReaderPtr reader, const char* localName) {
    // With name="A" sheetId="1" r:id="rId3", looking for "id" passes over sheetId, whose whole
    // local name differs, and gives "rId3". The first match wins.
    std::string text;
    if (xmlTextReaderMoveToFirstAttribute(reader) != 1) return text;
    do {
        const xmlChar* name = xmlTextReaderConstLocalName(reader);
        if (name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), localName) == 0) {
            const xmlChar* value = xmlTextReaderConstValue(reader);
            if (value != nullptr) text = reinterpret_cast<const char*>(value);
            break;
        }
    } while (xmlTextReaderMoveToNextAttribute(reader) == 1);
    // The reader stands on an attribute after the search; it is put back on the element so that
    // later node checks see the element again.
    xmlTextReaderMoveToElement(reader);
    return text;
}

// One text can arrive as several nodes, for example plain text and CDATA, so pieces are added up
// and the limit is held against the sum, in UTF-8 bytes.
void AppendText(std::string& out, xmlTextReaderPtr reader, const ReadLimits& limits) {
    const xmlChar* value = xmlTextReaderConstValue(reader);
    if (value == nullptr) return;
    out += reinterpret_cast<const char*>(value);
    if (out.size() > static_cast<size_t>(limits.MaxCellLength)) ThrowTooLarge("solun teksti");
}

// The relationship id of the named sheet; empty when the workbook has none of that name.
std::string SheetRelation(const std::string& workbook, const std::string& sheetName,
                          const std::string& path) {
    ReaderPtr reader = OpenXml(workbook, path);
    // Stops at the first sheet whose name matches, so the rest of the part is not parsed.
    while (Next(reader.get(), path))
        if (IsElement(reader.get(), "sheet") && SameSheetName(Attribute(reader.get(), "name"), sheetName))
            return AttributeByLocalName(reader.get(), "id");
    return {};
}

std::string SheetPartName(const std::string& rels, const std::string& relation, const std::string& path) {
    ReaderPtr reader = OpenXml(rels, path);
    while (Next(reader.get(), path)) {
        if (!IsElement(reader.get(), "Relationship") || Attribute(reader.get(), "Id") != relation) continue;
        const std::string target = Attribute(reader.get(), "Target");
        if (target.empty()) ThrowDamaged(path);
        // A leading slash means a path from the archive's root: "/xl/worksheets/sheet1.xml" loses
        // the slash, while "worksheets/sheet1.xml" is relative to xl/ and becomes
        // "xl/worksheets/sheet1.xml".
        return target[0] == '/' ? target.substr(1) : "xl/" + target;
    }
    // The workbook named a relationship that this part does not hold.
    ThrowDamaged(path);
}

// Cells refer to these strings by position, so each <si> must add exactly one entry, even an empty
// one. The runs of a rich text are joined: <t>Ab</t> and <t>c</t> in one item give "Abc".
std::vector<std::string> SharedStrings(const std::string& data, const std::string& path, ReadBudget& budget) {
    std::vector<std::string> strings;
    ReaderPtr reader = OpenXml(data, path);
    std::string current;
    bool inItem = false, inText = false;
    int phonetic = 0;
    while (Next(reader.get(), path)) {
        xmlTextReaderPtr r = reader.get();
        if (IsElement(r, "si")) {
            current.clear();
            inItem = !xmlTextReaderIsEmptyElement(r);
            if (!inItem) {
                if (static_cast<int64_t>(strings.size()) >= budget.Limits().MaxCells) ThrowTooLarge("soluja");
                // <si/> has no end node, so its empty string is added here; without it each later
                // index would be off by one.
                strings.emplace_back();
            }
        } else if (IsEnd(r, "si")) {
            if (static_cast<int64_t>(strings.size()) >= budget.Limits().MaxCells) ThrowTooLarge("soluja");
            strings.push_back(std::move(current));
            // A moved-from string has no specified content, so it is cleared before it is used
            // again.
            current.clear();
            inItem = false;
        } else if (IsElement(r, "rPh")) {
            // Counts open phonetic runs. Their <t> holds a reading aid, not the cell's own text,
            // and is left out while the count is above zero.
            if (!xmlTextReaderIsEmptyElement(r)) ++phonetic;
        } else if (IsEnd(r, "rPh")) {
            --phonetic;
        } else if (IsElement(r, "t")) {
            inText = !xmlTextReaderIsEmptyElement(r);
        } else if (IsEnd(r, "t")) {
            inText = false;
        } else if (inItem && inText && phonetic == 0 && IsText(r)) {
            AppendText(current, r, budget.Limits());
        }
    }
    return strings;
}

// What has been gathered between <c> and </c>. The flags say which element the reader is in, and
// so where a text node belongs.
struct CellState {
    int32_t column = -1;
    std::string type;
    std::string value;
    std::string inlineText;
    bool inValue = false, inInline = false, inText = false;
};

// Decides by the cell's type how the gathered text is stored. Called at </c>, when the type, <v>
// and <is> have all been seen.
void StoreCell(Sheet& sheet, CellState& cell, int32_t row, const std::vector<std::string>& strings,
               ReadBudget& budget, const std::string& path) {
    if (cell.type == "inlineStr") {
        budget.CheckCell(sheet, cell.column, row, cell.inlineText.size());
        if (!cell.inlineText.empty()) sheet.SetText(cell.column, row, std::move(cell.inlineText));
        return;
    }
    // A cell with a style but no value stores nothing.
    if (cell.value.empty()) return;
    if (cell.type == "s") {
        size_t index = 0;
        const auto result = std::from_chars(cell.value.data(), cell.value.data() + cell.value.size(), index);
        // The whole value must be a number: "12x" stops at the x and is refused, as is "-1". With
        // 3 strings, index 2 is the last accepted.
        if (result.ec != std::errc() || result.ptr != cell.value.data() + cell.value.size() ||
            index >= strings.size())
            ThrowDamaged(path);
        budget.CheckCell(sheet, cell.column, row, strings[index].size());
        // Copied, not moved, because other cells may refer to the same string.
        sheet.SetText(cell.column, row, strings[index]);
    } else if (cell.type.empty() || cell.type == "n") {
        double number = 0;
        // from_chars ignores the locale, so "1.5" is read with a decimal point also where the
        // user's settings use a comma.
        const auto result = std::from_chars(cell.value.data(), cell.value.data() + cell.value.size(), number);
        if (result.ec != std::errc() || result.ptr != cell.value.data() + cell.value.size())
            ThrowDamaged(path);
        CheckNumber(number, cell.value, path, cell.column, row);
        budget.CheckCell(sheet, cell.column, row, 0);
        // The text kept is made from the parsed number, not taken as the file spelled it.
        sheet.SetNumber(cell.column, row, number, GeneralNumberText(number));
    } else {
        // str (a formula's text), b (0 or 1), e (an error such as #N/A), d (an ISO date).
        budget.CheckCell(sheet, cell.column, row, cell.value.size());
        sheet.SetText(cell.column, row, std::move(cell.value));
    }
}

// Walks the sheet's part once, in document order. row and lastColumn remember the position, for
// rows and cells may leave out their reference; text is gathered in cell and stored at its end
// tag.
Sheet SheetCells(const std::string& data, const std::vector<std::string>& strings, const std::string& path,
                 ReadBudget& budget) {
    Sheet sheet;
    ReaderPtr reader = OpenXml(data, path);
    int32_t row = -1;
    int32_t lastColumn = -1;
    CellState cell;
    bool inCell = false;
    while (Next(reader.get(), path)) {
        xmlTextReaderPtr r = reader.get();
        if (IsElement(r, "row")) {
            const std::string number = Attribute(r, "r");
            // Without an r attribute the row follows the previous one. With r="5", next becomes 5
            // and then the zero-based 4, and an unnumbered row after it gets 5.
            int32_t next = row + 1;
            if (!number.empty()) {
                const auto result = std::from_chars(number.data(), number.data() + number.size(), next);
                if (result.ec != std::errc() || result.ptr != number.data() + number.size() || next < 1)
                    ThrowDamaged(path);
                --next;
            }
            if (next < 0 || next >= budget.Limits().MaxRows) ThrowTooLarge("rivejä");
            row = next;
            lastColumn = -1;
        } else if (IsElement(r, "c")) {
            if (row < 0) ThrowDamaged(path);
            cell = CellState{};
            const std::string reference = Attribute(r, "r");
            // The same rule for columns: one past the last cell. A reference, if given, must parse
            // and name the row it stands in.
            int32_t column = lastColumn + 1, cellRow = row;
            if (!reference.empty() &&
                (!ParseCellReference(reference.c_str(), column, cellRow) || cellRow != row))
                ThrowDamaged(path);
            if (column >= budget.Limits().MaxColumns) ThrowTooLarge("sarakkeita");
            cell.column = lastColumn = column;
            cell.type = Attribute(r, "t");
            // <c/> stores nothing and has no end node, but lastColumn has already moved past it.
            inCell = !xmlTextReaderIsEmptyElement(r);
        } else if (inCell && IsEnd(r, "c")) {
            StoreCell(sheet, cell, row, strings, budget, path);
            inCell = false;
        } else if (inCell && IsElement(r, "v")) {
            cell.inValue = !xmlTextReaderIsEmptyElement(r);
        } else if (inCell && IsEnd(r, "v")) {
            cell.inValue = false;
        } else if (inCell && IsElement(r, "is")) {
            cell.inInline = !xmlTextReaderIsEmptyElement(r);
        } else if (inCell && IsEnd(r, "is")) {
            cell.inInline = false;
        } else if (inCell && cell.inInline && IsElement(r, "t")) {
            cell.inText = !xmlTextReaderIsEmptyElement(r);
        } else if (inCell && IsEnd(r, "t")) {
            cell.inText = false;
        } else if (inCell && IsText(r)) {
            // Text outside both places is dropped, such as the formula in <f>, which sets no flag.
            if (cell.inValue) AppendText(cell.value, r, budget.Limits());
            if (cell.inInline && cell.inText) AppendText(cell.inlineText, r, budget.Limits());
        }
    }
    // Trailing rows without cells still count as rows of the sheet.
    if (row >= sheet.RowCount()) {
        budget.CheckCell(sheet, 0, row, 0);
        sheet.SetSize(sheet.ColCount(), row + 1);
    }
    return sheet;
}

}  // namespace

// Follows the chain from sheet name to relationship id to part name, and reads the strings before
// the cells that index them. All parts draw on the same budget.
Sheet ReadXlsx(const std::string& path, const std::string& sheetName, ReadBudget& budget) {
    ZipArchive zip(path);
    const std::optional<std::string> workbook = zip.Read("xl/workbook.xml", budget);
    if (!workbook) ThrowDamaged(path);
    const std::string relation = SheetRelation(*workbook, sheetName, path);
    if (relation.empty()) throw ESheetError("Työkirjassa " + path + " ei ole taulukkoa " + sheetName);
    const std::optional<std::string> rels = zip.Read("xl/_rels/workbook.xml.rels", budget);
    if (!rels) ThrowDamaged(path);
    const std::string part = SheetPartName(*rels, relation, path);
    std::vector<std::string> strings;
    // This part may be absent; then a cell of type "s" is damage, since no index is below zero
    // strings.
    if (const std::optional<std::string> shared = zip.Read("xl/sharedStrings.xml", budget))
        strings = SharedStrings(*shared, path, budget);
    const std::optional<std::string> data = zip.Read(part, budget);
    if (!data) ThrowDamaged(path);
    return SheetCells(*data, strings, path, budget);
}

}  // namespace sheet::detail
