/*
 * Stores booleans as 16-bit values and translates them to and from a configurable pair of texts.
 * SetDisplayValues fills the pair that reading, parsing and the default width all use. Null stays
 * apart from false in the text form: it reads as an empty string, and assigning an empty string
 * clears the field.
 */
#include "platform/vcl/TBooleanField.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/vcl/DBConsts.h"

namespace vcl {

TBooleanField::TBooleanField(TComponent* owner) : TField(owner) {
    SetDataType(ftBoolean);
}

void TBooleanField::SetDisplayValues(const std::string& value) {
    // Splits at the first ';', so further ones belong to the false text.
    const size_t sep = value.find(';');
    if (value.empty() || sep == std::string::npos) {
        // Raised before any member changes, so the former texts stay in force.
        if (!value.empty()) DatabaseErrorFmt(SInvalidBoolValue, {value, DisplayName()});
        trueText_ = STextTrue;
        falseText_ = STextFalse;
    } else {
        trueText_ = value.substr(0, sep);
        falseText_ = value.substr(sep + 1);
    }
    displayValues_ = value;
}

bool TBooleanField::GetAsBoolean() const {
    // The buffer must match the two bytes that DataSize reports.
    uint16_t v = 0;
    // Null reads as false here; callers that need the difference ask IsNull.
    if (!GetData(&v)) return false;
    return v != 0;
}

std::string TBooleanField::GetAsString() const {
    if (IsNull()) return "";
    return GetAsBoolean() ? trueText_ : falseText_;
}

void TBooleanField::SetAsBoolean(bool value) {
    const uint16_t v = value ? 1 : 0;
    SetData(&v);
}

void TBooleanField::SetAsString(const std::string& value) {
    if (value.empty()) {
        Clear();
        return;
    }
    auto matches = [&](const std::string& text) {
        return !text.empty() && value.size() <= text.size() &&
               strncasecmp(value.c_str(), text.c_str(), value.size()) == 0;
    };
    // True is tried first, so with "Yes;Yellow" the input "ye" sets true.
    if (matches(trueText_))
        SetAsBoolean(true);
    else if (matches(falseText_))
        SetAsBoolean(false);
    else
        DatabaseErrorFmt(SInvalidBoolValue, {value, DisplayName()});
}

int TBooleanField::DefaultDisplayWidth() const {
    // Counts bytes, not characters: "Yes;No" gives 3.
    return static_cast<int>(std::max(trueText_.size(), falseText_.size()));
}

}  // namespace vcl
