// Waybills and parcel labels on a new company: the printing settings they read
// (put back afterwards), a recording printer as the waybill and label printer,
// an order to print, the series and MYYNRAHTI read back, page images for zbarimg,
// and a second workstation (this program again) that holds a row.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QThread>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/TDB3Numesarj.h"
#include "data/TDB3Setupasc.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TestApplication.h"
#include "sales/BC1Myyntila.h"
#include "support/BarcodeDecoder.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace waybilltest {

// Gives the waybill and label tests a known starting state and ways to look at the result. SetUp
// copies the global printing settings into SavedPrintSettings and then overwrites them; TearDown
// destroys that copy, which writes the old values back. In between, a test builds an order, prints
// it and reads the outcome from the recorded jobs, the page images or the tables. RowHolder stands
// apart from the fixture: it starts a child process that keeps a row busy until the test lets it
// end.
inline constexpr const char* kWaybillIban = "FI2112345600000785";
// The same 18 characters as kWaybillIban in groups of four, with two left in the last group;
// change both together.
inline constexpr const char* kWaybillIbanGrouped = "FI21 1234 5600 0007 85";

// The printing settings the tests change.
struct SavedPrintSettings {
    // The member initialisers take the copy, so constructing the object is the moment of saving.
    PrintLayoutSetting waybill = PrintLayouts[plWaybill];
    std::string waybillPrinter = WaybillPrinter, labelPrinter = ParcelLabelPrinter;
    int16_t systemNumber = WaybillSystemNumber;
    std::string name = CompanyName, street = CompanyStreetAddress, postal = CompanyPostalAddress,
                phone = CompanyPhone, businessId = CompanyBusinessId;
    BankAccountSetting bank = BankAccounts[0];
    // The destructor reads these back by index: 0 left, 1 right, 2 top, 3 bottom, 4 top edge, 5
    // left edge. A change of order here must be made there too.
    double labelMargins[6] = {ParcelLabelLeftMargin,   ParcelLabelRightMargin, ParcelLabelTopMargin,
                              ParcelLabelBottomMargin, ParcelLabelTopEdge,     ParcelLabelLeftEdge};
    int16_t across = ParcelLabelsAcross, down = ParcelLabelsDown;
    double labelWidth = ParcelLabelWidth, labelHeight = ParcelLabelHeight;
    bool labelBarcode = ParcelLabelBarcode, labelMethod = ParcelLabelDeliveryMethod;
    ~SavedPrintSettings() {
        PrintLayouts[plWaybill] = waybill;
        WaybillPrinter = waybillPrinter;
        ParcelLabelPrinter = labelPrinter;
        WaybillSystemNumber = systemNumber;
        CompanyName = name;
        CompanyStreetAddress = street;
        CompanyPostalAddress = postal;
        CompanyPhone = phone;
        CompanyBusinessId = businessId;
        BankAccounts[0] = bank;
        ParcelLabelLeftMargin = labelMargins[0];
        ParcelLabelRightMargin = labelMargins[1];
        ParcelLabelTopMargin = labelMargins[2];
        ParcelLabelBottomMargin = labelMargins[3];
        ParcelLabelTopEdge = labelMargins[4];
        ParcelLabelLeftEdge = labelMargins[5];
        ParcelLabelsAcross = across;
        ParcelLabelsDown = down;
        ParcelLabelWidth = labelWidth;
        ParcelLabelHeight = labelHeight;
        ParcelLabelBarcode = labelBarcode;
        ParcelLabelDeliveryMethod = labelMethod;
    }
};

class WaybillCompany : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        // Must come before the assignments below, or the test values would be saved and later put
        // back as if they were the real ones.
        saved_ = std::make_unique<SavedPrintSettings>();
        // Starting from a default layout clears the fields not set here, so values loaded earlier
        // do not reach the print.
        PrintLayouts[plWaybill] = PrintLayoutSetting{};
        PrintLayouts[plWaybill].Copies = 1;
        PrintLayouts[plWaybill].LeftMargin = 10;
        PrintLayouts[plWaybill].TopMargin = 10;
        PrintLayouts[plWaybill].BottomMargin = 10;
        WaybillPrinter = ParcelLabelPrinter = "Testitulostin";
        WaybillSystemNumber = 0;
        CompanyName = "Testiyhtiö Oy";
        CompanyStreetAddress = "Tehtaankatu 1";
        CompanyPostalAddress = "00100 HELSINKI";
        CompanyPhone = "09 123 4567";
        CompanyBusinessId = "1234567-8";
        // Only Iban and Bic of this account change; its other fields keep what they had, and the
        // whole record is put back afterwards.
        BankAccounts[0].Iban = kWaybillIban;
        BankAccounts[0].Bic = "NDEAFIHH";
        CDAO3Numesarj::SetRetryPause(5);
    }
    void TearDown() override {
        // The pause is a static setting outside SavedPrintSettings, so it needs its own reset;
        // otherwise the 5 from SetUp would stay on for later tests in the same process.
        CDAO3Numesarj::SetRetryPause(kSeriesRetryPauseMs);
        saved_.reset();
    }

    int32_t Series() { return company_.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 15"); }
    void SetSeries(int32_t value) {
        company_.Exec("UPDATE NUMESARJ SET LUKUARVO = " + std::to_string(value) + " WHERE NUMESARJID = 15");
    }
    // The stored waybill number of the list; 0 when it has none.
    static int StoredWaybill(int32_t list) {
        TDB1AMyynrahti table(DataModule(), true);
        int number = 0;
        // A missing row and a failed read both give 0, and a stored 0 would look the same to the
        // caller.
        if (!table.FindKey(list) || table.GetWaybill(number) != 0) return 0;
        return number;
    }
    static int WaybillRows() {
        TDB1AMyynrahti table(DataModule(), true);
        int rows = 0;
        for (table.KVLTable->First(); !table.KVLTable->Eof(); table.KVLTable->Next()) ++rows;
        return rows;
    }
    static void StoreWaybill(int32_t list, int32_t number) {
        TDB1AMyynrahti table(DataModule(), true);
        // A failed ASSERT_EQ leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_EQ(table.AddWaybill(list, number), 0);
    }

    // An order of list 1234 to a Swedish delivery customer, not cash on delivery.
    static std::unique_ptr<BC1Myyntila> Order(int32_t list = 1234) {
        auto order = std::make_unique<BC1Myyntila>();
        order->Myyntilista = list;
        // The list number sits both in the order and in its phase record; the two are kept equal.
        order->PhaseRecord.Lista = list;
        order->Toimnimi = "Varasto Ab";
        order->Toimosasto = "Lähettämö";
        order->Toimkatuos = "Satamatie 2";
        order->Toimpostios = "20100 TURKU";
        order->Tilausnumero = "T-4711";
        order->Tilausmerkki = "Kevät";
        order->Toimtapa = "Rahti";
        order->Lahnumero = 42;
        order->Valuutta = "EUR";
        order->DeliveryCustomer = std::make_unique<DO3Asiakas>();
        order->DeliveryCustomer->PUHELIN = "02 765 4321";
        return order;
    }

    std::vector<std::string> Messages() const { return company_.MessageTexts(); }
    const report::RecordingPrinter& Printed() const { return *printer_.recorder; }

    std::unique_ptr<SavedPrintSettings> saved_;
    testsupport::NewCompany company_;
    report_test::RecorderFixture printer_;
};

// Whether any drawn text of the job contains the text.
inline bool JobShows(const report::RecordingPrinter::Job& job, const std::string& text) {
    // Each drawn string is searched alone, so a text drawn in two pieces is not found as a whole.
    for (const auto& page : job.PageTexts)
        for (const std::string& drawn : page)
            if (drawn.find(text) != std::string::npos) return true;
    return false;
}

// The page at a resolution zbarimg reads Code 39 of these sizes at.
inline QImage PageImage(const report::PreparedDocument& document, int page) {
    return report::RenderPageImage(document, page, 400);
}

// The part of a page image (millimetres from the paper's top left).
inline QImage Crop(const QImage& page, double dpi, double left, double top, double width, double height) {
    // At 400 dpi, 10 mm gives 10 * 400 / 25.4 = 157.48, cut to 157 pixels. The dpi must be the one
    // the page was rendered at, which is 400 for PageImage.
    const auto px = [dpi](double mm) { return int(mm * dpi / 25.4); };
    // QImage::copy fills an area outside the page with zero pixels instead of failing, so wrong
    // measures show up as an empty strip.
    return page.copy(px(left), px(top), px(width), px(height));
}

// This program again as a second workstation of the company that holds one row
// (mode "series" the waybill series, "setupasc" one settings text) until the
// test closes its pipe.
class RowHolder {
  public:
    RowHolder(const std::string& mode, int32_t key, const std::string& directory)
        : work_("quorv-waybill-hold") {
        held_ = work_.File("held");
        if (pipe(fds_) != 0) return;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            // The child must drop its copy of the write end; while it kept one, its read end would
            // not reach end of file when the test closes the other copy.
            close(fds_[1]);
            setenv("QUORV_WAYBILL_MODE", mode.c_str(), 1);
            setenv("QUORV_WAYBILL_KEY", std::to_string(key).c_str(), 1);
            setenv("QUORV_WAYBILL_DIR", directory.c_str(), 1);
            setenv("QUORV_WAYBILL_OUT", held_.c_str(), 1);
            // A descriptor from pipe() stays open across exec, so its number is enough for the new
            // program to find the read end.
            setenv("QUORV_WAYBILL_FD", std::to_string(fds_[0]).c_str(), 1);
            execl("/proc/self/exe", "printing_tests", "--gtest_filter=WaybillSecondWorkstation.Run", nullptr);
            // Reached only when execl fails. _exit skips the exit handlers copied from the parent,
            // and Release then returns 127.
            _exit(127);
        }
        close(fds_[0]);
        // Waits about 10 s at most (1000 times 10 ms) for the file whose path the child got in
        // QUORV_WAYBILL_OUT. Running out of time raises no error here, so Holding() tells whether
        // the row is really held.
        for (int i = 0; i < 1000 && !QFile::exists(QString::fromStdString(held_)); ++i) QThread::msleep(10);
    }
    ~RowHolder() { Release(); }
    bool Holding() const { return QFile::exists(QString::fromStdString(held_)); }
    // Lets the row go; the child's exit status.
    int Release() {
        if (pid_ <= 0) return -1;
        // Closing comes before the wait: the child runs until its pipe closes, so waiting first
        // would block for good.
        close(fds_[1]);
        int status = 0;
        const pid_t done = waitpid(pid_, &status, 0);
        // Marks the child as collected, so the destructor's call after an explicit Release returns
        // at once and does not close the pipe again.
        pid_ = 0;
        if (done <= 0) return -1;
        // A child ended by signal 9 gives 128 + 9 = 137, which tells a crash from an ordinary exit
        // code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    testsupport::TempDir work_;
    std::string held_;
    int fds_[2] = {-1, -1};
    pid_t pid_ = 0;
};

}  // namespace waybilltest
