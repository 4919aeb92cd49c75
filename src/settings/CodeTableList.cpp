/*
 * Drives one list window for many code tables from a CodeListKind, so the kinds differ in data and
 * not in code. The sort choice, kept per window id outside the window, selects the index and the
 * search words and decides how a search positions the table. Searches pass from the prompt through
 * FindCode or FindText to Position, which does the actual move. The constructor binds the table
 * and adds the columns but selects no index; ApplySortOrder does that afterwards.
 */
#include "settings/CodeTableList.h"

#include <QLayout>
#include <QString>
#include <cstdlib>
#include <map>

#include "data/FO4Facade.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "forms/TKVL4Grid.h"
#include "forms/TKVL4Search.h"

// An id asked for the first time gets a zero entry, which is code order. The returned reference
// stays valid when other ids are added, because std::map does not move its entries.
int& CodeListSortChoice(int32_t windowId) {
    static std::map<int32_t, int> choices;
    return choices[windowId];
}

std::string CodeListUpper(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}

namespace {

// A numeric key field takes only a number; anything else finds nothing.
bool ParseNumber(const std::string& text, int32_t& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12" passes, while "12a" stops at the a and is refused, as
    // is text without digits.
    if (end == text.c_str() || *end != '\0') return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

}  // namespace

// The kind is kept by reference, not copied, so it must outlive the window; the table is owned by
// the window.
CodeTableList::CodeTableList(ui::TForm* owner, uint8_t lookupMode, const CodeListKind& kind,
                             std::unique_ptr<TKVL3Table> table)
    : TKVL4Tableform(owner, lookupMode), kind_(kind), table_(std::move(table)) {
    WindowId = kind_.WindowId;
    CaptionText = kind_.Caption;
    if (kind_.SortItem1) MenuLKentta1->SetCaption(kind_.SortItem1);
    if (kind_.SortItem2) MenuLKentta2->SetCaption(kind_.SortItem2);
    auto* grid = new TKVL4Grid(ClientArea());
    ClientArea()->layout()->addWidget(grid);
    SetNavigatorSource(grid);
    BindTable(table_.get());
    PlaceToolButtons();
    DefineGridColumns();
}

CodeTableList::~CodeTableList() {
    DropEditForm();
    // The grid and the navigator belong to the base form and outlive table_, so they are detached
    // here before the member is destroyed.
    if (Grid) Grid->DBSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

void CodeTableList::SetSort(int choice) {
    // A kind without a text index falls back to code order, and its choice is not stored below.
    if (!kind_.TextIndex) choice = 0;
    SetSortIndex(choice == 1 ? kind_.TextIndex : kind_.CodeIndex);
    if (kind_.TextIndex) CodeListSortChoice(kind_.WindowId) = choice;
    if (choice == 1)
        SetSearchMenus(kind_.TextWord, kind_.CodeWord, true);
    else
        SetSearchMenus(
            kind_.CodeWord,
            kind_.OtherWordInCodeOrder ? kind_.OtherWordInCodeOrder : (kind_.TextWord ? kind_.TextWord : ""),
            false);
}

void CodeTableList::ApplySortOrder() {
    SetSort(SortChoice());
}

void CodeTableList::SortByField1() {
    if (kind_.TextIndex) SetSort(0);
}

void CodeTableList::SortByField2() {
    if (kind_.TextIndex) SetSort(1);
}

void CodeTableList::Position(const CodeListSearch& search, const std::string& typed, bool currentOrder) {
    const std::string text = CodeListUpper(typed);
    if (text.empty() || !search.Field) return;
    int32_t number = 0;
    // This test comes before the numeric one, so a field with both flags set is located as text.
    if (search.AlwaysPartial) {
        table_->LocatePartial(search.Field, text);
        return;
    }
    if (search.Numeric) {
        // A typed "14" moves to the nearest key in the current order and is located by value in
        // the other; "14x" leaves the position unchanged.
        if (!ParseNumber(text, number)) return;
        if (currentOrder)
            table_->GotoNearestInt(search.Field, number);
        else
            table_->LocateInt(search.Field, number);
        return;
    }
    if (currentOrder)
        table_->GotoNearestText(search.Field, text);
    else
        table_->LocatePartial(search.Field, text);
}

void CodeTableList::FindCode(const std::string& text) {
    Position(kind_.Code, text, SortChoice() == 0);
}

void CodeTableList::FindText(const std::string& text) {
    // A kind with one order has no text index: its text is always located.
    Position(kind_.Text, text, kind_.TextIndex && SortChoice() == 1);
}

bool CodeTableList::AskSearch(const CodeListSearch& search, std::string& text) {
    if (!search.Prompt) return false;
    // The prompt starts from SearchText, and the same string is tested after the dialog closes, so
    // OK on an empty text counts as no search.
    text = SearchText;
    std::unique_ptr<TKVL4Search> dialog(ui::CreateForm<TKVL4Search>(this, uint8_t(search.DigitsOnly ? 0 : 1),
                                                                    text, search.MaxLength, search.Prompt,
                                                                    kind_.DialogCaption));
    return dialog->ShowModal() == ui::mrOk && !text.empty();
}

void CodeTableList::Search(const CodeListSearch& search, bool isCode) {
    std::string text;
    if (!AskSearch(search, text)) return;
    if (isCode)
        FindCode(text);
    else
        FindText(text);
}

void CodeTableList::SearchCode() {
    Search(kind_.Code, true);
}

void CodeTableList::SearchTextField() {
    Search(kind_.Text, false);
}

void CodeTableList::SearchByNumber() {
    // Searches by the field of the current order, but a kind whose code has no prompt goes to the
    // text search even in code order.
    if (SortChoice() == 1 || !kind_.Code.Prompt)
        SearchTextField();
    else
        SearchCode();
}

void CodeTableList::SearchAlternate() {
    // With a single order there is no alternate field to search by.
    if (!kind_.TextIndex) return;
    if (SortChoice() == 1)
        SearchCode();
    else
        SearchTextField();
}

std::unique_ptr<FO4Facade> CodeTableList::CreateFacade(TKVL3Table* table) {
    return std::make_unique<FO4Facade>(kind_.ServiceKind, table, nullptr);
}

void CodeTableList::EntityName(std::string& text) {
    text = kind_.RecordName;
}

void CodeTableList::DefineGridColumns() {
    // The constructor calls this directly, and the ColumnsAdded test keeps a later call from
    // adding the columns again once it is 1.
    if (!Grid || Grid->ColumnsAdded == 1) return;
    for (const CodeListColumn& column : kind_.Columns)
        Grid->AddColumn(column.Field, column.LeftTitle, column.Width, column.Title);
}
