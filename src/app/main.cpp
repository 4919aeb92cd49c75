// The quorv program.
//
//   quorv                 the desktop program: one copy per user; a second
//                         start brings the running copy's window up and ends
//   quorv --new-company DIR [--admin-password-file FILE]
//                         makes a new company database
//
// The first user's password is read from the first line of FILE, or asked
// twice on the terminal without echo. Exit status: 0 made, 1 failed, 2 wrong
// use.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/CompanyMaker.h"
#include "app/SingleInstance.h"
#include "app/TKVL3VantApp.h"
#include "dbengine/dialogs/TQDBPasswordDialog.h"
#include "forms/WrittenFilesNotice.h"
#include "platform/ui/Application.h"

namespace {

constexpr const char* kUsage = "Käyttö: quorv [--new-company HAKEMISTO [--admin-password-file TIEDOSTO]]";

int Usage() {
    std::cerr << kUsage << "\n";
    return 2;
}

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

bool ReadPasswordFile(const std::string& path, std::string& password) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    std::getline(in, line);
    password = WithoutLineEnd(line);
    return true;
}

// One line from the terminal with echo off; false when there is no terminal.
bool AskHidden(const char* prompt, std::string& answer) {
    if (!::isatty(STDIN_FILENO)) return false;
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    std::cerr << prompt << std::flush;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << "\n";
    answer = WithoutLineEnd(line);
    return read;
}

bool AskPassword(std::string& password) {
    std::string again;
    if (!AskHidden("Pääkäyttäjän salasana: ", password) || !AskHidden("Salasana uudelleen: ", again)) {
        std::cerr << "Salasanaa ei voi kysyä: anna se tiedostossa (--admin-password-file).\n";
        return false;
    }
    if (password != again) {
        std::cerr << "Salasanat eivät täsmää !!!\n";
        return false;
    }
    return true;
}

void RaiseWindow(ui::TForm& window) {
    if (window.isMinimized()) window.showNormal();
    window.raise();
    window.activateWindow();
}

int RunProgram(int argc, char** argv) {
    ui::TApplication application(argc, argv);
    QApplication::setApplicationName(ui::kApplicationTitle);
    ui::InstallApplicationExceptionHandler();
    qdb::InstallPasswordDialog();
    forms::InstallWrittenFileNotice();
    SingleInstance instance;
    if (!instance.Acquire()) return 0;
    std::unique_ptr<TKVL3VantApp> window;
    try {
        window.reset(ui::CreateForm<TKVL3VantApp>());
    } catch (const std::exception& error) {
        ui::ShowException(error);
        return 0;
    }
    instance.OnRaise = [&window] { RaiseWindow(*window); };
    window->Show();
    application.exec();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return RunProgram(argc, argv);
    std::string directory, passwordFile;
    bool haveDirectory = false, haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--new-company" && i + 1 < argc && !haveDirectory) {
            directory = argv[++i];
            haveDirectory = true;
        } else if (argument == "--admin-password-file" && i + 1 < argc && !haveFile) {
            passwordFile = argv[++i];
            haveFile = true;
        } else {
            return Usage();
        }
    }
    if (!haveDirectory || directory.empty()) return Usage();

    NewCompanyOptions options;
    if (haveFile) {
        if (!ReadPasswordFile(passwordFile, options.AdminPassword)) {
            std::cerr << "Salasanatiedostoa ei voi lukea: " << passwordFile << "\n";
            return 1;
        }
    } else if (!AskPassword(options.AdminPassword)) {
        return 1;
    }

    try {
        MakeNewCompany(directory, options);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    std::cout << "Uusi yritys luotu hakemistoon " << directory << "\n"
              << "Käyttäjätunnus: " << options.AdminLogin << "\n";
    return 0;
}
