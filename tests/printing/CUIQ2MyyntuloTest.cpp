// The sales document output on a new company: each kind to its named PDF or
// RTF file, the copies on the printer of the kind with the later ones marked
// "KOPIO", the preview, and the e-invoice files (Finvoice 1.3 and 3.0, the
// intermediary's transmission file) checked with xmllint against the schemas.
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/MenuWindows.h"
#include "edocs/FinvoiceDispatch.h"
#include "edocs/FinvoiceTestSupport.h"
#include "platform/report/PreviewTestSupport.h"
#include "platform/report/ReportPrinters.h"
#include "printing/CUIQ2Myyntulo.h"
#include "printing/MyyntuloTestSupport.h"

namespace salesoutputtest {
namespace {

namespace fs = std::filesystem;
using report_test::PdfInfoField;
using report_test::PdfPages;
using report_test::Quote;

// The three numbers differ so that an expected name shows which one was used: 4321 stands in the
// names of the confirmation and the work order, 654 in the delivery note's, 57 in those of the
// invoice kinds.
constexpr int32_t kOutputList = 4321;
constexpr int32_t kOutputDeliveryNote = 654;
constexpr int32_t kOutputInvoice = 57;

// The drawn texts of a job, all pages.
std::string JobText(const report::RecordingPrinter::Job& job) {
    // Each item ends with its own newline, so a search for a word without one cannot match across
    // two neighbouring items.
    std::string text;
    for (const auto& page : job.PageTexts)
        for (const std::string& item : page) text += item + "\n";
    return text;
}

// xmllint's verdict on a file: empty when it is well formed (and valid
// against the schema when one is named).
std::string Xmllint(const std::string& path, const std::string& schema = "") {
    // A well-formed file gives no output with --noout, while a schema check prints a line with
    // "validates" on success, which is turned into the empty text too. A failure says "fails to
    // validate", which lacks the final s and so is returned whole. The redirection is needed
    // because xmllint writes its verdicts to stderr.
    const std::string options = schema.empty() ? "--noout" : "--noout --schema " + Quote(schema);
    const std::string out = report_test::Run("xmllint --nonet " + options + " " + Quote(path) + " 2>&1");
    return out.find("validates") != std::string::npos ? "" : out;
}

std::string XPath(const std::string& path, const std::string& expression) {
    // Errors are merged into the result, so a failing expression shows up as text in the caller's
    // comparison. The trailing newlines that xmllint adds are cut off so that callers can compare
    // with plain values.
    std::string out =
        report_test::Run("xmllint --nonet --xpath " + Quote(expression) + " " + Quote(path) + " 2>&1");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before another program reads it. Binary mode keeps the ISO-8859-15 bytes and the line
    // ends as they are.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> FilesIn(const std::string& dir) {
    // Directory iteration has no defined order, hence the sort. Subfolders are listed as well, so
    // a work folder left behind also breaks an expected list.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the whole sales output against controlled settings and collects what comes out. SetUp fixes
// the globals, MakeOrder fills the shared order_, and Output runs one kind in one mode. Paper then
// appears as jobs of the recording printers, and files appear in the documents folder or in
// einvoices_. Tests may change order_ and the globals between calls to Output, since both are read
// anew by each call.
class SalesOutput : public printingtest::MyyntuloTest {
  protected:
    void SetUp() override {
        MyyntuloTest::SetUp();
        // The e-documents area sets the writer of the e-invoices at the program's start.
        RegisterMenuWindows();
        // The snapshot has to be taken before the next line: Kept copies the globals when it is
        // constructed, and its Printers() gives pointers to the globals themselves, so the loop
        // clears the real settings.
        kept_ = std::make_unique<Kept>();
        for (std::string* printer : kept_->Printers()) printer->clear();
        ElectronicFileFormat = 0;
        EInvoiceCopies = 0;
        EInvoiceDir = einvoices_.Path();
        FinvoiceVersion = 1;
        // Term '7' with 14 net days is the one MakeOrder puts on the order, and the payment term
        // test expects to read the 14 back.
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, TILA, TAPAHTUMA) VALUES (901, '7', '14 pv netto', 0, 14, 0, 0, 1)");
    }
    void TearDown() override {
        // The recorders were added to a program-wide list, so each is taken out again, or a later
        // test would still find it there. Resetting kept_ runs its destructor, which writes the
        // saved settings back.
        for (report::RecordingPrinter* printer : recorders_) report::Printers::Instance().Remove(*printer);
        kept_.reset();
        MyyntuloTest::TearDown();
    }

    // A printer that keeps its jobs, under the name given, for this test.
    report::RecordingPrinter& Recorder(const std::string& name) {
        // The raw pointer is stored before the move, because the unique_ptr is empty afterwards.
        // Ownership passes to the printer list; recorders_ only remembers what TearDown has to
        // remove.
        auto printer = std::make_unique<report::RecordingPrinter>(name);
        recorders_.push_back(printer.get());
        report::Printers::Instance().Add(std::move(printer));
        return *recorders_.back();
    }

    // A saved invoice of two rows with numbers for every kind; the customer
    // gets e-invoices when asked, through an intermediary when asked.
    void MakeOrder(bool eInvoice = false, bool intermediary = false) {
        order_.Rows.Add(ProductRow("A-100", "Ruuvi", 3, 12.5));
        // The place of this text between the two product rows matters: the Finvoice test expects
        // the row before it to carry the header's order number 900 and the row after it to carry
        // 4711.
        order_.Rows.Add(CommentRow("TILAUSNUMERO   4711   TILAUSMERKKI Kevät"));
        order_.Rows.Add(ProductRow("B-200", "Öljy", 2, 20));
        SaveOrder(order_, kOutputList);
        // The delivery note and invoice numbers are set both in the phase record and on the order,
        // and must agree. They are assigned after SaveOrder, and nothing in this method saves them
        // again.
        order_.PhaseRecord.Lahete = kOutputDeliveryNote;
        order_.PhaseRecord.Lasku = kOutputInvoice;
        order_.Lahnumero = kOutputDeliveryNote;
        order_.Laskunumero = kOutputInvoice;
        // The invoice date comes back in the name of the transmission file, 20261218_000057.xml.
        // The due date is 14 days later, 18 December plus 14 being 1 January, in line with term
        // '7'.
        order_.Laskupaiva = static_cast<int32_t>(vcl::EncodeDate(2026, 12, 18));
        order_.Nettopaiva = static_cast<int32_t>(vcl::EncodeDate(2027, 1, 1));
        order_.Toimpaiva = order_.Lahetepaiva = static_cast<int32_t>(vcl::EncodeDate(2026, 12, 17));
        order_.Maksuehto = "7";
        order_.Valuutta = "EUR";
        order_.Tilausnumero = "900";
        // The name holds both Ä and ä so that the e-invoice tests can check how these letters are
        // encoded. The order and its billing customer get the same text.
        order_.Laskunimi = order_.BillingCustomer->NIMI = "Ostaja Äijälä Oy";
        order_.BillingCustomer->ASIAKASNO = 1001;
        order_.BillingCustomer->IBAN = "003787654321";
        order_.BillingCustomer->SWIFT = "NDEAFIHH";
        order_.BillingCustomer->Verkkolasku = eInvoice;
        order_.BillingCustomer->VerkkolaskuValittajanKautta = intermediary;
        DO3Henkkunta::Ensure(order_.Seller);
        order_.Seller->ETUNIMET = "Matti";
        order_.Seller->SUKUNIMI = "Myyjä";
        order_.CalcTotals(40);
        // At most size - 1 characters are copied and a shorter reference is padded with zeros. The
        // last byte is never written here, so it must already be zero for a reference that fills
        // the field.
        std::strncpy(order_.PhaseRecord.Pankkiviite, edocstest::kReference,
                     sizeof order_.PhaseRecord.Pankkiviite - 1);
    }

    // Construct, Run, destroy, as every caller does; the failure text, empty when none.
    std::string Output(int32_t kind, int32_t mode) {
        try {
            // The second argument is true only for electronic mode with file format 1, the RTF
            // setting. The object lives inside the try block, so it is destroyed before the text
            // is returned, also after an exception, and callers look at finished files and jobs.
            CUIQ2Myyntulo output(nullptr, ElectronicFileFormat == 1 && mode == kMyyntuloElectronic, &order_);
            output.Run(kind, mode, 0);
            return "";
        } catch (const vcl::Exception& e) {
            return e.Message();
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    std::string Document(const std::string& name) const { return documents_.File(name); }

    // The globals the output reads, put back afterwards.
    struct Kept {
        // The initialisers read the globals at the moment of construction. The order of the five
        // must be the same as in Printers(), because the destructor pairs the two lists by index;
        // swapping two in one list would restore a printer name to the wrong setting.
        std::string printers[5] = {DeliveryNotePrinter, InvoicePrinter, ConfirmationPrinter, WorkOrderPrinter,
                                   ElectronicPrinter};
        int16_t format = ElectronicFileFormat, eCopies = EInvoiceCopies;
        std::array<std::string*, 5> Printers() {
            return {&DeliveryNotePrinter, &InvoicePrinter, &ConfirmationPrinter, &WorkOrderPrinter,
                    &ElectronicPrinter};
        }
        ~Kept() {
            for (size_t i = 0; i < 5; ++i) *Printers()[i] = printers[i];
            ElectronicFileFormat = format;
            EInvoiceCopies = eCopies;
        }
    };

    // Constructed with the fixture, before SetUp runs, and destroyed only after TearDown has
    // finished.
    edocstest::CompanySettingsGuard finvoiceCompany_;
    testsupport::TempDir einvoices_{"quorv-einvoices"};
    std::unique_ptr<Kept> kept_;
    // Not owned: the printer list holds the objects, and these pointers are used by Recorder and
    // TearDown.
    std::vector<report::RecordingPrinter*> recorders_;
    // Each test gets a fresh fixture and thus a fresh order, but the loops inside a test share it,
    // so a change made for one case stays until a later one overwrites it.
    BC1Myyntila order_;
};

struct KindCase {
    int32_t kind;
    const char* file;   // without extension
    const char* title;  // the PDF's title
};
// The file name may shorten the kind's name where the title spells it out, as in "Kätlasku_57" and
// "Käteislasku 57". The reminder goes by the invoice number, as it concerns the same invoice.
const KindCase kSalesOutputKinds[] = {
    {kMyyntuloDeliveryNote, "Lähete_654", "Lähete 654"},
    {kMyyntuloInvoice, "Lasku_57", "Lasku 57"},
    {kMyyntuloCashInvoice, "Kätlasku_57", "Käteislasku 57"},
    {kMyyntuloConfirmation, "Tilvah_4321", "Tilausvahvistus 4321"},
    {kMyyntuloWorkOrder, "Työ_4321", "Työmääräin 4321"},
    {kMyyntuloReminder, "Muistutuslasku_57", "Muistutuslasku 57"},
};

// Files are written here only because SetUp has emptied ElectronicPrinter; with a printer set
// there, the output goes to that printer instead. Six kinds in two formats leave twelve files.
TEST_F(SalesOutput, EachKindInElectronicModeWritesItsNamedPdfOrRtfBySetting) {
    REQUIRE_TOOL("pdfinfo");
    MakeOrder();
    for (const KindCase& c : kSalesOutputKinds) {
        SCOPED_TRACE(c.file);
        // Set again on every round, since the previous kind left the format at 1.
        ElectronicFileFormat = 0;
        ASSERT_EQ(Output(c.kind, kMyyntuloElectronic), "");
        const std::string pdf = Document(std::string(c.file) + ".pdf");
        ASSERT_TRUE(fs::exists(pdf));
        EXPECT_EQ(PdfInfoField(pdf, "Title"), c.title);
        const std::vector<std::string> pages = PdfPages(pdf);
        ASSERT_FALSE(pages.empty());
        EXPECT_NE(pages.front().find("Ruuvi"), std::string::npos);

        ElectronicFileFormat = 1;
        ASSERT_EQ(Output(c.kind, kMyyntuloElectronic), "");
        const std::string rtf = edocstest::ReadBytes(Document(std::string(c.file) + ".rtf"));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that does not scan the file.
        EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
        EXPECT_NE(rtf.find("Ruuvi"), std::string::npos);
    }
    // Only whole files, no e-invoice for a customer without one, no message.
    EXPECT_EQ(FilesIn(documents_.Path()).size(), 2 * std::size(kSalesOutputKinds));
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(SalesOutput, CopiesGoToTheKindsPrinterAndTheLaterOnesSayKopio) {
    // The printer is held as a pointer to the global setting, so that the loop can assign a name
    // to exactly the setting the case is about.
    struct Case {
        int32_t kind;
        std::string* printer;
        int layout;
        int16_t copies;
    } cases[] = {
        {kMyyntuloDeliveryNote, &DeliveryNotePrinter, plDeliveryNote, 2},
        {kMyyntuloInvoice, &InvoicePrinter, plInvoice, 3},
        {kMyyntuloCashInvoice, &InvoicePrinter, plCashInvoice, 2},
        {kMyyntuloConfirmation, &ConfirmationPrinter, plConfirmation, 1},
        {kMyyntuloWorkOrder, &WorkOrderPrinter, plWorkOrder, 2},
        {kMyyntuloReminder, &InvoicePrinter, plInvoice, 1},
        {kMyyntuloDeliveryNote, &DeliveryNotePrinter, plDeliveryNote, 0},
    };
    MakeOrder();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.copies << " copies");
        // New names on every round give recorders without jobs, so the counts below belong to one
        // case only.
        const std::string name = "Tulostin " + std::to_string(++n);
        report::RecordingPrinter& printer = Recorder(name);
        report::RecordingPrinter& other = Recorder(name + " muu");
        // The order of these steps matters. Every setting first points to the other recorder, then
        // the electronic one is emptied, and last the setting under test gets its own name. A job
        // sent by the wrong setting therefore lands in the other recorder and is noticed.
        for (std::string* key : kept_->Printers()) *key = other.Name();
        ElectronicPrinter.clear();
        *c.printer = name;
        // Written for every case because layouts are shared: the reminder uses plInvoice, which an
        // earlier case left at 3 copies.
        PrintLayouts[c.layout].Copies = c.copies;
        ASSERT_EQ(Output(c.kind, kMyyntuloPrint), "");
        EXPECT_TRUE(other.Jobs().empty());
        // A reminder is always one copy.
        const size_t expected = c.kind == kMyyntuloReminder ? 1 : size_t(c.copies);
        ASSERT_EQ(printer.Jobs().size(), expected);
        // With three invoice copies, job 0 is the unmarked original and jobs 1 and 2 say "KOPIO".
        // With 0 copies no job is expected and the loop does not run.
        for (size_t i = 0; i < expected; ++i) {
            const std::string text = JobText(printer.Jobs()[i]);
            EXPECT_NE(text.find("Ruuvi"), std::string::npos) << i;
            EXPECT_EQ(text.find("KOPIO") != std::string::npos, i > 0) << i;
            EXPECT_EQ(text.find("Verkkolasku"), std::string::npos) << i;
        }
    }
    EXPECT_TRUE(FilesIn(documents_.Path()).empty());
}

TEST_F(SalesOutput, TheElectronicPrinterTakesOneCopyAndNoFileIsWritten) {
    MakeOrder();
    report::RecordingPrinter& electronic = Recorder("Sähköinen");
    ElectronicPrinter = electronic.Name();
    // Three copies are asked for on purpose: the single unmarked job below shows that the layout's
    // count does not apply to the electronic printer.
    PrintLayouts[plConfirmation].Copies = 3;
    ASSERT_EQ(Output(kMyyntuloConfirmation, kMyyntuloElectronic), "");
    ASSERT_EQ(electronic.Jobs().size(), 1u);
    EXPECT_EQ(JobText(electronic.Jobs()[0]).find("KOPIO"), std::string::npos);
    EXPECT_TRUE(FilesIn(documents_.Path()).empty());
}

TEST_F(SalesOutput, PrintingFromThePreviewPrintsTheRestOfTheCopiesMarked) {
    MakeOrder();
    report::RecordingPrinter& printer = Recorder("Laskut");
    InvoicePrinter = printer.Name();
    PrintLayouts[plInvoice].Copies = 3;
    // The handler must be in place before Output is called, since it acts while the preview is on
    // show. One click on the print button has to yield all three copies, the first unmarked.
    report_test::WhenPreviewShows([](report::ReportPreview& preview) { preview.PrintButton()->click(); });
    ASSERT_EQ(Output(kMyyntuloInvoice, kMyyntuloPreview), "");
    ASSERT_EQ(printer.Jobs().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(JobText(printer.Jobs()[i]).find("KOPIO") != std::string::npos, i > 0) << i;

    // Only looked at: nothing printed.
    report_test::WhenPreviewShows([](report::ReportPreview& preview) { preview.reject(); });
    // The recorder still holds the three jobs of the first part, so an unchanged count of 3 means
    // that closing the preview printed nothing.
    ASSERT_EQ(Output(kMyyntuloInvoice, kMyyntuloPreview), "");
    EXPECT_EQ(printer.Jobs().size(), 3u);
}

TEST_F(SalesOutput, AnEInvoiceCustomersInvoiceIsWrittenAsFinvoiceBeforeThePaperCopies) {
    REQUIRE_TOOL("xmllint");
    struct Case {
        int16_t version;
        const char* schema;
        int16_t invoiceCopies, eInvoiceCopies;
        bool marked;  // every paper copy says "KOPIO" and "Verkkolasku"
    } cases[] = {
        {1000, "Finvoice13.xsd", 1, 0, false},
        {1001, "Finvoice30.xsd", 2, 1, true},
        {0, "Finvoice13.xsd", 1, 1, false},
        {1, "Finvoice30.xsd", 3, 2, true},
    };
    // No intermediary here, so the XML file stays in the documents folder under the invoice number
    // padded to six digits.
    MakeOrder(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        report::RecordingPrinter& printer = Recorder("Laskut " + std::to_string(c.version));
        InvoicePrinter = printer.Name();
        FinvoiceVersion = c.version;
        PrintLayouts[plInvoice].Copies = c.invoiceCopies;
        EInvoiceCopies = c.eInvoiceCopies;
        ASSERT_EQ(Output(kMyyntuloInvoice, kMyyntuloPrint), "");

        ASSERT_EQ(printer.Jobs().size(), size_t(c.eInvoiceCopies));
        for (const auto& job : printer.Jobs()) {
            const std::string text = JobText(job);
            EXPECT_EQ(text.find("KOPIO") != std::string::npos, c.marked);
            EXPECT_EQ(text.find("Verkkolasku") != std::string::npos, c.marked);
        }
        const std::string path = Document("Lasku_000057.xml");
        EXPECT_EQ(FilesIn(documents_.Path()), std::vector<std::string>{"Lasku_000057.xml"});
        // Well-formedness is tested apart from the schema, so a broken file can be told from one
        // that only breaks the schema's rules.
        EXPECT_EQ(Xmllint(path), "");
        EXPECT_EQ(Xmllint(path, edocstest::SchemaPath(c.schema)), "");
        const std::string bytes = edocstest::ReadBytes(path);
        // The declaration must start at the very first byte; XML allows nothing before it.
        EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>", 0), 0u);
        // The Finnish letters as single bytes, never as references.
        EXPECT_NE(bytes.find("Ostaja \xC4ij\xE4l\xE4 Oy"), std::string::npos);
        EXPECT_EQ(bytes.find("&#"), std::string::npos);
        // The rows' order references: the header's until the combined-invoice heading.
        EXPECT_EQ(XPath(path, "string(/Finvoice/InvoiceRow[1]/RowIdentifier)"), "900");
        // XPath counts from 1 and the comment row is a row of its own, so the second product row
        // is number 3.
        EXPECT_EQ(XPath(path, "string(/Finvoice/InvoiceRow[3]/RowIdentifier)"), "4711");
        // The sections in their order.
        const char* sections[] = {"SellerPartyDetails", "BuyerPartyDetails",    "DeliveryDetails",
                                  "InvoiceDetails",     "PaymentStatusDetails", "InvoiceRow",
                                  "EpiDetails"};
        // Seven names make six neighbouring pairs, hence the i + 1 bound. Each expression asks
        // whether the next section follows the current one under the same parent, and xmllint
        // prints the answer as the word "true" or "false".
        for (size_t i = 0; i + 1 < std::size(sections); ++i)
            EXPECT_EQ(XPath(path, std::string("boolean(/Finvoice/") + sections[i] +
                                      "/following-sibling::" + sections[i + 1] + ")"),
                      "true")
                << sections[i];
        // Every case writes the same name, so the file is removed to make sure that the next round
        // examines one it wrote itself.
        fs::remove(path);
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(SalesOutput, AnIntermediaryCustomerIsLeftWithOnlyTheTransmissionFile) {
    REQUIRE_TOOL("xmllint");
    MakeOrder(true, true);
    for (int16_t version : {0, 1}) {
        SCOPED_TRACE(version);
        FinvoiceVersion = version;
        ASSERT_EQ(Output(kMyyntuloInvoice, kMyyntuloPrint), "");
        // The invoice also passes through the documents folder on its way to the transmission
        // file, so an empty folder shows that this copy was deleted.
        EXPECT_TRUE(FilesIn(documents_.Path()).empty());
        ASSERT_EQ(FilesIn(einvoices_.Path()), std::vector<std::string>{"20261218_000057.xml"});
        const std::string bytes = edocstest::ReadBytes(einvoices_.File("20261218_000057.xml"));
        // The transmission file is two XML documents one after the other, the envelope and the
        // invoice. Searching from position 1 skips the first declaration and finds where the
        // second document begins.
        const size_t second = bytes.find("<?xml ", 1);
        ASSERT_EQ(bytes.rfind("<?xml ", 0), 0u);
        // Has to stop the test: with npos the second substr below would throw.
        ASSERT_NE(second, std::string::npos);
        const std::string envelope = documents_.File("envelope.xml"),
                          invoice = documents_.File("invoice.xml");
        // A parser accepts only one document per file, so the halves are checked apart. They are
        // written to the documents folder only after it was found empty, and are removed at the
        // end so that the check holds for the next version too.
        WriteBytes(envelope, bytes.substr(0, second));
        WriteBytes(invoice, bytes.substr(second));
        EXPECT_EQ(Xmllint(envelope), "");
        EXPECT_EQ(Xmllint(invoice), "");
        EXPECT_EQ(Xmllint(envelope, edocstest::SchemaPath("SoapEnvelope11.xsd")), "");
        EXPECT_EQ(Xmllint(invoice, edocstest::SchemaPath(version == 0 ? "Finvoice13.xsd" : "Finvoice30.xsd")),
                  "");
        EXPECT_NE(bytes.find("\xC4ij\xE4l\xE4"), std::string::npos);
        // Each line that is not empty must begin and end with a visible character, which rules out
        // indentation, trailing blanks and carriage returns. The break is needed for a last line
        // without a newline: end + 1 would wrap from npos to 0 and the scan would start over.
        for (size_t start = 0, end; start < bytes.size(); start = end + 1) {
            end = bytes.find('\n', start);
            const std::string line = bytes.substr(start, end - start);
            EXPECT_TRUE(line.empty() || (line.front() > ' ' && line.back() > ' ')) << line;
            if (end == std::string::npos) break;
        }
        fs::remove(envelope);
        fs::remove(invoice);
        fs::remove(einvoices_.File("20261218_000057.xml"));
    }
}

TEST_F(SalesOutput, AnEmptyFolderSettingIsNamedAndNothingIsWritten) {
    // The same empty documents folder gives different texts: the plain one for a confirmation, the
    // Finvoice one as soon as the customer's e-invoice has to be written, even for a reminder in
    // electronic mode.
    struct Case {
        bool eInvoice, intermediary;
        int32_t kind, mode;
        bool emptyDocuments;
        const char* message;
    } cases[] = {
        {false, false, kMyyntuloConfirmation, kMyyntuloElectronic, true, kDocumentDirNotSetText},
        {true, false, kMyyntuloInvoice, kMyyntuloPrint, true, kFinvoiceDocumentDirNotSetText},
        {true, true, kMyyntuloInvoice, kMyyntuloPrint, false, kFinvoiceEInvoiceDirNotSetText},
        {true, true, kMyyntuloReminder, kMyyntuloElectronic, true, kFinvoiceDocumentDirNotSetText},
    };
    MakeOrder();
    report::RecordingPrinter& printer = Recorder("Kaikki");
    for (std::string* key : kept_->Printers()) *key = printer.Name();
    ElectronicPrinter.clear();
    PrintLayouts[plInvoice].Copies = 1;
    EInvoiceCopies = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        order_.BillingCustomer->Verkkolasku = c.eInvoice;
        order_.BillingCustomer->VerkkolaskuValittajanKautta = c.intermediary;
        // Exactly one of the two folder settings is empty in each case, so the message can only be
        // about that one.
        DocumentDir = c.emptyDocuments ? "" : documents_.Path();
        EInvoiceDir = c.emptyDocuments ? einvoices_.Path() : "";
        EXPECT_EQ(Output(c.kind, c.mode), c.message);
        // All paper settings point to this recorder, so a job here would mean that paper was
        // printed although the e-invoice failed.
        EXPECT_TRUE(printer.Jobs().empty());
        EXPECT_TRUE(FilesIn(documents_.Path()).empty());
        EXPECT_TRUE(FilesIn(einvoices_.Path()).empty());
    }
}

TEST_F(SalesOutput, AReminderOwesTheInvoiceSumAndIsNeverPreviewed) {
    // The invoice sum is in euros and the reminder's total is expected in the order's currency:
    // 100 at rate 11 gives 1100 SEK, whether the order held 1100 or 1000. A FIM order is turned
    // into EUR with the sum as it is, 124. In EUR, 124.004 against 124 counts as equal and the
    // stored totals stay in use, while 100 against 124 replaces the total and drops them.
    struct Case {
        const char* currency;
        double total, invoiceSum, rate;
        double expectedTotal;
        const char* expectedCurrency;
        bool storedTotals;
    } cases[] = {
        {"EUR", 124.0, 124.004, 1.0, 124.0, "EUR", true},  {"eur", 124.0, 100.0, 1.0, 100.0, "eur", false},
        {"FIM", 737.27, 124.0, 1.0, 124.0, "EUR", false},  {"SEK", 1100.0, 100.0, 11.0, 1100.0, "SEK", true},
        {"SEK", 1000.0, 100.0, 11.0, 1100.0, "SEK", true},
    };
    MakeOrder();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.currency << " " << c.total);
        order_.Valuutta = c.currency;
        order_.Tilausyht = c.total;
        order_.Laskutuskurssi = c.rate;
        order_.PhaseRecord.Laskusumma = c.invoiceSum;
        CUIQ2Myyntulo output(nullptr, false, &order_);
        // A variable rather than a constant, because PrepareReminder changes the mode through its
        // parameter: preview goes in and print comes out.
        int32_t mode = kMyyntuloPreview;
        output.PrepareReminder(mode, 2);
        EXPECT_EQ(mode, kMyyntuloPrint);
        EXPECT_TRUE(output.Form->Reminder);
        EXPECT_EQ(output.Form->ReminderText, 2);
        EXPECT_NEAR(order_.Tilausyht, c.expectedTotal, 1e-9);
        EXPECT_EQ(order_.Valuutta, c.expectedCurrency);
        EXPECT_EQ(output.Form->StoredTotals, c.storedTotals);
    }
}

TEST_F(SalesOutput, AMissingPaymentTermIsReportedAndLeavesTheTermEmpty) {
    MakeOrder();
    CUIQ2Myyntulo output(nullptr, false, &order_);
    output.ReloadPaymentTerm();
    ASSERT_TRUE(order_.PaymentTerm);
    EXPECT_EQ(order_.PaymentTerm->NETTOPAIVIA, 14);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // No row has this code. The object from the first load must not keep its 14 days, so both the
    // code and the day count are checked to be blank after the single message.
    order_.Maksuehto = "X";
    output.ReloadPaymentTerm();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(order_.PaymentTerm->MAKSEHTOTUNNUS, "");
    EXPECT_EQ(order_.PaymentTerm->NETTOPAIVIA, 0);
}

TEST_F(SalesOutput, AFinvoiceFileThatCannotBeDeletedIsReported) {
    MakeOrder(true, true);
    FinvoiceSettings settings = FinvoiceSettings::Current();
    // The deletion is replaced by one that only reports an error, so the failure occurs whatever
    // rights the test runs with. WriteFinvoice is called directly because the changed settings
    // have to be passed in.
    settings.RemoveFile = [](const std::string&, std::error_code& error) {
        error = std::make_error_code(std::errc::permission_denied);
    };
    try {
        WriteFinvoice(order_, settings, 0);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // Only the beginning is compared, so whatever follows the fixed words, such as a system's
        // own error text, does not matter.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "Verkkolaskutiedostoa " + Document("Lasku_000057.xml") + " ei voitu poistaa", 0),
                  0u)
            << e.what();
    }
    // The transmission file itself is whole; no work folder stays behind.
    EXPECT_EQ(FilesIn(einvoices_.Path()), std::vector<std::string>{"20261218_000057.xml"});
    const std::string bytes = edocstest::ReadBytes(einvoices_.File("20261218_000057.xml"));
    EXPECT_EQ(bytes.rfind("<?xml ", 0), 0u);
    // The closing tag is 11 characters and the newline makes 12. Finding them at the very end
    // shows that the file was written in full before the deletion failed.
    EXPECT_EQ(bytes.substr(bytes.size() - 12), "</Finvoice>\n");
}

}  // namespace
}  // namespace salesoutputtest
