// The product search query: the products whose number, or name, or both contain the
// typed texts anywhere, letters compared without regard to case, with the quantity free
// for sale. The typed texts reach the statement only as bound parameters; "%" and "_"
// typed keep their meaning as wildcards of the pattern. Rows come in the engine's order.
// Runs on the given module's session (the session's report module when none) in the
// stock alias. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "paradox/TKVL1AFRQuery.h"

class TDQ1Tuotehaku : public TKVL1AFRQuery {
  public:
    explicit TDQ1Tuotehaku(TKVL1Database* module = nullptr);
    ~TDQ1Tuotehaku() override;

    // Closes the query and replaces its statement; callers give at least one text.
    void BuildQuery(const std::string& numberText, const std::string& nameText);
    // 0 opened, 1 not (no message).
    int Open();

  private:
    void KVLQueryCalcFields(vcl::TDataSet* dataSet);
};
