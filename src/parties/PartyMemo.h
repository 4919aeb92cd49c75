// The memo window of one party (customer or supplier): free text and the
// choice of showing it when an order of the party is opened (option bit 1 of
// VALINNAT). Saving writes the memo row (inserted the first time) and, when
// the choice changed, the option bit in a transaction of its own; only when
// both succeeded is the window marked saved and closed. A failed save says
// "Taltiointi virhe" and keeps the window and its text. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DO3Sidoskom.h"
#include "forms/TKVL3Memo.h"

class CKVL3Business;

inline constexpr const char* kPartyMemoSaveFailedText = "Taltiointi virhe";

class PartyMemo : public TKVL3Memo {
  public:
    // partyLabel names the name field, choice is the check box's caption.
    PartyMemo(ui::TForm* owner, int32_t windowId, const std::string& caption, const std::string& partyLabel,
              const std::string& choice);
    ~PartyMemo() override;

    ui::TEntryField* ViewNimi;
    ui::TCheckBox* CBNayttoon;

    int SaveMemo() override;
    bool IsModified() { return EditMemo->Modified() || IsChangedExtra() != 0; }
    bool MemoExists() const { return memoExists_; }

  protected:
    int IsChangedExtra() override;
    // Shows the party's name and choice and reads its memo row; 0 when ready, 1 when a read failed.
    int LoadMemo(int32_t sidosId, const std::string& name, bool shown);
    // Writes the choice into the party's row; 0 on success.
    virtual int WriteChoice(int32_t sidosId, bool shown) = 0;
    // The choice as saved, for the party's record.
    virtual void ChoiceSaved(bool shown) { (void)shown; }

  private:
    DO3Sidoskom* Memo();

    std::unique_ptr<CKVL3Business> memoBusiness_;
    int32_t sidosId_ = 0;
    bool storedFlag_ = false;
    bool memoExists_ = false;
};
