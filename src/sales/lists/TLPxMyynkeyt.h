// The list window of one sales phase table: one phase row per order, the
// searches of the search menu with "&Seuraava" (F3), the order of the current
// row opened in an order editor the list owns, the row commands the phase
// windows put in their menus, and the hidden repair commands "Rivin poisto"
// (Ctrl+Alt+D) and "Lisää lista" (Ctrl+Shift+F9), which only a user of the
// highest rights level may run.
//
// The list never changes MYYNTILA itself: writes go through the phase-table
// frames or through the editor's save, which asks the list (message 32869) to
// write the order's phase row. The base writes it back over the current row
// when the save stays in the list's phase, so a recalculated invoice total
// shows at once; the moving lists also move it (TLPxMyynkeytE).
//
// Errors are shown by the frames and the message functions. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVLPXGrid.h"
#include "paradox/TDB1AMyynkeyt.h"

class TEPxMyyntilaLA;
class TUIH3Myyntilahaku;

class TLPxMyynkeyt : public PxGridWindow {
  public:
    enum SearchMode {
        kNoSearch = 0,
        kBillingName = 1,
        kDeliveryName = 2,
        kDeliveryCustomer = 3,
        kBillingCustomer = 4
    };

    // The table is named by the derived window; alias empty: the sales alias.
    TLPxMyynkeyt(ui::TForm* owner, int32_t windowId, TKVL1Database* module, const std::string& alias);
    ~TLPxMyynkeyt() override;

    // Menu items the derived windows show or hide.
    ui::TMenuItem *MenuHLista, *MenuHLahete, *MenuHLasku, *MenuHToimasno, *MenuHLaskasno, *MenuHToimnimi,
        *MenuHLasknimi, *MenuHN1, *MenuHSeur, *MenuHMyyntila, *MenuMRivipoisto, *MenuMLisaalista;

    int32_t PhaseCode = 0;
    int SearchModeNow = kNoSearch;
    std::string SearchText;
    // The editor opened on the current row, owned by the list; null when none.
    std::unique_ptr<TEPxMyyntilaLA> Editor;

    // The searches of the search menu; each clears the typed-key buffer.
    void SearchByList();
    void SearchByDeliveryNote();
    void SearchByInvoice();
    void SearchByDeliveryCustomer();
    void SearchByBillingCustomer();
    void SearchByDeliveryName();
    void SearchByBillingName();
    void MenuHSeurClick(QObject* sender);
    // The order search of the list's phase, made once and kept.
    std::unique_ptr<TUIH3Myyntilahaku> OrderSearch;
    void MenuHMyyntilaClick(QObject* sender);

    // The order of the current row in the list's editor, shown non-modally.
    virtual void OpenRow(bool newFlag);
    virtual void ChildClosed(int32_t windowId);
    // The 32869 of an editor's save; its result answers the editor (0 saved).
    virtual int SavePhaseRow(int32_t sourcePhase, int32_t targetPhase);

    void EditInvoiceKind();
    void RecalculateInvoice();
    void ShowWaybillNumber();
    void MenuMRivipoistoClick(QObject* sender);
    void MenuMLisaalistaClick(QObject* sender);

    // The current phase row; false on an empty list or a failed read.
    bool ReadCurrent(MyynkeytRec& rec, bool forEdit);
    // Drops a pending edit (and its row lock) of TableForm; never throws.
    void CancelTableEdit();
    int RowCount();

    // No edit form: a phase list edits through the order editor.
    int LoadEditForm() override { return 0; }
    int StoreEditForm() override { return 0; }
    bool IsAdding() override { return false; }
    bool IsEditFormOpen() override { return Editor != nullptr; }
    void PrepareNextNew() override {}
    void AfterSave() override {}
    void AddOrModify(uint8_t addFlag) override { OpenRow(addFlag != 0); }
    void OnChildClosed(ui::TMessage& message) override { ChildClosed(int32_t(message.WParam)); }
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // The keys of the hidden commands: true when one ran.
    virtual bool HiddenCommandKey(int key, Qt::KeyboardModifiers shift);

  protected:
    // Before the table opens: the stored fields made persistent, so that
    // calculated ones can be added beside them.
    void MakeStoredFields(const std::string& databaseName);
    // Only the highest rights level passes; others are told so.
    static bool HasTopRights();
    // The search prompt: true on OK with the entered text.
    bool Prompt(bool digits, int maxLength, const std::string& prompt, const std::string& caption,
                std::string& text);
    bool ExactSearch(const std::string& field, bool digits, int maxLength, const std::string& prompt,
                     const std::string& caption);
    void SequentialSearch(int mode, const std::string& field, bool number, int maxLength,
                          const std::string& prompt, const std::string& caption);
    bool ContinueSearch(int mode);
};
