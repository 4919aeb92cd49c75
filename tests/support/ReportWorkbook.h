// A report workbook's rows ("|"-joined cells, whichever reader made them) split into
// the title lines at the top and the grid under them: the column titles, one row per
// record and the totals. Empty cells at the end of a title line are dropped, since a
// reader pads every row to the sheet's width.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ReportWorkbookRows {
    std::vector<std::string> Titles;  // the title, then the subtitle when there is one
    std::vector<std::string> Grid;
};

// titleLines: 1 for a report with a title only, 2 with a subtitle.
inline ReportWorkbookRows SplitTitleLines(const std::vector<std::string>& rows, size_t titleLines) {
    ReportWorkbookRows out;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i >= titleLines) {
            out.Grid.push_back(rows[i]);
            continue;
        }
        std::string line = rows[i];
        while (!line.empty() && line.back() == '|') line.pop_back();
        out.Titles.push_back(line);
    }
    return out;
}

}  // namespace testsupport
