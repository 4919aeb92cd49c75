// The older generation's data modules of the program-wide session: the menus' module, the
// lookup lists' and the report data's, each a legacy session of its own. Made on first call
// and freed with the session (CKVL3Istunto::Release), lookup and report first, the menus'
// module last; the menus' module is installed as the data module of the tables given none.
// GUI thread only.
#pragma once

class TKVL1Database;

class TKVL1Istunto {
  public:
    static TKVL1Database* MenuDatabase();
    static TKVL1Database* LookupDatabase();
    static TKVL1Database* ReportDatabase();
};
