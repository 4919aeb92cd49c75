// "Varastoarvo" opened from the main menu into slot 31: every click computes the list
// again from empty, and a computation cancelled in its progress window frees the
// window through the menu's own path, with no message and no closing question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <string>

#include "common/Ckvl4struc.h"
#include "forms/TKVL3Slider.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "paradox/TKVL1Istunto.h"
#include "products/TLPxVaraarvo.h"
#include "shell/ProgramStart.h"
#include "support/WindowDriving.h"

namespace stockvaluemenutest {

class StockValueMenu : public shelltest::ProgramStart {
  protected:
    TKVL3VantApp& StartSignedInWithStock() {
        TKVL3VantApp& window = StartSignedIn();
        // One group of three products worth 2.00 x 5 each.
        // On the menus' module, which goes with the session.
        TKVL1Database* module = TKVL1Istunto::MenuDatabase();
        TDB1ATuoteryhma groups(module, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "V1";
        group.Ryhmanimi = "Varasto";
        EXPECT_EQ(groups.AppendFromObject(&group), 0);
        TDB1ATuotteet products(module, true);
        for (int i = 0; i < 3; ++i) {
            COB1Tuotteet product;
            product.TuoteID = 7001 + i;
            product.Ryhmaindex = "V1";
            product.Tuotenumero = product.Tuoteindex = "V1-" + std::to_string(i);
            product.Tuotenimi = "Tuote " + std::to_string(i);
            product.Keskihinta = 2;
            product.Varastossa = 5;
            EXPECT_EQ(products.AppendFromObject(&product), 0);
        }
        messages_.Reset();
        return window;
    }

    static TLPxVaraarvo* StockValueWindow() {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* list = dynamic_cast<TLPxVaraarvo*>(widget)) return list;
        return nullptr;
    }
    // Work tables of stock value lists left in the work directory.
    static int ListTables() {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(WorkDir))
            if (QString::fromStdString(entry.path().filename().string()).toLower().startsWith("varaarvo_"))
                ++count;
        return count;
    }
};

TEST_F(StockValueMenu, ACancelledComputationFreesTheWindowWithoutAnyMessage) {
    TKVL3VantApp& window = StartSignedInWithStock();
    window.MenuClick("MenuVVaraarvo");
    auto* list = dynamic_cast<TLPxVaraarvo*>(window.ChildAt(TLPxVaraarvo::kWindowId));
    ASSERT_NE(list, nullptr);
    EXPECT_DOUBLE_EQ(list->ViewUusisumma->AsFloat(), 30);
    window.MenuClick("MenuVVaraarvo");
    EXPECT_EQ(window.ChildAt(TLPxVaraarvo::kWindowId), list) << "the same window, computed again";
    EXPECT_EQ(list->TableForm->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(list->ViewUusisumma->AsFloat(), 30);
    EXPECT_TRUE(messages_.Messages().empty());

    // "Peruuta" pressed in the progress window while the open list computes again,
    // and again while a new window computes for the first time.
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open window" : "new window");
        ASSERT_EQ(window.ChildAt(TLPxVaraarvo::kWindowId) != nullptr, open);
        int pressed = 0;
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* slider = dynamic_cast<TKVL3Slider*>(widget);
                    slider != nullptr && slider->isVisible()) {
                    slider->ButtonPer->click();
                    ++pressed;
                    press.stop();
                    return;
                }
        });
        press.start();
        messages_.Reset();
        window.MenuClick("MenuVVaraarvo");
        press.stop();
        EXPECT_EQ(pressed, 1);
        EXPECT_EQ(window.ChildAt(TLPxVaraarvo::kWindowId), nullptr);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(StockValueWindow(), nullptr) << "the window is gone";
        EXPECT_TRUE(messages_.Messages().empty())
            << "no message, not even an empty one: " << messages_.Last().Caption << "/"
            << messages_.Last().Text;
        EXPECT_EQ(ListTables(), 0) << "its work table went with it";
    }

    // The next click opens and computes a new window.
    window.MenuClick("MenuVVaraarvo");
    list = dynamic_cast<TLPxVaraarvo*>(window.ChildAt(TLPxVaraarvo::kWindowId));
    ASSERT_NE(list, nullptr);
    EXPECT_DOUBLE_EQ(list->ViewUusisumma->AsFloat(), 30);
    testsupport::SaveScreenshot(*list, "TLPxVaraarvo-menu.png");
}

}  // namespace stockvaluemenutest
