// Builders of typed expression trees (as the verifier leaves them) and a text form
// of evaluated values, for the evaluation and function-library tests; a fake
// record reader over record images.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/TExpToken.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "platform/vcl/SysUtils.h"

namespace qdb::evaltest {

namespace T = NativeType;

// Hands out a raw token that the caller must put into a parent token or a Tree, which then frees
// it. A size of 0 skips SetDataSize, as the untyped NULL and Field() need.
inline TExpToken* Typed(TExpTokenType kind, TExpOperator op, uint8_t type, int32_t size) {
    auto* t = new TExpToken;
    t->TokenType = kind;
    t->TokenOperator = op;
    t->DataType = type;
    if (size > 0) t->SetDataSize(size);
    return t;
}

inline TExpToken* Const(uint8_t type, int32_t size) {
    return Typed(etCONST, eoCONST, type, size);
}
inline TExpToken* Int(int32_t v) {
    TExpToken* t = Const(T::Integer, 4);
    WriteInt32Value(*t, v);
    return t;
}
inline TExpToken* Small(int16_t v) {
    TExpToken* t = Const(T::SmallInt, 2);
    WriteInt16Value(*t, v);
    return t;
}
inline TExpToken* Word(uint16_t v) {
    TExpToken* t = Const(T::Word, 2);
    WriteWordValue(*t, v);
    return t;
}
inline TExpToken* Large(int64_t v) {
    TExpToken* t = Const(T::LargeInt, 8);
    WriteInt64Value(*t, v);
    return t;
}
inline TExpToken* Float(double v) {
    TExpToken* t = Const(T::Float, 8);
    WriteDoubleValue(*t, v);
    return t;
}
// A boolean takes two bytes, and TRUE is stored as the word 1, the form ValueText insists on.
inline TExpToken* Bool(bool v) {
    TExpToken* t = Const(T::Boolean, 2);
    WriteBooleanValue(*t, v);
    return t;
}
// A BCD from a currency raw value (value x 10,000).
inline TExpToken* Bcd(int64_t raw, uint8_t scale) {
    // The scale states the decimals to keep and does not rescale the raw value: Bcd(12500, 2) is
    // 1.25 and Bcd(12500, 3) is the same number with three decimals.
    TExpToken* t = Const(T::BCD, BCDSize);
    t->Scale = scale;
    WriteCurrencyRaw(*t, raw, scale);
    return t;
}
inline TExpToken* Str(const std::string& s, int32_t size = 0) {
    // Without a size the buffer is the text plus one byte for the terminator, so "abc" takes 4. No
    // terminator is written here: the rest of the buffer has to be zero already. A given size must
    // have room for the text.
    TExpToken* t = Const(T::String, size > 0 ? size : static_cast<int32_t>(s.size()) + 1);
    std::copy(s.begin(), s.end(), t->ValueBuffer.get());
    return t;
}
inline TExpToken* Memo(const std::string& s) {
    // Made as a string and then retyped, so that the buffer holds the same bytes and a comparison
    // with a string sees equal text.
    TExpToken* t = Str(s);
    t->DataType = T::Blob;
    t->SubType = NativeSubType::Memo;
    return t;
}
inline TExpToken* Bytes(std::initializer_list<uint8_t> bytes, uint8_t type = T::Bytes) {
    // The size is exactly the number of bytes, with no terminator, because ValueText prints all
    // DataSize bytes.
    TExpToken* t = Const(type, static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), t->ValueBuffer.get());
    return t;
}
// A NULL value of a type (0: the untyped NULL constant).
inline TExpToken* Null(uint8_t type = 0, int32_t size = 0) {
    // An explicit size wins, a typed NULL otherwise takes its type's default, and type 0 gets no
    // buffer size at all.
    TExpToken* t = Const(type, size > 0 ? size : (type == 0 ? 0 : GetDefaultDataSize(type, 0)));
    t->IsNull = true;
    return t;
}
inline int32_t DayNumber(int y, int m, int d) {
    // The count comes from the platform's own date functions, so the tests and the evaluator share
    // one day numbering.
    return vcl::DateTimeToTimeStamp(vcl::EncodeDate(y, m, d)).Date;
}
inline TExpToken* Date(int y, int m, int d) {
    TExpToken* t = Const(T::Date, 4);
    // A DATE value is the day number in four bytes.
    WriteInt32Value(*t, DayNumber(y, m, d));
    return t;
}
inline TExpToken* Time(int h, int n, int s = 0, int ms = 0) {
    TExpToken* t = Const(T::Time, 4);
    // Milliseconds since midnight: Time(10, 30) gives 630 minutes, 37,800 seconds and so
    // 37,800,000.
    WriteInt32Value(*t, ((h * 60 + n) * 60 + s) * 1000 + ms);
    return t;
}
inline TExpToken* Stamp(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
    TExpToken* t = Const(T::Timestamp, 8);
    // The day is multiplied by a double because the product, about 6.4 * 10^13 for present dates,
    // does not fit 32 bits. The time part stays below 86,400,000, so int arithmetic is enough for
    // it.
    WriteDoubleValue(*t, DayNumber(y, m, d) * 86400000.0 + ((h * 60 + n) * 60 + s) * 1000 + ms);
    return t;
}

inline TExpToken* Unary(TExpOperator op, uint8_t type, TExpToken* operand) {
    TExpToken* t = Typed(etUNARY, op, type, GetDefaultDataSize(type, 0));
    // From here the operand belongs to the new token and must not be put into another tree.
    t->LeftToken.reset(operand);
    return t;
}
// The size of a text result must be given; other results take their type's size.
inline TExpToken* Binary(TExpOperator op, uint8_t type, TExpToken* left, TExpToken* right, int32_t size = 0) {
    // For a text the size includes the terminator: 'ab' + 'cd' needs 5.
    TExpToken* t = Typed(etBINARY, op, type, size > 0 ? size : GetDefaultDataSize(type, 0));
    t->LeftToken.reset(left);
    t->RightToken.reset(right);
    return t;
}
inline TExpToken* Bool2(TExpOperator op, TExpToken* left, TExpToken* right) {
    return Binary(op, T::Boolean, left, right);
}
inline TExpToken* Ext(TExpOperator op, std::initializer_list<TExpToken*> arguments) {
    TExpToken* t = Typed(etEXTBINARY, op, T::Boolean, 2);
    // The tested value comes first, followed by the pattern and optional escape of LIKE, the list
    // of IN or the two bounds of BETWEEN.
    for (TExpToken* argument : arguments) t->ArgumentTokens.emplace_back(argument);
    return t;
}
inline TExpToken* Func(TExpOperator op, uint8_t type, std::initializer_list<TExpToken*> arguments,
                       int32_t size = 0) {
    TExpToken* t = Typed(etFUNC, op, type, size > 0 ? size : GetDefaultDataSize(type, 0));
    for (TExpToken* argument : arguments) t->ArgumentTokens.emplace_back(argument);
    return t;
}
// A function whose result is typed like its text argument.
inline TExpToken* TextFunc(TExpOperator op, std::initializer_list<TExpToken*> arguments) {
    const TExpToken* text = nullptr;
    // There is no break, so with several text arguments the last one sets the result type and
    // size.
    for (const TExpToken* a : arguments)
        if (a != nullptr && (a->DataType == T::String || a->DataType == T::Blob)) text = a;
    TExpToken* t = Func(op, text ? text->DataType : T::String, arguments, text ? text->DataSize : 2);
    // Still valid after Func took the arguments: the ownership moved to the new token, the
    // argument itself did not.
    if (text) t->SubType = text->SubType;
    return t;
}
inline TExpToken* Field(uint16_t fieldNo, const std::string& name = "F") {
    // Left without type and size, since the reader fills these in when the field is read;
    // EvalRecord::FieldToken gives a token that is typed beforehand.
    TExpToken* t = Typed(etFIELD, eoFIELD, 0, 0);
    t->FieldNo = fieldNo;
    t->FieldName = name;
    t->TokenText = name;
    return t;
}

// Gives the shortest text that reads back as the same double, in fixed or exponent form, whichever
// is shorter, and fixed on a tie: 21600000 stays as it is.
inline std::string FloatText(double v) {
    char buffer[40];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no terminator, so the string is cut at the returned end.
    return std::string(buffer, end);
}

inline std::string DateText(int32_t day) {
    int y = 0, m = 0, d = 0;
    vcl::DecodeDate(NativeDateToDateTime(day), y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}
inline std::string TimeText(int32_t ms) {
    char text[32];
    // The divisions run from left to right: 37,800,000 / 60,000 is 630, and 630 % 60 gives the 30
    // minutes of 10:30.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

// "NULL", or a type mark and the value: I:5 S:5 W:5 L:5 F:3.5 BCD:3.75/2 (value,
// decimals) TRUE 'text' M:'memo' D:2024-01-31 T:10:30:00.000 TS:... X:0a0b.
inline std::string ValueText(const TExpToken& t) {
    // Comes before any read of the buffer, since an untyped NULL has no data size. The type of a
    // NULL is not shown, so a test that cares must look at DataType.
    if (t.IsNull) return "NULL";
    const uint8_t* v = t.ValueBuffer.get();
    switch (t.DataType) {
        case T::Boolean:
            // A word other than 0 and 1 gets its own text, so a result that was not normalised
            // fails the test instead of passing as TRUE.
            return ReadUInt16LE(v) == 1 ? "TRUE" : (ReadUInt16LE(v) == 0 ? "FALSE" : "BOOL?");
        case T::SmallInt:
            return "S:" + std::to_string(ReadInt16LE(v));
        case T::Integer:
            return "I:" + std::to_string(ReadInt32LE(v));
        case T::Word:
            return "W:" + std::to_string(ReadUInt16LE(v));
        case T::LargeInt:
            return "L:" + std::to_string(ReadInt64LE(v));
        case T::Float:
            return "F:" + FloatText(ReadDoubleLE(v));
        case T::BCD: {
            TBcd bcd;
            bcd.ReadFrom(v);
            const int64_t raw = TBCDToCurr(bcd).Raw();
            // Negated as unsigned, because the smallest 64-bit value has no positive counterpart
            // and negating it as signed would overflow.
            const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
            std::string fraction = std::to_string(magnitude % 10000);
            // Pads on the left before the zeros on the right are dropped: raw 2 becomes "0002" and
            // prints as 0.0002, while raw 37500 leaves "7500", then "75", for 3.75.
            fraction.insert(0, 4 - fraction.size(), '0');
            while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
            // The sign is taken from the raw value because the whole part can be 0: raw -2500
            // prints as -0.25.
            return std::string("BCD:") + (raw < 0 ? "-" : "") + std::to_string(magnitude / 10000) +
                   (fraction.empty() ? "" : "." + fraction) + "/" + std::to_string(bcd.Places());
        }
        case T::String:
            // Measured by TextLength, not DataSize, so a short text in a wide field buffer prints
            // without its padding.
            return "'" + std::string(TextOf(t), size_t(TextLength(t))) + "'";
        case T::Blob:
            return "M:'" + std::string(TextOf(t), size_t(TextLength(t))) + "'";
        case T::Date:
            return "D:" + DateText(ReadInt32LE(v));
        case T::Time:
            return "T:" + TimeText(ReadInt32LE(v));
        case T::Timestamp: {
            const vcl::TTimeStamp ts = SplitNativeTimestamp(ReadDoubleLE(v));
            return "TS:" + DateText(ts.Date) + " " + TimeText(ts.Time);
        }
        case T::Bytes:
        // Both byte types share one mark, so this text does not tell BYTES from VARBYTES.
        case T::VarBytes: {
            std::string text = "X:";
            char hex[3];
            for (int32_t i = 0; i < t.DataSize; ++i) {
                std::snprintf(hex, sizeof hex, "%02x", v[i]);
                text += hex;
            }
            return text;
        }
        default:
            return "?" + std::to_string(t.DataType);
    }
}

// Owns a tree for a test.
class Tree {
  public:
    explicit Tree(TExpToken* root) : root_(root) {}
    ~Tree() { FreeExpressionTokens(root_); }
    // Two owners of one root would free it twice.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    TExpToken* operator->() const { return root_; }
    TExpToken& operator*() const { return *root_; }
    TExpToken* get() const { return root_; }

  private:
    TExpToken* root_;
};

// A record image over field definitions, read field by field as a cursor would.
class EvalRecord : public TExpRecordReader {
  public:
    explicit EvalRecord(std::vector<TFieldDefinition> fields) : fields_(std::move(fields)) {
        // Sizes come first, because the offsets and the image length are laid out from them. The
        // zeroed image makes every field start as NULL, the same state SetNull restores.
        for (TFieldDefinition& f : fields_) UpdateFieldSize(f);
        image_.assign(AssignFieldOffsets(fields_), 0);
    }
    static TFieldDefinition Def(uint16_t no, const char* name, uint8_t type, uint16_t size = 0) {
        TFieldDefinition f;
        f.FieldNo = no;
        f.Name = name;
        f.DataType = type;
        f.Size = size;
        return f;
    }
    void ReadFieldValue(const uint8_t* record, TExpToken& token) override {
        ++reads;
        // Field numbers count from 1 and the vector from 0. Number 0 wraps to a huge unsigned
        // index, which at() refuses with an exception.
        ReadRecordFieldValue(fields_.at(token.FieldNo - 1u), record, token);
        // Gives a type to tokens from Field(), which come here with type 0.
        token.DataType = fields_.at(token.FieldNo - 1u).DataType;
    }
    uint8_t* Value(uint16_t no) {
        const TFieldDefinition& f = fields_.at(no - 1u);
        // Asking for the address already marks the field as filled, so this is for writing:
        // calling it on a NULL field turns that into a value. The data begins one byte after the
        // flag.
        image_[f.Offset] = FieldHasValue;
        return image_.data() + f.Offset + 1;
    }
    void SetNull(uint16_t no) {
        const TFieldDefinition& f = fields_.at(no - 1u);
        // Clears the flag byte and the data behind it, hence the PhysicalSize plus one.
        std::fill_n(image_.begin() + f.Offset, f.PhysicalSize + 1u, uint8_t(0));
    }
    void SetString(uint16_t no, const std::string& s) {
        // Clearing first removes the tail of a longer earlier text; Value then sets the flag
        // again. The length is not checked, so the text must fit the field.
        SetNull(no);
        std::copy(s.begin(), s.end(), Value(no));
    }
    const uint8_t* Image() const { return image_.data(); }
    const std::vector<TFieldDefinition>& Fields() const { return fields_; }
    // Field tokens typed like the field.
    TExpToken* FieldToken(uint16_t no) const {
        const TFieldDefinition& f = fields_.at(no - 1u);
        TExpToken* t = Field(no, f.Name);
        t->DataType = f.DataType;
        t->SetDataSize(f.PhysicalSize);
        return t;
    }
    int reads = 0;

  private:
    std::vector<TFieldDefinition> fields_;
    std::vector<uint8_t> image_;
};

// Evaluates without a record and gives the root's value as text.
inline std::string Evaluate(TExpToken* root, uint32_t locale = 0) {
    Tree tree(root);
    // The result is written into the root token itself. With no reader given, evaluating a field
    // raises an error, which tests use to see whether a branch was evaluated.
    EvaluateExpressionToken(tree.get(), nullptr, nullptr, nullptr, locale);
    return ValueText(*tree);
}

// A table of expressions and the value text each must evaluate to.
struct Case {
    const char* what;
    // A function instead of a finished token, because Evaluate frees the tree it is given and a
    // table of raw tokens would have no owner.
    std::function<TExpToken*()> build;
    std::string expected;
};

inline void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Evaluate(c.build()), c.expected) << c.what;
}

}  // namespace qdb::evaltest
