// The rows of a workbook's first sheet as openpyxl reads them back, the cells of a
// row joined by "|": what another program makes of a workbook the program wrote.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/report/ReportTestSupport.h"

namespace testsupport {

enum class OpenpyxlNumbers {
    AsRead,             // as Python prints them: 2, 2.5
    TwoDecimals,        // every number with two decimals: 2.00, 2.50
    FloatsTwoDecimals,  // whole numbers stored as such kept, the others with two: 2, 2.50
};

// The interpreter that has openpyxl (the Debian one first). scripts/install-deps
// installs it, so its absence is a fault of the machine, not a reason to skip.
inline std::string OpenpyxlPython() {
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(candidate) + " -c 'import openpyxl' 2>/dev/null").c_str()) == 0)
            return candidate;
    throw std::runtime_error("openpyxl is not installed (scripts/install-deps installs python3-openpyxl)");
}

// Strict: a workbook that openpyxl cannot open, or whose first sheet has no row,
// raises, so a broken export can never pass as an empty one. scratchDir takes the
// reader script.
inline std::vector<std::string> OpenpyxlRows(const std::string& python, const std::string& book,
                                             const std::string& scratchDir,
                                             OpenpyxlNumbers numbers = OpenpyxlNumbers::AsRead) {
    const std::string reader = scratchDir + "/read-workbook.py";
    const char* cell = "str(v)";
    if (numbers == OpenpyxlNumbers::TwoDecimals)
        cell = "(('%.2f' % v) if isinstance(v,(int,float)) else str(v))";
    if (numbers == OpenpyxlNumbers::FloatsTwoDecimals)
        cell = "(('%.2f' % v) if isinstance(v,float) else str(v))";
    std::ofstream(reader) << "import openpyxl,sys\n"
                             "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                             "n=0\n"
                             "for row in ws.iter_rows(values_only=True):\n"
                             "    n+=1\n"
                             "    print('|'.join('' if v is None else "
                          << cell
                          << " for v in row))\n"
                             "sys.exit(0 if n else 3)\n";
    const std::string command =
        python + " " + report_test::Quote(reader) + " " + report_test::Quote(book) + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + python);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        throw std::runtime_error("the workbook " + book + " has no row");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("openpyxl cannot read " + book + ":\n" + out);
    std::istringstream in(out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
}

inline std::vector<std::string> OpenpyxlRows(const std::string& book, const std::string& scratchDir,
                                             OpenpyxlNumbers numbers = OpenpyxlNumbers::AsRead) {
    return OpenpyxlRows(OpenpyxlPython(), book, scratchDir, numbers);
}

}  // namespace testsupport
