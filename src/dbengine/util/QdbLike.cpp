#include "dbengine/util/QdbLike.h"

#include <string>
#include <vector>

#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {

constexpr char kLikeRun = '%';
constexpr char kLikeOne = '_';
constexpr char kFileMaskRun = '*';

bool OnlyRunWildcards(const char* p) {
    if (*p != kLikeRun) return false;
    while (*p == kLikeRun) ++p;
    return *p == '\0';
}

// The recursion of MatchString, remembering each (value, pattern) suffix pair it
// has settled so that runs of wildcards cannot make it exponential.
class WildcardMatcher {
  public:
    WildcardMatcher(std::string_view value, std::string_view pattern, bool sqlWildcards,
                    std::string_view escape, bool caseSensitive)
        : value_(value),
          pattern_(pattern),
          run_(sqlWildcards ? kLikeRun : kFileMaskRun),
          sqlWildcards_(sqlWildcards),
          escape_(escape.empty() ? std::string_view() : escape.substr(0, 1)),
          caseSensitive_(caseSensitive),
          memo_((value.size() + 1) * (pattern.size() + 1), kUnknown) {}

    bool Match(std::size_t v, std::size_t p) {
        uint8_t& known = memo_[v * (pattern_.size() + 1) + p];
        if (known == kUnknown) known = Step(v, p) ? kTrue : kFalse;
        return known == kTrue;
    }

  private:
    static constexpr uint8_t kUnknown = 0;
    static constexpr uint8_t kFalse = 1;
    static constexpr uint8_t kTrue = 2;

    bool Step(std::size_t v, std::size_t p) {
        std::string_view rest = pattern_.substr(p);
        if (rest.size() == 1 && rest[0] == run_) return true;
        if (v == value_.size()) return rest.find_first_not_of(run_) == std::string_view::npos;
        if (!escape_.empty() && rest.size() >= 2 && rest[0] == escape_[0]) {
            return SameChar(rest[1], value_[v]) && Match(v + 1, p + 2);
        }
        if (rest.empty()) return false;
        if (rest[0] == run_) return Match(v, p + 1) || Match(v + 1, p);
        if (sqlWildcards_ && rest[0] == kLikeOne) return Match(v + 1, p + 1);
        return SameChar(rest[0], value_[v]) && Match(v + 1, p + 1);
    }

    bool SameChar(char a, char b) const {
        return caseSensitive_ ? a == b : AnsiUpperChar(a) == AnsiUpperChar(b);
    }

    std::string_view value_;
    std::string_view pattern_;
    char run_;
    bool sqlWildcards_;
    std::string_view escape_;
    bool caseSensitive_;
    std::vector<uint8_t> memo_;
};

}  // namespace

bool LikeString(uint32_t locale, const char* value, const char* pattern, char escape) {
    const char* v = value;
    const char* p = pattern;
    // The last unescaped "%" and the value position it was last tried at.
    const char* backPattern = nullptr;
    const char* backValue = nullptr;

    for (;;) {
        if (OnlyRunWildcards(p)) return true;
        bool failed = false;
        if (*v == '\0') {
            if (*p == '\0') return true;
            failed = true;
        } else {
            bool literal = false;
            if (escape != '\0' && *p == escape) {
                ++p;
                literal = true;
            }
            if (!literal && *p == kLikeRun) {
                backPattern = p;
                backValue = v;
                ++p;
                continue;
            }
            if (!literal && *p == kLikeOne) {
                MBCSInc(locale, v);
                MBCSInc(locale, p);
                continue;
            }
            if (*p != '\0' && CompareMBCSChar(locale, v, p) == 0) {
                MBCSInc(locale, v);
                MBCSInc(locale, p);
                continue;
            }
            failed = true;
        }
        if (failed) {
            if (backPattern == nullptr) return false;
            p = backPattern;
            v = backValue;
            MBCSInc(locale, v);
            backPattern = nullptr;
        }
    }
}

bool MatchString(std::string_view value, std::string_view pattern, bool sqlWildcards, std::string_view escape,
                 bool caseSensitive) {
    std::string shortValue = ToShortString(value);
    std::string shortPattern = ToShortString(pattern);
    WildcardMatcher matcher(shortValue, shortPattern, sqlWildcards, escape, caseSensitive);
    return matcher.Match(0, 0);
}

}  // namespace qdb
