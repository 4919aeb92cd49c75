// The till's command keys pressed in its fields, as a cashier types them: a key
// that is also a field's editing key (cut, select all, delete word) runs the
// till's command and leaves the field's text alone.
#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "TillWindowSupport.h"
#include "common/Ckvl4struc.h"
#include "platform/ui/DialogRunner.h"
#include "support/WindowDriving.h"
#include "till/TUIE1Kassamyynti.h"
#include "till/terminal/TUIP3Pankkipaate.h"

namespace till_test {
namespace {

class TillCommandKeys : public TillWindowCompany {
  protected:
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        TillWindowEvents();
    }
};

TEST_F(TillCommandKeys, CtrlXInTheProductFieldOpensTheTerminalSettingsAndCutsNothing) {
    auto till = OpenTill();
    testsupport::Type(till->EditTuote, "HAMM");
    till->EditTuote->selectAll();
    ui::ScriptedDialogRunner runner;
    bool shown = false;
    runner.Then([&shown](ui::TForm& form) { shown = dynamic_cast<TUIP3Pankkipaate*>(&form) != nullptr; });
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(runner.PendingScripts(), 0u) << "Ctrl+X opened no dialog";
    EXPECT_TRUE(shown) << "the terminal settings";
    EXPECT_EQ(till->EditTuote->AsString(), "HAMM") << "the text is not cut";
}

TEST_F(TillCommandKeys, CtrlAInTheQuantityFieldSwitchesTheDiscountField) {
    auto till = OpenTill();
    testsupport::Type(till->NumMaara, "2");
    ASSERT_FALSE(TillDiscountOn);
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(TillDiscountOn) << "Ctrl+A switches the discount field on";
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(TillDiscountOn) << "and off again";
}

}  // namespace
}  // namespace till_test
