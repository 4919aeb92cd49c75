// The per-party print form of a printed document: the choice of the form (a
// party's binding, else the company's default form number), the reading of its
// field rows, and the header (1-90) and footer (401-515) entries that the
// document's print code reads when it places an item: the item prints only when
// Visible is not 0 and moves by OffsetX and OffsetY (mm, right and down).
//
// A document takes part by keeping one PrintFormFields: it sets its default
// captions and texts first, then calls Resolve once (FormResolved guards it)
// with its print type, the party ids to ask in order and its default form
// number, and an apply operation of its own that stores each row (Store) and
// performs the row's effect on its items. Shared items keep the sales
// documents' numbers (1 company name, 12 title, 20 logo, 200-214 row columns ...).
//
// Missing forms are reported through the message functions ("Lomaketta ..."),
// and the document prints as designed. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class DO3Lomkentta;

struct FormFieldEntry {
    int32_t Visible = 1;
    double OffsetX = 0;  // mm
    double OffsetY = 0;  // mm
};

class PrintFormFields {
  public:
    static constexpr int kHeaderFirst = 1;
    static constexpr int kHeaderLast = 90;
    static constexpr int kFooterFirst = 401;
    static constexpr int kFooterLast = 515;

    using ApplyRow = std::function<void(const DO3Lomkentta& row)>;

    // Every entry Visible 1 with no offsets.
    PrintFormFields() = default;

    // The entry of a header (1-90) or footer (401-515) number; null for any other.
    FormFieldEntry* Entry(int number);
    const FormFieldEntry* Entry(int number) const;
    // The entry of the number, or one that prints unmoved when the number has none.
    FormFieldEntry Get(int number) const;
    // Visible := ARVO, offsets := VAAKA, PYSTY; false when the number has no entry.
    bool Store(const DO3Lomkentta& row);

    // The form is chosen and applied once per document: while true, Resolve does nothing.
    bool FormResolved = false;

    // The first binding of print type bindingType among the parties (ids of 0 are
    // skipped) wins; without one, a default number other than 0 loads that form of
    // defaultType. FormResolved is set also when nothing was found.
    void Resolve(int16_t bindingType, const std::vector<int32_t>& parties, int16_t defaultType,
                 int16_t defaultNumber, const ApplyRow& apply);
    // Reads the form (by id when formId is not 0, else the active form of the type
    // and number) and applies each of its rows in the list's order.
    static void LoadFormFields(int16_t printType, int16_t formNumber, int32_t formId, const ApplyRow& apply);

  private:
    std::array<FormFieldEntry, kHeaderLast - kHeaderFirst + 1> header_{};
    std::array<FormFieldEntry, kFooterLast - kFooterFirst + 1> footer_{};
};
