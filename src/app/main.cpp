// The quorv program.
//
//   quorv                 the desktop program: one copy per user; a second
//                         start brings the running copy's window up and ends
//   quorv --new-company DIR [--billing-name NAME] [--company-name NAME]
//         [--admin-password-file FILE]
//                         makes a new company database
//
// The company's two names ("Laskutusnimi", "Yritysnimi") not given are asked
// on the terminal. The first user's password is read from the first line of
// FILE, or asked twice on the terminal without echo. Exit status: 0 made, 1
// failed, 2 wrong use.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/CompanyMaker.h"
#include "app/QuitOnClose.h"
#include "app/SingleInstance.h"
#include "app/TKVL3VantApp.h"
#include "data/DO3Kayttaja.h"
#include "dbengine/dialogs/TQDBPasswordDialog.h"
#include "forms/WrittenFilesNotice.h"
#include "platform/ui/Application.h"

namespace {

constexpr const char* kUsage =
    "Käyttö: quorv [--new-company HAKEMISTO [--billing-name LASKUTUSNIMI] [--company-name YRITYSNIMI]\n"
    "              [--admin-password-file TIEDOSTO]]";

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
    // Echo goes off before the prompt shows, so nothing typed after it is echoed or thrown away.
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::cerr << prompt << std::flush;
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << "\n";
    answer = WithoutLineEnd(line);
    return read;
}

// A name not given as an option, asked on the terminal; false when there is none.
bool AskName(const char* prompt, const char* option, std::string& name) {
    if (name.empty() && ::isatty(STDIN_FILENO)) {
        std::cerr << prompt << std::flush;
        std::string line;
        if (std::getline(std::cin, line)) name = WithoutLineEnd(line);
    }
    if (!name.empty()) return true;
    std::cerr << kCompanyNamesMissingText << " (" << option << ")\n";
    return false;
}

std::string NotAnsweringText(qint64 process) {
    std::string text = "Quorv on jo käynnissä";
    if (process > 0) text += " (prosessi " + std::to_string(process) + ")";
    return text + ", mutta se ei vastaa eikä näytä ikkunaansa.\nLopeta se ja käynnistä Quorv uudelleen.";
}

// A password that cannot be used is told of before it is asked again; a few tries.
bool AskPassword(std::string& password) {
    constexpr int kTries = 3;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::string again;
        if (!AskHidden("Pääkäyttäjän salasana: ", password)) {
            std::cerr << "Salasanaa ei voi kysyä: anna se tiedostossa (--admin-password-file).\n";
            return false;
        }
        if (password.empty()) {
            std::cerr << "Salasana puuttuu !!!\n";
            continue;
        }
        if (!DO3Kayttaja::PasswordFits(password)) {
            std::cerr << kPasswordTooLongText << "\n";
            continue;
        }
        if (!AskHidden("Salasana uudelleen: ", again)) return false;
        if (password == again) return true;
        std::cerr << "Salasanat eivät täsmää !!!\n";
    }
    return false;
}

// False when the window is closed: this copy is about to end and shows nothing.
bool RaiseWindow(ui::TForm& window) {
    if (!window.isVisible() && !window.isMinimized()) return false;
    if (window.isMinimized()) window.showNormal();
    window.raise();
    window.activateWindow();
    return true;
}

int RunProgram(int argc, char** argv) {
    ui::TApplication application(argc, argv);
    QApplication::setApplicationName(ui::kApplicationTitle);
    ui::InstallApplicationExceptionHandler();
    qdb::InstallPasswordDialog();
    forms::InstallWrittenFileNotice();
    SingleInstance instance;
    if (!instance.Acquire()) {
        if (instance.Result() != SingleInstance::Outcome::NotAnswering) return 0;
        ui::MessageBox(NotAnsweringText(instance.HolderProcess()), ui::kApplicationTitle,
                       ui::MessageIcon::Error, {ui::Button::Ok});
        return 1;
    }
    std::unique_ptr<TKVL3VantApp> window;
    try {
        window.reset(ui::CreateForm<TKVL3VantApp>());
    } catch (const std::exception& error) {
        ui::ShowException(error);
        return 0;
    }
    instance.OnRaise = [&window] {
        if (RaiseWindow(*window)) return true;
        QCoreApplication::quit();
        return false;
    };
    QuitOnClose(*window);
    window->Show();
    application.exec();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return RunProgram(argc, argv);
    std::string directory, passwordFile;
    bool haveDirectory = false, haveFile = false;
    NewCompanyOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--new-company" && i + 1 < argc && !haveDirectory) {
            directory = argv[++i];
            haveDirectory = true;
        } else if (argument == "--billing-name" && i + 1 < argc && options.InvoicingName.empty()) {
            options.InvoicingName = argv[++i];
        } else if (argument == "--company-name" && i + 1 < argc && options.CompanyName.empty()) {
            options.CompanyName = argv[++i];
        } else if (argument == "--admin-password-file" && i + 1 < argc && !haveFile) {
            passwordFile = argv[++i];
            haveFile = true;
        } else {
            return Usage();
        }
    }
    if (!haveDirectory || directory.empty()) return Usage();

    if (!AskName("Laskutusnimi: ", "--billing-name", options.InvoicingName) ||
        !AskName("Yritysnimi: ", "--company-name", options.CompanyName))
        return 1;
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
