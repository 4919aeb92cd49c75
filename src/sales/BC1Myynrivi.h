// One row of a sales document in memory (product row or comment row) with its
// computed amounts and unit prices, the quantities the row log needs and its
// own copy of the product. Its prices come from the price calculator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/BC1Hintalaskenta.h"
#include "data/DO3Myyntirivi.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuotteet.h"

class BC1Myynrivi : public COB1Myynrivi {
  public:
    BC1Myynrivi();
    explicit BC1Myynrivi(bool newRow);
    explicit BC1Myynrivi(const DA3QuorvObj* source);

    // Stored members as COB1Myynrivi clears them, the added ones empty, the
    // two VAT rates from the VAT table entry of Alvkoodi.
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    void CalcRowTotals();
    void CalcUnitPrices();
    void FormatDeliveryWeek();
    void AssignComment(const COB1Kommrivi* comment);
    // The caller owns the result.
    COB1Kommrivi* ToCommentRow() const;
    // 0 .. 5: the last quantity limit the quantity reaches; limits need not be ascending.
    int QuantityPriceLevel() const;
    // Prices the row from its product; 0 unless the calculator refuses the product's level.
    double PriceFromProduct(const std::string& discountText, double factor);
    // The same for one price level (clamped to 0..5) of the product.
    double PriceFromLevel(int level, const std::string& discountText, double factor);
    // 0 for a zero net unit price.
    double MarginPercent(double factor) const;
    void SetProduct(const COB1Tuotteet* product);
    // An offer row with its comment text and comment flag (as RowKind) and its
    // back-ordered and cancelled quantities; null is ignored.
    void AssignFromOfferRow(DO3Myyntirivi* row);

    bool IsComment() const { return RowKind == 1; }
    double PayableRate() const { return Maksalvpros * 0.1; }

    double RowNet = 0, RowVat = 0, RowGross = 0;
    double UnitNet = 0;
    std::string WeekText;
    double UnitListNet = 0, UnitListGross = 0, UnitNetPrice = 0, UnitGrossPrice = 0;
    std::string CommentText;
    uint8_t RowKind = 0;
    std::string OrderRef;
    double StoredQuantity = 0;
    double BackOrderQuantity = 0;
    double CancelledQuantity = 0;
    uint8_t NewRow = 0;
    uint8_t AgreedPrice = 0;
    uint8_t LevelChosen = 0;
    std::unique_ptr<COB1Tuotteet> Product;
};
