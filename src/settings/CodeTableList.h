// The common list of the settings code tables: a layer-4 table list over the active
// rows of one view, described by a CodeListKind (window id, caption, indexes, search
// prompts, grid columns). Each kind keeps its sort order (0 code, 1 text) for the rest
// of the program run; it starts in code order and is not saved. Searches upper-case the
// typed text: the field of the current order is found by nearest key, the other one by
// a partial, case-insensitive locate; nothing found leaves the list where it was.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/TKVL4Tableform.h"

struct CodeListColumn {
    const char* Field;
    uint8_t LeftTitle;
    int Width;
    const char* Title;
};

struct CodeListSearch {
    const char* Prompt = nullptr;  // null: no such search
    int MaxLength = 0;
    const char* Field = nullptr;
    bool Numeric = false;        // a number field: nearest key or locate by value
    bool AlwaysPartial = false;  // positioned by a partial locate in either order
    bool DigitsOnly = false;     // the search prompt takes digits only
};

struct CodeListKind {
    int32_t WindowId;
    const char* Caption;
    const char* RecordName;
    const char* CodeIndex;
    const char* TextIndex;  // null: one order only
    const char* SortItem1;  // null: the base captions stay
    const char* SortItem2;
    const char* CodeWord;
    const char* TextWord;
    const char* DialogCaption;
    CodeListSearch Code;
    CodeListSearch Text;
    std::vector<CodeListColumn> Columns;
    int ServiceKind = 0;
    // The other order's word in code order when it is not TextWord.
    const char* OtherWordInCodeOrder = nullptr;
};

// The sort choice of a list kind, by window id.
int& CodeListSortChoice(int32_t windowId);
// The program's upper case, Finnish letters included.
std::string CodeListUpper(const std::string& text);

class CodeTableList : public TKVL4Tableform {
  public:
    CodeTableList(ui::TForm* owner, uint8_t lookupMode, const CodeListKind& kind,
                  std::unique_ptr<TKVL3Table> table);
    ~CodeTableList() override;

    // Index by the kind's sort choice, then the search menus; every opener calls it.
    void ApplySortOrder();
    // Positions on a code as the code search does.
    void FindCode(const std::string& text);
    // Positions on a text as the text search does.
    void FindText(const std::string& text);
    void SearchCode();
    void SearchTextField();

    void SearchByNumber() override;
    void SearchAlternate() override;
    void SortByField1() override;
    void SortByField2() override;
    std::unique_ptr<FO4Facade> CreateFacade(TKVL3Table* table) override;
    void EntityName(std::string& text) override;
    void DefineGridColumns() override;

    const CodeListKind& Kind() const { return kind_; }
    int SortChoice() const { return CodeListSortChoice(kind_.WindowId); }
    TKVL3Table& Table() { return *table_; }

  protected:
    // The search prompt of the kind; true with a non-empty text after OK.
    bool AskSearch(const CodeListSearch& search, std::string& text);

  private:
    void Search(const CodeListSearch& search, bool currentOrder);
    void Position(const CodeListSearch& search, const std::string& text, bool currentOrder);
    void SetSort(int choice);

    const CodeListKind& kind_;
    std::unique_ptr<TKVL3Table> table_;
};
