// The Finvoice texts dialog and the dialog that opens a received e-invoice,
// driven offscreen.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Ckvl4struc.h"
#include "edocs/FinvoiceTestSupport.h"
#include "edocs/TUIP3Avaaverkkolasku.h"
#include "edocs/TUIP3Finvoice.h"
#include "platform/shell/UrlOpener.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace {

// The dialog gets a pointer to the order, fills its edits from it and writes them back on OK only.
// The order therefore has to outlive the dialog, which the inner block ensures.
TEST(FinvoiceTextsDialog, ShowsTheSixTextsAndOkWritesThemBack) {
    ui::RecordingPrompter messages;
    ui::ScopedPrompter installed(messages);
    COB1Myyntila order;
    order.DELIVERYSITECODE = "Työmaa 1";
    order.TENDERREFERENCE = "K-1";
    {
        TUIP3Finvoice dialog(nullptr, &order);
        dialog.show();
        EXPECT_EQ(dialog.Caption(), "Finvoice lisätiedot");
        EXPECT_EQ(dialog.EditTyomaatunniste->AsString(), "Työmaa 1");
        EXPECT_EQ(dialog.EditKilpailutus->AsString(), "K-1");
        // The classification code is the one edit whose length limit is checked; the SEI01 typed
        // below fits within its 10 characters.
        EXPECT_EQ(dialog.EditLuokituskoodi->MaxLength(), 10);
        testsupport::Type(dialog.EditTyomaatunniste, "Työmaa 2");
        testsupport::Type(dialog.EditLuokituskoodi, "SEI01");
        testsupport::Type(dialog.EditLuokitusteksti, "Turvalasku");
        testsupport::Type(dialog.EditOstajanviite, "Ostajan viite");
        testsupport::Type(dialog.EditTiliointiviite, "KP 4000");
        testsupport::Type(dialog.EditKilpailutus, "K-2");
        testsupport::SaveScreenshot(dialog, "TUIP3Finvoice.png");
        // Cancel keeps the order as it was.
        dialog.ButtonPer->Click();
        // The edit already holds "Työmaa 2" here while the order still has the old text. Cancel
        // does not reset the edits either: the OK click that follows writes back the texts typed
        // before it.
        EXPECT_EQ(order.DELIVERYSITECODE, "Työmaa 1");
        dialog.ButtonOk->Click();
        EXPECT_EQ(dialog.ModalResult(), ui::mrOk);
    }
    // Read after the dialog is gone, so the order must hold the texts itself.
    EXPECT_EQ(order.DELIVERYSITECODE, "Työmaa 2");
    EXPECT_EQ(order.CLASSIFICATIONCODE, "SEI01");
    EXPECT_EQ(order.CLASSIFICATIONTEXT, "Turvalasku");
    EXPECT_EQ(order.BUYERREFERENCEIDENTIFIER, "Ostajan viite");
    EXPECT_EQ(order.ACCOUNTDIMENSIONTEXT, "KP 4000");
    EXPECT_EQ(order.TENDERREFERENCE, "K-2");
    EXPECT_TRUE(messages.Messages().empty());
}

// Points the global WorkDir into a temporary directory and puts the old value back afterwards,
// since later tests in the same process read the same global. The destructor body runs before the
// members are destroyed, so WorkDir is restored before dir_ goes. The work directory itself is not
// created here; each test decides whether it exists.
class ReceivedInvoiceDialog : public ::testing::Test {
  protected:
    ReceivedInvoiceDialog() : savedWorkDir_(WorkDir) { WorkDir = dir_.File("work"); }
    ~ReceivedInvoiceDialog() override { WorkDir = savedWorkDir_; }
    std::string WorkFile() const { return dir_.File("work/Verkkolasku.xml"); }

    std::string savedWorkDir_;
    testsupport::TempDir dir_{"quorv-received"};
    ui::RecordingPrompter messages_;
    ui::ScopedPrompter installed_{messages_};
    shell::RecordingUrlOpener opener_;
    shell::ScopedUrlOpener openerInstalled_{opener_};
};

// Two header lines and a blank line, with mixed line ends, stand before the XML declaration. The
// work copy must drop them and keep the rest byte for byte.
TEST_F(ReceivedInvoiceDialog, TheWorkCopyStartsAtTheDeclarationAndOnlyItIsOpened) {
    std::filesystem::create_directories(dir_.File("work"));
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<Finvoice Version=\"3.0\"/>\n";
    const std::string source =
        dir_.Write("saapunut.xml", "Content-Type: text/xml\r\nSOAPAction: x\n\n" + body);
    TUIP3Avaaverkkolasku dialog(nullptr, dir_.File("*.xml"));
    dialog.show();
    EXPECT_EQ(dialog.EditTiedosto->AsString(), dir_.File("*.xml"));
    testsupport::SaveScreenshot(dialog, "TUIP3Avaaverkkolasku.png");
    // Replaces the search pattern given to the constructor with a real path; OpenInvoice goes by
    // what the edit holds at the time of the call.
    dialog.EditTiedosto->SetAsString(source);
    EXPECT_TRUE(dialog.OpenInvoice());
    EXPECT_EQ(edocstest::ReadBytes(WorkFile()), body);
    ASSERT_EQ(opener_.Urls.size(), 1u);
    // The absolute path brings its own leading slash, so the address begins with three.
    EXPECT_EQ(opener_.Urls[0], "file://" + std::filesystem::absolute(WorkFile()).string());
    EXPECT_TRUE(messages_.Messages().empty());
}

// A readable file without an XML declaration is refused silently: the false return is the only
// sign, unlike the failures in the next test, which show a message.
TEST_F(ReceivedInvoiceDialog, WithoutADeclarationNothingIsWrittenOrOpened) {
    std::filesystem::create_directories(dir_.File("work"));
    TUIP3Avaaverkkolasku dialog(nullptr, dir_.Write("roska.xml", "ei xml:aa\nlainkaan\n"));
    EXPECT_FALSE(dialog.OpenInvoice());
    EXPECT_FALSE(std::filesystem::exists(WorkFile()));
    EXPECT_TRUE(opener_.Urls.empty());
    EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(ReceivedInvoiceDialog, FailuresShowOneFinnishMessage) {
    struct Case {
        bool workDirExists;
        bool openerTakes;
        const char* source;
        const char* message;
        size_t urls;
    } cases[] = {
        {true, false, "saapunut.xml", "Verkkolaskua ei voitu avata", 1},
        {true, true, "puuttuu.xml", "ei voitu lukea", 0},
        {false, true, "saapunut.xml", "ei voitu kirjoittaa", 0},
    };
    dir_.Write("saapunut.xml", "<?xml version=\"1.0\"?>\n<Finvoice/>\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Clears what the previous row left. Without this the last row would find the directory
        // made for the second, and the write would succeed.
        std::filesystem::remove_all(dir_.File("work"));
        if (c.workDirExists) std::filesystem::create_directories(dir_.File("work"));
        opener_.Urls.clear();
        opener_.Result = c.openerTakes;
        messages_.Reset();
        TUIP3Avaaverkkolasku dialog(nullptr, dir_.File(c.source));
        EXPECT_FALSE(dialog.OpenInvoice());
        // Must stop the test when nothing was shown, because the next line reads the last message.
        ASSERT_EQ(messages_.Messages().size(), 1u);
        EXPECT_NE(messages_.Last().Text.find(c.message), std::string::npos) << messages_.Last().Text;
        EXPECT_EQ(opener_.Urls.size(), c.urls);
    }
}

}  // namespace
