/*
 * Turns a parsed statement into indented text that a test can compare as one string. PrintQuery
 * sets a Printer on a local stream; Printer::Query writes the statement type and then passes the
 * same query to Select, Tables, Modify, Create and Options in turn, one level deeper. Query calls
 * itself for sub-queries and merged queries, while conditions and values go through the recursive
 * PrintExpression. The corpus compares this text exactly, so changing a word, or the order of
 * these calls, changes the expected texts too.
 */
#include "SqlTreePrinter.h"

#include <sstream>

#include "dbengine/sql/TDataQuery.h"
#include "dbengine/util/QdbPlanTexts.h"

namespace qdb::sqltest {

namespace {

// Indexed directly by a result field's Calculation, so the order must follow the values of that
// enumeration and a new value needs an entry here. The ten entries cover 0 to 9; index 3, for
// example, prints MIN.
const char* const kCalculations[] = {"",    "SUM",    "RUNSUM",    "MIN",   "MAX",
                                     "AVG", "STDDEV", "STDDEVSUM", "COUNT", "LIST"};
const char* const kJoinTypes[] = {"none", "inner", "left outer", "right outer", "full outer"};
const char* const kSubSelectTypes[] = {"", "insert-select", "sub-select"};
// Names for the compression of an index. A field's compression is written as a plain number in
// Field instead.
const char* const kCompressions[] = {"none", "dupbyte", "trailbyte", "full"};
const char* const kCharCases[] = {"nochange", "lower", "upper"};

// The quotes make an empty text and leading or trailing blanks visible in the tree. Nothing is
// escaped, so a quote or line break inside the text appears as it is.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A NUL character is written as #0 without quotes, which keeps a raw zero byte out of the text and
// cannot be confused with the quoted digit "0".
std::string CharText(char c) {
    if (c == '\0') return "#0";
    return Quoted(std::string(1, c));
}

// Members come out in ascending byte order, whatever order the statement gave them in: a set of b,
// a and - prints "-ab". The counter is an int because an 8-bit one could not reach 256 and the
// loop would not end.
std::string CharSetText(const TCharSet& set) {
    std::string text;
    for (int c = 0; c < 256; ++c) {
        if (set.test(c)) text += static_cast<char>(c);
    }
    return Quoted(text);
}

// Keeps nothing but a reference to the stream, which must outlive it. The depth travels as an
// argument, so returning from a nested query restores the indentation by itself.
class Printer {
  public:
    explicit Printer(std::ostringstream& out) : out_(out) {}

    void Query(const TDataQuery& q, int depth);

  private:
    // Two blanks per level, so depth 2 starts a line with four. The closing newline matches
    // ReadCorpus, which also ends each expected line with one.
    void Line(int depth, const std::string& text) { out_ << std::string(depth * 2, ' ') << text << '\n'; }
    void Flag(int depth, bool value, const char* name) {
        if (value) Line(depth, name);
    }
    // The last argument is the value that counts as not set, by default the empty string. A
    // statement that spells out that very value prints nothing, just like one that leaves it out.
    void Text(int depth, const std::string& value, const char* name, const std::string& empty = {}) {
        if (value != empty) Line(depth, std::string(name) + " " + Quoted(value));
    }
    // The caller names the value that means "not set", since zero can be a real setting: Top uses
    // -1, so a Top of 0 still prints "top 0".
    void Number(int depth, int64_t value, const char* name, int64_t none) {
        if (value != none) Line(depth, std::string(name) + " " + std::to_string(value));
    }
    // A missing tree leaves no line at all, unlike a direct call of PrintExpression, which gives
    // "nil".
    void Tree(int depth, const TExpToken* tree, const char* name) {
        if (tree != nullptr) Line(depth, std::string(name) + " " + PrintExpression(tree));
    }
    void Select(const TDataQuery& q, int depth);
    void Tables(const TDataQuery& q, int depth);
    void Modify(const TDataQuery& q, int depth);
    void Create(const TDataQuery& q, int depth);
    void Options(const TDataQuery& q, int depth);
    void Index(const TCreateIndex& index, int depth, const char* name);
    void Field(const TCreateField& field, int depth);
    void OrderItem(const TOrderByField& item, int depth, const char* name);

    std::ostringstream& out_;
};

// At depth 0 the statement type is flush left and the members sit at depth 1, because depth is
// raised right after the first line.
void Printer::Query(const TDataQuery& q, int depth) {
    Line(depth, TDataQuery::InternalStatementTypeToString(q.StatementType));
    ++depth;
    if (q.SubSelectType != stNone) Line(depth, std::string("kind ") + kSubSelectTypes[q.SubSelectType]);
    if (q.MergeType != mtNone) Line(depth, "merge " + GetMergeTypeText(q.MergeType));
    Flag(depth, q.Parenthesised, "parenthesised");
    Flag(depth, q.CreateUnique, "create unique");
    Flag(depth, q.CreateNoCase, "create nocase");
    Flag(depth, q.IdentityQuery, "identity");
    Flag(depth, q.IfExists, "if exists");
    Flag(depth, q.IfNotExists, "if not exists");
    Text(depth, q.TargetTableName, "target");
    Text(depth, q.NewTableName, "new name");
    Text(depth, q.IndexName, "index");
    Select(q, depth);
    Tables(q, depth);
    Modify(q, depth);
    Create(q, depth);
    Options(q, depth);
    // The heading stands among the members and the nested query one level below it: for a
    // top-level query, heading at depth 1, type of the sub-query at 2, its members at 3.
    for (const auto& sub : q.SubQueries) {
        Line(depth, "sub-query " + Quoted(sub->StatementText));
        Query(*sub, depth + 1);
    }
    // Merged queries get no heading; their own type line stands level with this query's members.
    for (const auto& part : q.MergeQueries) Query(*part, depth);
}

void Printer::Select(const TDataQuery& q, int depth) {
    Flag(depth, q.Distinct, "distinct");
    Flag(depth, q.SelectAll, "select all");
    Flag(depth, q.CalculatedColumns, "calculated columns");
    Flag(depth, q.AggregateExpressions, "aggregate expressions");
    for (const auto& f : q.ResultFields) {
        std::string line = "column " + Quoted(f->Text);
        if (!f->SourceFieldName.empty()) line += " source=" + f->SourceFieldName;
        if (!f->CorrelationName.empty()) line += " correlation=" + f->CorrelationName;
        if (!f->ResultName.empty()) line += " result=" + f->ResultName;
        // The flag is inverted: a generated name is the usual case and stays silent, so the line
        // marks a name that was not generated.
        if (!f->NameGenerated) line += " aliased";
        if (f->Expression) line += " expression";
        if (f->AggregateExpression) line += " aggregate-expression";
        if (f->Calculation != rcNone) line += std::string(" calc=") + kCalculations[f->Calculation];
        if (f->Calculation == rcList) line += " delimiter=" + Quoted(f->ListDelimiter);
        Line(depth, line);
        Tree(depth + 1, f->ExpressionTree.get(), "=");
    }
    // Aggregates kept in a list apart from the result columns. The parentheses around the
    // conditional are needed, because + binds tighter than ?: and would otherwise join the whole
    // text into the condition.
    for (const auto& f : q.AggregateResultFields) {
        Line(depth, "hidden " + Quoted(f->Text) + " calc=" + kCalculations[f->Calculation] +
                        (f->SourceFieldName.empty() ? "" : " source=" + f->SourceFieldName));
    }
    Tree(depth, q.WhereTokens.get(), "where");
    Flag(depth, q.Grouped, "grouped");
    for (const auto& item : q.GroupByFields) OrderItem(*item, depth, "group");
    Tree(depth, q.HavingTokens.get(), "having");
    // An implicit ordering sets its own line instead, so at most one of the two lines appears even
    // when both members are true.
    Flag(depth, q.OrderBy && !q.ImplicitOrderBy, "order by");
    Flag(depth, q.ImplicitOrderBy, "implicit order by");
    for (const auto& item : q.OrderByFields) OrderItem(*item, depth, "order");
    Flag(depth, q.OrderByNoCase, "order nocase");
    Number(depth, q.Top, "top", -1);
    Flag(depth, q.NoJoinOptimize, "nojoinoptimize");
    Flag(depth, q.JoinOptimizeCosts, "joinoptimizecosts");
}

// Shared by GROUP BY and ORDER BY, told apart by the name. An item with text 2, column number 2,
// descending and no table or field prints: order "2" column=2 desc.
void Printer::OrderItem(const TOrderByField& item, int depth, const char* name) {
    std::string line = std::string(name) + " " + Quoted(item.Text);
    if (!item.TableName.empty()) line += " table=" + item.TableName;
    if (!item.FieldName.empty()) line += " field=" + item.FieldName;
    if (item.ColumnNo != 0) line += " column=" + std::to_string(item.ColumnNo);
    if (item.Descending) line += " desc";
    Line(depth, line);
}

void Printer::Tables(const TDataQuery& q, int depth) {
    Flag(depth, q.Joins, "joins");
    for (const auto& t : q.SourceTables) {
        std::string line =
            "table " + t->TableName + " as " + t->AliasName + " #" + std::to_string(t->OutputOrder);
        // Only a database other than the statement's (a temporary directory here).
        if (t->DatabaseName != q.GetDatabaseName()) line += " db=" + t->DatabaseName;
        if (t->Exclusive) line += " exclusive";
        line += " at " + std::to_string(t->Line) + ":" + std::to_string(t->Column);
        Line(depth, line);
    }
    // PrintExpression is called directly here, so a join without a condition still gets its line,
    // ending in "on nil". TargetTable is dereferenced unchecked and must be set.
    for (const auto& j : q.JoinExpressions) {
        Line(depth, std::string("join ") + kJoinTypes[j->JoinType] + " " + j->TargetTable->AliasName +
                        " on " + PrintExpression(j->JoinTokens.get()));
    }
}

void Printer::Modify(const TDataQuery& q, int depth) {
    for (const auto& f : q.UpdateFields) {
        Line(depth, "set " + Quoted(f->Text) + (f->TableName.empty() ? "" : " table=" + f->TableName) +
                        " field=" + f->FieldName);
    }
    for (const auto& v : q.UpdateValues) {
        Line(depth, "value " + Quoted(v->Text) + " = " + PrintExpression(v->ValueExpression.get()));
    }
    // An interval of 0 prints no number, so the separate "given" line is what tells an explicit 0
    // from no interval.
    Number(depth, q.CommitInterval, "commit interval", 0);
    Flag(depth, q.CommitIntervalGiven, "commit interval given");
    Flag(depth, q.Flush, "flush");
}

// Attributes where zero or empty means absent share the first line. Those with a Given flag get
// lines of their own, because their empty or false value is meaningful: a given empty default
// prints default "", and a given Required of false prints "nullable".
void Printer::Field(const TCreateField& f, int depth) {
    std::string line = "field " + Quoted(f.Text) + " name=" + f.Name;
    if (f.Add) line += " add";
    if (f.Redefine) line += " redefine";
    if (f.Drop) line += " drop";
    if (f.IfExists) line += " if-exists";
    if (f.IfNotExists) line += " if-not-exists";
    if (!f.NewName.empty()) line += " new=" + f.NewName;
    if (f.DataType != 0) line += " type=" + std::to_string(f.DataType) + "/" + std::to_string(f.SubType);
    if (f.Size != 0) line += " size=" + std::to_string(f.Size);
    if (f.Decimals != 0) line += " decimals=" + std::to_string(f.Decimals);
    if (f.Position != 0) line += " at=" + std::to_string(f.Position);
    Line(depth, line);
    if (f.DescriptionGiven) Line(depth + 1, "description " + Quoted(f.Description));
    if (f.RequiredGiven) Line(depth + 1, f.Required ? "not null" : "nullable");
    if (f.DefaultGiven) Line(depth + 1, "default " + Quoted(f.Default));
    if (f.MinimumGiven) Line(depth + 1, "min " + Quoted(f.Minimum));
    if (f.MaximumGiven) Line(depth + 1, "max " + Quoted(f.Maximum));
    if (f.CharCaseGiven) Line(depth + 1, std::string("charcase ") + kCharCases[f.CharCase]);
    if (f.CompressionGiven) Line(depth + 1, "compress " + std::to_string(f.Compression));
}

// An index with an empty name is shown as "(primary)". The position at the end is the line and
// column stored by the parser, so moving text within a corpus statement can change it.
void Printer::Index(const TCreateIndex& index, int depth, const char* name) {
    std::string line = std::string(name) + " " + (index.Name.empty() ? "(primary)" : index.Name);
    if (index.Unique) line += " unique";
    if (index.NoCase) line += " nocase";
    if (index.Add) line += " add";
    if (index.Redefine) line += " redefine";
    if (index.Drop) line += " drop";
    if (index.Compression != icNone) line += std::string(" compress=") + kCompressions[index.Compression];
    if (index.NoKeyStats) line += " nokeystats";
    line += " at " + std::to_string(index.Line) + ":" + std::to_string(index.Column);
    Line(depth, line);
    for (const auto& f : index.Fields) {
        Line(depth + 1, "on " + Quoted(f->Text) + " field=" + f->FieldName + (f->Descending ? " desc" : ""));
    }
}

void Printer::Create(const TDataQuery& q, int depth) {
    for (const auto& f : q.CreateFields) Field(*f, depth);
    for (const auto& index : q.CreateIndexes) Index(*index, depth, "index");
    if (q.TextIndex) Index(*q.TextIndex, depth, "text index");
    // The flag is tested rather than the list, so a given but empty list still prints a bare "stop
    // words".
    if (q.StopWordsGiven) {
        std::string line = "stop words";
        for (const std::string& word : q.StopWords) line += " " + Quoted(word);
        Line(depth, line);
    }
    if (q.SpaceCharsGiven) Line(depth, "space chars " + CharSetText(q.SpaceChars));
    if (q.IncludeCharsGiven) Line(depth, "include chars " + CharSetText(q.IncludeChars));
}

void Printer::Options(const TDataQuery& q, int depth) {
    if (q.DescriptionGiven) Line(depth, "description " + Quoted(q.Description));
    if (q.IndexPageSizeGiven) Line(depth, "index page size " + std::to_string(q.IndexPageSize));
    if (q.BlobBlockSizeGiven) Line(depth, "blob block size " + std::to_string(q.BlobBlockSize));
    if (q.LocaleGiven) Line(depth, "locale " + std::to_string(q.LocaleID));
    if (q.EncryptedGiven)
        Line(depth, std::string(q.Encrypted ? "encrypted " : "unencrypted ") + Quoted(q.Password));
    if (q.UserMajorVersionGiven) Line(depth, "user major version " + std::to_string(q.UserMajorVersion));
    if (q.UserMinorVersionGiven) Line(depth, "user minor version " + std::to_string(q.UserMinorVersion));
    Number(depth, q.LastAutoInc, "last autoinc", -1);
    Flag(depth, q.Changes, "changes");
    Flag(depth, q.NoBackup, "nobackup");
    Flag(depth, q.Exclusive, "exclusive");
    Text(depth, q.FileName, "file");
    // Printed for these two statement types even when the delimiter was not spelled out; other
    // statements would only repeat a value that has no meaning for them.
    if (q.StatementType == skExportTable || q.StatementType == skImportTable) {
        Line(depth, "delimiter " + CharText(q.Delimiter));
    }
    Flag(depth, q.WithHeaders, "with headers");
    // Tests whether a list is present, not whether it has names: an empty list prints "columns"
    // alone. The transaction tables below work the same way.
    if (q.ColumnList) {
        std::string line = "columns";
        for (const std::string& name : *q.ColumnList) line += " " + Quoted(name);
        Line(depth, line);
    }
    Text(depth, q.DateFormat, "date format", kDefaultDateFormat);
    Text(depth, q.TimeFormat, "time format", kDefaultTimeFormat);
    if (q.DecimalSeparator != '.') Line(depth, "decimal " + CharText(q.DecimalSeparator));
    Flag(depth, q.ForceIndexRebuild, "forceindexrebuild");
    if (q.TransactionTables) {
        std::string line = "transaction tables";
        for (const std::string& name : *q.TransactionTables) line += " " + name;
        Line(depth, line);
    }
}

}  // namespace

// Writes operators in prefix form, which shows precedence without extra rules: with tokens named
// AND and =, a = 1 AND b = 2 becomes (AND (= a 1) (= b 2)). Fields and constants end the recursion
// and appear as their bare text.
std::string PrintExpression(const TExpToken* token) {
    if (token == nullptr) return "nil";
    switch (token->TokenType) {
        case etFIELD:
        case etCONST:
            return token->TokenText;
        default:
            break;
    }
    std::string text = "(" + token->TokenText;
    if (token->LeftToken.get() != nullptr) text += " " + PrintExpression(token->LeftToken.get());
    if (token->RightToken.get() != nullptr) text += " " + PrintExpression(token->RightToken.get());
    // Absent operands and arguments are skipped, so a token with none prints as its text in
    // parentheses, and a lone operand does not show which side it came from.
    for (const TExpToken* argument : token->Arguments()) {
        if (argument != nullptr) text += " " + PrintExpression(argument);
    }
    return text + ")";
}

std::string PrintQuery(const TDataQuery& query) {
    std::ostringstream out;
    Printer(out).Query(query, 0);
    return out.str();
}

}  // namespace qdb::sqltest
