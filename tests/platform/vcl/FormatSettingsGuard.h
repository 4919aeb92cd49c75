// Restores the process-wide format settings when a test that changes them ends.
#pragma once

#include "platform/vcl/SysUtils.h"

class FormatSettingsGuard {
  public:
    FormatSettingsGuard() : saved_(vcl::FormatSettings) {}
    ~FormatSettingsGuard() { vcl::FormatSettings = saved_; }
    FormatSettingsGuard(const FormatSettingsGuard&) = delete;
    FormatSettingsGuard& operator=(const FormatSettingsGuard&) = delete;

  private:
    vcl::TFormatSettings saved_;
};
