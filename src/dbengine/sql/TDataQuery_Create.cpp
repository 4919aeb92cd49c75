// CREATE TABLE and CREATE INDEX, with the column, attribute, index and table
// option readers that ALTER TABLE shares.
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

namespace {

constexpr TParseModifiers kCreateNoModifiers{};

// Words that end the column list of CREATE TABLE.
constexpr std::string_view kColumnListEnds[] = {"CONSTRAINT",  "PRIMARY", "UNIQUE", "NOCASE",    "TEXT",
                                                "DESCRIPTION", "BLOB",    "LOCALE", "ENCRYPTED", "USER"};

// Owns a token's argument slots while they are taken off it.
struct TArgumentsGuard {
    std::vector<std::unique_ptr<TExpToken>> arguments;
};

}  // namespace

void TDataQuery::ParseCreateTableQuery() {
    TExpressionParser& parser = Parser();
    ParseIfNotExists();
    TargetTableName = ParseTableName();
    parser.ErrorIfNotSkipToken('(');
    while (!parser.CheckToken(')') && !CheckAnySymbol(kColumnListEnds)) {
        CreateFields.push_back(std::make_unique<TCreateField>(*this));
        TCreateField& field = *CreateFields.back();
        ParseCreateColumnExpression(field, true);
        if (!parser.CheckToken(',')) ParseCreateColumnAttributes(field);
        if (!parser.SkipToken(',')) break;
    }
    if (CheckAnySymbol({"CONSTRAINT", "PRIMARY", "UNIQUE", "NOCASE"})) {
        CreateIndexes.push_back(std::make_unique<TCreateIndex>(*this));
        ParsePrimaryKeyItem(*CreateIndexes.back());
    }
    ParseCreateTableExtensions();
    parser.ErrorIfNotSkipToken(')');
    ParseTerm();
}

// [CONSTRAINT name] [UNIQUE] [NOCASE] PRIMARY KEY fields [compression] [NOKEYSTATS];
// the constraint's name is not kept.
void TDataQuery::ParsePrimaryKeyItem(TCreateIndex& index) {
    TExpressionParser& parser = Parser();
    index.Line = parser.Line();
    index.Column = parser.GetCurColumn();
    if (SkipSymbol("CONSTRAINT")) parser.NextToken();
    ParseIndexAttributes(index);
    RequireSymbol("PRIMARY");
    RequireSymbol("KEY");
    ParseIndexFields(index);
    ParseIndexCompression(index);
    ParseIndexStatistics(index);
}

void TDataQuery::ParseCreateColumnExpression(TCreateField& field, bool typeRequired) {
    TExpressionParser& parser = Parser();
    TExpressionVerifier& verifier = Verifier();
    const bool newName = field.NameToken != nullptr;
    parser.MarkExpression();
    TExpTree name(parser.ParseExpression8(kCreateNoModifiers));
    verifier.CheckFieldTokenType(name.get());
    if (newName) {
        field.NewNameToken = std::move(name);
        field.NewName = field.NewNameToken->FieldName;
    } else {
        field.Text = ToShortString(parser.ExpressionAsString());
        field.NameToken = std::move(name);
        field.Name = field.NameToken->FieldName;
    }

    // The type goes into the name token; a type read earlier gives way to it.
    TExpToken* typeToken = field.NameToken.get();
    TArgumentsGuard earlier;
    earlier.arguments.swap(typeToken->ArgumentTokens);
    if (!parser.ParseDataTypeExpression(typeToken, kCreateNoModifiers, !typeRequired)) {
        earlier.arguments.swap(typeToken->ArgumentTokens);
        return;
    }
    verifier.VerifyDataTypeToken(typeToken);
    field.DataType = typeToken->DataType;
    field.SubType = typeToken->SubType;
    if (field.DataType == NativeType::String) {
        field.Size = static_cast<uint16_t>(typeToken->DataSize - 1);
    } else if (field.DataType == NativeType::Bytes || field.DataType == NativeType::VarBytes) {
        field.Size = static_cast<uint16_t>(typeToken->DataSize);
    } else if (field.DataType == NativeType::BCD) {
        field.Decimals = typeToken->Scale;
    }
}

void TDataQuery::ParseCreateColumnAttributes(TCreateField& field) {
    TExpressionParser& parser = Parser();
    if (SkipSymbol("DESCRIPTION")) {
        field.Description = ToShortString(parser.TokenAsString());
        field.DescriptionGiven = true;
        parser.NextToken();
    }
    if (SkipSymbol("NOT")) {
        RequireSymbol("NULL");
        field.Required = field.RequiredGiven = true;
    } else if (SkipSymbol("NULLABLE")) {
        field.Required = false;
        field.RequiredGiven = true;
    }
    if (parser.CheckTokenSymbol("PRIMARY") || parser.CheckTokenSymbol("UNIQUE")) {
        auto index = std::make_unique<TCreateIndex>(*this);
        index->Line = parser.Line();
        index->Column = parser.GetCurColumn();
        if (SkipSymbol("PRIMARY")) {
            RequireSymbol("KEY");
        } else {
            parser.NextToken();
            index->Name = field.Name;
            index->Unique = true;
        }
        auto indexField = std::make_unique<TCreateIndexField>(*this);
        indexField->FieldName = field.Name;
        indexField->Text = field.Text;
        indexField->FieldToken.reset(CopyExpressionTokens(field.NameToken.get()));
        index->Fields.push_back(std::move(indexField));
        CreateIndexes.push_back(std::move(index));
    }
    if (SkipSymbol("DEFAULT")) {
        field.Default = ParseValidityCheck(feDefault);
        field.DefaultGiven = true;
    }
    if (SkipSymbol("MIN") || SkipSymbol("MINIMUM")) {
        field.Minimum = ParseValidityCheck(feMinimum);
        field.MinimumGiven = true;
    }
    if (SkipSymbol("MAX") || SkipSymbol("MAXIMUM")) {
        field.Maximum = ParseValidityCheck(feMaximum);
        field.MaximumGiven = true;
    }
    if (SkipSymbol("CHARCASE")) {
        if (SkipSymbol("UPPER")) {
            field.CharCase = fcUpperCase;
        } else if (SkipSymbol("LOWER")) {
            field.CharCase = fcLowerCase;
        } else if (SkipSymbol("NOCHANGE")) {
            field.CharCase = fcNoChange;
        } else {
            parser.ExpectedExpressionError("UPPER, LOWER, or NOCHANGE", false);
        }
        field.CharCaseGiven = true;
    }
    if (SkipSymbol("COMPRESS")) {
        field.Compression = static_cast<uint8_t>(ParseInteger());
        field.CompressionGiven = true;
    }
}

// A default, minimum or maximum: a constant word, a literal, or a sign and one
// token. The text is kept as written, a string without its quotes.
std::string TDataQuery::ParseValidityCheck(uint8_t kind) {
    TExpressionParser& parser = Parser();
    std::string sign;
    if (parser.CheckToken('-') || parser.CheckToken('+')) {
        sign = std::string(1, parser.Token());
        parser.NextToken();
    } else if (!CheckAnySymbol(
                   {"CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_GUID", "TRUE", "FALSE"}) &&
               !parser.CheckToken(tkString) && !parser.CheckToken(tkInteger) && !parser.CheckToken(tkFloat)) {
        const char* what = kind == feDefault   ? "default expression"
                           : kind == feMinimum ? "minimum expression"
                                               : "maximum expression";
        parser.ExpectedExpressionError(what, false);
    }
    std::string text = ToShortString(sign + parser.TokenAsString());
    parser.NextToken();
    return text;
}

// --- Indexes -------------------------------------------------------------------------------

void TDataQuery::ParseIndexAttributes(TCreateIndex& index) {
    if (SkipSymbol("UNIQUE")) index.Unique = true;
    if (SkipSymbol("NOCASE")) index.NoCase = true;
}

void TDataQuery::ParseIndexFields(TCreateIndex& index) {
    TExpressionParser& parser = Parser();
    parser.ErrorIfNotSkipToken('(');
    do {
        index.Fields.push_back(std::make_unique<TCreateIndexField>(*this));
        ParseCreateIndexFieldExpression(*index.Fields.back());
    } while (parser.SkipToken(','));
    parser.ErrorIfNotSkipToken(')');
}

void TDataQuery::ParseCreateIndexFieldExpression(TCreateIndexField& field) {
    TExpressionParser& parser = Parser();
    parser.MarkExpression();
    field.FieldToken.reset(parser.ParseExpression8(kCreateNoModifiers));
    if (SkipSymbol("ASC") || SkipSymbol("ASCENDING")) {
        field.Descending = false;
    } else if (SkipSymbol("DESC") || SkipSymbol("DESCENDING")) {
        field.Descending = true;
    }
    field.Text = ToShortString(parser.ExpressionAsString());
    Verifier().CheckFieldTokenType(field.FieldToken.get());
    field.FieldName = field.FieldToken->FieldName;
}

void TDataQuery::ParseIndexCompression(TCreateIndex& index) {
    if (!SkipSymbol("COMPRESS")) return;
    if (SkipSymbol("FULL")) {
        index.Compression = icFull;
    } else if (SkipSymbol("DUPBYTE")) {
        index.Compression = icDuplicateByte;
    } else if (SkipSymbol("TRAILBYTE")) {
        index.Compression = icTrailingByte;
    } else if (SkipSymbol("NONE")) {
        index.Compression = icNone;
    } else {
        Parser().ExpectedExpressionError("FULL, DUPBYTE, TRAILBYTE, or NONE", false);
    }
}

void TDataQuery::ParseIndexStatistics(TCreateIndex& index) {
    if (SkipSymbol("NOKEYSTATS")) index.NoKeyStats = true;
}

void TDataQuery::ParseCreateIndexQuery() {
    TExpressionParser& parser = Parser();
    CreateIndexes.push_back(std::make_unique<TCreateIndex>(*this));
    TCreateIndex& index = *CreateIndexes.back();
    index.Unique = CreateUnique;
    index.NoCase = CreateNoCase;
    ParseIndexAttributes(index);
    if (index.Unique || index.NoCase) RequireSymbol("INDEX");
    ParseIfNotExists();
    if (!parser.TokenIsSymbol()) parser.ExpectedExpressionError("index name", false);
    index.Name = ToShortString(parser.TokenAsString());
    parser.NextToken();
    RequireSymbol("ON");
    TargetTableName = ParseTableName();
    ParseIndexFields(index);
    ParseIndexCompression(index);
    ParseIndexStatistics(index);
    ParseTerm();
}

// --- Table options -------------------------------------------------------------------------

void TDataQuery::ParseCreateTableExtensions() {
    ParseTextIndex();
    ParseDescription();
    ParseIndexPageSize();
    ParseBlobBlockSize();
    ParseLocale();
    ParseEncrypted();
    ParseUserVersion();
    ParseUserVersion();
    ParseLastAutoInc();
}

void TDataQuery::ParseTextIndex() {
    TExpressionParser& parser = Parser();
    if (!SkipSymbol("TEXT")) return;
    RequireSymbol("INDEX");
    parser.ErrorIfNotSkipToken('(');
    TextIndex = std::make_unique<TCreateIndex>(*this);
    if (!parser.CheckToken(')')) {
        do {
            TextIndex->Fields.push_back(std::make_unique<TCreateIndexField>(*this));
            ParseCreateIndexFieldExpression(*TextIndex->Fields.back());
        } while (parser.SkipToken(','));
    }
    parser.ErrorIfNotSkipToken(')');
    if (SkipSymbol("STOP")) {
        RequireSymbol("WORDS");
        StringToList(ParseCreateStopWordsExpression(), " ", StopWords);
        StopWordsGiven = true;
    }
    const auto charSet = [this](TCharSet& set, bool& given) {
        RequireSymbol("CHARS");
        set.reset();
        for (char c : ParseCreateCharSetExpression()) set.set(static_cast<uint8_t>(c));
        given = true;
    };
    if (SkipSymbol("SPACE")) charSet(SpaceChars, SpaceCharsGiven);
    if (SkipSymbol("INCLUDE")) charSet(IncludeChars, IncludeCharsGiven);
}

std::string TDataQuery::ParseCreateStopWordsExpression() {
    return EvaluateOptionText(Parser().ParseExpression5(kCreateNoModifiers));
}

std::string TDataQuery::ParseCreateCharSetExpression() {
    return EvaluateOptionText(Parser().ParseExpression5(kCreateNoModifiers));
}

void TDataQuery::ParseDescription() {
    TExpressionParser& parser = Parser();
    if (!SkipSymbol("DESCRIPTION")) return;
    Description = ToShortString(parser.TokenAsString());
    DescriptionGiven = true;
    parser.NextToken();
}

void TDataQuery::ParseIndexPageSize() {
    if (!SkipSymbol("INDEX")) return;
    RequireSymbol("PAGE");
    RequireSymbol("SIZE");
    IndexPageSize = ParseInteger();
    IndexPageSizeGiven = true;
}

void TDataQuery::ParseBlobBlockSize() {
    if (!SkipSymbol("BLOB")) return;
    RequireSymbol("BLOCK");
    RequireSymbol("SIZE");
    BlobBlockSize = ParseInteger();
    BlobBlockSizeGiven = true;
}

void TDataQuery::ParseUserVersion() {
    if (!SkipSymbol("USER")) return;
    const bool major = SkipSymbol("MAJOR");
    if (!major && !SkipSymbol("MINOR")) Parser().ExpectedExpressionError("MAJOR or MINOR", false);
    RequireSymbol("VERSION");
    const auto version = static_cast<uint16_t>(ParseInteger());
    if (major) {
        UserMajorVersion = version;
        UserMajorVersionGiven = true;
    } else {
        UserMinorVersion = version;
        UserMinorVersionGiven = true;
    }
}

void TDataQuery::ParseLastAutoInc() {
    if (!SkipSymbol("LAST")) return;
    RequireSymbol("AUTOINC");
    LastAutoInc = ParseInteger();
    Changes = true;
}

}  // namespace qdb
