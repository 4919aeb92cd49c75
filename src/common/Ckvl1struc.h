// The print settings of one grid print report or export, copied from the report
// settings when the record is made, so later settings changes do not reach it.
#pragma once

#include <cstdint>
#include <string>

struct SRAPTULAsetus {
    SRAPTULAsetus();

    bool PrintDialog = false;  // the user chose printing through the print dialog
    double LeftMargin;         // mm
    double RightMargin;
    double TopMargin;
    double BottomMargin;
    std::string PaperName;
    std::string Title;  // also the print window's caption
    std::string CompanyFont;
    int32_t CompanyFontSize;
    std::string TitleFont;  // report title and column titles
    int32_t TitleFontSize;
    std::string DataFont;  // header band (bold) and data rows
    int32_t DataFontSize;
    int32_t LinesPerRow = 1;  // height of a data row in text lines
    int32_t Copies;
    int32_t HeaderHeight = 83;  // layout units
    std::string ExtraHeader1;   // printed on its own header line when not empty
    std::string ExtraHeader2;
    int32_t ExportMode = 0;  // 1: built for an export file rather than paper
    bool VatLine = false;    // print "VAT: " and the company's VAT number
};
