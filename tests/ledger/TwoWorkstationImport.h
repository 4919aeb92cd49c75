// Two workstations reading one bank reference-payment (KTL) file into one
// company's payments batch at the same moment: this program run twice again as
// the workstations (RunImportWorkstation, told what to do by the environment),
// both let go at once. Every invoice must end with one pending payment and every
// payment of the file with one archive id. Shared by the test (small) and the
// benchmark (many rounds).
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/Ckvl3setup.h"
#include "common/Ckvl4struc.h"
#include "data/TKVL3Database.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMaksarki.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TForm.h"
#include "platform/vcl/SysUtils.h"
#include "sales/ledger/TLPxMyynmaks.h"
#include "support/TempDir.h"

namespace ledgertest {

inline constexpr int32_t kImportFirstList = 300;
inline constexpr const char* kImportFileName = "viitteet.txt";

inline std::string ImportReference(int i) {
    return std::to_string(1000000 + i);
}

// The record of invoice i's full payment, with an archive id of its own.
inline std::string ImportRecord(int i, int64_t cents) {
    std::string archive = "240220ARK" + std::to_string(100000 + i);
    archive.resize(16, '0');
    const std::string reference = ImportReference(i);
    std::string amount = std::to_string(cents);
    std::string line = "3" + std::string("12345600001234") + "240220" + "240219" + archive;
    line += std::string(20 - reference.size(), '0') + reference;
    line += "ASIAKAS     ";
    line += "1 ";
    line += std::string(10 - amount.size(), '0') + amount;
    return line + "0  ";
}

inline int64_t ImportCents(int i) {
    return 1000 + 37 * i;
}

// The open invoices on the data module and the file in the directory.
inline void MakeImportInvoices(const std::string& directory, int invoices) {
    TDB1AMyynsaat receivables(DataModule(), true);
    TDB1AMyyntila headers(DataModule(), true);
    const int32_t netDue = int32_t(vcl::EncodeDate(2024, 3, 1));
    std::ofstream file(directory + "/" + kImportFileName, std::ios::binary);
    file << "0" << std::string(21, '1') << "1" << std::string(67, ' ') << "\r\n";
    for (int i = 0; i < invoices; ++i) {
        MyynkeytRec row{};
        row.Index = 501;
        row.Tilapaiva = netDue;
        row.Lista = kImportFirstList + i;
        row.Lasku = 7000 + kImportFirstList + i;
        row.LaskuasID = row.ToimasID = 501;
        PackText(row.Laskunimi, sizeof row.Laskunimi, "Asiakas " + std::to_string(i));
        row.Laskusumma = double(ImportCents(i)) / 100.0;
        PackText(row.Pankkiviite, sizeof row.Pankkiviite, ImportReference(i));
        if (receivables.WriteRec(&row, 0) != 0) throw std::runtime_error("the invoice was not written");
        COB1Myyntila header;
        header.Myyntilista = row.Lista;
        header.Tila = kPhaseReceivable;
        header.Laskunumero = row.Lasku;
        header.Nettopaiva = netDue;
        if (headers.AppendFromObject(&header) != 0) throw std::runtime_error("the header was not written");
        file << ImportRecord(i, ImportCents(i)) << "\r\n";
    }
}

// One workstation, in a process of its own: opens the company of
// QUORV_IMPORT_DIR, says so on QUORV_IMPORT_READY, waits for the byte on
// QUORV_IMPORT_GO and reads the file through the payments window. 0 when it ran.
inline int RunImportWorkstation() {
    const std::string directory = std::getenv("QUORV_IMPORT_DIR");
    const int ready = std::atoi(std::getenv("QUORV_IMPORT_READY"));
    const int go = std::atoi(std::getenv("QUORV_IMPORT_GO"));
    testsupport::TempDir work("quorv-import-work");
    legacydb::TLegacyConfig::Instance().SetFileName(work.File("legacydb.cfg"));
    legacydb::TLegacyConfig::Instance().AddStandardAlias("QuorvImportElsewhere", directory, "PARADOX");
    SalesAlias = StockAlias = CustomerAlias = "QuorvImportElsewhere";
    SalesDataDir = StockDataDir = CustomerDataDir = directory;
    WorkDir = work.Path();
    ReferenceNumberBasis = 0;
    ReferenceFileLowerLimit = ReferenceFileUpperLimit = 0;
    BankAccounts[0].Iban = "FI2112345600001234";
    BankAccounts[0].BankName = "Pankki";
    BankAccounts[0].MaterialDir = directory;
    BankAccounts[0].ReferencePaymentFile = kImportFileName;
    ui::RecordingPrompter messages;
    ui::ScopedPrompter prompter(messages);
    TKVL1Database module;
    SetDataModule(&module);
    TKVL3Database database;
    database.Connect();
    SetSessionDatabase(&database);
    int status = 0;
    {
        std::unique_ptr<TLPxMyynmaks> window(ui::CreateForm<TLPxMyynmaks>(nullptr, nullptr));
        char byte = 'R';
        if (write(ready, &byte, 1) != 1 || read(go, &byte, 1) != 1) status = 30;
        window->ReadKtlFiles({true, false, false, false});
    }
    // Refusals of the same invoice or of an id read elsewhere are the point; anything else is not.
    for (const ui::Message& message : messages.Messages()) {
        const std::string& text = message.Text;
        if (text != "Laskulla on jo vienti !!!" && text.find("oli jo luettu") == std::string::npos) {
            std::fprintf(stderr, "workstation %d: %s\n", int(getpid()), text.c_str());
            status = 31;
        }
    }
    SetSessionDatabase(nullptr);
    SetDataModule(nullptr);
    return status;
}

// Starts this program as a workstation; args are its command line after the program name.
inline pid_t StartImportWorkstation(const std::string& directory, int readyFd, int goFd,
                                    const std::vector<std::string>& args) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("QUORV_IMPORT_DIR", directory.c_str(), 1);
        setenv("QUORV_IMPORT_READY", std::to_string(readyFd).c_str(), 1);
        setenv("QUORV_IMPORT_GO", std::to_string(goFd).c_str(), 1);
        std::vector<char*> argv{const_cast<char*>("workstation")};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    return child;
}

// One round on the open company of the directory: the invoices, the file and two
// workstations. An empty text when every invoice got exactly one payment and
// every payment of the file one archive id, else what went wrong.
inline std::string RunTwoWorkstationImport(const std::string& directory, int invoices,
                                           const std::vector<std::string>& args) {
    MakeImportInvoices(directory, invoices);
    int ready[2] = {-1, -1}, go[2] = {-1, -1};
    if (pipe(ready) != 0 || pipe(go) != 0) return "no pipe";
    std::vector<pid_t> children;
    for (int w = 0; w < 2; ++w) children.push_back(StartImportWorkstation(directory, ready[1], go[0], args));
    // Both are let go together once both have opened the company.
    std::string failure;
    char bytes[2] = {0, 0};
    close(ready[1]);
    ready[1] = -1;
    for (int w = 0; w < 2 && failure.empty(); ++w) {
        pollfd wait{ready[0], POLLIN, 0};
        if (poll(&wait, 1, 60000) != 1 || read(ready[0], bytes, 1) != 1)
            failure = "a workstation did not start";
    }
    bytes[0] = bytes[1] = 'G';
    if (failure.empty() && write(go[1], bytes, 2) != 2) failure = "the workstations were not let go";
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            failure = "a workstation ended with " + std::to_string(status);
    }
    close(ready[0]);
    close(go[0]);
    if (!failure.empty()) return failure;

    std::map<int32_t, int> perInvoice;
    std::map<int32_t, double> paid;
    TDB1ALaskmaks pending(DataModule(), true);
    for (pending.KVLTable->First(); !pending.KVLTable->Eof(); pending.KVLTable->Next()) {
        LaskmaksRecord row{};
        if (pending.ReadRec(row, 0) != 0) return "a pending payment could not be read";
        // The record is packed: its fields are copied, not bound to a reference.
        const int32_t invoice = row.Laskuno;
        ++perInvoice[invoice];
        paid[invoice] += row.Maksettu;
    }
    for (int i = 0; i < invoices; ++i) {
        const int32_t invoice = 7000 + kImportFirstList + i;
        if (perInvoice[invoice] != 1)
            return "invoice " + std::to_string(invoice) + " has " + std::to_string(perInvoice[invoice]) +
                   " pending payments";
        if (std::llround(paid[invoice] * 100) != ImportCents(i))
            return "invoice " + std::to_string(invoice) + " was paid " + std::to_string(paid[invoice]);
    }
    if (perInvoice.size() != size_t(invoices)) return "pending payments of other invoices";
    TDB1AMaksarki archive(*pending.KVLTable);
    if (archive.KVLTable->RecordCount() != invoices)
        return "archive ids kept: " + std::to_string(archive.KVLTable->RecordCount());
    return "";
}

}  // namespace ledgertest
