// The period dialog "Anna aikaväli" and the one-date dialog "Anna päivä" that the
// report windows (and some list windows) ask their dates with.
//
// Dates are whole day numbers, 0 standing for an empty field. The fields read years of
// two digits against 1950, take "." alone as today and accept day, month and year typed
// without separators ("010324" is 1.3.2024). F5 opens the calendar of the date field
// that has the focus. OK with a text that is not a date says so and keeps the dialog
// open.
#pragma once

#include "forms/TKVL3OK.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"

class ReportDateDialog : public TKVL3OK {
  public:
    explicit ReportDateDialog(ui::TForm* owner);

  protected:
    ui::TEntryField* AddDateField(const std::string& label, ui::TLabel*& caption);
    static void SetDay(ui::TEntryField& field, double day);
    static double Day(const ui::TEntryField& field);

  private:
    void OpenFocusedCalendar();
    bool FieldsValid();
};

class TUIP3Aikavali : public ReportDateDialog {
  public:
    explicit TUIP3Aikavali(ui::TForm* owner);

    void SetStartDate(double day) { SetDay(*EditAlku, day); }
    void SetEndDate(double day) { SetDay(*EditLoppu, day); }
    double GetStartDate() const { return Day(*EditAlku); }
    double GetEndDate() const { return Day(*EditLoppu); }

    ui::TLabel* LabelAlku;
    ui::TLabel* LabelLoppu;
    ui::TEntryField* EditAlku;
    ui::TEntryField* EditLoppu;
};

class TUIP3Aikapaiva : public ReportDateDialog {
  public:
    explicit TUIP3Aikapaiva(ui::TForm* owner);

    void SetDate(double day) { SetDay(*EditPaiva, day); }
    double GetDate() const { return Day(*EditPaiva); }

    ui::TLabel* LabelPaiva;
    ui::TEntryField* EditPaiva;
};
