#include <gtest/gtest.h>
#include <stdlib.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <stdexcept>

#include "WindowDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TFormState.h"
#include "platform/vcl/ApplicationException.h"
#include "platform/vcl/EDatabaseError.h"

using namespace ui;
using namespace ui_test;

namespace {

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        char tmpl[] = "/tmp/uiappXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    RecordingPrompter prompter_;
    ScopedPrompter scoped_{prompter_};
    std::filesystem::path dir_;
};

TEST_F(ApplicationTest, MessageBoxesGoThroughThePrompter) {
    prompter_.Answer(Button::No);
    EXPECT_EQ(
        MessageBox("Lopetetaanko ohjelma ?", "Kysymys", MessageIcon::Question, {Button::Yes, Button::No}),
        Button::No);
    EXPECT_EQ(prompter_.Last().Caption, "Kysymys");
    EXPECT_EQ(prompter_.Last().Icon, MessageIcon::Question);
}

TEST_F(ApplicationTest, AnExceptionEscapingAHandlerIsShownWithItsMessage) {
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* button = new TButton(&form, "Taltioi");
    layout->addWidget(button);
    button->OnClick = [](QObject*) { throw vcl::EDatabaseError("Tietue on lukittu"); };
    ShowActive(form);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(prompter_.Messages().size(), 1u);
    EXPECT_EQ(prompter_.Last().Text, "Tietue on lukittu");
    EXPECT_EQ(prompter_.Last().Caption, kApplicationTitle);
    EXPECT_EQ(prompter_.Last().Icon, MessageIcon::Error);

    button->OnClick = [](QObject*) { throw vcl::EAbort(); };
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(prompter_.Messages().size(), 1u) << "an abort is silent";

    try {
        throw std::runtime_error("suodatin kaatui");
    } catch (...) {
        vcl::HandleApplicationException(nullptr);
    }
    EXPECT_EQ(prompter_.Last().Text, "suodatin kaatui") << "datasets' uncatchable errors are shown too";
}

TEST_F(ApplicationTest, BusyCursorNestsAndComesBack) {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        TBusyCursor outer;
        {
            TBusyCursor inner;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ApplicationTest, AWaitKeepsHandlingEvents) {
    TForm form;
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    PostMessage(&form, WM_APP + 106, 0, 0);
    int messages = 0;
    form.HandleMessage(WM_APP + 106, [&](TMessage&) { ++messages; });
    QElapsedTimer clock;
    clock.start();
    WaitProcessingMessages(60);
    EXPECT_GE(clock.elapsed(), 60);
    EXPECT_TRUE(fired);
    EXPECT_EQ(messages, 1);
}

TEST_F(ApplicationTest, FormsKeepTheirPlacesPerWindowId) {
    const ini::WindowStateStore store((dir_ / ini::kWindowStateFileName).string());
    {
        TForm a, b;
        TFormState stateA(&a, store), stateB(&b, store);
        stateA.SetSection(ini::WindowStateStore::SectionFor(27));
        stateB.SetSection(ini::WindowStateStore::SectionFor(207));
        stateA.Activate();
        stateB.Activate();
        a.SetBounds(40, 50, 320, 240);
        b.SetBounds(60, 70, 300, 200);
        a.Show();
        b.Show();
        a.Close();
        b.Close();
    }
    TForm again, fresh;
    again.resize(100, 100);
    fresh.SetBounds(5, 6, 111, 112);
    TFormState stateAgain(&again, store), stateFresh(&fresh, store);
    stateAgain.SetSection("Ikkuna27");
    stateFresh.SetSection("Ikkuna99");
    stateAgain.Activate();
    stateFresh.Activate();
    EXPECT_EQ(again.geometry(), QRect(40, 50, 320, 240));
    EXPECT_EQ(fresh.geometry(), QRect(5, 6, 111, 112)) << "a window without a section stays where it was";
    EXPECT_EQ(store.Read("Ikkuna207")->Width, 300);
}

TEST_F(ApplicationTest, ASavedPlaceOffTheScreenIsNotUsed) {
    const ini::WindowStateStore store((dir_ / ini::kWindowStateFileName).string());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        ini::WindowPlacement saved;
    };
    const Case cases[] = {
        {"title bar above the screen (a run without a window manager)", {area.left(), area.top(), 300, 200}},
        {"left of the screen", {area.left() - 200, area.top() + 100, 300, 200}},
        {"past the right edge", {area.right() - 50, area.top() + 100, 300, 200}},
        {"below the screen", {area.left() + 10, area.bottom() + 10, 300, 200}},
        {"larger than the screen", {area.left() + 10, area.top() + 40, area.width() + 100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.Write("Ikkuna5", c.saved, true);
        TForm form;
        form.SetBounds(area.left() + 20, area.top() + 60, 120, 90);
        TFormState state(&form, store);
        state.SetSection("Ikkuna5");
        state.Activate();
        EXPECT_EQ(form.geometry(), QRect(area.left() + 20, area.top() + 60, 120, 90));
    }
}

}  // namespace

#include "RowsDataSet.h"

namespace {

TEST(DataSetBusyTest, AWalkUnderTheBusyStateComesBackToTheRecordItLeft) {
    ui_test::RowsDataSet data(200);
    data.Open();
    data.SetRecNo(50);
    {
        TDataSetBusy busy(data);
        EXPECT_TRUE(data.ControlsDisabled());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        for (data.First(); !data.Eof(); data.Next()) {
        }
    }
    EXPECT_FALSE(data.ControlsDisabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(data.RecNo(), 50);
    try {
        TDataSetBusy busy(data);
        data.Last();
        throw std::runtime_error("tulostin ei vastaa");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(data.RecNo(), 50) << "an error on the way restores the place too";
    EXPECT_FALSE(data.ControlsDisabled());
}

}  // namespace
