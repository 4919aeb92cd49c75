// A second process for the lock tests: opens a legacy table through the layer
// and tries (or holds) the lock of one header record.
//
//   LegacyLockHelper <config file> <alias> <table> <list number> try|hold
//
// try: prints "OK" when Edit got the lock, else "ERR <code> <message>" with line
// breaks as "|". hold: takes the lock, prints "HELD", keeps it until its input
// ends, then cancels.
#include <iostream>
#include <string>

#include "platform/legacydb/EDBEngineError.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/legacydb/TSession.h"
#include "platform/legacydb/TTable.h"

int main(int argc, char** argv) {
    if (argc != 6) return 2;
    legacydb::TLegacyConfig::Instance().SetFileName(argv[1]);
    legacydb::TSession session;
    legacydb::TTable table;
    table.SetSessionName(session.SessionName());
    table.SetDatabaseName(argv[2]);
    table.SetTableName(argv[3]);
    const std::string mode = argv[5];
    try {
        table.Open();
        if (!table.Locate("Myyntilista", vcl::Variant(std::stoi(argv[4])), {})) {
            std::cout << "MISSING" << std::endl;
            return 1;
        }
        table.Edit();
    } catch (const legacydb::EDBEngineError& error) {
        std::string text = error.Message();
        for (char& c : text)
            if (c == '\n' || c == '\r') c = '|';
        std::cout << "ERR " << error.Errors(0).ErrorCode << " " << text << std::endl;
        return 0;
    }
    if (mode == "hold") {
        std::cout << "HELD" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        table.Cancel();
        return 0;
    }
    std::cout << "OK" << std::endl;
    table.Cancel();
    return 0;
}
