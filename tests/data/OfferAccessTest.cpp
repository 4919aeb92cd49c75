// The offer access objects: the list filters exactly as the lists build them
// and as the engine applies them, a literal search, the rows of an offer
// written and read back as one ordered list, and the offer texts.
#include <gtest/gtest.h>

#include "OfferTableTestSupport.h"
#include "data/CDAO3Tarjous.h"
#include "data/CDAO3Tarjoustext.h"
#include "data/CKVL3Oblist.h"
#include "data/Cdao3tarjousrivi.h"
#include "data/DO3Myyntirivi.h"
#include "data/DO3Tarjous.h"
#include "platform/vcl/SysUtils.h"

namespace datatest {
namespace offeraccess {

// Gives a date as the day number the filters and records use, where 0 stands for no date.
double Day(int year, int month, int day) {
    return vcl::EncodeDate(year, month, day);
}

TEST(OfferFilters, ListFiltersAreBuiltAsTheListsGiveThem) {
    // One call of ListFilterText and the exact text it must give. The state is always part of the
    // filter, even as 0, while a party, name version, handler or date of 0 leaves its condition
    // out.
    struct Case {
        std::string name;
        int32_t state, party, nameVersion, handler;
        double offerFrom, offerTo, stateFrom, stateTo;
        std::string filter;
    };
    // Each end of a date range stands on its own, so a range may be open at either side, and both
    // ends are inclusive. The smallest number is written as -2147483647 - 1 because 2147483648
    // does not fit in a 32-bit int before the minus is applied.
    const Case cases[] = {
        {"nothing but the state", 0, 0, 0, 0, 0, 0, 0, 0, "(TILA = 0)"},
        {"party and a month of offer dates", 1, 42, 0, 0, Day(2024, 3, 1), Day(2024, 3, 31), 0, 0,
         "(TILA = 1) AND (SIDOSID = 42) AND (TARJOUSPAIVA >= '2024-03-01') AND (TARJOUSPAIVA <= "
         "'2024-03-31')"},
        {"only the last offer date", 20, 0, 0, 0, 0, Day(2024, 3, 31), 0, 0,
         "(TILA = 20) AND (TARJOUSPAIVA <= '2024-03-31')"},
        {"only the first follow-up date", 100, 0, 0, 0, 0, 0, Day(2025, 1, 2), 0,
         "(TILA = 100) AND (TILAPAIVA >= '2025-01-02')"},
        {"every criterion", 20, 7, 8, 9, Day(2024, 12, 1), 0, Day(2024, 12, 24), Day(2025, 2, 28),
         "(TILA = 20) AND (SIDOSID = 7) AND (SIDOSNIMIID = 8) AND (KASITTELIJAID = 9) AND "
         "(TARJOUSPAIVA >= '2024-12-01') AND (TILAPAIVA >= '2024-12-24') AND (TILAPAIVA <= '2025-02-28')"},
        {"name version and handler without a party", 10, 0, 5, 6, 0, 0, 0, 0,
         "(TILA = 10) AND (SIDOSNIMIID = 5) AND (KASITTELIJAID = 6)"},
        {"numbers keep their sign", -1, -2147483647 - 1, 0, 0, 0, 0, 0, 0,
         "(TILA = -1) AND (SIDOSID = -2147483648)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CDAO3Tarjous::ListFilterText(c.state, c.party, c.nameVersion, c.handler, c.offerFrom,
                                               c.offerTo, c.stateFrom, c.stateTo),
                  c.filter);
    }
}

class OfferAccess : public OfferPaymentTables {
  protected:
    // An offer header with its number, state, party and dates.
    void AddOffer(int32_t id, const std::string& number, int32_t state, int32_t party, double offerDate,
                  double followUp) {
        // Writes through the same table class the program uses, so the offers pass its checks.
        // RecordId must be set, as Insert refuses a header without an id.
        TDB3Tarjous offers(&Database(), 1);
        auto offer = CreateRecord<DO3Tarjous>();
        offer->RecordId = id;
        offer->TARJOUSNO = number;
        offer->TILA = state;
        DO3Asiakas::SetIdOf(offer->Asiakas, party);
        // The record keeps whole days, so a time of day would be cut off here.
        offer->TARJOUSPAIVA = int32_t(offerDate);
        offer->TILAPAIVA = int32_t(followUp);
        ASSERT_EQ(offers.Insert(offer.get()), 0);
    }

    // The numbers of the offers the DAO's table shows, in index order.
    static std::vector<std::string> Shown(CDAO3Tarjous& dao) {
        // Walks the table with the DAO's present filter in force and leaves it at the end, so a
        // search afterwards has to go back to the first row.
        std::vector<std::string> numbers;
        auto* table = dao.Table()->KVLTable.get();
        for (table->First(); !table->Eof(); table->Next())
            numbers.push_back(table->FieldByName("TARJOUSNO")->AsString());
        return numbers;
    }

    // Builds one offer row, owned by the caller. Tests pass it on with release() to a list, which
    // then destroys it.
    static std::unique_ptr<DO3Myyntirivi> Row(const std::string& text, bool comment, double price = 0,
                                              double quantity = 0) {
        auto row = CreateRecord<DO3Myyntirivi>();
        // A comment and a product row are the same type, and this flag tells them apart. The text
        // goes to TEKSTI for a comment and to TUOTENIMI for a product.
        row->Kommentti = comment;
        (comment ? row->TEKSTI : row->TUOTENIMI) = text;
        row->HINTA = price;
        row->MAARA = quantity;
        return row;
    }

    // Shows rows as plain texts, with "# " before a comment, so one comparison covers order, text
    // and kind. The cast to a reference throws if an item is null or of another type.
    static std::vector<std::string> Texts(const CKVL3Oblist& rows) {
        std::vector<std::string> texts;
        for (int i = 0; i < rows.Count(); ++i) {
            auto& row = dynamic_cast<DO3Myyntirivi&>(*rows.Items(i));
            texts.push_back((row.Kommentti ? "# " + row.TEKSTI : row.TUOTENIMI));
        }
        return texts;
    }
};

// The offers lie on and just outside the limits used below: 29 February and 1 April surround
// March, and offer 3 falls on its last day but has another party.
TEST_F(OfferAccess, TheEngineShowsTheOffersTheFiltersDescribe) {
    AddOffer(501, "1", 20, 42, Day(2024, 2, 29), Day(2024, 3, 14));
    AddOffer(502, "2", 20, 42, Day(2024, 3, 1), Day(2024, 3, 15));
    AddOffer(503, "3", 20, 43, Day(2024, 3, 31), Day(2024, 4, 14));
    AddOffer(504, "4", 20, 42, Day(2024, 4, 1), Day(2024, 4, 15));
    AddOffer(505, "5", 100, 42, Day(2024, 3, 10), Day(2024, 3, 24));
    CDAO3Tarjous dao(&Database());
    dao.FilterByTila(100);
    EXPECT_EQ(Shown(dao), std::vector<std::string>{"5"});
    // Offer 1 is too early, 3 has party 43, 4 is too late and 5 has state 100, which leaves 2.
    dao.SetListFilter(20, 42, 0, 0, Day(2024, 3, 1), Day(2024, 3, 31), 0, 0);
    EXPECT_EQ(Shown(dao), std::vector<std::string>{"2"});
    dao.SetListFilter(20, 0, 0, 0, 0, Day(2024, 3, 31), 0, 0);
    EXPECT_EQ(Shown(dao), (std::vector<std::string>{"1", "2", "3"}));
    // This range is on the follow-up date. Offer 3 falls exactly on its first day and is included.
    dao.SetListFilter(20, 0, 0, 0, 0, 0, Day(2024, 4, 14), 0);
    EXPECT_EQ(Shown(dao), (std::vector<std::string>{"3", "4"}));
    // State 0 is a real criterion and not a missing one, so no offer matches.
    dao.SetListFilter(0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(Shown(dao).empty());
}

TEST_F(OfferAccess, ASearchTextIsLookedForLiterally) {
    AddOffer(501, "A1001", 20, 0, 0, 0);
    AddOffer(502, "A10'02", 20, 0, 0, 0);
    AddOffer(503, "A10%3", 20, 0, 0, 0);
    AddOffer(504, "A*B_4", 20, 0, 0, 0);
    struct Case {
        std::string text;
        std::string found;  // empty: nothing
    };
    // Each special character must match only itself. As a wildcard, "?" would find some offer, but
    // no number contains one. "a10%" finds A10%3, so letter case is ignored, and not A1001, which
    // it would also fit if % were a wildcard.
    const Case cases[] = {{"'", "A10'02"}, {"%", "A10%3"},       {"*", "A*B_4"},    {"_", "A*B_4"},
                          {"?", ""},       {"') OR (1 = 1", ""}, {"a10%", "A10%3"}, {"\"", ""}};
    CDAO3Tarjous dao(&Database());
    dao.Table()->SetIndexName("UNQ_TARJOUS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The case before may have left the table on its hit, so each search starts from the first
        // row again.
        dao.Table()->KVLTable->First();
        const bool found = dao.Table()->FindNextContaining("TARJOUSNO", c.text);
        EXPECT_EQ(found, !c.found.empty());
        if (found) {
            EXPECT_EQ(dao.Table()->KVLTable->FieldByName("TARJOUSNO")->AsString(), c.found);
        }
    }
}

TEST_F(OfferAccess, RowsComeBackInTheOrderTheyWereSavedWithTheirCommentFlags) {
    CKVL3Oblist rows;
    rows.Add(Row("Ruuvi", false, 10, 2).release());
    rows.Add(Row("Asennus erikseen", true).release());
    rows.Add(Row("Mutteri", false, 1, 5).release());
    rows.Add(Row("Toimitus viikolla 12", true).release());
    // Saving also stamps the objects in the list: each gets the offer's id and its position,
    // counted from 0 over both kinds of row.
    ASSERT_EQ(SaveRows(600, rows), 0);
    for (int i = 0; i < rows.Count(); ++i) {
        auto& row = dynamic_cast<DO3Myyntirivi&>(*rows.Items(i));
        EXPECT_EQ(row.RecordId, 600);
        EXPECT_EQ(row.RIVI, i);
    }
    // The four rows are split over two tables, two in each. The numbering they share, 0 to 3, is
    // what lets them be read back as one list.
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUSRIVI WHERE TARJOUSID = 600"), 2);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUSKOMM WHERE TARJOUSID = 600"), 2);

    CKVL3Oblist back;
    ReadRows(600, back);
    EXPECT_EQ(Texts(back),
              (std::vector<std::string>{"Ruuvi", "# Asennus erikseen", "Mutteri", "# Toimitus viikolla 12"}));
    auto& first = dynamic_cast<DO3Myyntirivi&>(*back.Items(0));
    // Price 10 times quantity 2 gives 20, although the test never set this sum itself.
    EXPECT_DOUBLE_EQ(first.RiviVerollinen, 20) << "product rows are recomputed as they are read";

    CKVL3Oblist none;
    ReadRows(601, none);
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(OfferAccess, SavingRowsReplacesOnlyThatOffersRows) {
    CKVL3Oblist first;
    first.Add(Row("Ruuvi", false, 10, 2).release());
    first.Add(Row("Huom", true).release());
    ASSERT_EQ(SaveRows(600, first), 0);
    CKVL3Oblist other;
    other.Add(Row("Naula", false, 1, 1).release());
    ASSERT_EQ(SaveRows(601, other), 0);

    CKVL3Oblist empty;
    // Saving replaces the whole set of rows, so an empty list removes the offer's rows from both
    // tables and counts as success.
    EXPECT_EQ(SaveRows(600, empty), 0);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUSRIVI WHERE TARJOUSID = 600"), 0);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUSKOMM WHERE TARJOUSID = 600"), 0);
    CKVL3Oblist back;
    ReadRows(601, back);
    EXPECT_EQ(Texts(back), std::vector<std::string>{"Naula"});
}

TEST_F(OfferAccess, AFailedRowKeepsTheRowsThatWereStored) {
    CKVL3Oblist stored;
    stored.Add(Row("Ruuvi", false, 10, 2).release());
    stored.Add(Row("Huom", true).release());
    ASSERT_EQ(SaveRows(600, stored), 0);

    // A discount that does not fit its column would be cut into another price.
    CKVL3Oblist changed;
    // The first row is valid and the second is not, so the save fails when part of the work may
    // already be done. The old rows must survive that.
    changed.Add(Row("Mutteri", false, 1, 5).release());
    auto bad = Row("Pultti", false, 3, 1);
    bad->ALENNUS = "12,5+7,5";
    changed.Add(bad.release());
    // With no transaction open, SaveRows has to undo its own work when a row fails.
    EXPECT_NE(SaveRows(600, changed), 0) << "without an open transaction";
    ASSERT_FALSE(company_.MessageTexts().empty());
    EXPECT_EQ(company_.MessageTexts().back(), std::string(kDiscountTooLongText) + "12,5+7,5");

    ASSERT_TRUE(Database().StartTransaction());
    const int result = SaveRows(600, changed);
    // Here the transaction belongs to the caller. Passing the failed result on to EndTransaction
    // is what rolls back, so a caller must not end with 0 after a failed save.
    Database().EndTransaction(result);
    EXPECT_NE(result, 0) << "inside the caller's transaction";

    CKVL3Oblist back;
    ReadRows(600, back);
    // Neither attempt left a trace: the old rows are whole and Mutteri, valid in itself, is not
    // among them.
    EXPECT_EQ(Texts(back), (std::vector<std::string>{"Ruuvi", "# Huom"}));
}

TEST_F(OfferAccess, AnOfferOrItsRowsWithoutIdAreRefused) {
    CKVL3Oblist rows;
    rows.Add(Row("Ruuvi", false, 10, 2).release());
    // Rows saved under id 0 would belong to no offer, so the save is refused with a message and
    // writes nothing.
    EXPECT_NE(SaveRows(0, rows), 0);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUSRIVI"), 0);
    ASSERT_FALSE(company_.MessageTexts().empty());
    EXPECT_EQ(company_.MessageTexts().back(), kNoIdText);

    TDB3Tarjous offers(&Database(), 1);
    // RecordId is left unset on purpose, while the offer number is given, so the id is the one
    // thing missing.
    auto offer = CreateRecord<DO3Tarjous>();
    offer->TARJOUSNO = "1001";
    ASSERT_TRUE(Database().StartTransaction());
    EXPECT_EQ(offers.Insert(offer.get()), 1) << "a header without id";
    Database().EndTransaction(1);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUS"), 0);
}

TEST_F(OfferAccess, ADuplicateOfferNumberIsRefusedWithTheOffersName) {
    AddOffer(501, "1001", 20, 0, 0, 0);
    TDB3Tarjous offers(&Database(), 1);
    auto offer = CreateRecord<DO3Tarjous>();
    // The id differs from the first offer's, so only the number 1001 can collide.
    offer->RecordId = 502;
    offer->TARJOUSNO = "1001";
    EXPECT_EQ(offers.Insert(offer.get()), 1);
    ASSERT_FALSE(company_.MessageTexts().empty());
    // The message names the kind of record, so the user sees an offer error and not a database
    // one.
    EXPECT_EQ(company_.MessageTexts().back(), "Tarjous on jo olemassa !!!");
}

TEST_F(OfferAccess, TextsAreFoundByOfferAndType) {
    TDB3Tarjoustext texts(&Database(), 1);
    auto memo = CreateRecord<DO3Tilaustext>();
    memo->RecordId = 600;
    memo->TEXTTYPE = 1;
    memo->MUISTIO = "Soita ennen toimitusta";
    ASSERT_EQ(texts.Insert(memo.get()), 0);

    CDAO3Tarjoustext dao(&Database());
    // A text is found by offer id and type together. The two calls below change one part each, and
    // either one alone is enough to miss.
    EXPECT_TRUE(dao.Locate(600, 1));
    EXPECT_FALSE(dao.Locate(600, 2));
    EXPECT_FALSE(dao.Locate(601, 1));
    std::unique_ptr<DO3Tilaustext> read = CDAO3Tarjoustext::ReadFor(600, 1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->MUISTIO, "Soita ennen toimitusta");
    EXPECT_EQ(read->TEXTTYPE, 1);
    // A missing text comes back as null, so callers must test the pointer before using it.
    EXPECT_EQ(CDAO3Tarjoustext::ReadFor(600, 3), nullptr);
    EXPECT_TRUE(company_.MessageTexts().empty()) << "a missing text is no error";
}

}  // namespace offeraccess
}  // namespace datatest
