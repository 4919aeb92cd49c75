// The payments booked against one sales invoice, "Myyntisuoritukset" (window
// 219), opened by a phase list's "&Maksusuoritukset" for its current invoice.
//
//   TMyynsuorView  the read-only list over MYYNSUOR filtered on the invoice
//   TMyynsuorBase  the window that opens: changing and deleting a payment
//   TMyynsuorEdit  the modal payment editor
//
// A posted payment is changed or deleted only by a user of the highest rights
// level (0); others are told so and nothing changes. A change is saved only
// when its postings balance. Deleting a payment does not reopen the invoice.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL1Tablelist.h"
#include "forms/TKVL2Editdb.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynsuor.h"

class TKVL1Database;
class TKVL2FRGrid;

class TMyynsuorView : public TKVL1Tablelist {
  public:
    static constexpr int32_t kWindowId = 219;

    TMyynsuorView(ui::TForm* owner, TKVL1Database* module);
    ~TMyynsuorView() override;

    // Opens the table; raises when it cannot be opened.
    void Open();
    // The payments of the phase row's invoice.
    void ShowInvoice(MyynkeytRec rec);
    // The payment whose voucher (the six digits) is the number, from the first
    // row of the list; false, the list where it was, when none.
    bool FindVoucher(int32_t voucher);
    // The sum of the amounts paid in the list.
    double PaidTotal();

    std::unique_ptr<TDV1AMyynsuor> FTableForm;
    TKVL1Database* DatabaseModule;
    std::unique_ptr<COB1Myynsuor> Payment;
    TKVL2FRGrid* GridForm;
    ui::TEntryField *ViewAsiakas, *ViewLaskuno;

    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    void DeleteText(std::string& text) override;
    int DeleteRecord() override;
    void SetErrorShown(uint8_t flag) override;
    uint8_t ErrorShown() override;
    void InitWindowState() override;
    void DefineGridColumns() override {}
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    int StoreEditForm() override { return 0; }
    int LoadEditForm() override { return 0; }
};

class TMyynsuorEdit;

class TMyynsuorBase : public TMyynsuorView {
  public:
    TMyynsuorBase(ui::TForm* owner, TKVL1Database* module);
    ~TMyynsuorBase() override;

    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    int StoreEditForm() override;
    int LoadEditForm() override;
    // Only the highest rights level changes or deletes a payment; never adds one.
    void AddOrModify(uint8_t addFlag) override;
    void MenuMPoistaClick(QObject* sender) override;

  private:
    TMyynsuorEdit* Editor() const;
};

class TMyynsuorEdit : public TKVL2Editdb {
  public:
    TMyynsuorEdit(ui::TForm* owner, uint8_t addFlag);
    ~TMyynsuorEdit() override;

    ui::TEntryField *NumTosite, *NumLaskuno, *EditMaksupaiva, *EditKirjauspaiva, *NumMaksettu, *NumKirtili,
        *NumMyynsaat, *NumKassalen, *NumKorko, *NumKurssiero, *NumPerkulut, *NumMuutili, *NumMuusumma,
        *ViewVienero;
    ui::TRadioGroup *RGSuorval, *RGPankkitili;

    void ShowPayment(const COB1Myynsuor& payment);
    void StorePayment(COB1Myynsuor& payment);
    // The sum of the postings, shown and coloured; 0 when they balance.
    double ShowDifference();
    // The booking date follows a later payment date.
    void EditMaksupaivaExit();

    void InitForm(bool isNew);
    void ClearIf(uint8_t flag) override;
    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override {}
    void ControlsToObject() override {}

  private:
    // Error 30 for postings that do not balance, else the editor's save.
    void SaveIfBalanced(QObject* sender);
    void CommitFields();
    int loadedCurrency_ = 0;
    int loadedAccount_ = 0;
};
