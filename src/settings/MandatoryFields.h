// The switches of the mandatory fields group: for each, its key and bit in
// SETUPINT, its setting, and the check box that edits it.
#pragma once

#include <cstdint>
#include <span>

struct MandatoryField {
    int32_t Key;
    int32_t Bit;
    bool* Setting;
    const char* Control;
    const char* Caption;
};

// Keys 118 to 121, each with its bits in rising order.
std::span<const MandatoryField> MandatoryFields();
