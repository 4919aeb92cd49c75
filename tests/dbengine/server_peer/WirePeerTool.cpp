// Command-line face of the server's codec and configuration file for the Python peer
// test: builds and reads frames, login blocks and configuration files, all bytes in
// hexadecimal.
#include <sodium.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/server/TWireCodec.h"

using namespace qdb;

namespace {

// Takes two digits at a time, so "0aff" gives 10 and 255. A lone last digit is not read, and a
// pair such as "zz" makes std::stoi throw, which main reports as an error.
std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// High half first, in lower case: 0x4F becomes "4f". The peer can thus compare output as plain
// text.
std::string ToHex(const uint8_t* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

// Only the text "1" turns encryption on. FirstRequest must be cleared, because the codec sends a
// first request in the clear even when IsEncrypted is set.
void SetUpCodec(TWireCodec& codec, const std::string& peer, const std::string& encrypted,
                const std::string& password) {
    codec.PeerVersion = std::stoll(peer);
    codec.SetCipherPassword(password);
    codec.IsEncrypted = encrypted == "1";
    codec.FirstRequest = false;
}

// build <level> <peer> <encrypted> <password> <code> <hex item>...
int Build(const std::vector<std::string>& a) {
    // main has checked that a[0] to a[4] exist; everything from a[5] on is an item. The level is
    // set here and not in SetUpCodec, since Read learns it from the message instead.
    TWireCodec codec;
    codec.CompressionLevel = uint8_t(std::stoi(a[0]));
    SetUpCodec(codec, a[1], a[2], a[3]);
    codec.BeginPack(uint16_t(std::stoi(a[4])));
    for (size_t i = 5; i < a.size(); ++i) {
        // "-" stands for an empty item, the same mark Read prints, so the lines Read gives can be
        // passed back to this command.
        const std::vector<uint8_t> item = FromHex(a[i] == "-" ? "" : a[i]);
        codec.Pack(item.data(), uint32_t(item.size()));
    }
    codec.EndPack();
    std::cout << ToHex(codec.Message().data(), codec.Message().size()) << "\n";
    return 0;
}

// read <peer> <encrypted> <password> <hex message>
int Read(const std::vector<std::string>& a) {
    TWireCodec codec;
    SetUpCodec(codec, a[0], a[1], a[2]);
    // Makes CompressionLevel below report the session level taken from the message: a compression
    // byte of 60 or 61 prints as level 6.
    codec.LearnPeerLevel = true;
    const std::vector<uint8_t> message = FromHex(a[3]);
    // A wrong digest or total ends here with "refused". Errors in the payload are raised further
    // down and reach main, which prints them as "error"; both exit with 1.
    if (!codec.AcceptMessage(message.data(), message.size())) {
        std::cout << "refused\n";
        return 1;
    }
    codec.BeginUnpack();
    std::cout << "code " << codec.ReceivedCode() << " level " << int(codec.CompressionLevel) << "\n";
    // The count covers the payload only, so the loop ends before the pad bytes.
    while (codec.RemainingItemBytes() > 0) {
        const TWireItem item = codec.Unpack();
        std::cout << (item.Length == 0 ? "-" : ToHex(item.Data, item.Length)) << "\n";
    }
    return 0;
}

// Arguments are the cipher password, the user and the user's password. The result is the bare
// enciphered block, without a message header around it.
int LoginBuild(const std::vector<std::string>& a) {
    TWireCodec codec;
    codec.SetCipherPassword(a[0]);
    const std::vector<uint8_t> block = codec.BuildLoginBlock(a[1], a[2]);
    std::cout << ToHex(block.data(), block.size()) << "\n";
    return 0;
}

// Arguments are the cipher password and the block. An unreadable block is a normal answer here: it
// prints "invalid" and still exits with 0, so the caller must look at the text.
int LoginParse(const std::vector<std::string>& a) {
    TWireCodec codec;
    codec.SetCipherPassword(a[0]);
    const std::vector<uint8_t> block = FromHex(a[1]);
    std::string user, password;
    if (!codec.ParseLoginBlock(block.data(), block.size(), user, password)) {
        std::cout << "invalid\n";
        return 0;
    }
    std::cout << user << "\n" << password << "\n";
    return 0;
}

// The file name and both passwords are put in place before ReadFromFile, which runs last. Errors
// it raises go to the caller: ConfigDump catches EConfigurationError itself, the other commands
// leave it to main.
std::unique_ptr<TConfiguration> OpenConfig(const std::string& file, const std::string& password) {
    auto config = std::make_unique<TConfiguration>(nullptr);
    config->SetFileName(file);
    config->SetPassword(password);
    config->AdminInitialPassword = "admin-pw";
    config->ReadFromFile();
    return config;
}

// config-write <file> <password>: a sample with every kind of item.
int ConfigWrite(const std::vector<std::string>& a) {
    auto config = OpenConfig(a[0], a[1]);
    TConfigServerValues server;
    // ModifyServer takes the whole set of values, so the current ones are fetched first; fields
    // not assigned below keep what they had.
    config->GetServer(server);
    server.AllowedAddresses = {"192.168.*", "10.*"};
    server.BlockedAddresses = {"10.0.0.13"};
    server.MaxConnections = 12;
    server.TempDirectory = "/tmp/qdb";
    config->ModifyServer(server);
    config->AddUser("Liisa", "kassa-pw", "Kassa", false, 3);
    bool failed = false;
    config->AddDatabase("Sales", "Myynti", "", failed);
    // User entries are patterns as well as names: "*" here and "L*" for the procedure. Database
    // rights are a bit mask: 1 sets the lowest bit and 2047 the lowest eleven.
    config->AddDatabaseUser("Sales", "*", 1);
    config->AddDatabaseUser("Sales", "Liisa", 2047);
    config->AddProcedure("Close", "Month end");
    config->AddProcedureUser("Close", "L*", 1);
    // ConfigDump prints only the run type, interval, day of month, day of week and description of
    // an event. The dates, times, Days and Months set here do not show up in its output.
    TConfigEventValues event;
    event.Description = "Backup";
    event.RunType = rtWeekly;
    event.StartDate = 45000;
    event.EndDate = 46000;
    event.StartTime = 0.25;
    event.EndTime = 0.75;
    event.Interval = 1000;
    event.Days = {true, true, false, false, false, false, true};
    event.DayOfMonth = 33;
    event.DayOfWeek = 2;
    event.Months[0] = true;
    config->AddEvent("Weekly", event);
    return 0;
}

// Each entry is preceded by a space, so an empty list prints the bare title and the line is never
// missing.
void PrintList(const char* title, const std::vector<std::string>& list) {
    std::cout << title;
    for (const std::string& s : list) std::cout << " " << s;
    std::cout << "\n";
}

// config-dump <file> <password>
int ConfigDump(const std::vector<std::string>& a) {
    // Declared outside the try so that it outlives it: only opening the file is guarded here, and
    // later exceptions go to main.
    std::unique_ptr<TConfiguration> config;
    try {
        config = OpenConfig(a[0], a[1]);
    } catch (const EConfigurationError& e) {
        std::cout << "error " << e.what() << "\n";
        return 1;
    }
    TConfigServerValues server;
    config->GetServer(server);
    PrintList("allowed", server.AllowedAddresses);
    PrintList("blocked", server.BlockedAddresses);
    std::cout << "server " << server.DenyLogins << " " << server.MaxConnections << " "
              << server.ConnectionTimeout << " " << server.DeadSessionInterval << " "
              << server.DeadSessionExpires << " " << server.MaxDeadSessions << " " << server.TempDirectory
              << "\n";
    // One vector serves all four lists, so it is cleared before each further one is fetched.
    std::vector<std::string> names;
    config->GetUserList(names);
    for (const std::string& name : names) {
        std::string password, description;
        bool admin = false;
        uint16_t maxConnections = 0;
        config->GetUser(name, password, description, admin, maxConnections);
        // The description comes last because it may hold spaces; a reader can split off the fixed
        // fields first. The fetched password is not printed.
        std::cout << "user " << name << " " << admin << " " << maxConnections << " " << description << "\n";
    }
    names.clear();
    config->GetAllDatabaseList(names);
    for (const std::string& name : names) {
        std::string description, directory;
        config->GetDatabase(name, description, directory);
        // The brackets keep an empty directory visible as "[]", as with the database ConfigWrite
        // adds.
        std::cout << "database " << name << " [" << directory << "] " << description << "\n";
        std::vector<std::string> patterns;
        config->GetDatabaseUserList(name, patterns);
        for (const std::string& pattern : patterns) {
            uint32_t rights = 0;
            config->GetDatabaseUser(name, pattern, rights);
            std::cout << "  " << pattern << " " << rights << "\n";
        }
    }
    names.clear();
    config->GetAllProcedureList(names);
    for (const std::string& name : names) {
        std::string description;
        config->GetProcedure(name, description);
        std::cout << "procedure " << name << " " << description << "\n";
    }
    names.clear();
    config->GetEventList(names);
    for (const std::string& name : names) {
        TConfigEventValues e;
        config->GetEvent(name, e);
        // The casts to int make small integer types and the enumeration print as numbers, not as
        // characters.
        std::cout << "event " << name << " " << int(e.RunType) << " " << e.Interval << " "
                  << int(e.DayOfMonth) << " " << int(e.DayOfWeek) << " " << e.Description << "\n";
    }
    return 0;
}

// config-login <file> <password> <user> <user password>
int ConfigLogin(const std::vector<std::string>& a) {
    // A refused login prints "fail" and exits with 0, so the verdict is in the text and not in the
    // exit code.
    auto config = OpenConfig(a[0], a[1]);
    std::cout << (config->LoginUser(a[2], a[3]) ? "ok" : "fail") << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The lowest cost libsodium allows keeps commands that hash or check passwords quick. It is
    // set before any command runs, so it holds for all of them.
    SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    if (argc < 2) return 2;
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    // The number of arguments is a minimum: build needs five and takes any further ones as items.
    // Each function may index its vector up to that number without checking.
    struct Command {
        const char* name;
        size_t arguments;
        int (*run)(const std::vector<std::string>&);
    };
    const Command commands[] = {
        {"build", 5, Build},
        {"read", 4, Read},
        {"login-build", 3, LoginBuild},
        {"login-parse", 2, LoginParse},
        {"config-write", 2, ConfigWrite},
        {"config-dump", 2, ConfigDump},
        {"config-login", 4, ConfigLogin},
    };
    for (const Command& c : commands) {
        // A known command with too few arguments is skipped like an unknown name, so both end at
        // the message on stderr and exit code 2.
        if (command != c.name || args.size() < c.arguments) continue;
        try {
            return c.run(args);
        } catch (const std::exception& e) {
            // Errors go to stdout with the ordinary results, so the caller reads one stream; exit
            // code 1 sets them apart from wrong usage, which gives 2.
            std::cout << "error " << e.what() << "\n";
            return 1;
        }
    }
    std::cerr << "unknown command or missing arguments\n";
    return 2;
}
