// The statement corpora: every statement of good_statements.sql parses into the
// tree printed after it, and every statement of bad_statements.sql fails with
// exactly the message after it.
//
// Format of both files: lines starting with "#" are comments; a statement runs
// up to a line "---", its expected text up to a line "===". Set
// QDB_SQL_CORPUS_ACTUAL to a file name to have the actual texts written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SqlTestSupport.h"
#include "SqlTreePrinter.h"

namespace qdb::sqltest {
namespace {

struct CorpusEntry {
    int lineNo = 0;  // of the statement in the corpus file
    std::string statement;
    std::string expected;
};

std::vector<CorpusEntry> ReadCorpus(const std::string& name) {
    std::ifstream in(std::string(QDB_SQL_CORPUS_DIR) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<CorpusEntry> entries;
    CorpusEntry entry;
    bool inExpected = false;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (!inExpected && line.starts_with("#")) continue;
        if (line == "---") {
            inExpected = true;
        } else if (line == "===") {
            entries.push_back(entry);
            entry = {};
            inExpected = false;
        } else if (inExpected) {
            entry.expected += line + "\n";
        } else if (!line.empty() || !entry.statement.empty()) {
            if (entry.statement.empty()) entry.lineNo = lineNo;
            entry.statement += (entry.statement.empty() ? "" : "\n") + line;
        }
    }
    EXPECT_TRUE(entry.statement.empty()) << name << ": last entry without ===";
    return entries;
}

// The parse tree, or the parse error, of a statement.
std::string Outcome(const std::string& statement, bool& failed) {
    auto handle = NewStatement();
    failed = false;
    try {
        handle->PrepareStatement(statement, 1, 1);
        return PrintQuery(*handle->DataQuery());
    } catch (const EQDBEngineError& e) {
        failed = true;
        return ErrorText(e) + "\n";
    }
}

void RunCorpus(const std::string& name, bool expectFailure) {
    std::ostringstream actual;
    for (const CorpusEntry& entry : ReadCorpus(name)) {
        SCOPED_TRACE(name + ":" + std::to_string(entry.lineNo) + ": " + entry.statement);
        bool failed = false;
        const std::string outcome = Outcome(entry.statement, failed);
        EXPECT_EQ(failed, expectFailure);
        EXPECT_EQ(outcome, entry.expected);
        actual << entry.statement << "\n---\n" << outcome << "===\n";
    }
    if (const char* file = std::getenv("QDB_SQL_CORPUS_ACTUAL")) {
        std::ofstream(std::string(file) + "." + name) << actual.str();
    }
}

TEST(SqlCorpus, GoodStatementsParseIntoTheirTrees) {
    RunCorpus("good_statements.sql", false);
}

TEST(SqlCorpus, BadStatementsFailWithTheirMessages) {
    RunCorpus("bad_statements.sql", true);
}

}  // namespace
}  // namespace qdb::sqltest
