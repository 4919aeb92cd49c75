// A test-side writer of the smallest BIFF8 workbook: a compound file with one
// "Workbook" stream (padded past the 4096-byte mini-stream cutoff) holding the
// globals (BOF, CODEPAGE, one XF, one BOUNDSHEET per sheet, EOF) and one sheet
// substream per sheet (BOF, DIMENSIONS, NUMBER and LABEL cells, EOF).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace sheettest {

// Row and column count from zero. A text holds one byte per character in Latin-1, not UTF-8.
struct XlsCell {
    uint16_t Row = 0, Column = 0;
    std::variant<double, std::string> Value;
};

struct XlsSheet {
    std::string Name;
    std::vector<XlsCell> Cells;
};

class Biff8Bytes {
  public:
    void U8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    // Numbers are stored low byte first, so 0x0600 becomes 00 06.
    void U16(uint16_t v) {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F64(double v) {
        uint64_t bits;
        static_assert(sizeof bits == sizeof v);
        // Copies the bits of the IEEE double unchanged; the low half is written first, like the
        // other numbers.
        __builtin_memcpy(&bits, &v, sizeof v);
        U32(static_cast<uint32_t>(bits));
        U32(static_cast<uint32_t>(bits >> 32));
    }
    // The length counts the body alone and has 16 bits, so a body must stay below 65536 bytes. An
    // empty record of type 0x000A becomes 0A 00 00 00.
    void Record(uint16_t type, const Biff8Bytes& body) {
        U16(type);
        U16(static_cast<uint16_t>(body.bytes.size()));
        bytes += body.bytes;
    }
    std::string bytes;
};

// The kind is 0x0005 for the workbook globals and 0x0010 for a worksheet. The body is 16 bytes.
inline Biff8Bytes Bof(uint16_t kind) {
    Biff8Bytes b;
    b.U16(0x0600);
    b.U16(kind);
    b.U16(0x0DBB);
    b.U16(0x07CC);
    b.U32(0);
    b.U32(0x06);
    return b;
}

inline std::string WorkbookStream(const std::vector<XlsSheet>& sheets) {
    Biff8Bytes globals;
    globals.Record(0x0809, Bof(0x0005));
    Biff8Bytes codepage;
    codepage.U16(1200);
    globals.Record(0x0042, codepage);
    Biff8Bytes xf;
    for (int i = 0; i < 10; ++i) xf.U16(0);
    // Cells refer to format index 15, so sixteen XF records, 0 to 15, have to exist.
    for (int i = 0; i < 16; ++i) globals.Record(0x00E0, xf);
    // Sheet offsets are known once the globals' size is: BOUNDSHEET has a fixed size per name.
    std::vector<std::string> substreams;
    // The sheets are built before the sheet list, because their sizes decide the offsets written
    // there.
    for (const XlsSheet& sheet : sheets) {
        Biff8Bytes s;
        s.Record(0x0809, Bof(0x0010));
        uint32_t rows = 0;
        uint16_t columns = 0;
        for (const XlsCell& cell : sheet.Cells) {
            // DIMENSIONS holds one past the last used row and column: a last cell at row 4, column
            // 2 gives 5 and 3, and an empty sheet gives 0 and 0. Adding 1u widens the row, so row
            // 65535 does not wrap to 0.
            rows = std::max<uint32_t>(rows, cell.Row + 1u);
            columns = std::max<uint16_t>(columns, static_cast<uint16_t>(cell.Column + 1));
        }
        Biff8Bytes dim;
        dim.U32(0);
        dim.U32(rows);
        dim.U16(0);
        dim.U16(columns);
        dim.U16(0);
        s.Record(0x0200, dim);
        for (const XlsCell& cell : sheet.Cells) {
            Biff8Bytes c;
            c.U16(cell.Row);
            c.U16(cell.Column);
            c.U16(15);
            if (const double* number = std::get_if<double>(&cell.Value)) {
                c.F64(*number);
                s.Record(0x0203, c);
            } else {
                const std::string& text = std::get<std::string>(cell.Value);
                c.U16(static_cast<uint16_t>(text.size()));
                // The zero flag means one byte per character, so the count before it equals the
                // number of text bytes.
                c.U8(0);
                c.bytes += text;
                s.Record(0x0204, c);
            }
        }
        s.Record(0x000A, Biff8Bytes{});
        substreams.push_back(s.bytes);
    }
    // Padding before the sheet list keeps the stream out of the mini stream.
    Biff8Bytes pad;
    // 4200 bytes already exceed the 4096-byte cutoff, however small the sheets are. They sit in a
    // record so that the sequence of records stays unbroken.
    pad.bytes.assign(4200, '\0');
    globals.Record(0x0892, pad);
    size_t boundSize = 0;
    // Each BOUNDSHEET takes a 4-byte record header, 8 fixed bytes and the name, which makes 20
    // bytes for "Hinnasto".
    for (const XlsSheet& sheet : sheets) boundSize += 4 + 8 + sheet.Name.size();
    // The first sheet begins after the globals so far, the whole sheet list and the 4-byte EOF
    // record. Offsets count from the start of the stream, so nothing may be added to the globals
    // without being counted here.
    uint32_t offset = static_cast<uint32_t>(globals.bytes.size() + boundSize + 4);
    for (size_t i = 0; i < sheets.size(); ++i) {
        Biff8Bytes bound;
        bound.U32(offset);
        bound.U8(0);
        bound.U8(0);
        // The length has one byte, so a name must be shorter than 256 characters.
        bound.U8(static_cast<uint8_t>(sheets[i].Name.size()));
        bound.U8(0);
        bound.bytes += sheets[i].Name;
        globals.Record(0x0085, bound);
        offset += static_cast<uint32_t>(substreams[i].size());
    }
    globals.Record(0x000A, Biff8Bytes{});
    std::string stream = globals.bytes;
    // Must follow the order of the sheet list, since the offsets were summed in that order.
    for (const std::string& s : substreams) stream += s;
    return stream;
}

// The compound file: sector 0 the FAT, sector 1 the directory, the stream from sector 2.
inline std::string CompoundFile(const std::string& stream) {
    constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    // Rounds up to whole sectors: 4300 bytes need 9.
    const uint32_t streamSectors = static_cast<uint32_t>((stream.size() + 511) / 512);
    Biff8Bytes header;
    header.bytes += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.bytes += std::string(16, '\0');
    header.U16(0x003E);
    header.U16(0x0003);
    header.U16(0xFFFE);
    // Sector sizes are powers of two: 9 stands for 512 bytes, and the 6 below for mini sectors of
    // 64 bytes.
    header.U16(9);
    header.U16(6);
    header.bytes += std::string(6, '\0');
    header.U32(0);
    // One FAT sector, and on the next line the directory's first sector, which is number 1.
    header.U32(1);
    header.U32(1);
    header.U32(0);
    header.U32(4096);
    header.U32(kEnd);
    header.U32(0);
    header.U32(kEnd);
    header.U32(0);
    // The first entry of the FAT sector list points to sector 0. The 108 free entries after it
    // fill the header to exactly 512 bytes.
    header.U32(0);
    for (int i = 1; i < 109; ++i) header.U32(kFree);
    Biff8Bytes fat;
    fat.U32(kFatSector);
    fat.U32(kEnd);
    // Entry 2 + i belongs to stream sector i and names the next one. With three stream sectors the
    // entries 2, 3 and 4 hold 3, 4 and the end mark.
    for (uint32_t i = 0; i < streamSectors; ++i) fat.U32(i + 1 == streamSectors ? kEnd : 3 + i);
    while (fat.bytes.size() < 512) fat.U32(kFree);
    Biff8Bytes dir;
    // Writes one directory entry of 128 bytes, so four of them fill the directory sector.
    auto entry = [&](const std::string& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
        Biff8Bytes e;
        for (char c : name) e.U16(static_cast<uint8_t>(c));
        e.bytes.resize(64, '\0');
        // The length is in bytes and includes the closing zero character: "Workbook" gives (8 + 1)
        // * 2 = 18.
        e.U16(name.empty() ? 0 : static_cast<uint16_t>((name.size() + 1) * 2));
        e.U8(type);
        e.U8(1);
        e.U32(kFree);
        e.U32(kFree);
        e.U32(child);
        e.bytes += std::string(16 + 4 + 16, '\0');
        e.U32(start);
        e.U32(size);
        e.U32(0);
        dir.bytes += e.bytes;
    };
    // The root's child is entry 1, the Workbook stream. There is no mini stream, so the root has
    // no start sector and size 0.
    entry("Root Entry", 5, 1, kEnd, 0);
    entry("Workbook", 2, kFree, 2, static_cast<uint32_t>(stream.size()));
    // Two unused entries fill up the sector.
    entry("", 0, kFree, 0, 0);
    entry("", 0, kFree, 0, 0);
    std::string file = header.bytes + fat.bytes + dir.bytes + stream;
    // Pads the last stream sector with zeros, so the file ends on a sector boundary.
    file.resize(512 + 512 * (2 + streamSectors), '\0');
    return file;
}

inline void WriteXls(const std::string& path, const std::vector<XlsSheet>& sheets) {
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << CompoundFile(WorkbookStream(sheets));
}

}  // namespace sheettest
