// qdbsrv: runs the QDB database server until SIGTERM or SIGINT.
//
//   qdbsrv --config FILE --data DIR [--address A] [--port N] [--admin-address A]
//          [--admin-port N] [--log FILE]
//
// The configuration file holds users, databases and limits; it is made with a fresh
// administrator when missing. Relative database directories are taken under the data
// directory. The administration listener binds to the --address of the main one
// unless --admin-address names its own. The configuration and connection passwords
// come from the environment (QDBSRV_CONFIG_PASSWORD, QDBSRV_ENCRYPTION_PASSWORD),
// never from the command line, where other users could read them; while either is
// the built-in default, every start logs a warning.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "dbengine/server/TDataServer.h"

namespace {

void Usage() {
    std::cerr << "usage: qdbsrv --config FILE --data DIR [--address A] [--port N] [--admin-address A]"
                 " [--admin-port N] [--log FILE]\n";
}

const char* CategoryText(qdb::TLogCategory c) {
    switch (c) {
        case qdb::lcWarning: return "warning";
        case qdb::lcError: return "error";
        default: return "info";
    }
}

}  // namespace

int main(int argc, char** argv) {
    qdb::TDataServerSettings settings;
    std::string data, logFile;
    std::optional<std::string> adminAddress;
    settings.ConfigFileName.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        auto port = [&]() {
            const std::string v = value();
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 0 || n > 65535) {
                std::cerr << "qdbsrv: invalid port " << v << "\n";
                std::exit(2);
            }
            return static_cast<int>(n);
        };
        if (arg == "--config") settings.ConfigFileName = value();
        else if (arg == "--data") data = value();
        else if (arg == "--address") settings.MainAddress = value();
        else if (arg == "--port") settings.MainPort = port();
        else if (arg == "--admin-address") adminAddress = value();
        else if (arg == "--admin-port") settings.AdminPort = port();
        else if (arg == "--log") logFile = value();
        else {
            Usage();
            return 2;
        }
    }
    if (settings.ConfigFileName.empty() || data.empty()) {
        Usage();
        return 2;
    }
    settings.AdminAddress = adminAddress.value_or(settings.MainAddress);
    if (const char* p = std::getenv("QDBSRV_CONFIG_PASSWORD")) settings.ConfigPassword = p;
    if (const char* p = std::getenv("QDBSRV_ENCRYPTION_PASSWORD")) settings.EncryptionPassword = p;

    std::error_code ec;
    settings.ConfigFileName = std::filesystem::absolute(settings.ConfigFileName, ec).string();
    if (!std::filesystem::is_directory(data, ec) || ::chdir(data.c_str()) != 0) {
        std::cerr << "qdbsrv: data directory " << data << " does not exist\n";
        return 1;
    }

    std::ofstream logStream;
    if (!logFile.empty()) {
        logStream.open(logFile, std::ios::app);
        if (!logStream) {
            std::cerr << "qdbsrv: cannot open log file " << logFile << "\n";
            return 1;
        }
    }
    std::ostream& out = logFile.empty() ? std::cerr : logStream;
    std::mutex outLock;

    // The signals are taken by this thread alone, through sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        qdb::TDataServer server(settings);
        server.OnLogRecord = [&](const qdb::TDataLogRecord&, const qdb::TDataLogEntry& e) {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
            std::lock_guard lock(outLock);
            out << stamp << ' ' << CategoryText(e.Category) << ' ' << e.Message;
            if (!e.ClientAddress.empty() || !e.UserName.empty())
                out << " [" << e.UserName << '@' << e.ClientAddress << " session " << uint32_t(e.SessionID) << ']';
            out << std::endl;
        };
        const std::string generated = server.Configuration().TakeGeneratedAdminPassword();
        if (!generated.empty())
            std::cerr << "qdbsrv: new configuration; the administrator's password is " << generated
                      << " (shown once)\n";
        server.StartMainServer();
        server.StartAdminServer();
        const auto shown = [](const std::string& a) { return a.empty() ? std::string("all addresses") : a; };
        std::cout << "qdbsrv: listening on " << shown(settings.MainAddress) << " port " << server.MainPort()
                  << ", administration on " << shown(settings.AdminAddress) << " port " << server.AdminPort()
                  << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        std::cout << "qdbsrv: stopping on " << (signal == SIGTERM ? "SIGTERM" : "SIGINT") << std::endl;
        server.StopMainServer();
        server.StopAdminServer();
    } catch (const std::exception& e) {
        std::cerr << "qdbsrv: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
