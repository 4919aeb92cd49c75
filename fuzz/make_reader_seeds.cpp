// Writes the seed corpus of the application's file readers: price-list workbooks
// written by the program's sheet writer (.xlsx) and by the BIFF8 fixture writer of
// the sheet tests (.xls), configuration files written by the legacy layer itself,
// and small real files of the other formats.
//   make_reader_seeds <corpus root>
// Each target's seeds go to <corpus root>/<target>/reader-seed-<n>.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/legacydb/TLegacyConfig.h"
#include "platform/sheet/Biff8Writer.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetWriter.h"

namespace fs = std::filesystem;

namespace {

// Makes small sample inputs for six file and message readers and stores them in numbered files per
// target. The sheet and legacy configuration functions write real files into a scratch directory
// and read them back, while the others supply literal bytes. main runs them in turn over one
// Corpus, whose counters start at 1 in each run, so a rerun replaces files of the same name.
// Whatever happens in the seed functions, a caught exception still leads to the removal of the
// scratch directory.
class Corpus {
  public:
    explicit Corpus(fs::path root) : root_(std::move(root)) {}
    void Add(const std::string& target, const std::string& bytes) {
        const fs::path dir = root_ / target;
        fs::create_directories(dir);
        std::ofstream(dir / ("reader-seed-" + std::to_string(++count_[target])), std::ios::binary) << bytes;
    }
    // Copies the file's bytes at the time of the call, so the caller may overwrite or delete the
    // file afterwards.
    void AddFile(const std::string& target, const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        Add(target, std::string(std::istreambuf_iterator<char>(in), {}));
    }

  private:
    fs::path root_;
    std::map<std::string, int> count_;
};

void SheetSeeds(Corpus& corpus, const fs::path& work) {
    sheet::Sheet prices;
    const char* header[] = {"Tuotenumero", "Nimi", "Hinta", "Alv"};
    // Sheet takes the column before the row. Row 0 holds the headings, so the products start at
    // row 1.
    for (int32_t column = 0; column < 4; ++column) prices.SetText(column, 0, header[column]);
    for (int32_t row = 1; row <= 6; ++row) {
        prices.SetText(0, row, "T-" + std::to_string(1000 + row));
        // The escapes are two letters outside ASCII in UTF-8, two bytes each.
        prices.SetText(1, row, "Ruuvi \xc3\xa4\xc3\xb6 " + std::to_string(row));
        // The price grows with the row, 1.25 to 7.5, giving both whole and fractional numbers; row
        // 4 has 5.
        prices.SetNumber(2, row, 1.25 * row, "");
        prices.SetNumber(3, row, 25.5, "");
    }
    const fs::path xlsx = work / "hinnasto.xlsx";
    for (const char* name : {"Hinnasto", "Sheet1"}) {
        // Both passes write to the same path. That works because AddFile has stored the first
        // workbook before the second replaces it.
        sheet::WriteXlsx(prices, xlsx.string(), name);
        corpus.AddFile("fuzz_price_sheet", xlsx);
    }
    const fs::path xls = work / "hinnasto.xls";
    std::vector<sheettest::XlsCell> cells;
    // These cells name the row before the column, the reverse of Sheet above. There is no heading
    // row; prices run from 0 to 2.5.
    for (uint16_t row = 0; row < 6; ++row) {
        cells.push_back({row, 0, std::string("T-") + std::to_string(2000 + row)});
        cells.push_back({row, 1, std::string("Mutteri ") + std::to_string(row)});
        cells.push_back({row, 2, 0.5 * row});
    }
    sheettest::WriteXls(xls.string(), {{"Hinnasto", cells}, {"Sheet1", {{0, 0, 1.0}}}});
    corpus.AddFile("fuzz_price_sheet", xls);
}

void IniSeeds(Corpus& corpus) {
    // Uses CRLF line ends, a comment line, blanks around one "=" and after its value, and a
    // decimal comma.
    corpus.Add("fuzz_ini_document",
               "; Quorv\r\n[Yleiset]\r\nYritys=Kauppa Oy\r\nTietokanta = /srv/quorv/data \r\n\r\n"
               "[Tulostus]\r\nKirjoitin=PDF\r\nKopioita=2\r\nReunus=1,5\r\nVari=1\r\n");
    // Uses bare LF and ends with a section that has no keys.
    corpus.Add("fuzz_ini_document", "[Ikkunat]\nTUIL1Kassamyynti=10,20,640,480\nmaksimoitu=True\n[tyhja]\n");
    // Uses bare CR, has a key before the first section, repeats a section and key in the other
    // letter case, and lacks a final line end.
    corpus.Add("fuzz_ini_document", "avain=ennen osiota\r[A]\rB=C\r[a]\rb=toinen");
}

void LegacyConfigSeeds(Corpus& corpus, const fs::path& work) {
    legacydb::TLegacyConfig& config = legacydb::TLegacyConfig::Instance();
    const fs::path file = work / "legacydb.cfg";
    // Set before Save, so that the file is written in the scratch directory. Instance is shared by
    // the whole process, so these settings outlast the function.
    config.SetFileName(file.string());
    config.AddStandardAlias("QUORV", (work / "data").string(), "PARADOX");
    config.AddStandardAlias("Varasto_2", (work / "varasto").string(), "PARADOX");
    config.ModifyDriver("PARADOX", {"NET DIR=" + (work / "net").string(), "LEVEL=7"});
    config.SetSystemValue("LOCAL SHARE", "TRUE");
    config.Save();
    corpus.AddFile("fuzz_legacy_config", file);
    // Written by hand for forms the calls above don't produce: a name with a path in it, an empty
    // section name, an unclosed bracket and a lone "=".
    corpus.Add("fuzz_legacy_config", "[alias bad/../name]\nPATH=/tmp\n[Alias ok]\nPATH=/srv\n[]\n[\n=\n");
}

void OrderTerminalSeeds(Corpus& corpus) {
    // The first byte picks the markers (0: the defaults "...", "%%%", "???").
    corpus.Add("fuzz_order_terminal",
               std::string(1, '\0') +
                   "...  1024\r\n6412345678901,2\r\n6412345678902,1,5\r\n"
                   "???Toimitus ovelle                   klo 8-16\r\n%%%77\r\n6412345000001,10\r\n");
    // A first byte of 1 goes with one-character markers; the last line has a negative quantity
    // with a decimal comma.
    corpus.Add("fuzz_order_terminal", std::string(1, '\1') + "#5\n123,1\n?kommentti\n%6\n456,-2,5\n");
    corpus.Add("fuzz_order_terminal", std::string(1, '\0') + "...x\n");
}

void EInvoiceSeeds(Corpus& corpus) {
    // The name's two accented letters are single bytes, as the declared ISO-8859-15 requires; in
    // UTF-8 they would contradict the header.
    const std::string finvoice =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n"
        "<Finvoice Version=\"1.3\">\n"
        "  <SellerPartyDetails><SellerOrganisationName>Kauppa \xe4\xf6 Oy</SellerOrganisationName>"
        "</SellerPartyDetails>\n"
        "  <InvoiceDetails><InvoiceNumber>1234</InvoiceNumber>"
        "<InvoiceTotalVatIncludedAmount "
        "AmountCurrencyIdentifier=\"EUR\">124,00</InvoiceTotalVatIncludedAmount>"
        "</InvoiceDetails>\n"
        "  "
        "<EpiDetails><EpiPartyDetails><EpiBeneficiaryPartyDetails><EpiAccountID>FI2112345600000785</"
        "EpiAccountID>"
        "</EpiBeneficiaryPartyDetails></EpiPartyDetails></EpiDetails>\n"
        "</Finvoice>\n";
    corpus.Add("fuzz_received_einvoice", finvoice);
    // The same invoice behind transport header lines and a blank line, so the XML doesn't start at
    // the first byte.
    corpus.Add("fuzz_received_einvoice", "Content-Type: text/xml\r\nSOAPAction: \"\"\n\n" + finvoice);
    corpus.Add("fuzz_received_einvoice",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
               "<SOAP-ENV:Header><MessageIdentifier>M1</MessageIdentifier></SOAP-ENV:Header>"
               "<SOAP-ENV:Body/></SOAP-ENV:Envelope>\n");
}

// Sets an exact width both ways: "AUTH123456" at 16 gains six blanks, and a text longer than the
// width is cut.
std::string Pad(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

// Frames as the terminal sends them (their text, STX to ETX taken off); the
// first byte picks the driver's result before the frame.
void TerminalSeeds(Corpus& corpus) {
    // The fields have no separators, so each is found by its position alone and a changed width
    // shifts all after it. The whole comes to 138 characters.
    const std::string result = std::string("4") + "0" + "1" + "0" + "1" + "01" + Pad("4111111111111111", 19) +
                               "A1" + Pad("VISA ELECTRON", 30) + Pad("AUTH123456", 16) +
                               Pad("0000008000", 10) + "E800" + "00042" + Pad("261218000042", 12) +
                               "261218012345" + "0001234" + "EUR" + Pad("POINT0001", 9) + "1" + "0";
    std::string receipt;
    // The newline comes before each line but the first, so the receipt follows the result directly
    // and has no newline at its end.
    for (int line = 1; line <= 14; ++line)
        receipt +=
            (line > 1 ? "\n" : "") + std::string("Kuitti ") + std::to_string(line) + " 4111111111111111";
    // Eight frames: the result without and with a receipt, three 30-character frames starting with
    // "2", and three short ones starting with "7". Each gets the leading byte 1.
    for (const std::string& text :
         {result, result + receipt, std::string("2") + "0" + "0000" + Pad("", 20) + "0000",
          std::string("2") + "#" + "0000" + Pad("PREAUTH1234567890", 20) + "0001",
          std::string("2") + "8" + "1005" + Pad("", 20) + "0000", std::string("720"), std::string("721"),
          std::string("79 Odota")})
        corpus.Add("fuzz_terminal_message", std::string(1, '\1') + text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    // mkdtemp fills in the X characters in place, so the path is built from the string only after
    // it succeeds.
    std::string pattern = (fs::temp_directory_path() / "quorv-reader-seeds-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path work = pattern;
    Corpus corpus(argv[1]);
    int status = 0;
    try {
        SheetSeeds(corpus, work);
        IniSeeds(corpus);
        LegacyConfigSeeds(corpus, work);
        OrderTerminalSeeds(corpus);
        EInvoiceSeeds(corpus);
        TerminalSeeds(corpus);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reader seeds: %s\n", e.what());
        status = 1;
    }
    // The error code overload doesn't throw, so a cleanup failure leaves the status as the seed
    // functions set it.
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return status;
}
