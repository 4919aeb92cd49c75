#include "platform/vcl/Variant.h"

#include <cmath>
#include <limits>

namespace vcl {

namespace {

constexpr const char* kCastError = "Could not convert variant of type (%s) into type (%s)";

}  // namespace

const char* VarTypeName(TVarType type) {
    switch (type) {
        case varEmpty:
            return "Empty";
        case varNull:
            return "Null";
        case varSmallint:
            return "Smallint";
        case varInteger:
            return "Integer";
        case varDouble:
            return "Double";
        case varCurrency:
            return "Currency";
        case varDate:
            return "Date";
        case varString:
            return "String";
        case varBoolean:
            return "Boolean";
        case varInt64:
            return "Int64";
        case varArray:
            return "Array";
    }
    return "Unknown";
}

Variant Variant::Null() {
    Variant v;
    // value_ stays empty as in an unassigned variant; the tag alone tells Null from Empty.
    v.type_ = varNull;
    return v;
}

Variant Variant::FromDateTime(TDateTime value) {
    Variant v(value);
    // The number stays in the double slot and only the tag changes, so arithmetic readers treat a
    // date as its day count.
    v.type_ = varDate;
    return v;
}

Variant Variant::Array(std::vector<Variant> items) {
    Variant v;
    v.type_ = varArray;
    // Copies of the variant share this one vector; it is const, so no copy can change the elements
    // of another.
    v.value_ = std::make_shared<const std::vector<Variant>>(std::move(items));
    return v;
}

bool Variant::IsNumeric() const {
    switch (type_) {
        case varSmallint:
        case varInteger:
        case varInt64:
        case varDouble:
        case varCurrency:
        case varDate:
            return true;
        default:
            return false;
    }
}

const std::vector<Variant>& Variant::Items() const {
    // The tag is checked first so that a wrong kind raises EVariantError and not the standard
    // library's bad_variant_access.
    if (type_ != varArray) CastError("Array");
    return *std::get<Items_>(value_);
}

// Never returns, which is why the conversions may end with this call and no return statement.
void Variant::CastError(const char* target) const {
    throw EVariantError(Format(kCastError, {VarTypeName(type_), target}));
}

std::string Variant::ToString() const {
    switch (type_) {
        case varEmpty:
        case varNull:
            return "";
        case varBoolean:
            return std::get<bool>(value_) ? "True" : "False";
        case varSmallint:
        case varInteger:
        case varInt64:
            return IntToStr(std::get<int64_t>(value_));
        case varDouble:
            return FloatToStr(std::get<double>(value_));
        case varCurrency:
            return CurrToStr(std::get<Currency>(value_));
        case varDate: {
            const double dt = std::get<double>(value_);
            // A whole number prints as a date alone, a fraction within one day of zero as a time
            // alone, and the rest as both: 45000 is a date, 0.25 a time, 45000.25 a date with
            // time. Exactly 0 counts as whole and prints as a date.
            if (std::floor(dt) == dt) return DateToStr(dt);
            if (std::fabs(dt) < 1) return TimeToStr(dt);
            return DateTimeToStr(dt);
        }
        case varString:
            return std::get<std::string>(value_);
        case varArray:
            break;
    }
    CastError("String");
}

double Variant::ToDouble() const {
    switch (type_) {
        case varEmpty:
        case varNull:
            return 0;
        case varBoolean:
            // True is -1, the platform's variant convention, and ToInt64 passes the same -1 on.
            return std::get<bool>(value_) ? -1 : 0;
        case varSmallint:
        case varInteger:
        case varInt64:
            return static_cast<double>(std::get<int64_t>(value_));
        case varDouble:
        case varDate:
            return std::get<double>(value_);
        case varCurrency:
            return std::get<Currency>(value_).ToDouble();
        case varString: {
            double d = 0;
            if (TryStrToFloat(std::get<std::string>(value_), d)) return d;
            break;
        }
        case varArray:
            break;
    }
    CastError("Double");
}

int64_t Variant::ToInt64() const {
    switch (type_) {
        case varSmallint:
        case varInteger:
        case varInt64:
            return std::get<int64_t>(value_);
        case varString: {
            int64_t i = 0;
            if (TryStrToInt64(std::get<std::string>(value_), i)) return i;
            break;
        }
        case varCurrency: {
            // Rounds half to even, as the platform's integer conversion of currency does.
            const auto raw = std::get<Currency>(value_).Raw();
            return static_cast<int64_t>(std::nearbyint(static_cast<long double>(raw) / Currency::Scale));
        }
        case varArray:
            CastError("Int64");
        default: {
            // Empty, Null, Boolean, double and date arrive here. In the default rounding mode 2.5
            // becomes 2 and 3.5 becomes 4.
            const double d = ToDouble();
            const double r = std::nearbyint(d);
            // The bounds are -2^63 and 2^63; the upper one is excluded because int64_t ends one
            // below it. The test is written as a negation so that NaN, which fails both
            // comparisons, is refused as well.
            if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) CastError("Int64");
            return static_cast<int64_t>(r);
        }
    }
    CastError("Int64");
}

int32_t Variant::ToInt32() const {
    // Text that is no integer already fails inside ToInt64 and names Int64 in the error; only a
    // value outside 32 bits names Integer.
    const int64_t v = ToInt64();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        CastError("Integer");
    return static_cast<int32_t>(v);
}

Currency Variant::ToCurrency() const {
    switch (type_) {
        case varCurrency:
            return std::get<Currency>(value_);
        case varSmallint:
        case varInteger:
        case varInt64:
            return Currency(std::get<int64_t>(value_));
        case varString: {
            Currency c;
            if (TryStrToCurr(std::get<std::string>(value_), c)) return c;
            break;
        }
        case varArray:
            break;
        default: {
            Currency c;
            // Doubles, dates and Booleans take this way, and Empty and Null give 0; a number that
            // TryFromDouble refuses raises the cast error.
            if (Currency::TryFromDouble(ToDouble(), c)) return c;
            break;
        }
    }
    CastError("Currency");
}

bool Variant::ToBoolean() const {
    switch (type_) {
        case varEmpty:
        case varNull:
            return false;
        case varBoolean:
            return std::get<bool>(value_);
        case varString: {
            const std::string& s = std::get<std::string>(value_);
            std::string upper;
            for (char c : s) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (upper == "TRUE") return true;
            if (upper == "FALSE") return false;
            double d = 0;
            // Text other than true or false, in any letter case, must be a number: "0" is False,
            // "2" is True, and "abc" raises.
            if (TryStrToFloat(s, d)) return d != 0;
            break;
        }
        case varArray:
            break;
        default:
            return ToDouble() != 0;
    }
    CastError("Boolean");
}

TDateTime Variant::ToDateTime() const {
    if (type_ == varString) {
        TDateTime dt = 0;
        const std::string& s = std::get<std::string>(value_);
        // The forms are tried in a fixed order, and the first parser that accepts the text decides
        // the result.
        if (TryStrToDateTime(s, dt) || TryStrToDate(s, dt) || TryStrToTime(s, dt)) return dt;
        CastError("Date");
    }
    if (type_ == varArray) CastError("Date");
    return ToDouble();
}

bool Variant::operator==(const Variant& other) const {
    if (type_ == varArray || other.type_ == varArray) {
        if (type_ != other.type_) return false;
        // Compares the lengths, then the elements pairwise with this same operator, so nested
        // arrays work too.
        return Items() == other.Items();
    }
    // Null equals Null and Empty equals Empty, but the two do not equal each other.
    if (IsNullOrEmpty() || other.IsNullOrEmpty()) return type_ == other.type_;
    if (IsNumeric() && other.IsNumeric()) {
        if (type_ == varCurrency && other.type_ == varCurrency) return ToCurrency() == other.ToCurrency();
        // Two integer kinds are compared as int64_t because a double cannot tell 9007199254740993
        // from 9007199254740992. Once a double or date is involved, or a currency meets another
        // kind, both sides are compared as doubles.
        if (type_ != varDouble && type_ != varDate && type_ != varCurrency && other.type_ != varDouble &&
            other.type_ != varDate && other.type_ != varCurrency)
            return ToInt64() == other.ToInt64();
        return ToDouble() == other.ToDouble();
    }
    if (type_ == varBoolean && other.type_ == varBoolean) return ToBoolean() == other.ToBoolean();
    if (type_ == varString && other.type_ == varString) return ToString() == other.ToString();
    // Kinds that do not mix end here: the text "1" does not equal the integer 1.
    return false;
}

}  // namespace vcl
