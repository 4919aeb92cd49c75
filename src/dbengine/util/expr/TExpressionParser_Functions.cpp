// The keywords of primary expressions: built-in functions, aggregates, CASE, the
// constants TRUE, FALSE and NULL, and the SQL type names of CAST.
#include <array>

#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/GrammarSupport.h"
#include "dbengine/util/expr/TExpressionParser.h"

namespace qdb {

namespace {

// How a keyword's arguments are written.
enum class TSyntax : uint8_t {
    // In these forms E1, E5 and E8 stand for ParseExpression1, ParseExpression5 and
    // ParseExpression8, square brackets mark what may be left out, and braces mark what may
    // repeat.
    Aggregate,    // ( E5 ), LIST ( E5 [ , E5 ] )
    One,          // ( E5 )
    Two,          // ( E5 K|, E5 )
    TwoPrimary,   // ( E5 K|, E8 )
    Pair,         // ( E5 , E5 )
    Substring,    // ( E5 FROM|, E5 [ FOR|, E5 ] )
    Replace,      // ( E5 WITH|, E5 IN|, E5 )
    Cast,         // ( E1 AS|, type )
    Trim,         // ( LEADING|TRAILING|BOTH E8 FROM|, E5 )
    TrimBlanks,   // ( E5 ) with a blank as the trim character
    Extract,      // ( part FROM|, E5 )
    Round,        // ( E5 [ TO|, E8 ] )
    NoArguments,  // [ ( ) ]
    Rand,         // [ ( [ RANGE E5 | E5 ] ) ]
    Conditional,  // ( E1 THEN|, E1 ELSE|, E1 )
    NullIf,       // ( E1 , E1 )
    Coalesce,     // ( E1 { , E1 } )
    Primary,      // ( E8 )
    // CASE and the three constants below take no parenthesised arguments, so ParseKeyword deals
    // with them itself and TFunctionReader::Read does not get to see them.
    Case,
    True,
    False,
    Null,
};

// One row of the keyword table. Rows that share an operator are synonyms and build the same kind
// of token: LCASE and LOWER both give eoLOWER. A row without dataType passes 0 to SetType. The op
// of TRUE, FALSE and NULL is not read, because ParseKeyword returns their constants before it
// makes a function token.
struct TKeyword {
    std::string_view word;
    TExpOperator op;
    TSyntax syntax;
    uint8_t dataType = 0;
    int32_t dataSize = 0;
    // Read by the Two and TwoPrimary forms; the other forms name their separator words in the
    // reader code. With "IN", POS(a IN b) and POS(a, b) are both accepted.
    std::string_view separator = {};  // K of K|,
};

constexpr uint8_t kString = NativeType::String;
constexpr uint8_t kInteger = NativeType::Integer;
constexpr uint8_t kFloat = NativeType::Float;
constexpr uint8_t kLargeInt = NativeType::LargeInt;

// In the order of recognition; the first match wins.
constexpr std::array kKeywords = {
    TKeyword{"SUM", eoSUM, TSyntax::Aggregate},
    TKeyword{"RUNSUM", eoRUNSUM, TSyntax::Aggregate},
    TKeyword{"AVG", eoAVG, TSyntax::Aggregate},
    TKeyword{"STDDEV", eoSTDDEV, TSyntax::Aggregate},
    TKeyword{"MIN", eoMIN, TSyntax::Aggregate},
    TKeyword{"MAX", eoMAX, TSyntax::Aggregate},
    TKeyword{"COUNT", eoCOUNT, TSyntax::Aggregate},
    TKeyword{"LIST", eoLIST, TSyntax::Aggregate},
    TKeyword{"LOWER", eoLOWER, TSyntax::One, kString},
    TKeyword{"LCASE", eoLOWER, TSyntax::One, kString},
    TKeyword{"UPPER", eoUPPER, TSyntax::One, kString},
    TKeyword{"UCASE", eoUPPER, TSyntax::One, kString},
    TKeyword{"LEFT", eoLEFT, TSyntax::Two, kString, 0, "FOR"},
    TKeyword{"RIGHT", eoRIGHT, TSyntax::Two, kString, 0, "FOR"},
    TKeyword{"REPEAT", eoREPEAT, TSyntax::Two, kString, 0, "FOR"},
    TKeyword{"CONCAT", eoCONCAT, TSyntax::Two, kString, 0, "WITH"},
    TKeyword{"LENGTH", eoLENGTH, TSyntax::One, kInteger, 4},
    TKeyword{"SUBSTRING", eoSUBSTRING, TSyntax::Substring, kString},
    TKeyword{"REPLACE", eoREPLACE, TSyntax::Replace, kString},
    TKeyword{"POS", eoPOS, TSyntax::Two, kInteger, 4, "IN"},
    TKeyword{"POSITION", eoPOS, TSyntax::Two, kInteger, 4, "IN"},
    TKeyword{"OCCURS", eoOCCURS, TSyntax::Two, kInteger, 4, "IN"},
    TKeyword{"CAST", eoCAST, TSyntax::Cast},
    TKeyword{"TRIM", eoTRIMBOTH, TSyntax::Trim, kString},
    TKeyword{"ALLTRIM", eoTRIMBOTH, TSyntax::TrimBlanks, kString},
    TKeyword{"LTRIM", eoTRIMLEADING, TSyntax::TrimBlanks, kString},
    TKeyword{"RTRIM", eoTRIMTRAILING, TSyntax::TrimBlanks, kString},
    TKeyword{"EXTRACT", eoEXTRACTYEAR, TSyntax::Extract, kInteger, 4},
    TKeyword{"YEARSFROMMSECS", eoMSECSYEARS, TSyntax::One, kInteger, 4},
    TKeyword{"DAYSFROMMSECS", eoMSECSDAYS, TSyntax::One, kInteger, 4},
    TKeyword{"HOURSFROMMSECS", eoMSECSHOURS, TSyntax::One, kInteger, 4},
    TKeyword{"MINSFROMMSECS", eoMSECSMINS, TSyntax::One, kInteger, 4},
    TKeyword{"SECSFROMMSECS", eoMSECSSECS, TSyntax::One, kInteger, 4},
    TKeyword{"MSECSFROMMSECS", eoMSECSMSECS, TSyntax::One, kInteger, 4},
    TKeyword{"ABS", eoABS, TSyntax::One},
    TKeyword{"ROUND", eoROUND, TSyntax::Round},
    TKeyword{"MOD", eoMOD, TSyntax::Pair},
    TKeyword{"ACOS", eoACOS, TSyntax::One, kFloat, 8},
    TKeyword{"ASIN", eoASIN, TSyntax::One, kFloat, 8},
    TKeyword{"ATAN", eoATAN, TSyntax::One, kFloat, 8},
    TKeyword{"COS", eoCOS, TSyntax::One, kFloat, 8},
    TKeyword{"COT", eoCOT, TSyntax::One, kFloat, 8},
    TKeyword{"DEGREES", eoDEGREES, TSyntax::One, kFloat, 8},
    TKeyword{"EXP", eoEXP, TSyntax::One, kFloat, 8},
    TKeyword{"LOG", eoLOG, TSyntax::One, kFloat, 8},
    TKeyword{"LOG10", eoLOG10, TSyntax::One, kFloat, 8},
    TKeyword{"RADIANS", eoRADIANS, TSyntax::One, kFloat, 8},
    TKeyword{"SIN", eoSIN, TSyntax::One, kFloat, 8},
    TKeyword{"SQRT", eoSQRT, TSyntax::One, kFloat, 8},
    TKeyword{"TAN", eoTAN, TSyntax::One, kFloat, 8},
    TKeyword{"ATAN2", eoATAN2, TSyntax::Pair, kFloat, 8},
    TKeyword{"CEILING", eoCEILING, TSyntax::One, kLargeInt, 8},
    TKeyword{"CEIL", eoCEILING, TSyntax::One, kLargeInt, 8},
    TKeyword{"FLOOR", eoFLOOR, TSyntax::One, kLargeInt, 8},
    TKeyword{"PI", eoPI, TSyntax::NoArguments, kFloat, 8},
    TKeyword{"POWER", eoPOWER, TSyntax::Two, kFloat, 8, "TO"},
    TKeyword{"RAND", eoRAND, TSyntax::Rand, kFloat, 8},
    TKeyword{"SIGN", eoSIGN, TSyntax::One, kInteger, 4},
    TKeyword{"TRUNCATE", eoTRUNCATE, TSyntax::Round},
    TKeyword{"TRUNC", eoTRUNCATE, TSyntax::Round},
    TKeyword{"IF", eoIF, TSyntax::Conditional},
    TKeyword{"IFNULL", eoIFNULL, TSyntax::Conditional},
    TKeyword{"NULLIF", eoNULLIF, TSyntax::NullIf},
    TKeyword{"CASE", eoCASE, TSyntax::Case},
    TKeyword{"COALESCE", eoCOALESCE, TSyntax::Coalesce},
    TKeyword{"TEXTSEARCH", eoTEXTSEARCH, TSyntax::TwoPrimary, NativeType::Boolean, 0, "IN"},
    TKeyword{"TEXTOCCURS", eoTEXTOCCURS, TSyntax::TwoPrimary, NativeType::Word, 0, "IN"},
    TKeyword{"LASTAUTOINC", eoLASTAUTOINC, TSyntax::Primary, kInteger, 4},
    TKeyword{"IDENT_CURRENT", eoIDENTCURRENT, TSyntax::Primary, kInteger, 4},
    TKeyword{"CURRENT_DATE", eoCURDATE, TSyntax::NoArguments, NativeType::Date, 4},
    TKeyword{"CURRENT_TIME", eoCURTIME, TSyntax::NoArguments, NativeType::Time, 4},
    TKeyword{"CURRENT_TIMESTAMP", eoCURTIMESTAMP, TSyntax::NoArguments, NativeType::Timestamp, 8},
    TKeyword{"CURRENT_GUID", eoCURGUID, TSyntax::NoArguments, kString, GuidSize + 1},
    TKeyword{"TRUE", eoNOTDEFINED, TSyntax::True},
    TKeyword{"FALSE", eoNOTDEFINED, TSyntax::False},
    TKeyword{"NULL", eoNOTDEFINED, TSyntax::Null},
};

// The parts of EXTRACT, in the order of their operators from eoEXTRACTYEAR.
constexpr std::array<std::string_view, 10> kExtractParts = {
    "YEAR", "MONTH", "WEEK", "DAY", "DAYOFWEEK", "DAYOFYEAR", "HOUR", "MINUTE", "SECOND", "MSECOND",
};
// The wording of the error for an unknown part. It repeats kExtractParts by hand, so a change to
// one needs the same change in the other.
constexpr const char* kExtractPartList =
    "YEAR, MONTH, WEEK, DAY, DAYOFWEEK, DAYOFYEAR, HOUR, MINUTE, SECOND, or MSECOND";

// One SQL type name with the DataType and SubType it stores into the target token. Synonyms such
// as CHAR and CHARACTER repeat the same values.
struct TTypeName {
    std::string_view word;
    uint8_t dataType;
    uint8_t subType;
    // Required means that a size in parentheses must follow, as in VARCHAR(20). Optional means
    // that the name may stand alone, but once a parenthesis opens it must hold both size and
    // scale, as in DECIMAL(10, 2).
    enum TSize : uint8_t { None, Optional, Required } size = None;
};

constexpr std::array kTypeNames = {
    TTypeName{"SMALLINT", NativeType::SmallInt, 0},
    TTypeName{"WORD", NativeType::Word, 0},
    TTypeName{"INTEGER", NativeType::Integer, 0},
    TTypeName{"INT", NativeType::Integer, 0},
    TTypeName{"LARGEINT", NativeType::LargeInt, 0},
    TTypeName{"AUTOINC", NativeType::Integer, NativeSubType::AutoInc},
    TTypeName{"DECIMAL", NativeType::BCD, 0, TTypeName::Optional},
    TTypeName{"NUMERIC", NativeType::BCD, 0, TTypeName::Optional},
    TTypeName{"FLOAT", NativeType::Float, 0, TTypeName::Optional},
    TTypeName{"MONEY", NativeType::Float, NativeSubType::Money},
    TTypeName{"CHARACTER", NativeType::String, NativeSubType::FixedChar, TTypeName::Required},
    TTypeName{"CHAR", NativeType::String, NativeSubType::FixedChar, TTypeName::Required},
    TTypeName{"VARCHAR", NativeType::String, 0, TTypeName::Required},
    TTypeName{"WIDECHAR", NativeType::String, NativeSubType::WideChar, TTypeName::Required},
    TTypeName{"GUID", NativeType::String, NativeSubType::Guid},
    TTypeName{"BYTES", NativeType::Bytes, 0, TTypeName::Required},
    TTypeName{"BINARY", NativeType::Bytes, 0, TTypeName::Required},
    TTypeName{"VARBYTES", NativeType::VarBytes, 0, TTypeName::Required},
    TTypeName{"VARBINARY", NativeType::VarBytes, 0, TTypeName::Required},
    TTypeName{"DATE", NativeType::Date, 0},
    TTypeName{"TIME", NativeType::Time, 0},
    TTypeName{"TIMESTAMP", NativeType::Timestamp, 0},
    TTypeName{"BOOLEAN", NativeType::Boolean, 0},
    TTypeName{"BOOL", NativeType::Boolean, 0},
    TTypeName{"BIT", NativeType::Boolean, 0},
    TTypeName{"BLOB", NativeType::Blob, 0},
    TTypeName{"LONGVARBINARY", NativeType::Blob, 0},
    TTypeName{"LONGVARCHAR", NativeType::Blob, NativeSubType::Memo},
    TTypeName{"MEMO", NativeType::Blob, NativeSubType::Memo},
    TTypeName{"GRAPHIC", NativeType::Blob, NativeSubType::Graphic},
};

// Reads the arguments of one function token; the current token is the keyword.
class TFunctionReader {
  public:
    // Takes the all-fields permission out of operand_, which nearly all arguments are parsed with,
    // while modifiers_ keeps the caller's set unchanged. COUNT adds the permission back for its
    // own argument.
    TFunctionReader(TExpressionParser& parser, TExpToken* token, TParseModifiers modifiers)
        : p_(parser), token_(token), modifiers_(modifiers), operand_(modifiers - pmAllowAllFields) {}

    void Read(const TKeyword& keyword);

  private:
    // Hangs an argument on the function token as soon as it is parsed, so that it goes down with
    // the token, held by the guard in ParseKeyword, when a later step raises an error.
    void Add(TExpToken* argument) { AppendArgument(token_, argument); }
    TExpToken* E1() { return p_.ParseExpression1(operand_); }
    TExpToken* E5() { return p_.ParseExpression5(operand_); }
    TExpToken* E8() { return p_.ParseExpression8(operand_); }
    // K|, : the keyword or a comma.
    void Separator(std::string_view word);
    bool OptionalSeparator(std::string_view word);
    void Open() { p_.ErrorIfNotSkipToken('('); }
    void Close() { p_.ErrorIfNotSkipToken(')'); }
    // Lets PI and PI() mean the same. Once the parenthesis is open it must close at once, so PI(1)
    // is an error.
    void OptionalEmptyParentheses() {
        if (p_.SkipToken('(')) Close();
    }
    void ReadAggregate();
    void ReadCast();
    void ReadTrim();
    void ReadTrimBlanks();
    void ReadExtract();
    void ReadRand();
    void ReadConditional(TParseModifiers modifiers);

    TExpressionParser& p_;
    // Not owned here: ParseKeyword holds it in a guard while the arguments are read.
    TExpToken* token_;
    TParseModifiers modifiers_;
    TParseModifiers operand_;
};

// Consumes the current token if it is the word or a comma; otherwise returns false and leaves it
// in place, so the caller can go on to the closing parenthesis. Both spellings leave the same
// tree: SUBSTRING(a FROM 2 FOR 3) and SUBSTRING(a, 2, 3) each give the arguments a, 2, 3.
bool TFunctionReader::OptionalSeparator(std::string_view word) {
    if (!p_.CheckTokenSymbol(word) && !p_.CheckToken(',')) return false;
    p_.NextToken();
    return true;
}

// The mandatory form. With the word "AS" the error asks for "AS or ,", reported at the token found
// instead.
void TFunctionReader::Separator(std::string_view word) {
    if (!OptionalSeparator(word)) p_.ExpectedExpressionError(std::string(word) + " or ,", false);
}

// Entered with the keyword as the current token and left with the first token after the whole
// construct, as the grammar levels promise their callers. Arguments are appended in the order
// written, so their position tells the evaluator which is which.
void TFunctionReader::Read(const TKeyword& k) {
    // These three forms step over the keyword themselves: an aggregate must first check that it is
    // allowed, and the other two may come without parentheses. All remaining forms share the
    // opening and closing parenthesis below.
    switch (k.syntax) {
        case TSyntax::Aggregate:
            return ReadAggregate();
        case TSyntax::NoArguments:
            p_.NextToken();
            return OptionalEmptyParentheses();
        case TSyntax::Rand:
            return ReadRand();
        default:
            break;
    }
    p_.NextToken();
    Open();
    switch (k.syntax) {
        case TSyntax::One:
            Add(E5());
            break;
        case TSyntax::Two:
            Add(E5());
            Separator(k.separator);
            Add(E5());
            break;
        case TSyntax::TwoPrimary:
            Add(E5());
            Separator(k.separator);
            Add(E8());
            break;
        case TSyntax::Pair:
            Add(E5());
            // No keyword is offered here: MOD and ATAN2 take a plain comma.
            p_.ErrorIfNotSkipToken(',');
            Add(E5());
            break;
        case TSyntax::Substring:
            Add(E5());
            Separator("FROM");
            Add(E5());
            // Without the last part the token has two arguments instead of three.
            if (OptionalSeparator("FOR")) Add(E5());
            break;
        case TSyntax::Replace:
            Add(E5());
            Separator("WITH");
            Add(E5());
            Separator("IN");
            Add(E5());
            break;
        case TSyntax::Cast:
            ReadCast();
            break;
        case TSyntax::Trim:
            ReadTrim();
            break;
        case TSyntax::TrimBlanks:
            ReadTrimBlanks();
            break;
        case TSyntax::Extract:
            ReadExtract();
            break;
        case TSyntax::Round:
            Add(E5());
            if (OptionalSeparator("TO")) Add(E8());
            break;
        // IF and IFNULL share this form, so both need three arguments: IFNULL(a, b, c) is read
        // just like IFNULL(a THEN b ELSE c).
        case TSyntax::Conditional:
            // IF admits predicates in its arguments whatever its caller allows.
            ReadConditional(k.op == eoIF ? modifiers_ + pmAllowExtPredicates : operand_);
            break;
        case TSyntax::NullIf:
            Add(E1());
            if (!p_.SkipToken(',')) p_.ExpectedExpressionError(",", false);
            Add(E1());
            break;
        case TSyntax::Coalesce:
            // One argument is enough, but a comma must be followed by another expression.
            Add(E1());
            while (p_.SkipToken(',')) Add(E1());
            break;
        case TSyntax::Primary:
            Add(E8());
            break;
        default:
            break;
    }
    // Surplus arguments are caught here: after the single argument of ABS(a, b) the current token
    // is the comma, not the parenthesis.
    Close();
}

void TFunctionReader::ReadAggregate() {
    // Tested before the keyword is stepped over, so that the error points at the aggregate's name.
    if (!modifiers_.Contains(pmAllowAggregates)) p_.InvalidExpressionError(false);
    p_.NextToken();
    Open();
    Add(p_.ParseExpression5(token_->TokenOperator == eoCOUNT ? modifiers_ + pmAllowAllFields : operand_));
    // LIST alone takes a second argument, and it may be left out.
    if (token_->TokenOperator == eoLIST && p_.SkipToken(',')) Add(E5());
    Close();
}

// The value has to be added first: ParseDataTypeExpression stores size and scale at the fixed
// places 1 and 2, which leaves place 0 for the value. For CAST(x AS DECIMAL(10, 2)) the arguments
// are x, 10 and 2.
void TFunctionReader::ReadCast() {
    Add(E1());
    Separator("AS");
    p_.ParseDataTypeExpression(token_, modifiers_, false);
}

// Replaces the operator from the keyword table by the one for the side named; the side must be
// given. The characters to trim become the first argument and the text the second, so TRIM(LEADING
// '0' FROM code) holds '0' and then code.
void TFunctionReader::ReadTrim() {
    if (p_.CheckTokenSymbol("LEADING")) {
        token_->TokenOperator = eoTRIMLEADING;
    } else if (p_.CheckTokenSymbol("TRAILING")) {
        token_->TokenOperator = eoTRIMTRAILING;
    } else if (p_.CheckTokenSymbol("BOTH")) {
        token_->TokenOperator = eoTRIMBOTH;
    } else {
        p_.ExpectedExpressionError("LEADING, TRAILING, or BOTH", false);
    }
    p_.NextToken();
    Add(E8());
    Separator("FROM");
    Add(E5());
}

// Builds the tree that ReadTrim would give for a blank: LTRIM(x) comes out like TRIM(LEADING ' '
// FROM x). The constant is therefore added before the text is parsed.
void TFunctionReader::ReadTrimBlanks() {
    TExpToken* blank = p_.GetNewExpToken();
    Add(blank);
    blank->TokenType = etCONST;
    SetStringValue(blank, " ");
    // A new token carries the text of the saved token, here the function's name, so it is replaced
    // by the blank.
    blank->TokenText = " ";
    Add(E5());
}

void TFunctionReader::ReadExtract() {
    std::size_t part = 0;
    while (part < kExtractParts.size() && !p_.CheckTokenSymbol(kExtractParts[part])) ++part;
    if (part == kExtractParts.size()) p_.ExpectedExpressionError(kExtractPartList, false);
    // Relies on the ten operators being consecutive and in the order of kExtractParts: MONTH is at
    // index 1 and gives eoEXTRACTYEAR + 1. The operator from the keyword table is only the
    // starting value.
    token_->TokenOperator = static_cast<TExpOperator>(eoEXTRACTYEAR + part);
    p_.NextToken();
    Separator("FROM");
    Add(E5());
}

// Accepts RAND, RAND(), RAND(10) and RAND(RANGE 10). The first two leave the token without
// arguments; the last two give the same tree, as the word RANGE is skipped without a trace.
void TFunctionReader::ReadRand() {
    p_.NextToken();
    if (!p_.SkipToken('(')) return;
    if (!p_.CheckToken(')')) {
        if (p_.CheckTokenSymbol("RANGE")) p_.NextToken();
        Add(E5());
    }
    Close();
}

// The modifiers come from Read instead of operand_, because IF and IFNULL allow different things
// in their arguments.
void TFunctionReader::ReadConditional(TParseModifiers modifiers) {
    Add(p_.ParseExpression1(modifiers));
    Separator("THEN");
    Add(p_.ParseExpression1(modifiers));
    Separator("ELSE");
    Add(p_.ParseExpression1(modifiers));
}

// The token takes its text and position from the saved token, so MarkSaveToken must have run on
// the right token before. The caller owns the result and should guard or attach it before anything
// else can throw.
TExpToken* NewConstant(TExpressionParser& parser) {
    TExpToken* token = parser.GetNewExpToken();
    token->TokenType = etCONST;
    return token;
}

TExpToken* NewFunction(TExpressionParser& parser, TExpOperator op) {
    TExpToken* token = parser.GetNewExpToken();
    token->TokenType = etFUNC;
    token->TokenOperator = op;
    return token;
}

// CASE [operand] WHEN c THEN r { WHEN c THEN r } [ELSE r] END. The simple form
// compares a copy of the operand in every branch; the operand itself is dropped.
void ReadCase(TExpressionParser& p, TExpToken* caseToken, TParseModifiers modifiers) {
    const TParseModifiers operand = modifiers - pmAllowAllFields;
    // Conditions and results go into two parallel lists, the first and second arguments of the
    // CASE token. The result at index n belongs to the condition at index n, and one more result
    // at the end serves as the default. CASE WHEN a THEN 1 WHEN b THEN 2 END gives the conditions
    // a, b and the results 1, 2, NULL.
    TExpToken* options = NewFunction(p, eoCASEOPTION);
    AppendArgument(caseToken, options);
    TExpToken* results = NewFunction(p, eoCASERESULT);
    AppendArgument(caseToken, results);
    p.NextToken();
    // An empty guard marks the searched form, in which the WHEN conditions stand on their own. In
    // the simple form the guard frees the operand on return, as the branches hold copies.
    TTreeGuard caseOperand(p.CheckTokenSymbol("WHEN") ? nullptr : p.ParseExpression1(operand));
    // At least one branch is required; without this test the loop would accept CASE END.
    if (!p.CheckTokenSymbol("WHEN")) p.ExpectedExpressionError("WHEN", false);
    while (p.CheckTokenSymbol("WHEN")) {
        // Parsing the previous branch may have moved the saved token, so it is set to this WHEN
        // before the comparison token takes its position from it.
        p.MarkSaveToken();
        if (caseOperand.get() != nullptr) {
            // The simple form is rewritten into comparisons: CASE x WHEN 1 THEN r becomes the
            // condition x = 1.
            TExpToken* equal = p.GetNewExpToken();
            AppendArgument(options, equal);
            equal->TokenText = "=";
            equal->TokenType = etBINARY;
            equal->TokenOperator = eoEQ;
            equal->DataType = NativeType::Boolean;
            // LeftToken owns its tree, so the branches cannot share one operand and a copy is made
            // for this one.
            equal->LeftToken.reset(CopyExpressionTokens(caseOperand.get()));
            p.NextToken();
            equal->RightToken.reset(p.ParseExpression1(operand));
        } else {
            p.NextToken();
            AppendArgument(options, p.ParseExpression1(operand));
        }
        // Unlike IF, CASE does not accept a comma in place of THEN.
        if (!p.CheckTokenSymbol("THEN")) p.ExpectedExpressionError("THEN", false);
        p.NextToken();
        AppendArgument(results, p.ParseExpression1(operand));
    }
    if (p.CheckTokenSymbol("ELSE")) {
        p.NextToken();
        AppendArgument(results, p.ParseExpression1(operand));
    } else {
        // Without ELSE the default is a NULL constant made here, which keeps the result list one
        // longer than the condition list. It takes its position from the current token, normally
        // END.
        p.MarkSaveToken();
        TExpToken* null = NewConstant(p);
        AppendArgument(results, null);
        null->TokenText = "NULL";
        null->IsNull = true;
    }
    if (!p.CheckTokenSymbol("END")) p.ExpectedExpressionError("END", false);
    p.NextToken();
}

}  // namespace

// Returns nullptr with nothing consumed when the current token is no keyword, so the caller can
// try other meanings. Matching does not look ahead for a parenthesis: a plain LEFT is taken as the
// function and fails without its arguments, while [LEFT] and "LEFT" have other token classes and
// pass through as names.
TExpToken* TExpressionParser::ParseKeyword(TParseModifiers modifiers) {
    // Every symbol of an expression is looked for here: the length sorts out
    // most keywords before their letters are compared.
    if (token_ != tkSymbol) return nullptr;
    const std::string_view symbol = TokenView();
    const TKeyword* keyword = nullptr;
    for (const TKeyword& k : kKeywords) {
        if (k.word.size() == symbol.size() && AnsiSameText(symbol, k.word)) {
            keyword = &k;
            break;
        }
    }
    if (keyword == nullptr) return nullptr;
    // Must come before any NextToken: the tokens built from here on take their text and position
    // from the keyword.
    MarkSaveToken();
    switch (keyword->syntax) {
        case TSyntax::True:
        case TSyntax::False: {
            TTreeGuard token(NewConstant(*this));
            SetType(token.get(), NativeType::Boolean, 2);
            PutBooleanValue(token->ValueBuffer.get(), keyword->syntax == TSyntax::True ? 1 : 0);
            NextToken();
            return token.release();
        }
        case TSyntax::Null: {
            TTreeGuard token(NewConstant(*this));
            // NULL gets just the flag; unlike TRUE and FALSE it is given no data type.
            token->IsNull = true;
            NextToken();
            return token.release();
        }
        default:
            break;
    }
    // From here the guard owns the function token, so an error in any argument frees the partial
    // tree; release hands it over once everything is read.
    TTreeGuard token(NewFunction(*this, keyword->op));
    // Has to precede the arguments, since CAST passes zeros here and then stores its real type
    // while they are read.
    SetType(token.get(), keyword->dataType, keyword->dataSize);
    if (keyword->syntax == TSyntax::Case) {
        ReadCase(*this, token.get(), modifiers);
    } else {
        TFunctionReader(*this, token.get(), modifiers).Read(*keyword);
    }
    return token.release();
}

// On success the current token is the first one after the type, including its size. Quiet covers
// just a missing type name; a fault after the name, such as VARCHAR without its parenthesis,
// raises an error either way.
bool TExpressionParser::ParseDataTypeExpression(TExpToken* target, TParseModifiers modifiers, bool quiet) {
    const TTypeName* type = nullptr;
    for (const TTypeName& t : kTypeNames) {
        if (CheckTokenSymbol(t.word)) {
            type = &t;
            break;
        }
    }
    if (type == nullptr) {
        if (quiet) return false;
        ExpectedExpressionError("SQL data type", false);
    }
    target->DataType = type->dataType;
    target->SubType = type->subType;
    NextToken();
    const TParseModifiers operand = modifiers - pmAllowAllFields;
    // INTEGER IDENTITY ends up with the same type and subtype as AUTOINC. The subtype test keeps
    // AUTOINC itself from taking the word, and after any other type IDENTITY is left as the
    // current token for the caller.
    if (type->dataType == NativeType::Integer && type->subType == 0 && CheckTokenSymbol("IDENTITY")) {
        target->SubType = NativeSubType::AutoInc;
        NextToken();
    } else if (type->size == TTypeName::Required || (type->size == TTypeName::Optional && CheckToken('('))) {
        // For an Optional type the parenthesis has already been seen; for a Required one this call
        // raises the error when it is absent.
        ErrorIfNotSkipToken('(');
        target->SetArgumentExpToken(1, ParseExpression8(operand));
        // VARCHAR(20) stores 20 as argument 1 and is done, while DECIMAL(10, 2) goes on to store 2
        // as argument 2. A bare DECIMAL sets neither.
        if (type->size == TTypeName::Optional) {
            ErrorIfNotSkipToken(',');
            target->SetArgumentExpToken(2, ParseExpression8(operand));
        }
        ErrorIfNotSkipToken(')');
    }
    return true;
}

}  // namespace qdb
