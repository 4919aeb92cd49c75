// Index definitions, parameters and variants.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ErrorText.h"
#include "platform/vcl/ApplicationException.h"
#include "platform/vcl/DB.h"

using namespace vcl;

namespace {

// The descending option and the list of descending fields are kept in step whichever of them is
// set, and index names are compared without regard to case.
TEST(IndexDefs, OptionsAndDescendingFields) {
    TIndexDefs defs(nullptr);
    TIndexDef* byName = defs.Add("BYNAME", "NAME;CITY", {});
    // No fields are named, so the option applies to every field of the index.
    byName->SetOptions({ixDescending});
    EXPECT_EQ(byName->DescFields(), "NAME;CITY");
    TIndexDef* byDate = defs.Add("BYDATE", "DATE", {});
    byDate->SetDescFields("DATE");
    EXPECT_TRUE(byDate->Options().Contains(ixDescending));
    // An index may have an empty name; the primary one is then displayed as <Primary>.
    TIndexDef* primary = defs.Add("", "ID", {ixPrimary, ixUnique});
    EXPECT_EQ(primary->GetDisplayName(), "<Primary>");
    EXPECT_EQ(ErrorText([&] { defs.Add("BYNAME", "X", {}); }), "Duplicate index name 'BYNAME'");
    EXPECT_EQ(ErrorText([&] { defs.Find("NONE"); }), "Index 'NONE' not found");
    EXPECT_EQ(defs.Find("byname"), byName);
    // Renaming is checked against the other names as Add is, but with a message of its own.
    EXPECT_EQ(ErrorText([&] { byDate->SetName("byname"); }), "Duplicate name 'byname' in TIndexDefs");
}

TEST(IndexDefs, IndexForFields) {
    TIndexDefs defs(nullptr);
    defs.Add("ID", "ID", {ixPrimary});
    defs.Add("CUSTDATE", "CUSTID;DATE", {});
    defs.Add("CUSTIDX", "CUSTIDX", {});
    defs.Add("NAMECI", "NAME", {ixCaseInsensitive});
    defs.Add("DESC", "AMOUNT", {ixDescending});
    struct Case {
        const char* fields;
        bool caseInsensitive;
        const char* found;
    };
    // A match goes by whole leading fields: CUSTID finds the index on CUSTID;DATE, but CUST finds
    // nothing. Case sensitivity must agree, so ID has no case-insensitive index, and the
    // descending index on AMOUNT is not offered.
    const Case cases[] = {
        {"id", false, "ID"},      {"CUSTID", false, "CUSTDATE"}, {"CUSTIDX", false, "CUSTIDX"},
        {"NAME", true, "NAMECI"}, {"ID", true, nullptr},         {"AMOUNT", false, nullptr},
        {"CUST", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        TIndexDef* def = defs.GetIndexForFields(c.fields, c.caseInsensitive);
        if (c.found == nullptr)
            EXPECT_EQ(def, nullptr);
        else
            EXPECT_EQ(def == nullptr ? "" : def->Name(), c.found);
    }
    // GetIndexForFields answers a miss with null; FindIndexForFields throws.
    EXPECT_EQ(ErrorText([&] { defs.FindIndexForFields("CITY"); }), "No index for fields 'CITY'");
}

TEST(Params, TypedValuesAndNames) {
    TParams params;
    // A parameter of unknown type takes its type from the first value: 12 makes it ftInteger.
    // Names are found whatever their case.
    params.CreateParam(ftUnknown, "Lista", ptInput)->SetValue(12);
    params.CreateParam(ftUnknown, "Nimi", ptInput)->SetAsString("Oy Ab");
    params.CreateParam(ftUnknown, "Muu", ptInput);
    EXPECT_EQ(params.ParamByName("LISTA")->AsInteger(), 12);
    EXPECT_EQ(params.ParamByName("LISTA")->DataType(), ftInteger);
    EXPECT_TRUE(params.ParamByName("LISTA")->Bound);
    // Bound stays false, and the value null, until something is set.
    EXPECT_FALSE(params.Items(2)->Bound);
    EXPECT_TRUE(params.Items(2)->IsNull());
    EXPECT_EQ(ErrorText([&] { params.ParamByName("x"); }), "Parameter 'x' not found");
    // A list of names gives an array with the values in the order of the names.
    const Variant both = params.ParamValues("Lista;Nimi");
    ASSERT_TRUE(both.IsArray());
    EXPECT_EQ(both.Items()[1].ToString(), "Oy Ab");
    params.ParamByName("Nimi")->SetAsCurrency(Currency(5));
    EXPECT_EQ(params.ParamByName("Nimi")->DataType(), ftCurrency);
    TParam* untyped = params.CreateParam(ftUnknown, "Raha", ptInput);
    // The type depends on the route: SetAsCurrency gives ftCurrency, while SetValue with a
    // currency variant gives ftBCD.
    untyped->SetValue(Currency(1));
    EXPECT_EQ(untyped->DataType(), ftBCD);

    TParams copy;
    copy.Assign(params);
    EXPECT_TRUE(copy.IsEqual(params));
    // The copy has values of its own, so changing it leaves params as it was until AssignValues
    // brings the 13 over.
    copy.ParamByName("Lista")->SetAsInteger(13);
    EXPECT_FALSE(copy.IsEqual(params));
    params.AssignValues(copy);
    EXPECT_EQ(params.ParamByName("Lista")->AsInteger(), 13);
}

// A whole number set on a parameter reads back as its value does after any
// later change, whichever setter made it.
TEST(Params, AWholeNumberReadsBackAsTheValueAfterEveryLaterChange) {
    // Must outlive the cases, because the last one assigns from it through a reference.
    TParams other;
    other.CreateParam(ftInteger, "Muu", ptInput)->SetAsInteger(99);
    struct Case {
        const char* change;
        std::function<void(TParam&)> apply;
        int32_t expected;
    };
    // Each change is applied to a parameter that already holds 7, so a stale 7 shows up in every
    // case but the first. The word 60000 doesn't fit in a signed 16-bit number and must not turn
    // negative, and a cleared parameter reads as 0.
    const std::vector<Case> cases = {
        {"kept", [](TParam&) {}, 7},
        {"set again", [](TParam& p) { p.SetAsInteger(-8); }, -8},
        {"small", [](TParam& p) { p.SetAsSmallInt(-3); }, -3},
        {"word", [](TParam& p) { p.SetAsWord(60000); }, 60000},
        {"a variant", [](TParam& p) { p.SetValue(Variant(int32_t(41))); }, 41},
        {"a text", [](TParam& p) { p.SetAsString("12"); }, 12},
        {"a float", [](TParam& p) { p.SetAsFloat(3.0); }, 3},
        {"a Boolean", [](TParam& p) { p.SetAsBoolean(true); }, Variant(true).ToInt32()},
        {"cleared", [](TParam& p) { p.Clear(); }, 0},
        {"copied", [&](TParam& p) { p.Assign(*other.Items(0)); }, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TParams params;
        TParam& param = *params.CreateParam(ftUnknown, "Luku", ptInput);
        param.SetAsInteger(7);
        c.apply(param);
        EXPECT_EQ(param.AsInteger(), c.expected);
        // Reading directly and reading through the variant must agree, besides matching the
        // expected number.
        EXPECT_EQ(param.AsInteger(), param.Value().ToInt32());
    }
}

// A text set on a parameter that held any value before is that text with its
// setter's type, read in place (TextValue) as AsString reads it; a value set
// after it replaces it whole.
TEST(Params, ATextReplacesWhateverTheParameterHeld) {
    struct Case {
        const char* before;
        std::function<void(TParam&)> apply;
    };
    // Eight earlier contents are combined with four texts, and each of the 32 pairs gets a fresh
    // parameter, so nothing carries over between passes.
    const std::vector<Case> cases = {
        {"nothing", [](TParam&) {}},
        {"a long text", [](TParam& p) { p.SetAsString(std::string(300, 'x')); }},
        {"a short text", [](TParam& p) { p.SetAsString("ab"); }},
        {"a whole number", [](TParam& p) { p.SetAsInteger(42); }},
        {"a float", [](TParam& p) { p.SetAsFloat(2.5); }},
        {"a date", [](TParam& p) { p.SetAsDate(45000); }},
        {"a BLOB", [](TParam& p) { p.SetAsBlob(std::string("\0\1\2", 3)); }},
        {"cleared", [](TParam& p) { p.Clear(); }},
    };
    // The last text has a zero byte inside; its length is given because the constructor would
    // otherwise stop at that byte.
    const std::vector<std::string> texts = {"", "Åke", std::string(40, 'y'), std::string("a\0b", 3)};
    for (const Case& c : cases) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(c.before) + " then " + std::to_string(text.size()));
            TParams params;
            TParam& param = *params.CreateParam(ftUnknown, "Teksti", ptInput);
            c.apply(param);
            param.SetAsString(text);
            EXPECT_EQ(param.DataType(), ftString);
            EXPECT_TRUE(param.Bound);
            // An empty text is still a value and must not count as null.
            EXPECT_FALSE(param.IsNull());
            EXPECT_EQ(param.AsString(), text);
            // Stops the test here on null, as the next line dereferences the pointer.
            ASSERT_NE(param.TextValue(), nullptr);
            EXPECT_EQ(*param.TextValue(), text);
            EXPECT_TRUE(param.Value() == Variant(text));
            // The added m makes this text differ from the one before, and the BLOB then has to
            // lose it again, so neither leftover nor cut-off text goes unnoticed.
            param.SetAsMemo(text + "m");
            EXPECT_EQ(param.DataType(), ftMemo);
            EXPECT_EQ(param.AsString(), text + "m");
            param.SetAsBlob(text);
            EXPECT_EQ(param.DataType(), ftBlob);
            EXPECT_EQ(param.AsString(), text);
            param.SetAsInteger(7);
            // A number has no text to read in place, so TextValue gives null, though AsString
            // still converts it.
            EXPECT_EQ(param.TextValue(), nullptr);
            EXPECT_EQ(param.AsInteger(), 7);
            EXPECT_EQ(param.AsString(), "7");
        }
    }
}

// Relies on the default settings, with a decimal comma and the day first in dates.
TEST(Variants, ConversionsFollowTheFormatSettings) {
    EXPECT_EQ(Variant(2.5).ToString(), "2,5");
    EXPECT_EQ(Variant("12").ToInt32(), 12);
    EXPECT_EQ(Variant("1,25").ToDouble(), 1.25);
    EXPECT_TRUE(Variant("true").ToBoolean());
    EXPECT_EQ(Variant::FromDateTime(EncodeDate(2020, 3, 1)).ToString(), "1.3.2020");
    // The raw value counts ten-thousandths, so 25000 is 2.5. Rounding half to even gives 2, where
    // rounding half up would give 3.
    EXPECT_EQ(Variant(Currency::FromRaw(25000)).ToInt64(), 2);  // half to even
    EXPECT_TRUE(Variant::Null().IsNull());
    EXPECT_EQ(Variant().ToString(), "");
    EXPECT_EQ(Variant(3), Variant(int64_t{3}));
    EXPECT_EQ(Variant(3), Variant(3.0));
    // Numbers of different types compare by value, but a number doesn't equal a text with the same
    // digits.
    EXPECT_FALSE(Variant(3) == Variant("3"));
    // The message names Int64 although ToInt32 was called.
    EXPECT_EQ(ErrorText([] { Variant("abc").ToInt32(); }),
              "Could not convert variant of type (String) into type (Int64)");
}

}  // namespace

namespace {

// A connection that connects to nothing: it keeps a flag and logs the two hooks, so a test can see
// where they fall among the events.
class Connection : public TCustomConnection {
  public:
    bool open = false;
    // Not owned; the vector must outlive the connection.
    std::vector<std::string>* log;
    explicit Connection(std::vector<std::string>* l) : log(l) {}

  protected:
    // The base class learns from this whether it is connected, which is how a second Open comes to
    // do nothing.
    bool GetConnected() const override { return open; }
    void DoConnect() override {
        log->push_back("DoConnect");
        open = true;
    }
    void DoDisconnect() override {
        log->push_back("DoDisconnect");
        open = false;
    }
};

// Clients are told of a connection once it is made and of its end before it is broken, so they can
// still use it while they let go.
TEST(CustomConnection, ConnectEventsAndClientsInOrder) {
    std::vector<std::string> log;
    Connection c(&log);
    c.BeforeConnect = [&](TCustomConnection*) { log.push_back("BeforeConnect"); };
    c.AfterConnect = [&](TCustomConnection*) { log.push_back("AfterConnect"); };
    c.BeforeDisconnect = [&](TCustomConnection*) { log.push_back("BeforeDisconnect"); };
    c.AfterDisconnect = [&](TCustomConnection*) { log.push_back("AfterDisconnect"); };
    TObject client;
    c.RegisterClient(&client,
                     [&](TCustomConnection*, bool on) { log.push_back(on ? "client on" : "client off"); });
    c.Open();
    c.Open();  // already connected: nothing
    c.Close();
    // The last Open therefore logs no client line.
    c.UnRegisterClient(&client);
    c.Open();
    EXPECT_EQ(log,
              (std::vector<std::string>{"BeforeConnect", "DoConnect", "client on", "AfterConnect",
                                        "BeforeDisconnect", "client off", "DoDisconnect", "AfterDisconnect",
                                        "BeforeConnect", "DoConnect", "AfterConnect"}));
    EXPECT_EQ(c.DataSetCount(), 0);
}

TEST(ApplicationExceptions, HandlerGetsTheExceptionAndSilentOnesAreDropped) {
    std::vector<std::string> seen;
    // The handler is global and refers to a local vector, so it has to be removed before the test
    // ends.
    SetApplicationExceptionHandler([&](TObject*, const std::exception& e) { seen.push_back(e.what()); });
    try {
        DatabaseError("Lukko");
    } catch (...) {
        // No exception is passed in; the function works on the one being handled and so must be
        // called from within a catch block.
        HandleApplicationException(nullptr);
    }
    try {
        // Abort raises the silent exception, which is dropped before the handler, so Lukko remains
        // the one entry.
        Abort();
    } catch (...) {
        HandleApplicationException(nullptr);
    }
    SetApplicationExceptionHandler(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"Lukko"}));
}

}  // namespace
