// Access to the company-wide settings rows of SETUPASC (texts) and SETUPINT
// (integers). It reports nothing itself: the modules' engine errors (a missing
// table on Open) pass to the settings loader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TDB3Setupasc;
class TDB3Setupint;

class CDAO3Setup {
  public:
    // Both modules on the session's database, closed.
    CDAO3Setup();
    ~CDAO3Setup();

    void Open();
    // True only when both tables exist.
    bool TablesExist();
    int SetString(int32_t key, const std::string& text);
    int SetInt(int32_t key, int32_t value);
    // Empty when the row is missing.
    std::string GetString(int32_t key);
    // 0 when the row is missing.
    int32_t GetInt(int32_t key);
    void Flush();

  private:
    std::unique_ptr<TDB3Setupasc> asc_;
    std::unique_ptr<TDB3Setupint> int_;
};
