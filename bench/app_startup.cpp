// Start-up time of the program: from the start of a process to its main window
// shown and the user signed in, on a company with 100 000 products, against a
// process that starts Qt and shows an empty window. Each iteration starts both
// as child processes of this program (itself, in a child mode); "ratio" is the
// program's time over the empty Qt program's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchRatio.h"
#include "BenchTempDirectory.h"
#include "app/CompanyMaker.h"
#include "app/TKVL3Login.h"
#include "app/TKVL3VantApp.h"
#include "common/Ckvl3setup.h"
#include "common/Ckvl4struc.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"

namespace {

constexpr int kProducts = 100000;
constexpr const char* kPassword = "Alku2024";
std::string selfPath;

// Child: an empty window of Qt.
int RunEmpty(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.show();
    QCoreApplication::processEvents();
    return 0;
}

// Child: the program's main window on the workstation in the current directory,
// signed in as the first user.
int RunProgram(int argc, char** argv) {
    ui::TApplication application(argc, argv);
    ui::RecordingPrompter messages;
    ui::ScopedPrompter prompter(messages);
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& login = dynamic_cast<TKVL3Login&>(form);
        login.EditTunnus->SetAsString("ADMIN");
        login.EditSalasana->SetAsString(kPassword);
        login.SetModalResult(ui::mrOk);
    });
    auto* window = ui::CreateForm<TKVL3VantApp>();
    window->FormActivate();
    window->Show();
    QCoreApplication::processEvents();
    const bool ok = window->StartupOk && window->LoginDone && window->isVisible();
    std::fflush(nullptr);
    // The start is what is measured, not the ending.
    _exit(ok ? 0 : 1);
}

class Workstation {
  public:
    Workstation() {
        const std::string company = dir_.Path() + "/QuorvData";
        NewCompanyOptions options;
        options.AdminPassword = kPassword;
        MakeNewCompany(company, options);
        SalesDataDir = StockDataDir = CustomerDataDir = company;
        WorkDir = dir_.Path() + "/work";
        std::filesystem::create_directories(WorkDir);
        AddProducts();
        std::filesystem::current_path(dir_.Path());
        WriteIniSettings();
    }
    const std::string& Path() const { return dir_.Path(); }

  private:
    void AddProducts() {
        TKVL3Database database;
        database.Connect();
        qdb::TQDBQuery query;
        query.SetSessionName(database.KVLDB->SessionName());
        query.SetDatabaseName(database.KVLDB->DatabaseName());
        for (int i = 1; i <= kProducts; ++i) {
            const std::string number = std::to_string(i);
            query.SetSQL(
                "INSERT INTO \"Tuotteet.db\" (TuoteID, Tuoteindex, Tuotenumero, Tuotenimi) VALUES (" +
                number + ", 'T" + number + "', 'T" + number + "', 'Tuote " + number + "')");
            query.ExecSQL();
        }
    }
    TempDirectory dir_{"quorv-startup"};
};

bool RunChild(const char* mode, const std::string& directory) {
    QProcess child;
    child.setWorkingDirectory(QString::fromStdString(directory));
    child.start(QString::fromStdString(selfPath), {mode});
    return child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit &&
           child.exitCode() == 0;
}

void BM_StartToMainWindowOverEmptyQt(benchmark::State& state) {
    static Workstation workstation;
    bench::RatioTimer timer(state, 0);
    for (auto _ : state) {
        bool ok = true;
        timer.Run([&] { ok = RunChild("--child-program", workstation.Path()) && ok; },
                  [&] { ok = RunChild("--child-empty", workstation.Path()) && ok; });
        if (!ok) {
            state.SkipWithError("a child did not start");
            break;
        }
    }
}
BENCHMARK(BM_StartToMainWindowOverEmptyQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--child-empty") == 0) return RunEmpty(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--child-program") == 0) return RunProgram(argc, argv);
    selfPath = std::filesystem::canonical("/proc/self/exe").string();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
