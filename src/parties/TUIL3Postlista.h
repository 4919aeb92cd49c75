// "Postituslistat": the named mailing lists, also the picker of a list
// (lookup 40). Deleting a list takes its address labels with it. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL3Tablelist.h"

class TKVL3Grid;

class TUIL3Postlista : public TKVL3Tablelist {
  public:
    explicit TUIL3Postlista(ui::TForm* owner);
    ~TUIL3Postlista() override;

    TKVL3Grid* GridForm;

    void InitWindowState() override;
    // The search prompt for a list name; the nearest name at or after the
    // upper-cased text.
    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    void DefineGridColumns() override;
    void GotoName(const std::string& text);
};

// The mailing-list picker on the index of names, placed at the start text.
TUIL3Postlista* CreatePostlistaLookup(ui::TForm* owner, const std::string& start);
