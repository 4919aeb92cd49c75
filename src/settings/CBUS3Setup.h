// The company settings groups between the settings tables and the settings
// values in memory. One object lives for one load or save.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDAO3Setup;
struct PrintLayoutSetting;

class CBUS3Setup {
  public:
    CBUS3Setup();
    ~CBUS3Setup();

    // Group 1. A save refuses nothing: only the listed bits are written.
    void LoadMandatoryFields();
    int SaveMandatoryFields();
    // Group 2. A save refuses an IBAN that fails its check, with a message.
    void LoadBankAccounts();
    int SaveBankAccounts();
    // Group 5. A save refuses a series outside 0..999, with a message.
    void LoadVoucherSeries();
    int SaveVoucherSeries();
    // Group 7. A save refuses a value its key cannot hold, with a message.
    void LoadConstants();
    int SaveConstants();
    // Group 8.
    void LoadCompany();
    int SaveCompany();
    // Group 4.
    void LoadOperatingConditions();
    int SaveOperatingConditions();
    // Group 10.
    void LoadReceiptTexts();
    int SaveReceiptTexts();
    // Group 6. A value its packed key cannot hold is refused with a Finnish
    // message naming it; the empty text when every value fits.
    void LoadPrinting();
    int SavePrinting();
    static std::string PrintingRangeError();
    // Group 3. A line longer than its field is cut to the field.
    void LoadTexts();
    int SaveTexts();

    // Every group, in the order start-up needs them.
    void LoadAll();
    // SETUPINT 131, a counter every save of any group advances; 0 when missing.
    int32_t ReadChangeStamp();

  private:
    // Runs the writes of one group in one transaction: all of them or none.
    int SaveGroup(const std::function<int(CDAO3Setup&)>& writes);
    int WriteChangeStamp();

    std::unique_ptr<CDAO3Setup> dao_;
};

// The SETUPINT rows (key, value) that keep one document kind's layout, as the
// printing group stores them (the invoice's unit-price key aside).
std::vector<std::pair<int32_t, int32_t>> PrintLayoutRows(int kind, const PrintLayoutSetting& layout);
