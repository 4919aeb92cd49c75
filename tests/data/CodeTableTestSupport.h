// Company databases whose code tables are created from their modules'
// definitions, and the list of those modules.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestCompanyDatabase.h"
#include "data/TDB3Alvkoodi.h"
#include "data/TDB3Henkkunta.h"
#include "data/TDB3Kayttaja.h"
#include "data/TDB3Kiermaksu.h"
#include "data/TDB3Kptili.h"
#include "data/TDB3Lomake.h"
#include "data/TDB3Lomkentta.h"
#include "data/TDB3Maksehto.h"
#include "data/TDB3Myynpiiri.h"
#include "data/TDB3Titteli.h"
#include "data/TDB3Toimehto.h"
#include "data/TDB3Toimtapa.h"
#include "data/TDB3Valuutta.h"
#include "data/TKVL3TableDef.h"

namespace datatest {

// Lists the definitions of the thirteen code tables and creates tables from such definitions in a
// company's directory, in a child that uses its own database object. Tests call it before they
// open the company, and may append definitions or pass SQL statements to run first.
inline std::vector<const TKVL3TableDef*> CodeTableDefinitions() {
    return {&TDB3Valuutta::Definition(),  &TDB3Alvkoodi::Definition(),  &TDB3Henkkunta::Definition(),
            &TDB3Kayttaja::Definition(),  &TDB3Kiermaksu::Definition(), &TDB3Kptili::Definition(),
            &TDB3Lomake::Definition(),    &TDB3Lomkentta::Definition(), &TDB3Maksehto::Definition(),
            &TDB3Myynpiiri::Definition(), &TDB3Titteli::Definition(),   &TDB3Toimehto::Definition(),
            &TDB3Toimtapa::Definition()};
}

// Runs the statements, then creates the tables from the definitions, in a child.
inline bool CreateFromDefinitions(TestCompanyDatabase& company,
                                  const std::vector<const TKVL3TableDef*>& definitions,
                                  const std::vector<std::string>& statements = {}) {
    const std::string directory = company.Directory();
    // The lambda captures by reference, which holds because WaitChild is called in the same
    // expression, before the locals go. The child's return value 0 becomes true here, any other
    // result false.
    return WaitChild(StartChild([&] {
               if (!statements.empty()) RunStatements(directory, statements);
               qdb::TQDBDatabase database;
               database.SetDatabaseName("Definitions");
               database.SetDirectory(directory);
               database.Open();
               for (const TKVL3TableDef* definition : definitions) CreateTableFromDef(database, *definition);
               // Closed before the child ends, so that the parent opens finished tables.
               database.Close();
               return 0;
           })) == 0;
}

}  // namespace datatest
