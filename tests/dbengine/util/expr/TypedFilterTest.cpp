// Typed filters against the tree evaluator, their reference: random filters
// over random record images must give the same answer record by record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ExpEvalTestSupport.h"
#include "dbengine/util/expr/TTypedFilter.h"

namespace qdb {
namespace {

using namespace evaltest;

constexpr uint32_t kTypedFinnish = 0x040B;

// Numbers start at 1 and have no gaps, because a field is looked up as fields[number - 1]. The
// order here and in MakeFields must stay the same.
enum FieldNo : uint16_t { kInt = 1, kSmall, kWord, kLarge, kFloat, kBcd, kBool, kDate, kTime, kStamp, kText };

std::vector<TFieldDefinition> MakeFields() {
    auto def = [](uint16_t no, uint8_t type, uint16_t size = 0, uint8_t scale = 0) {
        TFieldDefinition f;
        f.FieldNo = no;
        f.Name = "F" + std::to_string(no);
        f.DataType = type;
        f.Size = size;
        f.Scale = scale;
        // The size is worked out from the type and Size set above, so this comes after them. The
        // offsets in turn need the sizes of all the fields and are assigned once the list is
        // complete.
        UpdateFieldSize(f);
        return f;
    };
    std::vector<TFieldDefinition> fields = {
        def(kInt, T::Integer), def(kSmall, T::SmallInt),  def(kWord, T::Word),     def(kLarge, T::LargeInt),
        def(kFloat, T::Float), def(kBcd, T::BCD, 0, 2),   def(kBool, T::Boolean),  def(kDate, T::Date),
        def(kTime, T::Time),   def(kStamp, T::Timestamp), def(kText, T::String, 4)};
    AssignFieldOffsets(fields);
    return fields;
}

// Hands the tree evaluator a field's value from a record image. It keeps a reference to the field
// list, which must outlive it, and expects numbers that are in the list, as it indexes without a
// check.
class Reader : public TExpRecordReader {
  public:
    explicit Reader(const std::vector<TFieldDefinition>& fields) : fields_(fields) {}
    void ReadFieldValue(const uint8_t* record, TExpToken& token) override {
        ReadRecordFieldValue(fields_[token.FieldNo - 1u], record, token);
    }

  private:
    const std::vector<TFieldDefinition>& fields_;
};

// Values drawn from small sets, so that equal values and every ordering turn up.
class Generator {
  public:
    explicit Generator(const std::vector<TFieldDefinition>& fields) : fields_(fields) {}

    // Each field takes one marker byte at its offset, and its value starts at the byte after. The
    // size has to come from RecordSizeOf, or the writes would run past the image.
    std::vector<uint8_t> Record(uint32_t size) {
        std::vector<uint8_t> image(size);
        for (uint8_t& b : image) b = uint8_t(rng_());  // what a NULL field holds does not count
        for (const TFieldDefinition& f : fields_) {
            uint8_t* at = image.data() + f.Offset;
            // About one field in six is NULL. The random bytes behind the marker stay, so a typed
            // test that read the value without looking at the marker would soon disagree with the
            // tree.
            if (rng_() % 6 == 0) {
                at[0] = FieldIsNull;
                continue;
            }
            at[0] = FieldHasValue;
            uint8_t* v = at + 1;
            switch (f.DataType) {
                case T::Integer:
                case T::Date:
                case T::Time:
                    WriteInt32LE(v, int32_t(Small()));
                    break;
                case T::SmallInt:
                    WriteInt16LE(v, int16_t(Small()));
                    break;
                case T::Word:
                case T::Boolean:
                    // Values are 0, 1 or 2, so a Boolean field can also hold a number that is
                    // neither 0 nor 1.
                    WriteUInt16LE(v, uint16_t(rng_() % 3));
                    break;
                case T::LargeInt:
                    WriteInt64LE(v, Small());
                    break;
                case T::Float:
                    WriteDoubleLE(v, Double());
                    break;
                case T::Timestamp:
                    // Stamps lie a large step apart and may differ by just 1000 within a step, so
                    // both near and distant pairs occur.
                    WriteDoubleLE(v, double(Small()) * 86400000.0 + double(rng_() % 2) * 1000);
                    break;
                case T::BCD:
                    // The raw number of a Currency counts ten-thousandths, so 5000 is 0.5 and the
                    // values run from -1.5 to 1.5 in halves. Many of them equal the whole numbers
                    // and doubles drawn elsewhere.
                    CurrToTBCD(Currency::FromRaw(Small() * 5000), 2).WriteTo(v);
                    break;
                case T::String: {
                    // Sometimes filling the field with no terminator at all.
                    const std::string text = Text();
                    for (uint16_t i = 0; i < f.PhysicalSize; ++i)
                        v[i] = i < text.size() ? uint8_t(text[i]) : 0;
                    // One text in five is overwritten up to the last byte of the field. The index
                    // stays below 5, so the literal's own zero is not drawn and the field has no
                    // end mark.
                    if (rng_() % 5 == 0)
                        for (uint16_t i = 0; i < f.PhysicalSize; ++i) v[i] = uint8_t("abAB\xE4"[rng_() % 5]);
                    break;
                }
                default:
                    break;
            }
        }
        return image;
    }

    // Makes a new token for each call, which the tree it is put into has to own. Types are taken
    // from the same small ranges as the record values, and a type without a case of its own gets a
    // text.
    TExpToken* Constant(uint8_t type) {
        switch (type) {
            case T::Integer:
                return Int(int32_t(Small()));
            case T::SmallInt:
                // The helper needs its namespace here because the member function Small hides it.
                return evaltest::Small(int16_t(Small()));
            case T::Word:
                return evaltest::Word(uint16_t(rng_() % 3));
            case T::LargeInt:
                return Large(Small());
            case T::Float:
                return Float(Double());
            case T::BCD:
                // The number of places is drawn apart from the value, so equal numbers turn up
                // with different scales.
                return Bcd(Small() * 5000, uint8_t(rng_() % 3));
            case T::Boolean:
                return Bool(rng_() % 2);
            case T::Date:
            case T::Time: {
                TExpToken* t = Const(type, 4);
                WriteInt32Value(*t, int32_t(Small()));
                return t;
            }
            case T::Timestamp: {
                TExpToken* t = Const(T::Timestamp, 8);
                WriteDoubleValue(*t, double(Small()) * 86400000.0 + double(rng_() % 2) * 1000);
                return t;
            }
            default:
                return Str(Text());
        }
    }

    // Gives the token the type, scale and size from the field's definition, since these trees are
    // put together by hand and do not pass through a verifier.
    TExpToken* FieldOf(uint16_t no) {
        const TFieldDefinition& f = fields_[no - 1u];
        TExpToken* t = Field(no, f.Name);
        t->DataType = f.DataType;
        t->Scale = f.Scale;
        t->SetDataSize(f.PhysicalSize);
        return t;
    }

    uint8_t AnyType() {
        static const uint8_t types[] = {T::Integer, T::SmallInt, T::Word, T::LargeInt,  T::Float, T::BCD,
                                        T::Boolean, T::Date,     T::Time, T::Timestamp, T::String};
        return types[rng_() % std::size(types)];
    }
    // Mostly the field's own type, as a prepared filter has it, else any.
    uint8_t TypeFor(uint16_t no) { return rng_() % 3 ? fields_[no - 1u].DataType : AnyType(); }
    uint16_t AnyField() { return uint16_t(1 + rng_() % fields_.size()); }

    // BETWEEN, IN, LIKE and compare tokens get one draw in six each. The two numbers left over go
    // to plain comparisons, which make up a third of the leaves.
    TExpToken* Leaf() {
        const uint16_t no = AnyField();
        switch (rng_() % 6) {
            case 0: {
                const uint8_t type = TypeFor(no);
                // The bounds are drawn apart from each other, so the lower one may well exceed the
                // upper and the range be empty.
                return Ext(rng_() % 2 ? eoBETWEEN : eoNOTBETWEEN,
                           {FieldOf(no), Constant(type), Constant(type)});
            }
            case 1: {
                const uint8_t type = TypeFor(no);
                TExpToken* in = Ext(rng_() % 2 ? eoIN : eoNOTIN, {FieldOf(no)});
                for (int n = 1 + int(rng_() % 3); n > 0; --n) in->ArgumentTokens.emplace_back(Constant(type));
                return in;
            }
            case 2: {
                // The backslash in a pattern is an escape only when the third argument is added
                // below, so the same pattern is tried with and without that meaning. In the last
                // one the byte escape ends at x, which is no hexadecimal digit.
                static const char* patterns[] = {"a%",     "%b",   "_", "A%",  "%",    "a_",
                                                 "%\xE4%", "\\%%", "",  "ab%", "aB%%", "\xE4x%"};
                TExpToken* like = Ext(rng_() % 2 ? eoLIKE : eoNOTLIKE,
                                      {FieldOf(kText), Str(patterns[rng_() % std::size(patterns)])});
                if (rng_() % 3 == 0) like->ArgumentTokens.emplace_back(Str("\\"));
                return like;
            }
            case 3: {
                // Compare tokens are built by hand. Lengths from 0 to 3 meet texts of 0 to 3
                // characters, so a length may be shorter than the constant, equal to it or run
                // past its end.
                TExpToken* t = Typed(etCOMPARE, rng_() % 2 ? eoEQ : eoNE, T::Boolean, 2);
                t->LeftToken.reset(FieldOf(kText));
                t->RightToken.reset(Str(Text()));
                t->CompareLength = int32_t(rng_() % 4);
                t->CaseInsensitive = rng_() % 2;
                return t;
            }
            default: {
                // Adding 0 to 5 reaches the six comparison operators, which must stay next to one
                // another in the enumeration with eoEQ first.
                const auto op = TExpOperator(eoEQ + rng_() % 6);
                // One constant in forty is a NULL; one comparison in four has the constant on the
                // left.
                TExpToken* constant = rng_() % 40 == 0 ? Null(TypeFor(no)) : Constant(TypeFor(no));
                return rng_() % 4 ? Bool2(op, FieldOf(no), constant) : Bool2(op, constant, FieldOf(no));
            }
        }
    }

    // The depth limit ends the recursion: with at most four levels of AND and OR above the leaves,
    // a filter has no more than 16 of them. One call in three stops earlier, which gives small
    // filters as well, even a lone leaf.
    TExpToken* Filter(int depth) {
        if (depth >= 4 || rng_() % 3 == 0) return Leaf();
        switch (rng_() % 5) {
            case 0:
                return Unary(eoNOT, T::Boolean, Filter(depth + 1));
            case 1:
            case 2:
                // The language does not fix which operand is drawn first, so the same seed may
                // give other filters with another compiler.
                return Bool2(eoOR, Filter(depth + 1), Filter(depth + 1));
            default:
                return Bool2(eoAND, Filter(depth + 1), Filter(depth + 1));
        }
    }

  private:
    // Gives -3 to 3.
    int64_t Small() { return int64_t(rng_() % 7) - 3; }
    double Double() {
        // The whole numbers here can equal an integer field, the others fall between two of them,
        // and NaN is neither less than, equal to nor greater than anything.
        static const double values[] = {-1.5, -1, 0, 0.5, 1, 2.5, NAN};
        return values[rng_() % std::size(values)];
    }
    std::string Text() {
        // The two bytes above ASCII make byte order and the locale's order differ, and the pairs
        // that differ by case alone matter to the case-insensitive compares.
        static const char* texts[] = {"", "a", "A", "ab", "aB", "b", "\xE4", "\xC4", "abc", "\xE4x"};
        return texts[rng_() % std::size(texts)];
    }

    const std::vector<TFieldDefinition>& fields_;
    // The seed is fixed, so a failure comes back with the same filter and record numbers on the
    // next run. Each new Generator starts the sequence again.
    std::mt19937 rng_{2025};
};

// A record image large enough for every field.
uint32_t RecordSizeOf(const std::vector<TFieldDefinition>& fields) {
    // Starting at the header's size leaves room for it even if no field reaches further.
    uint32_t size = RecordHeaderSize;
    // The extra byte is the marker in front of the value.
    for (const TFieldDefinition& f : fields) size = std::max<uint32_t>(size, f.Offset + f.PhysicalSize + 1u);
    return size;
}

// Makes that many filters, alternately in byte order and in Finnish, and
// checks every one that prepares typed against the tree on every record; the
// number that prepared.
int CountTypedAgreeing(const std::vector<TFieldDefinition>& fields,
                       const std::vector<std::vector<uint8_t>>& records, Reader& reader, int filters,
                       const std::function<TExpToken*()>& make) {
    // A filter that does not prepare is passed over without a failure, which is why the count goes
    // back to the caller for a check of its own.
    int prepared = 0;
    for (int n = 0; n < filters; ++n) {
        const uint32_t locale = n % 2 ? kTypedFinnish : 0;
        TExpToken* tree = make();
        const std::unique_ptr<TTypedFilter> typed = TTypedFilter::Prepare(tree, fields, locale);
        if (typed) {
            ++prepared;
            for (size_t r = 0; r < records.size(); ++r) {
                EvaluateExpressionToken(tree, records[r].data(), &reader, ExpRecordReaderCallback, locale);
                // The tree has just left its answer in its root token, where 0 means no match. A
                // mismatch is recorded without leaving the loop, so the tree is still freed below.
                EXPECT_EQ(typed->Matches(records[r].data()), ReadWordValue(*tree) != 0)
                    << "filter " << n << ", record " << r << ", locale " << locale;
            }
        }
        FreeExpressionTokens(tree);
    }
    return prepared;
}

// Draws the records once and tries every filter on all of them, so each filter that prepares is
// checked against 120 images.
TEST(TypedFilter, AgreesWithTheTreeEvaluatorOnRandomFiltersAndRecords) {
    const std::vector<TFieldDefinition> fields = MakeFields();
    const uint32_t size = RecordSizeOf(fields);
    Generator generate(fields);
    Reader reader(fields);
    std::vector<std::vector<uint8_t>> records;
    for (int i = 0; i < 120; ++i) records.push_back(generate.Record(size));

    // The count below must exceed 600 * 8 / 10 = 480. Without that floor the test would also pass
    // if Prepare refused every filter and nothing were compared.
    constexpr int kFilters = 600;
    const int prepared =
        CountTypedAgreeing(fields, records, reader, kFilters, [&] { return generate.Filter(0); });
    // Nearly every filter here is made of field-constant tests.
    EXPECT_GT(prepared, kFilters * 8 / 10);
}

// The shapes beyond field-constant tests: NULL constants (typed and untyped)
// on both sides and inside IN and BETWEEN, UPPER and LOWER of the text field,
// signs and UPPER over constants, BETWEEN and IN over constants of two types,
// and two fields compared.
class ShapeGenerator {
  public:
    // With uncovered, a part of every fifth leaf is one the typed tests leave to the tree.
    ShapeGenerator(Generator& generate, bool uncovered) : generate_(generate), uncovered_(uncovered) {}

    // The choice of shape comes from this class's own random numbers and the values from the
    // shared Generator. The field and type are drawn first even where a case does not use them, so
    // the Generator moves on for every leaf.
    TExpToken* Leaf() {
        const uint16_t no = generate_.AnyField();
        const uint8_t type = generate_.TypeFor(no);
        // When uncovered_ is false the number is not drawn at all, so the same seed leads to
        // another run of shapes than when it is true.
        if (uncovered_ && rng_() % 5 == 0) return Uncovered();
        switch (rng_() % 8) {
            case 0: {
                // A NULL with the field's type and one without a type are different cases to
                // prepare, and both occur here.
                TExpToken* null = rng_() % 2 ? Null(FieldType(no)) : Null();
                return Compare(generate_.FieldOf(no), null);
            }
            case 1: {
                TExpToken* in = Ext(rng_() % 2 ? eoIN : eoNOTIN, {FieldOrFolded(no)});
                for (int n = 1 + int(rng_() % 3); n > 0; --n) in->ArgumentTokens.emplace_back(Value(no));
                return in;
            }
            case 2:
                return Ext(rng_() % 2 ? eoBETWEEN : eoNOTBETWEEN, {FieldOrFolded(no), Value(no), Value(no)});
            case 3: {
                static const char* patterns[] = {"A%", "a%", "%B", "_", "Ä%", "ä%", "AB%"};
                return Ext(rng_() % 2 ? eoLIKE : eoNOTLIKE,
                           {Folded(), Str(patterns[rng_() % std::size(patterns)])});
            }
            case 4: {
                TExpToken* t = Typed(etCOMPARE, rng_() % 2 ? eoEQ : eoNE, T::Boolean, 2);
                // Either side may be out of the ordinary: a folded field on the left, and a NULL
                // text in place of the constant one time in three.
                t->LeftToken.reset(rng_() % 2 ? Folded() : generate_.FieldOf(kText));
                t->RightToken.reset(rng_() % 3 ? generate_.Constant(T::String) : Null(T::String));
                t->CompareLength = int32_t(rng_() % 4);
                t->CaseInsensitive = rng_() % 2;
                return t;
            }
            case 5:
                // The UPPER on the right lies over a constant, so its value does not depend on the
                // record, unlike the folded field on the left.
                return Compare(Folded(), rng_() % 2 ? generate_.Constant(T::String)
                                                    : TextFunc(eoUPPER, {generate_.Constant(T::String)}));
            case 6:
                return Compare(generate_.FieldOf(no), Unary(eoMINUS, type, generate_.Constant(type)));
            default:
                // The second field is drawn on its own. It can be the same field, one of another
                // type, or make a pair of two texts.
                return Compare(generate_.FieldOf(no), generate_.FieldOf(generate_.AnyField()));
        }
    }

    // Stops at depth 3, so at most 8 leaves. AND gets half of the branches, NOT and OR a quarter
    // each.
    TExpToken* Filter(int depth) {
        if (depth >= 3 || rng_() % 3 == 0) return Leaf();
        switch (rng_() % 4) {
            case 0:
                return Unary(eoNOT, T::Boolean, Filter(depth + 1));
            case 1:
                return Bool2(eoOR, Filter(depth + 1), Filter(depth + 1));
            default:
                return Bool2(eoAND, Filter(depth + 1), Filter(depth + 1));
        }
    }

  private:
    // Three comparisons with a computed or folded text or number in them, and a field with no
    // comparison around it. Where it lands decides which typed tests stand before and after it.
    TExpToken* Uncovered() {
        switch (rng_() % 4) {
            case 0:
                return Compare(Binary(eoADD, T::Integer, generate_.FieldOf(kInt), Int(1)),
                               Int(int32_t(rng_() % 5) - 2));
            case 1:
                return Compare(TextFunc(eoSUBSTRING, {generate_.FieldOf(kText), Int(1), Int(2)}),
                               generate_.Constant(T::String));
            case 2:
                return Compare(generate_.FieldOf(kText), Folded());
            default:
                // A bare field as an operand of AND, OR and NOT.
                return generate_.FieldOf(rng_() % 2 ? kBool : kInt);
        }
    }
    // Either operand order, any comparison.
    TExpToken* Compare(TExpToken* a, TExpToken* b) {
        // Uses the same run of six operators from eoEQ as the plain leaves do; one comparison in
        // three gets its operands exchanged.
        const auto op = TExpOperator(eoEQ + rng_() % 6);
        return rng_() % 3 ? Bool2(op, a, b) : Bool2(op, b, a);
    }
    // The definitions are private to the Generator, so a token is made just to read its type. It
    // joins no tree and has to be freed here.
    uint8_t FieldType(uint16_t no) {
        TExpToken* field = generate_.FieldOf(no);
        const uint8_t type = field->DataType;
        FreeExpressionTokens(field);
        return type;
    }
    TExpToken* Folded() { return TextFunc(rng_() % 2 ? eoUPPER : eoLOWER, {generate_.FieldOf(kText)}); }
    TExpToken* FieldOrFolded(uint16_t no) {
        // Only the text field may be wrapped in UPPER or LOWER; for any other number the plain
        // field comes back.
        return no == kText && rng_() % 2 ? Folded() : generate_.FieldOf(no);
    }
    // A constant of the field's type or another, at times NULL or a negated constant.
    TExpToken* Value(uint16_t no) {
        // One value in six is NULL and one in six is of any type at all; the rest mostly follow
        // the field's type. The bounds of one BETWEEN or the members of one IN can therefore
        // differ in type.
        switch (rng_() % 6) {
            case 0:
                return rng_() % 2 ? Null(FieldType(no)) : Null();
            case 1:
                return generate_.Constant(generate_.AnyType());
            default:
                return generate_.Constant(generate_.TypeFor(no));
        }
    }

    // Held by reference: the Generator must outlive this object, and records or constants drawn
    // elsewhere from it change what comes next here.
    Generator& generate_;
    bool uncovered_;
    std::mt19937 rng_{4077};
};

// Runs these shapes without the uncovered parts, so most filters are expected to prepare without
// any help from the tree.
TEST(TypedFilter, AgreesWithTheTreeEvaluatorOnNullsFoldedTextsAndFieldPairs) {
    const std::vector<TFieldDefinition> fields = MakeFields();
    const uint32_t size = RecordSizeOf(fields);
    Generator generate(fields);
    ShapeGenerator shapes(generate, false);
    Reader reader(fields);
    std::vector<std::vector<uint8_t>> records;
    for (int i = 0; i < 150; ++i) records.push_back(generate.Record(size));

    // More than 800 * 7 / 10 = 560 filters must prepare. The floor is lower than in the first test
    // because one text pair anywhere in a filter is enough to refuse it.
    constexpr int kFilters = 800;
    const int prepared =
        CountTypedAgreeing(fields, records, reader, kFilters, [&] { return shapes.Filter(0); });
    // Text pairs and pairs without a comparison are left to the tree; the rest is typed.
    EXPECT_GT(prepared, kFilters * 7 / 10);
}

// With the tree's field callback, what the tests do not cover is evaluated by
// the tree in its place, in the tree's order.
TEST(TypedFilter, LeavesThePartsItDoesNotCoverToTheTreeInTheirPlace) {
    const std::vector<TFieldDefinition> fields = MakeFields();
    const uint32_t size = RecordSizeOf(fields);
    Generator generate(fields);
    ShapeGenerator shapes(generate, true);
    Reader reader(fields);
    std::vector<std::vector<uint8_t>> records;
    for (int i = 0; i < 150; ++i) records.push_back(generate.Record(size));

    int mixed = 0;
    constexpr int kFilters = 800;
    for (int n = 0; n < kFilters; ++n) {
        const uint32_t locale = n % 2 ? kTypedFinnish : 0;
        TExpToken* tree = shapes.Filter(0);
        // The reader and its callback go along because the filter needs them to evaluate the parts
        // it leaves to the tree.
        const std::unique_ptr<TTypedFilter> typed =
            TTypedFilter::PrepareWithFallback(tree, fields, locale, {&reader, ExpRecordReaderCallback});
        if (typed) {
            // Plain Prepare refuses a filter with an uncovered part, so this counts the filters in
            // which typed tests and the tree really work together.
            mixed += TTypedFilter::Prepare(tree, fields, locale) == nullptr;
            for (size_t r = 0; r < records.size(); ++r) {
                EvaluateExpressionToken(tree, records[r].data(), &reader, ExpRecordReaderCallback, locale);
                // The answer is copied out before Matches runs, since the typed filter may
                // evaluate parts of this same tree and write to their tokens.
                const bool expected = ReadWordValue(*tree) != 0;
                ASSERT_EQ(typed->Matches(records[r].data()), expected)
                    << "filter " << n << ", record " << r << ", locale " << locale;
            }
        }
        FreeExpressionTokens(tree);
    }

    // More than 160 of the 800 filters must be mixed, or the test would say little about the
    // fallback.
    EXPECT_GT(mixed, kFilters / 5);
}

// Images holding each stored text in the text field, then a NULL copy of
// stored[nullOf] and a copy of stored[fullOf] (four characters) with no
// terminator in the whole field.
std::vector<std::vector<uint8_t>> TextEdgeRecords(const TFieldDefinition& text, uint32_t size,
                                                  std::initializer_list<const char*> stored, size_t nullOf,
                                                  size_t fullOf) {
    std::vector<std::vector<uint8_t>> records;
    for (const char* value : stored) {
        // The image starts as zeros, so a text shorter than the field is followed by its end mark
        // without writing one. A text must not be longer than the field, as the copy below does
        // not check.
        std::vector<uint8_t> image(size, 0);
        image[text.Offset] = FieldHasValue;
        std::memcpy(image.data() + text.Offset + 1, value, std::strlen(value));
        records.push_back(image);
    }
    // The two special records come last: with five stored texts they are numbers 5 and 6, which is
    // how a failure names them. The NULL copy keeps its text behind the marker.
    records.push_back(records[nullOf]);
    records.back()[text.Offset] = FieldIsNull;
    records.push_back(records[fullOf]);
    // The value begins one byte after the offset, so this is its last byte, where the end mark of
    // a four-character text would be.
    records.back()[text.Offset + text.PhysicalSize] = 'x';
    return records;
}

// = and <> of the text field and a constant at the field's edges: a stored
// text that fills the field without a terminator, constants that fill it,
// run past it or stop short of it, the empty text and NULL, on either side.
TEST(TypedFilter, TextEqualityAgreesWithTheTreeAtTheFieldsEdges) {
    const std::vector<TFieldDefinition> fields = MakeFields();
    const TFieldDefinition& text = fields[kText - 1];
    const uint32_t size = RecordSizeOf(fields);
    Generator generate(fields);
    Reader reader(fields);
    // The NULL record is a copy of abc and the unterminated one a copy of abcd with x behind it,
    // so neither marker nor end mark can be ignored without a wrong answer for one of the
    // constants.
    const std::vector<std::vector<uint8_t>> records =
        TextEdgeRecords(text, size, {"", "abc", "abcd", "abcz", "ab"}, 1, 2);
    // Two locales, two operators, six constants and two sides make 48 filters, each tried on seven
    // records.
    for (const uint32_t locale : {0u, kTypedFinnish})
        for (const TExpOperator op : {eoEQ, eoNE})
            for (const char* constant : {"", "ab", "abc", "abcd", "abcde", "abd"})
                for (const bool constLeft : {false, true}) {
                    TExpToken* tree = constLeft ? Bool2(op, Str(constant), generate.FieldOf(kText))
                                                : Bool2(op, generate.FieldOf(kText), Str(constant));
                    const std::unique_ptr<TTypedFilter> typed = TTypedFilter::Prepare(tree, fields, locale);
                    // Unlike the random tests, every shape here has to prepare; a refusal is a
                    // failure.
                    ASSERT_NE(typed, nullptr);
                    for (size_t r = 0; r < records.size(); ++r) {
                        EvaluateExpressionToken(tree, records[r].data(), &reader, ExpRecordReaderCallback,
                                                locale);
                        EXPECT_EQ(typed->Matches(records[r].data()), ReadWordValue(*tree) != 0)
                            << (op == eoEQ ? "= '" : "<> '") << constant << "', record " << r << ", locale "
                            << locale << (constLeft ? ", constant on the left" : "");
                    }
                    FreeExpressionTokens(tree);
                }
}

// What the tree and a typed filter make of a record: "true", "false" or "raises".
std::string TreeOutcome(TExpToken* tree, const uint8_t* record, Reader& reader) {
    // An exception is an outcome like any other, so a record on which both sides raise counts as
    // agreement. Which exception it was is not compared. The locale is fixed at 0, so filters
    // compared this way must be prepared with 0 too.
    try {
        EvaluateExpressionToken(tree, record, &reader, ExpRecordReaderCallback, 0);
        return ReadWordValue(*tree) != 0 ? "true" : "false";
    } catch (...) {
        return "raises";
    }
}
std::string TypedOutcome(const TTypedFilter& typed, const uint8_t* record) {
    // Gives the same three words as TreeOutcome, so that the two can be compared directly and a
    // failure is easy to read.
    try {
        return typed.Matches(record) ? "true" : "false";
    } catch (...) {
        return "raises";
    }
}

// LIKE of a plain prefix at the text field's edges: prefixes that fill the
// field, run past it or stop short, against a stored text without a
// terminator, the empty text and NULL.
TEST(TypedFilter, PrefixLikeAgreesWithTheTreeAtTheFieldsEdges) {
    const std::vector<TFieldDefinition> fields = MakeFields();
    const TFieldDefinition& text = fields[kText - 1];
    const uint32_t size = RecordSizeOf(fields);
    Generator generate(fields);
    Reader reader(fields);
    const std::vector<std::vector<uint8_t>> records =
        TextEdgeRecords(text, size, {"", "a", "abc", "abcd", "abd"}, 2, 3);
    // The prefix abcdx has five characters, one more than the field's declared four, but the
    // unterminated record holds just these five bytes. With abcd%% the doubled wildcard must still
    // count as a plain prefix.
    for (const TExpOperator op : {eoLIKE, eoNOTLIKE})
        for (const char* pattern : {"a%", "ab%", "abc%", "abcd%", "abcdx%", "abcd%%", "b%"}) {
            TExpToken* tree = Ext(op, {generate.FieldOf(kText), Str(pattern)});
            const std::unique_ptr<TTypedFilter> typed = TTypedFilter::Prepare(tree, fields, 0);
            ASSERT_NE(typed, nullptr) << pattern;
            for (size_t r = 0; r < records.size(); ++r)
                EXPECT_EQ(TypedOutcome(*typed, records[r].data()),
                          TreeOutcome(tree, records[r].data(), reader))
                    << (op == eoLIKE ? "LIKE '" : "NOT LIKE '") << pattern << "', record " << r;
            FreeExpressionTokens(tree);
        }
}

// Stored BCD values of every precision and number of places, short and long,
// at the edges of the currency's range and damaged, against whole and
// fractional numbers and BCD constants on either side.
TEST(TypedFilter, BcdComparisonsAgreeWithTheTreeOnEveryStoredForm) {
    const std::vector<TFieldDefinition> fields = MakeFields();
    const TFieldDefinition& bcd = fields[kBcd - 1];
    const uint32_t size = RecordSizeOf(fields);
    Generator generate(fields);
    Reader reader(fields);
    // One number and the form it is stored in: the digits in all, the decimal places, and the
    // value as raw Currency in ten-thousandths, so {32, 2, 12500} is 1.25 with two places.
    struct Form {
        int precision;
        int places;
        int64_t raw;
    } forms[] = {{32, 2, 0},
                 {32, 2, 12500},
                 {32, 2, -12500},
                 {32, 4, -1},
                 {32, 0, -70000},
                 {1, 0, 90000},
                 {3, 3, 5000},
                 {5, 1, -99999000},
                 {16, 4, 9999999999999999},
                 {17, 4, 99999999999999},
                 {17, 4, 100000000000000},
                 {32, 4, INT64_MAX},
                 {32, 4, INT64_MIN},
                 {32, 6, 12345},
                 {20, 5, -30000}};
    std::vector<std::vector<uint8_t>> records;
    for (const Form& form : forms) {
        vcl::TBcd value;
        // Each form must convert, or the test would go on with a value that is not the one the
        // table names.
        ASSERT_TRUE(vcl::CurrToBCD(Currency::FromRaw(form.raw), value, form.precision, form.places))
            << form.precision << "/" << form.places << "/" << form.raw;
        std::vector<uint8_t> image(size, 0);
        image[bcd.Offset] = FieldHasValue;
        value.WriteTo(image.data() + bcd.Offset + 1);
        records.push_back(image);
    }
    // A copy and not a reference, because adding records may move the vector's elements. It is the
    // 1.25 stored with 32 digits and two places.
    const std::vector<uint8_t> good = records[1];
    // Adds a copy of the good record with one byte changed. The position counts from the start of
    // the stored value: byte 0 holds the number of digits, byte 1 the sign and places, and the
    // digits follow from byte 2, two to a byte.
    auto damaged = [&](size_t at, uint8_t byte) {
        records.push_back(good);
        records.back()[bcd.Offset + 1 + at] = byte;
    };
    damaged(2 + 15, 0x5B);  // a bad last digit
    damaged(2, 0xC0);       // a bad first digit
    damaged(0, 5);          // five digits: the bad last digit lies past them
    // Changes the record just added, so this one has two changes: its digit count and its last
    // digit.
    records.back()[bcd.Offset + 1 + 2 + 15] = 0x5B;
    damaged(0, 0);   // no digits
    damaged(0, 40);  // more digits than the short form reads
    damaged(0, 1);   // fewer digits than places
    // Sixteen whole digits: past the currency's range.
    damaged(0, 16);
    // Clears the sign and the places, so all the digits count as whole ones. The eight bytes of
    // 0x99 below then read 9999999999999999, while a Currency ends a little above 922337203685477.
    records.back()[bcd.Offset + 2] = 0;
    std::memset(records.back().data() + bcd.Offset + 3, 0x99, 8);
    records.push_back(good);
    records.back()[bcd.Offset] = FieldIsNull;

    // Functions and not finished tokens, because check frees its tree and each filter needs a
    // constant of its own.
    const std::function<TExpToken*()> constants[] = {
        [] { return Int(0); },         [] { return Int(3); },       [] { return Float(1.25); },
        [] { return Float(0.00005); }, [] { return Float(-1e30); }, [] { return Large(INT64_MAX); },
        [] { return Bcd(12500, 2); },  [] { return Bcd(-1, 4); },   [] { return Float(NAN); }};
    int cases = 0;
    // Takes over the tree and frees it. A failed ASSERT leaves just this lambda, not the test, and
    // the case is then missing from the count.
    auto check = [&](TExpToken* tree, const std::string& what) {
        const std::unique_ptr<TTypedFilter> typed = TTypedFilter::Prepare(tree, fields, 0);
        ASSERT_NE(typed, nullptr) << what;
        for (size_t r = 0; r < records.size(); ++r)
            EXPECT_EQ(TypedOutcome(*typed, records[r].data()), TreeOutcome(tree, records[r].data(), reader))
                << what << ", record " << r;
        FreeExpressionTokens(tree);
        ++cases;
    };
    // Runs each constant through the six operators from eoEQ to eoLE, with the field on either
    // side.
    for (size_t k = 0; k < std::size(constants); ++k)
        for (int op = eoEQ; op <= eoLE; ++op)
            for (const bool constLeft : {false, true})
                check(constLeft ? Bool2(TExpOperator(op), constants[k](), generate.FieldOf(kBcd))
                                : Bool2(TExpOperator(op), generate.FieldOf(kBcd), constants[k]()),
                      "constant " + std::to_string(k) + ", operator " + std::to_string(op) +
                          (constLeft ? " on the left" : ""));
    for (const TExpOperator op : {eoBETWEEN, eoNOTBETWEEN}) {
        check(Ext(op, {generate.FieldOf(kBcd), Int(-1), Int(2)}), "between whole numbers");
        check(Ext(op, {generate.FieldOf(kBcd), Float(-0.5), Float(1.25)}), "between fractions");
        check(Ext(op, {generate.FieldOf(kBcd), Float(-0.5), Int(2)}), "between two kinds");
    }
    // Nine constants, six operators and two sides give 108 comparisons, and three ranges under
    // BETWEEN and NOT BETWEEN add 6, so 114 cases must have run to their end.
    EXPECT_EQ(cases, 9 * 6 * 2 + 6);
}

// A NOT NULL test that a later test of its field implies still stops a NULL
// record before any test that could raise, and one that nothing implies
// keeps its place.
TEST(TypedFilter, NotNullTestsInFrontKeepTheTreesAnswersAndFailures) {
    const std::vector<TFieldDefinition> fields = MakeFields();
    const uint32_t size = RecordSizeOf(fields);
    Generator generate(fields);
    Reader reader(fields);
    const TFieldDefinition& integer = fields[kInt - 1];
    const TFieldDefinition& bcd = fields[kBcd - 1];
    const TFieldDefinition& text = fields[kText - 1];
    std::vector<std::vector<uint8_t>> records;
    // Twelve records: the integer NULL or not, the BCD value damaged or not, and three texts, of
    // which the empty one stands for NULL.
    for (const bool intNull : {false, true})
        for (const bool bcdDamaged : {false, true})
            for (const char* stored : {"", "ab", "b"}) {
                std::vector<uint8_t> image(size, 0);
                image[integer.Offset] = intNull ? FieldIsNull : FieldHasValue;
                // The 1 is written behind a NULL marker too, so a filter that dropped the NOT NULL
                // test and ignored the marker would find Int = 1 true.
                WriteInt32LE(image.data() + integer.Offset + 1, 1);
                image[bcd.Offset] = FieldHasValue;
                CurrToTBCD(Currency::FromRaw(10000), 2).WriteTo(image.data() + bcd.Offset + 1);
                // Puts a byte without decimal digits at the end of the stored 1.00, so that
                // reaching the BCD comparison shows in the outcome.
                if (bcdDamaged) image[bcd.Offset + 1 + 2 + 15] = 0xAA;
                image[text.Offset] = *stored ? FieldHasValue : FieldIsNull;
                std::memcpy(image.data() + text.Offset + 1, stored, std::strlen(stored));
                records.push_back(image);
            }
    // Not NULL is written as field <> NULL, with the NULL in the field's own type.
    auto notNull = [&](uint16_t no) {
        return Bool2(eoNE, generate.FieldOf(no), Null(fields[no - 1].DataType));
    };
    // Nests to the left, ((a AND b) AND c), the shape the parser gives a chain of ANDs, so that a
    // is the test in front.
    auto and3 = [](TExpToken* a, TExpToken* b, TExpToken* c) { return Bool2(eoAND, Bool2(eoAND, a, b), c); };
    // The tests after the NOT NULL decide what may be done with it. Int = 1 fails for NULL and so
    // implies it, but Int <> 2 holds for NULL, and without the test in front such a record would
    // go on to the BCD comparison.
    struct Case {
        const char* what;
        TExpToken* tree;
    } cases[] = {
        {"implied past a quiet test",
         Bool2(eoAND,
               and3(notNull(kInt), Bool2(eoNE, generate.FieldOf(kText), Str("b")),
                    Bool2(eoEQ, generate.FieldOf(kInt), Int(1))),
               Bool2(eoGT, generate.FieldOf(kBcd), Int(0)))},
        {"a BCD test before the implying one",
         and3(notNull(kInt), Bool2(eoGT, generate.FieldOf(kBcd), Int(0)),
              Bool2(eoEQ, generate.FieldOf(kInt), Int(1)))},
        {"a later <>, true for NULL", and3(notNull(kInt), Bool2(eoNE, generate.FieldOf(kInt), Int(2)),
                                           Bool2(eoGT, generate.FieldOf(kBcd), Int(0)))},
        {"a later NOT BETWEEN",
         and3(notNull(kInt), Ext(eoNOTBETWEEN, {generate.FieldOf(kInt), Int(3), Int(4)}),
              Bool2(eoGT, generate.FieldOf(kBcd), Int(0)))},
        {"LIKE then BCD", and3(notNull(kText), Ext(eoLIKE, {generate.FieldOf(kText), Str("a%")}),
                               Bool2(eoGT, generate.FieldOf(kBcd), Int(0)))},
        {"NOT LIKE then BCD", and3(notNull(kText), Ext(eoNOTLIKE, {generate.FieldOf(kText), Str("a%")}),
                                   Bool2(eoGT, generate.FieldOf(kBcd), Int(0)))},
        {"two in front, implied after BETWEEN", and3(Bool2(eoAND, notNull(kInt), notNull(kText)),
                                                     Ext(eoBETWEEN, {generate.FieldOf(kInt), Int(0), Int(5)}),
                                                     Bool2(eoEQ, generate.FieldOf(kText), Str("ab")))},
        {"another field's test", and3(notNull(kText), Bool2(eoEQ, generate.FieldOf(kInt), Int(1)),
                                      Bool2(eoGT, generate.FieldOf(kBcd), Int(0)))},
    };
    for (Case& c : cases) {
        const std::unique_ptr<TTypedFilter> typed = TTypedFilter::Prepare(c.tree, fields, 0);
        ASSERT_NE(typed, nullptr) << c.what;
        for (size_t r = 0; r < records.size(); ++r)
            EXPECT_EQ(TypedOutcome(*typed, records[r].data()), TreeOutcome(c.tree, records[r].data(), reader))
                << c.what << ", record " << r;
        FreeExpressionTokens(c.tree);
    }
}

// One uncovered part is enough for Prepare to refuse the whole filter with nullptr, even beside a
// covered test, as in the case of the bare field under AND. PrepareWithFallback is the way to have
// such parts left to the tree.
TEST(TypedFilter, PartsItDoesNotCoverLeaveTheFilterToTheTree) {
    const std::vector<TFieldDefinition> fields = MakeFields();
    Generator generate(fields);
    struct Case {
        const char* what;
        TExpToken* tree;
    } cases[] = {
        {"two texts", Bool2(eoEQ, generate.FieldOf(kText), generate.FieldOf(kText))},
        {"a NULL of another type", Bool2(eoEQ, generate.FieldOf(kInt), Null(T::String))},
        {"another function of a field",
         Bool2(eoEQ, TextFunc(eoSUBSTRING, {generate.FieldOf(kText), Int(1), Int(2)}), Str("a"))},
        {"a sign over a field", Bool2(eoEQ, Unary(eoMINUS, T::Integer, generate.FieldOf(kInt)), Int(1))},
        {"arithmetic", Bool2(eoGT, Binary(eoADD, T::Integer, generate.FieldOf(kInt), Int(1)), Int(2))},
        {"a field unknown to the record", Bool2(eoEQ, Field(99), Int(1))},
        {"a text against a memo", Bool2(eoEQ, generate.FieldOf(kText), Memo("a"))},
        {"a bare field", Bool2(eoAND, generate.FieldOf(kBool), Bool2(eoEQ, generate.FieldOf(kInt), Int(1)))},
    };
    for (Case& c : cases) {
        EXPECT_EQ(TTypedFilter::Prepare(c.tree, fields, 0), nullptr) << c.what;
        // The tree still belongs to the test after a refusal and is freed here.
        FreeExpressionTokens(c.tree);
    }
}

}  // namespace
}  // namespace qdb
