// The company settings groups between the settings tables and the settings
// values in memory. One object lives for one load or save.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CDAO3Setup;

class CBUS3Setup {
  public:
    CBUS3Setup();
    ~CBUS3Setup();

    // Group 4.
    void LoadOperatingConditions();
    int SaveOperatingConditions();
    // Group 10.
    void LoadReceiptTexts();
    int SaveReceiptTexts();

    // Every group, in the order start-up needs them.
    void LoadAll();
    // SETUPINT 131, the time of the last save of any group; 0 when missing.
    int32_t ReadChangeStamp();

  private:
    // Runs the writes of one group in one transaction: all of them or none.
    int SaveGroup(const std::function<int(CDAO3Setup&)>& writes);
    int WriteChangeStamp();

    std::unique_ptr<CDAO3Setup> dao_;
};
