// The party record objects: defaults of new customers and suppliers, the
// change counters of names and addresses, the postal line split, the
// delivery address and the copies of sub-objects.
#include <gtest/gtest.h>

#include "data/DO3Asiakas.h"
#include "data/DO3Sidosnimi.h"
#include "data/DO3Sidostarra.h"
#include "data/DO3Toimitta.h"
#include "data/DO3Valuutta.h"

namespace {

TEST(PartyRecords, NewCustomerAndSupplierHaveTheirKindCurrencyAndFlags) {
    auto customer = CreateRecord<DO3Asiakas>();
    EXPECT_EQ(customer->SIDOSTYYPPI, 1);
    ASSERT_NE(customer->Valuutta, nullptr);
    EXPECT_EQ(customer->Valuutta->VALUUTTATUNNUS, "EUR");
    EXPECT_DOUBLE_EQ(customer->Valuutta->LASKUKURSSI, 1.0);
    EXPECT_TRUE(customer->Pienlaskutuslisa);
    EXPECT_TRUE(customer->EiCdataOsioita);
    // The two flags checked above are the only ones on by default, and their bits add up to 260 =
    // 256 + 4. A new supplier starts with none.
    EXPECT_EQ(customer->Valinnat(), 260);
    ASSERT_NE(customer->Osoite, nullptr) << "the main address always exists";

    auto supplier = CreateRecord<DO3Toimitta>();
    EXPECT_EQ(supplier->SIDOSTYYPPI, 2);
    EXPECT_EQ(supplier->Valuutta->VALUUTTATUNNUS, "EUR");
    EXPECT_EQ(supplier->Valinnat(), 0);
}

TEST(PartyRecords, ValinnatKeepOnlyTheBitsWithAFlag) {
    struct Case {
        // The value as it would come from the database. It may carry bits that have no flag in the
        // record.
        int16_t stored;
        int16_t customer;
        int16_t supplier;
    };
    const Case cases[] = {{0, 0, 0}, {7, 7, 3}, {2047, 2047, 51}, {int16_t(0x7FFF), 2047, 51}, {64, 64, 0}};
    // A customer has flags for the eleven bits from 1 to 1024, together 2047, and a supplier only
    // for 1, 2, 16 and 32, together 51. So a stored 7 comes back as 3 from a supplier, and 64 as
    // 0. The first case also shows that SetValinnat replaces the flags, since a new customer
    // starts at 260.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto customer = CreateRecord<DO3Asiakas>();
        customer->SetValinnat(c.stored);
        EXPECT_EQ(customer->Valinnat(), c.customer);
        auto supplier = CreateRecord<DO3Toimitta>();
        supplier->SetValinnat(c.stored);
        EXPECT_EQ(supplier->Valinnat(), c.supplier);
    }
    auto customer = CreateRecord<DO3Asiakas>();
    // The result points at the record's own member, so writing through it changes the flag. It is
    // null for a value that is not one single known bit, such as 3 or 2048, and must be checked
    // before use.
    EXPECT_EQ(customer->FlagOfBit(2), &customer->Asiakashinnat);
    EXPECT_EQ(customer->FlagOfBit(3), nullptr);
    EXPECT_EQ(customer->FlagOfBit(2048), nullptr);
}

TEST(PartyRecords, NamesAndAddressCountOnlyRealChanges) {
    auto party = CreateRecord<DO3Asiakas>();
    // The party's VERSIO counts a change of names or address, the address's VERSIO only a change
    // of address. Both go from 0 to 1 here because everything is new.
    EXPECT_TRUE(party->SetNamesAndAddress("Oy Ab", "", "", "Katu 1", "00100 HELSINKI", "Suomi", "FI"));
    EXPECT_EQ(party->VERSIO, 1);
    EXPECT_EQ(party->Osoite->VERSIO, 1);
    EXPECT_FALSE(party->SetNamesAndAddress("Oy Ab", "", "", "Katu 1", "00100 HELSINKI", "Suomi", "FI"));
    EXPECT_EQ(party->VERSIO, 1);
    EXPECT_EQ(party->Osoite->VERSIO, 1);
    // Only the country code differs, and that alone counts as an address change, so both counters
    // move.
    EXPECT_TRUE(party->SetNamesAndAddress("Oy Ab", "", "", "Katu 1", "00100 HELSINKI", "Suomi", "SE"));
    EXPECT_EQ(party->VERSIO, 2);
    EXPECT_EQ(party->Osoite->VERSIO, 2);
    EXPECT_TRUE(party->SetNamesAndAddress("Oy Ab", "Osasto", "", "Katu 1", "00100 HELSINKI", "Suomi", "SE"));
    EXPECT_EQ(party->VERSIO, 3);
    EXPECT_EQ(party->Osoite->VERSIO, 2) << "a name change is not an address change";
    // The single setters move no counter.
    party->SetMaa("Ruotsi");
    party->SetLahiosoite("Tie 2");
    EXPECT_EQ(party->VERSIO, 3);
    EXPECT_EQ(party->Osoite->VERSIO, 2);
}

TEST(PartyRecords, PostalLineSplitsIntoCodeAndTown) {
    struct Case {
        std::string line;
        // Stored as a number, so leading zeros are lost: 00100 becomes 100. The line as written
        // survives only in POSTIOSOITE.
        int32_t code;
        std::string town;
    };
    const Case cases[] = {
        {"00100 HELSINKI", 100, "HELSINKI"}, {"33720 Tampere", 33720, "Tampere"}, {"", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DO3Sidososoite address;
        address.SetPostiosoite(c.line);
        EXPECT_EQ(address.POSTIOSOITE, c.line);
        EXPECT_EQ(address.POSTINO, c.code);
        EXPECT_EQ(address.POSTITOIMI, c.town);
    }
    DO3Sidososoite address;
    // SetAddress stores the line but leaves POSTINO alone, so a caller that needs the code and
    // town has to use SetPostiosoite.
    address.SetAddress("Katu 1", "00100 HELSINKI", "", "");
    EXPECT_EQ(address.POSTINO, 0) << "SetAddress does not split";
}

TEST(PartyRecords, BlankDeliveryAddressGivesTheMainAddress) {
    auto party = CreateRecord<DO3Asiakas>();
    party->SetNamesAndAddress("Oy Ab", "", "", "Katu 1", "00100 HELSINKI", "Suomi", "FI");
    // The pointer returned is the record's own address object and not a copy. The call also
    // creates the missing delivery address, which is why ToimOsoite is checked only afterwards.
    EXPECT_EQ(party->DeliveryAddress(), party->Osoite.get());
    ASSERT_NE(party->ToimOsoite, nullptr) << "the delivery address is made when missing";
    // Spaces count as blank, and a country code without any other text does not make a delivery
    // address.
    party->ToimOsoite->SetAddress("   ", "  ", " ", "FI");
    EXPECT_EQ(party->DeliveryAddress(), party->Osoite.get());
    // The country name alone is enough to make the delivery address count.
    party->ToimOsoite->SetAddress("", "", "Suomi", "");
    EXPECT_EQ(party->DeliveryAddress(), party->ToimOsoite.get());
}

TEST(PartyRecords, AssignCopiesSubObjectsIntoItsOwn) {
    auto source = CreateRecord<DO3Asiakas>();
    source->RecordId = 42;
    source->ASIAKASNO = 1001;
    source->SALDO = 12.5;
    source->SetNamesAndAddress("Oy Ab", "", "", "Katu 1", "00100 HELSINKI", "Suomi", "FI");
    // Both the group and the print form start out missing and are created by these calls, so
    // Assign has to create them in the target too.
    DO3Sidoslaji::SetIdOf(source->Sidoslaji, 7);
    DO3Lomake::Ensure(source->LomakeTarjous, 6)->RecordId = 9;
    source->Factoring = true;

    auto target = CreateRecord<DO3Asiakas>();
    target->Assign(source.get());
    EXPECT_EQ(target->RecordId, 42);
    EXPECT_EQ(target->ASIAKASNO, 1001);
    EXPECT_DOUBLE_EQ(target->SALDO, 12.5);
    EXPECT_EQ(target->Osoite->POSTIOSOITE, "00100 HELSINKI");
    // The target must hold its own objects. With shared ones, an edit of the copy would change the
    // source as well.
    EXPECT_NE(target->Osoite.get(), source->Osoite.get());
    ASSERT_NE(target->Sidoslaji, nullptr);
    EXPECT_NE(target->Sidoslaji.get(), source->Sidoslaji.get());
    EXPECT_EQ(target->Sidoslaji->RecordId, 7);
    ASSERT_NE(target->LomakeTarjous, nullptr);
    EXPECT_EQ(target->LomakeTarjous->TULOSTE, 6);
    EXPECT_EQ(target->LomakeTarjous->RecordId, 9);
    EXPECT_TRUE(target->Factoring);

    // An unrelated class copies only the base fields.
    auto supplier = CreateRecord<DO3Toimitta>();
    supplier->TILA = 5;
    supplier->NIMI = "Toimittaja";
    DO3Sidostarra label;
    label.Assign(supplier.get());
    EXPECT_EQ(label.TILA, 5);
    // A supplier from a customer copies the shared details, not the customer's own fields.
    supplier->Assign(source.get());
    EXPECT_EQ(supplier->NIMI, "Oy Ab");
    // The kind is among the shared details, so this supplier object now carries the customer's 1
    // in place of its own 2.
    EXPECT_EQ(supplier->SIDOSTYYPPI, 1);
}

TEST(PartyRecords, NameVersionIsReferencedByItsOwnKey) {
    std::unique_ptr<DO3Sidosnimi> version;
    // An id of 0 creates nothing when there is no object yet. Further down, 0 on an existing
    // object keeps the object and only resets its key, so callers can meet either a null pointer
    // or a key of 0, and IdOf gives 0 for the latter.
    DO3Sidosnimi::SetIdOf(version, 0);
    EXPECT_EQ(version, nullptr);
    DO3Sidosnimi::SetIdOf(version, 77);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->SIDOSNIMIID, 77);
    EXPECT_EQ(version->RecordId, 0) << "the party id is not the version's key";
    EXPECT_EQ(DO3Sidosnimi::IdOf(version.get()), 77);
    DO3Sidosnimi::SetIdOf(version, 0);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(DO3Sidosnimi::IdOf(version.get()), 0);
}

TEST(PartyRecords, AssignFromNullClearsTheTarget) {
    std::unique_ptr<DO3Sidosdet> party = CreateRecord<DO3Sidosdet>();
    party->NIMI = "Oy Ab";
    // The raw pointer is kept to show that AssignFrom clears the existing object in place, so
    // pointers to it held elsewhere stay valid.
    DO3Sidosdet* kept = party.get();
    DO3Sidosdet::AssignFrom(party, nullptr, 0);
    EXPECT_EQ(party.get(), kept);
    EXPECT_EQ(party->NIMI, "");
    // IdOf and CodeOf accept null and answer 0, so a reference that was never set needs no check
    // first.
    EXPECT_EQ(DO3Sidos::IdOf(nullptr), 0);
    EXPECT_EQ(DO3Sidoslaji::CodeOf(nullptr), 0);
}

}  // namespace
