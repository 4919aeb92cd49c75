// ALTER TABLE, the maintenance statements (EMPTY, OPTIMIZE, EXPORT, IMPORT,
// VERIFY, REPAIR, UPGRADE, DROP, RENAME) and the transaction statements.
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

namespace {

constexpr TParseModifiers kNoModifiers{};

// Words that end the name and type part of REDEFINE: what may follow it.
constexpr std::string_view kRedefineEnds[] = {
    "AT",      "DESCRIPTION", "NOT",       "NULLABLE", "DEFAULT", "MIN",     "MINIMUM", "MAX",
    "MAXIMUM", "CHARCASE",    "COMPRESS",  "TEXT",     "STOP",    "SPACE",   "INCLUDE", "INDEX",
    "BLOB",    "LOCALE",      "ENCRYPTED", "USER",     "LAST",    "NOBACKUP"};

}  // namespace

void TDataQuery::ParseAlterTableQuery() {
    TExpressionParser& parser = Parser();
    ParseIfExists();
    TargetTableName = ParseTableName();
    while (CheckAnySymbol({"ADD", "REDEFINE", "DROP"})) {
        ParseAlterItem();
        if (!parser.SkipToken(',')) break;
    }
    ParseAlterTableExtensions();
    ParseTerm();
}

void TDataQuery::ParseAlterItem() {
    TExpressionParser& parser = Parser();
    const bool add = parser.CheckTokenSymbol("ADD");
    const bool redefine = parser.CheckTokenSymbol("REDEFINE");
    parser.NextToken();
    const bool primaryKey = add || redefine ? CheckAnySymbol({"CONSTRAINT", "PRIMARY", "UNIQUE", "NOCASE"})
                                            : CheckAnySymbol({"CONSTRAINT", "PRIMARY"});
    if (primaryKey) {
        CreateIndexes.push_back(std::make_unique<TCreateIndex>(*this));
        TCreateIndex& index = *CreateIndexes.back();
        index.Add = add;
        index.Redefine = redefine;
        index.Drop = !add && !redefine;
        if (index.Drop) {
            index.Line = parser.Line();
            index.Column = parser.GetCurColumn();
            if (SkipSymbol("CONSTRAINT")) parser.NextToken();
            RequireSymbol("PRIMARY");
            RequireSymbol("KEY");
        } else {
            ParsePrimaryKeyItem(index);
        }
        return;
    }
    SkipSymbol("COLUMN");
    CreateFields.push_back(std::make_unique<TCreateField>(*this));
    TCreateField& field = *CreateFields.back();
    field.Add = add;
    field.Redefine = redefine;
    field.Drop = !add && !redefine;
    if (field.Drop) {
        ParseIfExistsFlag(field.IfExists);
        // A type written after the name is read and left alone.
        ParseCreateColumnExpression(field, false);
        return;
    }
    if (redefine) {
        ParseIfExistsFlag(field.IfExists);
    } else {
        ParseIfNotExistsFlag(field.IfNotExists);
    }
    ParseAlterColumn(field);
}

void TDataQuery::ParseAlterColumn(TCreateField& field) {
    TExpressionParser& parser = Parser();
    if (field.Redefine) {
        ParseCreateColumnExpression(field, false);
        // What follows the name and type is a new name unless it ends them.
        if (!parser.CheckToken(tkEnd) && !parser.CheckToken(';') && !parser.CheckToken(',') &&
            !CheckAnySymbol(kRedefineEnds)) {
            ParseCreateColumnExpression(field, false);
        }
    } else {
        ParseCreateColumnExpression(field, true);
    }
    if (parser.CheckToken(',')) return;
    if (SkipSymbol("AT")) field.Position = static_cast<uint16_t>(ParseInteger());
    ParseCreateColumnAttributes(field);
}

void TDataQuery::ParseAlterTableExtensions() {
    ParseCreateTableExtensions();
    ParseNoBackup();
}

void TDataQuery::ParseNoBackup() {
    if (SkipSymbol("NOBACKUP")) NoBackup = true;
}

// --- Maintenance statements ----------------------------------------------------------------

void TDataQuery::ParseEmptyTableQuery() {
    ParseIfExists();
    TargetTableName = ParseTableName();
    ParseTerm();
}

void TDataQuery::ParseOptimizeTableQuery() {
    TExpressionParser& parser = Parser();
    ParseIfExists();
    TargetTableName = ParseTableName();
    if (SkipSymbol("ON")) {
        if (!parser.TokenIsSymbol()) parser.ExpectedExpressionError("index name", false);
        IndexName = ToShortString(parser.TokenAsString());
        parser.NextToken();
    }
    ParseNoBackup();
    ParseTerm();
}

void TDataQuery::ParseExportTableQuery() {
    ParseTextOptions("TO");
}

void TDataQuery::ParseImportTableQuery() {
    ParseTextOptions("FROM");
}

// EXPORT and IMPORT: the table, the file and the options of the text, in this
// order.
void TDataQuery::ParseTextOptions(std::string_view direction) {
    TExpressionParser& parser = Parser();
    ParseIfExists();
    TargetTableName = ParseTableName();
    if (SkipSymbol("EXCLUSIVE")) Exclusive = true;
    RequireSymbol(direction);
    if (!parser.TokenIsSymbol()) parser.ExpectedExpressionError("file name", false);
    FileName = ToShortString(parser.TokenAsString());
    parser.NextToken();
    ParseDelimiter();
    ParseHeaders();
    ParseFields();
    ParseFormats();
    ParseTerm();
}

void TDataQuery::ParseDelimiter() {
    Delimiter = SkipSymbol("DELIMITER") ? ParseDelimiterExpression() : kDefaultTextDelimiter;
}

void TDataQuery::ParseHeaders() {
    if (!SkipSymbol("WITH")) return;
    RequireSymbol("HEADERS");
    WithHeaders = true;
}

void TDataQuery::ParseFields() {
    TExpressionParser& parser = Parser();
    if (!SkipSymbol("COLUMNS")) return;
    parser.ErrorIfNotSkipToken('(');
    do {
        if (!parser.TokenIsSymbol()) parser.ExpectedExpressionError("column name", false);
        if (!ColumnList) ColumnList = std::make_unique<std::vector<std::string>>();
        ColumnList->push_back(ToShortString(parser.TokenAsString()));
        parser.NextToken();
    } while (parser.SkipToken(','));
    parser.ErrorIfNotSkipToken(')');
}

void TDataQuery::ParseFormats() {
    TExpressionParser& parser = Parser();
    if (SkipSymbol("DATE")) {
        if (!parser.TokenIsString()) parser.ExpectedExpressionError("date format string", false);
        DateFormat = ToShortString(parser.TokenAsString());
        parser.NextToken();
    }
    if (SkipSymbol("TIME")) {
        if (!parser.TokenIsString()) parser.ExpectedExpressionError("time format string", false);
        TimeFormat = ToShortString(parser.TokenAsString());
        parser.NextToken();
    }
    if (SkipSymbol("DECIMAL")) DecimalSeparator = ParseDecSeparatorExpression();
}

char TDataQuery::ParseDelimiterExpression() {
    return ParseCharacterExpression();
}

char TDataQuery::ParseDecSeparatorExpression() {
    return ParseCharacterExpression();
}

// A string constant; its first character, NUL for an empty string.
char TDataQuery::ParseCharacterExpression() {
    TExpressionParser& parser = Parser();
    TExpressionVerifier& verifier = Verifier();
    parser.MarkExpression();
    TExpTree term(parser.ParseExpression8(kNoModifiers));
    verifier.CheckConstantTokenType(term.get());
    verifier.CheckTypes(term.get(), TypeSets::StringTypes, TypeSets::StringSubTypes, false);
    if (term->IsNull || !term->ValueBuffer) return '\0';
    return static_cast<char>(term->ValueBuffer[0]);
}

void TDataQuery::ParseVerifyTableQuery() {
    ParseEmptyTableQuery();
}

void TDataQuery::ParseRepairTableQuery() {
    ParseIfExists();
    TargetTableName = ParseTableName();
    if (SkipSymbol("FORCEINDEXREBUILD")) ForceIndexRebuild = true;
    ParseTerm();
}

void TDataQuery::ParseUpgradeTableQuery() {
    ParseEmptyTableQuery();
}

void TDataQuery::ParseDropTableQuery() {
    ParseEmptyTableQuery();
}

void TDataQuery::ParseRenameTableQuery() {
    ParseIfExists();
    TargetTableName = ParseTableName();
    RequireSymbol("TO");
    NewTableName = ParseTableName();
    ParseTerm();
}

void TDataQuery::ParseDropIndexQuery() {
    TExpressionParser& parser = Parser();
    ParseIfExists();
    TargetTableName = ParseTableName();
    if (parser.SkipToken('.')) {
        if (!parser.TokenIsSymbol()) parser.ExpectedExpressionError("index name", false);
        IndexName = ToShortString(parser.TokenAsString());
        parser.NextToken();
    }
    ParseTerm();
}

// --- Transactions --------------------------------------------------------------------------

void TDataQuery::ParseStartTransaction() {
    if (SkipSymbol("WITH")) {
        if (!TransactionTables) TransactionTables = std::make_unique<std::vector<std::string>>();
        TransactionTables->clear();
        do {
            TransactionTables->push_back(ParseTableName());
        } while (Parser().SkipToken(','));
    }
    ParseTerm();
}

void TDataQuery::ParseRollbackTransaction() {
    SkipSymbol("WORK");
    ParseTerm();
}

void TDataQuery::ParseCommitTransaction() {
    SkipSymbol("WORK");
    if (SkipSymbol("FLUSH")) Flush = true;
    ParseTerm();
}

}  // namespace qdb
