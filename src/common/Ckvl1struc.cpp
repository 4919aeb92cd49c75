/*
 * Fills a new print settings record from the report settings, with A4 as the fixed paper name;
 * members not listed keep their in-class defaults.
 */
#include "common/Ckvl1struc.h"

#include "common/Ckvl4struc.h"

SRAPTULAsetus::SRAPTULAsetus()
    : LeftMargin(ReportLeftMargin),
      RightMargin(ReportRightMargin),
      TopMargin(ReportTopMargin),
      BottomMargin(ReportBottomMargin),
      PaperName("A4"),
      CompanyFont(ReportCompanyFont),
      CompanyFontSize(ReportCompanyFontSize),
      TitleFont(ReportTitleFont),
      TitleFontSize(ReportTitleFontSize),
      DataFont(ReportDataFont),
      DataFontSize(ReportDataFontSize),
      Copies(ReportCopies) {}
