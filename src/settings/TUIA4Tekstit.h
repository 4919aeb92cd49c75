// "Tekstit": the fixed texts the company prints on its documents, one entry
// line per stored line, and the cash-day additional text with its switch.
#pragma once

#include <string>
#include <vector>

#include "forms/TKVL4Editconf.h"

// A column of one-line entries, one per line of a text; blanks trimmed, each
// line at most its field's length.
class TSimpleArray : public QWidget {
  public:
    TSimpleArray(QWidget* parent, int lines, int lineLength, const ui::TEntryController* controller);
    std::vector<ui::TEntryField*> Lines;
    int LineLength() const { return lineLength_; }

  private:
    int lineLength_;
};

class TUIA4Tekstit : public TKVL4Editconf {
  public:
    explicit TUIA4Tekstit(ui::TForm* owner);

    // A stored text into a line of that capacity, and back.
    static std::string TextToLine(const std::string& text, int capacity);
    static std::string LineToText(const std::string& line);

    QWidget* TabSivu2;
    QWidget* TabSivu3;
    QWidget* TabSivu4;
    QWidget* TabSivu5;
    QWidget* TabSivu6;
    QWidget* TabSivu7;
    TSimpleArray* SimpleArrayHuomtek1;
    TSimpleArray* SimpleArrayHuomtek2;
    TSimpleArray* SimpleArrayKlausuli;
    TSimpleArray* SimpleArrayLaskutek;
    TSimpleArray* SimpleArrayLahetetek;
    TSimpleArray* SimpleArrayPakettisis;
    TSimpleArray* SimpleArrayOstotek;
    TSimpleArray* SimpleArrayFactoringtek;
    ui::TEntryField* EditLisateksti;
    ui::TCheckBox* CBLisateksti;

  protected:
    void SettingsToControls() override;
    void ControlsToSettings() override;
    bool IsChanged() override;
    int IsValid() override;
    int StoreSettings() override;
    void FocusFirstField() override;

  private:
    void SimpleArrayHuomtek1Change() { changed_ = 1; }
    std::vector<std::pair<TSimpleArray*, std::string*>> Texts() const;
};
