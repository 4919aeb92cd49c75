// The printed offer: the order and offer document with the offer's record,
// captions, unit price rule and extra print-form fields (439-446, 490, 491), the
// items of the opening and closing texts and of the totals and VAT breakdown,
// and the builder that lays out one offer. BuildDocument runs twice per output
// (before and after the pass that counts the pages); the print form is applied
// in the first build only. The offer is not owned and must outlive the document.
// GUI thread only.
#pragma once

#include "data/DO3Tarjous.h"
#include "offers/TUIQ3Tilaustulo.h"

// The print type of offers among the print forms.
inline constexpr int16_t kTarjousPrintType = 6;

class TUIQ3Tarjoustulo : public TUIQ3Tilaustulo {
  public:
    explicit TUIQ3Tarjoustulo(ui::TForm* owner = nullptr);

    DO3Tilaus* Document() const override { return Offer; }
    void SetCaptions() override;
    void SetRowPrice(DO3Tilausrivi& row) override;
    void ShowTotals(bool lastPage) override;
    void ApplyFormFields(const DO3Lomkentta& row) override;

    // Takes the offer and opens its rows.
    void SetDocument(DO3Tarjous* offer);
    void BuildDocument();
    // Columns 6-11, the fixed column and the comment item after LayoutRowColumns.
    void LayoutPriceColumns(int dataTop, double charWidth, double& x, double headingTop);

    DO3Tarjous* Offer = nullptr;

  private:
    void SetUpPage();
    // A horizontal rule across its band at a line.
    void PlaceRule(const std::string& name, int field, double line);
    // Each returns the next free line of its band.
    double LayoutHeader();
    double LayoutOpeningText(double line);
    void LayoutOrderData(double line);
    void LayoutRows();
    void LayoutFooter();
    double LayoutVatBlock(double line);
    void LayoutTotal(double line);
    double LayoutClosingText(double line);
};
