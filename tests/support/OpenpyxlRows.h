// The rows of a workbook's first sheet as openpyxl reads them back, the cells of a
// row joined by "|": what another program makes of a workbook the program wrote.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/report/ReportTestSupport.h"

namespace testsupport {

enum class OpenpyxlNumbers {
    AsRead,             // as Python prints them: 2, 2.5
    TwoDecimals,        // every number with two decimals: 2.00, 2.50
    FloatsTwoDecimals,  // whole numbers stored as such kept, the others with two: 2, 2.50
};

// The interpreter that has openpyxl (the Debian one first); empty when there is none.
inline std::string OpenpyxlPython() {
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(candidate) + " -c 'import openpyxl' 2>/dev/null").c_str()) == 0)
            return candidate;
    return {};
}

// scratchDir takes the reader script.
inline std::vector<std::string> OpenpyxlRows(const std::string& python, const std::string& book,
                                             const std::string& scratchDir,
                                             OpenpyxlNumbers numbers = OpenpyxlNumbers::AsRead) {
    const std::string reader = scratchDir + "/read-workbook.py";
    const char* cell = "str(v)";
    if (numbers == OpenpyxlNumbers::TwoDecimals)
        cell = "(('%.2f' % v) if isinstance(v,(int,float)) else str(v))";
    if (numbers == OpenpyxlNumbers::FloatsTwoDecimals) cell = "(('%.2f' % v) if isinstance(v,float) else str(v))";
    std::ofstream(reader) << "import openpyxl,sys\n"
                             "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for row in ws.iter_rows(values_only=True):\n"
                             "    print('|'.join('' if v is None else "
                          << cell << " for v in row))\n";
    std::istringstream in(
        report_test::Run(python + " " + report_test::Quote(reader) + " " + report_test::Quote(book)));
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
}

// Empty when no interpreter has openpyxl.
inline std::vector<std::string> OpenpyxlRows(const std::string& book, const std::string& scratchDir,
                                             OpenpyxlNumbers numbers = OpenpyxlNumbers::AsRead) {
    const std::string python = OpenpyxlPython();
    if (python.empty()) return {};
    return OpenpyxlRows(python, book, scratchDir, numbers);
}

}  // namespace testsupport
