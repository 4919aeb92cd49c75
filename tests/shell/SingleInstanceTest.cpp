// One copy per user: a second start brings the first copy's window up and ends.
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>
#include <fstream>

#include "ProgramStart.h"
#include "app/SingleInstance.h"

namespace shelltest {
namespace {

using SingleInstanceStart = ProgramStart;

// Copies of the program compete for a lock file in the test's own directory. Acquire returns true
// for the copy that becomes the holder; otherwise Result tells whether the holder raised its
// window or did not answer. The holder's OnRaise decides what a later copy does: true makes that
// copy give way, false says that the holder is ending and the later copy takes over the lock.
TEST_F(SingleInstanceStart, ASecondCopyAsksTheFirstToRaiseItself) {
    SingleInstance first("Quorv", root_.Path());
    ASSERT_TRUE(first.Acquire());
    int raised = 0;
    // Counts the call and returns true in one expression, since the count is at least 1 after the
    // increment.
    first.OnRaise = [&] { return ++raised > 0; };
    SingleInstance second("Quorv", root_.Path());
    EXPECT_FALSE(second.Acquire());
    EXPECT_EQ(second.Result(), SingleInstance::Outcome::Raised);
    EXPECT_TRUE(WaitFor([&] { return raised == 1; }, 5000));
}

TEST_F(SingleInstanceStart, ACopyWithNoWindowLeftEndsAndTheNewCopyTakesOver) {
    auto first = std::make_unique<SingleInstance>("Quorv", root_.Path());
    ASSERT_TRUE(first->Acquire());
    // Its window is closed: it answers that it ends, and lets go of the lock soon after.
    first->OnRaise = [&] {
        // The reset is delayed so that the answer goes out first and the object is not destroyed
        // inside its own handler. The timer needs event processing, which has to go on while
        // second.Acquire() waits.
        QTimer::singleShot(200, [&] { first.reset(); });
        return false;
    };
    SingleInstance second("Quorv", root_.Path());
    EXPECT_TRUE(second.Acquire());
    EXPECT_EQ(second.Result(), SingleInstance::Outcome::Holder);
    // The old copy was already gone when Acquire returned, so the lock was handed over, not
    // shared.
    EXPECT_EQ(first, nullptr);
    // The new copy answers later starts in turn.
    int raised = 0;
    second.OnRaise = [&] { return ++raised > 0; };
    SingleInstance third("Quorv", root_.Path());
    EXPECT_FALSE(third.Acquire());
    EXPECT_EQ(third.Result(), SingleInstance::Outcome::Raised);
    EXPECT_EQ(raised, 1);
}

TEST_F(SingleInstanceStart, ACopyThatHoldsTheLockButDoesNotAnswerIsToldOf) {
    // A live process (this one) holds the lock and listens nowhere.
    QLockFile held(QString::fromStdString(root_.File("Quorv.lock")));
    // A timeout of 0 tries once without waiting.
    ASSERT_TRUE(held.tryLock(0));
    SingleInstance copy("Quorv", root_.Path());
    EXPECT_FALSE(copy.Acquire());
    EXPECT_EQ(copy.Result(), SingleInstance::Outcome::NotAnswering);
    // This process is both holder and asker, so the process id read from the lock is its own.
    EXPECT_EQ(copy.HolderProcess(), QCoreApplication::applicationPid());
}

TEST_F(SingleInstanceStart, ALockLeftByACopyThatDiedIsTakenOver) {
    // A lock file naming a process that no longer runs.
    std::ofstream(root_.File("Quorv.lock")) << "999999\nquorv\n"
                                            << QSysInfo::machineHostName().toStdString() << "\n";
    SingleInstance copy("Quorv", root_.Path());
    EXPECT_TRUE(copy.Acquire());
}

TEST_F(SingleInstanceStart, TheProgramStartedAgainRaisesTheRunningWindowAndExits) {
    // This process plays the running copy, its window minimised.
    SingleInstance running("Quorv", root_.Path());
    ASSERT_TRUE(running.Acquire());
    QWidget window;
    window.setWindowTitle("Quorv");
    window.showMinimized();
    running.OnRaise = [&] {
        window.showNormal();
        window.raise();
        return true;
    };

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the child at the directory where this process holds the lock; without it the child
    // would not meet the running copy.
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(root_.Path()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    // A settings file written by the child would land here, which the last check relies on.
    second.setWorkingDirectory(QString::fromStdString(root_.Path()));
    second.start(QUORV_PATH, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    // WaitFor keeps handling events, which this process needs in order to answer the child. A
    // blocking wait would leave the child without a reply.
    EXPECT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitFor([&] { return !window.isMinimized(); }, 5000));
    EXPECT_FALSE(std::filesystem::exists(root_.File("QUORV.INI"))) << "the second copy started nothing";
}

TEST_F(ProgramStart, TheCompanyTheRunScriptMakesStartsAndLogsIn) {
    const std::string passwordFile = root_.File("password");
    // The file ends in a line break that is not part of the password, as the login below shows.
    std::ofstream(passwordFile) << "Alku2024\n";
    QProcess maker;
    maker.start(QUORV_PATH,
                {"--new-company", QString::fromStdString(CompanyPath()), "--billing-name", "Alku Oy",
                 "--company-name", "Alku", "--admin-password-file", QString::fromStdString(passwordFile)});
    ASSERT_TRUE(maker.waitForFinished(120000));
    // Stops here with the maker's error output, since a start on a half-made company would say
    // little.
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();

    WriteSettings(CompanyPath());
    TKVL3VantApp& window = Start();
    ASSERT_TRUE(window.StartupOk);
    ui::ScriptedDialogRunner runner;
    // The maker was given no login name, so this also checks that the first user is admin by
    // default.
    runner.Then(Types("admin", "Alku2024"));
    window.FormActivate();
    EXPECT_TRUE(window.LoginDone);
    EXPECT_EQ(CKVL3Istunto::Current().UserLevel(), 0);
    EXPECT_TRUE(messages_.Messages().empty());
}

}  // namespace
}  // namespace shelltest
