/*
 * Reads single code-table rows through the shared transaction of each table. A public reader picks
 * a table number and a position function (by id, text, number or two numbers) and passes them to
 * ReadNew or ReadGiven, which position the table, read the row and close the table again. Only
 * then does the reader report a miss, so the table is already closed when the error box opens. The
 * readers differ only in record type, table number, key and message prefix, and the number must
 * belong to the record type.
 */
#include <vector>

#include "common/Ckvl3virhe.h"
#include "data/CF4DBReadKey.h"
#include "data/CS4Transaction.h"
#include "data/QO4Dao.h"
#include "data/TO4Transaction.h"
#include "platform/vcl/Variant.h"

namespace {

constexpr const char* kNotFound = "ei löydy";

// Closes the shared table on every way out of a read.
class ClosesTable {
  public:
    // Keeps only a pointer: the DAO stays with its transaction and must outlive this guard.
    explicit ClosesTable(QO4Dao* dao) : dao_(dao) {}
    ~ClosesTable() {
        // The destructor may run while another exception is passing through, and a second one
        // leaving it would end the program.
        try {
            dao_->CloseTable();
        } catch (const std::exception&) {
            // The read's own outcome, or its exception, is what the caller needs.
        }
    }
    // A copy would close the table a second time.
    ClosesTable(const ClosesTable&) = delete;
    ClosesTable& operator=(const ClosesTable&) = delete;

  private:
    QO4Dao* dao_;
};

// Position is a callable that takes the DAO and returns whether it found the row. The result is a
// new record owned by the caller, or null.
template <class T, class Position>
std::unique_ptr<T> ReadNew(int tableId, Position position) {
    TO4Transaction* transaction = CS4Transaction::Instance().Get(tableId);
    // Made before positioning, so that the table is closed also when the search raises or finds
    // nothing.
    ClosesTable closes(transaction->Dao());
    if (!position(*transaction->Dao())) return nullptr;
    std::unique_ptr<DA3QuorvObj> read = transaction->ReadCurrent();
    // The cast gives null both for a missing record and for one of another type, so a table number
    // that does not fit T looks like a missing row. The record is still owned by read here and is
    // freed on return.
    if (!dynamic_cast<T*>(read.get())) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(read.release()));
}

// Fills an object the caller keeps, which must not be null. Unlike ReadNew it makes no check here
// that the object's type fits the table.
template <class T, class Position>
T* ReadGiven(int tableId, T* object, Position position) {
    TO4Transaction* transaction = CS4Transaction::Instance().Get(tableId);
    ClosesTable closes(transaction->Dao());
    // When the row is not found, ReadInto is not called and only ReadResult changes. If the search
    // or the read raises, no result is assigned and the exception goes on to the caller.
    object->ReadResult = position(*transaction->Dao()) ? transaction->ReadInto(object) : 1;
    return object;
}

// These small factories return the search as a function, so that it runs inside ReadNew or
// ReadGiven, after the closing guard is in place.
auto ById(int32_t id) {
    return [id](QO4Dao& dao) { return dao.FindById(id); };
}

// The lambda holds its own copy of the code and does not depend on the caller's string. The search
// covers active rows only, so a row that is found by id can be missing by code.
auto ByText(const std::string& code) {
    return [code](QO4Dao& dao) { return dao.LocateActiveKeyText(code); };
}

// Takes 32 bits, so the 16-bit codes of the readers widen without loss.
auto ByNumber(int32_t code) {
    return [code](QO4Dao& dao) { return dao.LocateActiveKeyInt(code); };
}

// For tables whose code has two parts. The third value is TILA 0, the active state, and 3 says how
// many values are compared: period 5 and account 3000 search for 5, 3000, 0.
auto ByTwo(int32_t first, int32_t second) {
    return [first, second](QO4Dao& dao) {
        return dao.LocateKeyAndTila({vcl::Variant(first), vcl::Variant(second), vcl::Variant(int32_t(0))}, 3);
    };
}

// Only the value 1 shows the message; 0 and any other value keep it silent. The prefix brings its
// own trailing space, giving for example "Titteliä ei löydy".
void ReportKey(uint8_t report, bool missing, const char* prefix) {
    if (report == 1 && missing) ShowError(0, std::string(prefix) + kNotFound);
}

// Same rule for reads by code, but the message also names the code that was searched for.
void ReportUnq(uint8_t report, bool missing, const char* prefix, const std::string& code) {
    if (report == 1 && missing) CF4DBReadUnq::ReportNotFound(prefix, code);
}

// The pair of overloads lets readers with text and number codes make the same call.
std::string CodeText(const std::string& code) {
    return code;
}

// 16-bit codes arrive here too, by integer promotion; 24 becomes "24".
std::string CodeText(int32_t code) {
    return std::to_string(code);
}

}  // namespace

// A miss is recognised by the null pointer. The message does not contain the id, which the user
// would not know from the screen.
std::unique_ptr<DO3Alvkoodi> CF4DBReadKey::ReadAlvkoodi(int32_t id, uint8_t report) {
    std::unique_ptr<DO3Alvkoodi> read = ReadNew<DO3Alvkoodi>(1, ById(id));
    ReportKey(report, !read, "Alvkoodia ");
    return read;
}

DO3Alvkoodi* CF4DBReadKey::ReadAlvkoodi(int32_t id, DO3Alvkoodi* object, uint8_t report) {
    // The returned pointer is the object itself and can be ignored; the outcome is in its
    // ReadResult.
    ReadGiven(1, object, ById(id));
    ReportKey(report, object->ReadResult != 0, "Alvkoodia ");
    return object;
}

std::unique_ptr<DO3Henkkunta> CF4DBReadKey::ReadHenkkunta(int32_t id, uint8_t report) {
    // Table 3 is also used by the reads by code below; the numbers must agree between the two
    // classes.
    std::unique_ptr<DO3Henkkunta> read = ReadNew<DO3Henkkunta>(3, ById(id));
    ReportKey(report, !read, "Henkilöä ");
    return read;
}

DO3Henkkunta* CF4DBReadKey::ReadHenkkunta(int32_t id, DO3Henkkunta* object, uint8_t report) {
    ReadGiven(3, object, ById(id));
    // Any result other than 0 counts as a miss, so an unreadable row gives the same message as an
    // absent one.
    ReportKey(report, object->ReadResult != 0, "Henkilöä ");
    return object;
}

std::unique_ptr<DO3Kptili> CF4DBReadKey::ReadKptili(int32_t id, uint8_t report) {
    // The record id alone is enough here; the read by code needs the accounting period and the
    // account number.
    std::unique_ptr<DO3Kptili> read = ReadNew<DO3Kptili>(11, ById(id));
    ReportKey(report, !read, "Kirjanpitotiliä ");
    return read;
}

DO3Kptili* CF4DBReadKey::ReadKptili(int32_t id, DO3Kptili* object, uint8_t report) {
    ReadGiven(11, object, ById(id));
    ReportKey(report, object->ReadResult != 0, "Kirjanpitotiliä ");
    return object;
}

std::unique_ptr<DO3Lomake> CF4DBReadKey::ReadLomake(int32_t id, uint8_t report) {
    // Finds the form by id alone, without its print type and form number.
    std::unique_ptr<DO3Lomake> read = ReadNew<DO3Lomake>(12, ById(id));
    ReportKey(report, !read, "Lomaketta ");
    return read;
}

DO3Lomake* CF4DBReadKey::ReadLomake(int32_t id, DO3Lomake* object, uint8_t report) {
    ReadGiven(12, object, ById(id));
    ReportKey(report, object->ReadResult != 0, "Lomaketta ");
    return object;
}

std::unique_ptr<DO3Maksehto> CF4DBReadKey::ReadMaksehto(int32_t id, uint8_t report) {
    std::unique_ptr<DO3Maksehto> read = ReadNew<DO3Maksehto>(14, ById(id));
    ReportKey(report, !read, "Maksuehtoa ");
    return read;
}

DO3Maksehto* CF4DBReadKey::ReadMaksehto(int32_t id, DO3Maksehto* object, uint8_t report) {
    ReadGiven(14, object, ById(id));
    ReportKey(report, object->ReadResult != 0, "Maksuehtoa ");
    return object;
}

std::unique_ptr<DO3Myynpiiri> CF4DBReadKey::ReadMyynpiiri(int32_t id, uint8_t report) {
    // No state is checked, so a row that is no longer active can still be read for old data that
    // refers to it.
    std::unique_ptr<DO3Myynpiiri> read = ReadNew<DO3Myynpiiri>(25, ById(id));
    ReportKey(report, !read, "Myyntipiiriä ");
    return read;
}

DO3Myynpiiri* CF4DBReadKey::ReadMyynpiiri(int32_t id, DO3Myynpiiri* object, uint8_t report) {
    ReadGiven(25, object, ById(id));
    ReportKey(report, object->ReadResult != 0, "Myyntipiiriä ");
    return object;
}

std::unique_ptr<DO3Titteli> CF4DBReadKey::ReadTitteli(int32_t id, uint8_t report) {
    std::unique_ptr<DO3Titteli> read = ReadNew<DO3Titteli>(61, ById(id));
    ReportKey(report, !read, "Titteliä ");
    return read;
}

DO3Titteli* CF4DBReadKey::ReadTitteli(int32_t id, DO3Titteli* object, uint8_t report) {
    // The caller's object is filled in place and comes back as the same pointer, also after a
    // miss.
    ReadGiven(61, object, ById(id));
    ReportKey(report, object->ReadResult != 0, "Titteliä ");
    return object;
}

std::unique_ptr<DO3Toimehto> CF4DBReadKey::ReadToimehto(int32_t id, uint8_t report) {
    std::unique_ptr<DO3Toimehto> read = ReadNew<DO3Toimehto>(62, ById(id));
    ReportKey(report, !read, "Toimitusehtoa ");
    return read;
}

DO3Toimehto* CF4DBReadKey::ReadToimehto(int32_t id, DO3Toimehto* object, uint8_t report) {
    ReadGiven(62, object, ById(id));
    ReportKey(report, object->ReadResult != 0, "Toimitusehtoa ");
    return object;
}

std::unique_ptr<DO3Toimtapa> CF4DBReadKey::ReadToimtapa(int32_t id, uint8_t report) {
    std::unique_ptr<DO3Toimtapa> read = ReadNew<DO3Toimtapa>(64, ById(id));
    ReportKey(report, !read, "Toimitustapaa ");
    return read;
}

DO3Toimtapa* CF4DBReadKey::ReadToimtapa(int32_t id, DO3Toimtapa* object, uint8_t report) {
    ReadGiven(64, object, ById(id));
    ReportKey(report, object->ReadResult != 0, "Toimitustapaa ");
    return object;
}

std::unique_ptr<DO3Valuutta> CF4DBReadKey::ReadValuutta(int32_t id, uint8_t report) {
    std::unique_ptr<DO3Valuutta> read = ReadNew<DO3Valuutta>(74, ById(id));
    ReportKey(report, !read, "Valuuttaa ");
    return read;
}

DO3Valuutta* CF4DBReadKey::ReadValuutta(int32_t id, DO3Valuutta* object, uint8_t report) {
    // On a miss the object may still hold values from before, so callers should look at ReadResult
    // before using it.
    ReadGiven(74, object, ById(id));
    ReportKey(report, object->ReadResult != 0, "Valuuttaa ");
    return object;
}

std::unique_ptr<DO3Alvkoodi> CF4DBReadUnq::ReadAlvkoodi(int16_t code, uint8_t report) {
    // The number is matched together with the active state; an inactive row with this code ends in
    // null and, with report 1, in the message.
    std::unique_ptr<DO3Alvkoodi> read = ReadNew<DO3Alvkoodi>(1, ByNumber(code));
    ReportUnq(report, !read, "Alvkoodia ", CodeText(code));
    return read;
}

DO3Alvkoodi* CF4DBReadUnq::ReadAlvkoodi(int16_t code, DO3Alvkoodi* object, uint8_t report) {
    ReadGiven(1, object, ByNumber(code));
    ReportUnq(report, object->ReadResult != 0, "Alvkoodia ", CodeText(code));
    return object;
}

std::unique_ptr<DO3Henkkunta> CF4DBReadUnq::ReadHenkkunta(const std::string& code, uint8_t report) {
    // The text goes to the search as given; nothing is trimmed or changed on the way.
    std::unique_ptr<DO3Henkkunta> read = ReadNew<DO3Henkkunta>(3, ByText(code));
    ReportUnq(report, !read, "Henkilöä ", CodeText(code));
    return read;
}

DO3Henkkunta* CF4DBReadUnq::ReadHenkkunta(const std::string& code, DO3Henkkunta* object, uint8_t report) {
    ReadGiven(3, object, ByText(code));
    ReportUnq(report, object->ReadResult != 0, "Henkilöä ", CodeText(code));
    return object;
}

std::unique_ptr<DO3Kayttaja> CF4DBReadUnq::ReadKayttaja(const std::string& code, uint8_t report) {
    // Users are read by code only; the class for reads by id has no counterpart.
    std::unique_ptr<DO3Kayttaja> read = ReadNew<DO3Kayttaja>(9, ByText(code));
    ReportUnq(report, !read, "Käyttäjää ", CodeText(code));
    return read;
}

DO3Kayttaja* CF4DBReadUnq::ReadKayttaja(const std::string& code, DO3Kayttaja* object, uint8_t report) {
    ReadGiven(9, object, ByText(code));
    ReportUnq(report, object->ReadResult != 0, "Käyttäjää ", CodeText(code));
    return object;
}

std::unique_ptr<DO3Kiermaksu> CF4DBReadUnq::ReadKiermaksu(int16_t code, uint8_t report) {
    // Recycling fees, too, have a reader by code only, here with a number code.
    std::unique_ptr<DO3Kiermaksu> read = ReadNew<DO3Kiermaksu>(10, ByNumber(code));
    ReportUnq(report, !read, "Kierrätysmaksua ", CodeText(code));
    return read;
}

DO3Kiermaksu* CF4DBReadUnq::ReadKiermaksu(int16_t code, DO3Kiermaksu* object, uint8_t report) {
    ReadGiven(10, object, ByNumber(code));
    ReportUnq(report, object->ReadResult != 0, "Kierrätysmaksua ", CodeText(code));
    return object;
}

std::unique_ptr<DO3Maksehto> CF4DBReadUnq::ReadMaksehto(const std::string& code, uint8_t report) {
    std::unique_ptr<DO3Maksehto> read = ReadNew<DO3Maksehto>(14, ByText(code));
    ReportUnq(report, !read, "Maksuehtoa ", CodeText(code));
    return read;
}

DO3Maksehto* CF4DBReadUnq::ReadMaksehto(const std::string& code, DO3Maksehto* object, uint8_t report) {
    ReadGiven(14, object, ByText(code));
    ReportUnq(report, object->ReadResult != 0, "Maksuehtoa ", CodeText(code));
    return object;
}

std::unique_ptr<DO3Myynpiiri> CF4DBReadUnq::ReadMyynpiiri(const std::string& code, uint8_t report) {
    // Uses the same table number as the read by id, but the active-row search instead of FindById.
    std::unique_ptr<DO3Myynpiiri> read = ReadNew<DO3Myynpiiri>(25, ByText(code));
    ReportUnq(report, !read, "Myyntipiiriä ", CodeText(code));
    return read;
}

DO3Myynpiiri* CF4DBReadUnq::ReadMyynpiiri(const std::string& code, DO3Myynpiiri* object, uint8_t report) {
    ReadGiven(25, object, ByText(code));
    ReportUnq(report, object->ReadResult != 0, "Myyntipiiriä ", CodeText(code));
    return object;
}

std::unique_ptr<DO3Titteli> CF4DBReadUnq::ReadTitteli(const std::string& code, uint8_t report) {
    std::unique_ptr<DO3Titteli> read = ReadNew<DO3Titteli>(61, ByText(code));
    ReportUnq(report, !read, "Titteliä ", CodeText(code));
    return read;
}

DO3Titteli* CF4DBReadUnq::ReadTitteli(const std::string& code, DO3Titteli* object, uint8_t report) {
    // ReadResult is set anew by the read, so an object can be used again for another code.
    ReadGiven(61, object, ByText(code));
    ReportUnq(report, object->ReadResult != 0, "Titteliä ", CodeText(code));
    return object;
}

std::unique_ptr<DO3Toimehto> CF4DBReadUnq::ReadToimehto(const std::string& code, uint8_t report) {
    std::unique_ptr<DO3Toimehto> read = ReadNew<DO3Toimehto>(62, ByText(code));
    ReportUnq(report, !read, "Toimitusehtoa ", CodeText(code));
    return read;
}

DO3Toimehto* CF4DBReadUnq::ReadToimehto(const std::string& code, DO3Toimehto* object, uint8_t report) {
    ReadGiven(62, object, ByText(code));
    ReportUnq(report, object->ReadResult != 0, "Toimitusehtoa ", CodeText(code));
    return object;
}

std::unique_ptr<DO3Toimtapa> CF4DBReadUnq::ReadToimtapa(const std::string& code, uint8_t report) {
    std::unique_ptr<DO3Toimtapa> read = ReadNew<DO3Toimtapa>(64, ByText(code));
    ReportUnq(report, !read, "Toimitustapaa ", CodeText(code));
    return read;
}

DO3Toimtapa* CF4DBReadUnq::ReadToimtapa(const std::string& code, DO3Toimtapa* object, uint8_t report) {
    ReadGiven(64, object, ByText(code));
    ReportUnq(report, object->ReadResult != 0, "Toimitustapaa ", CodeText(code));
    return object;
}

std::unique_ptr<DO3Valuutta> CF4DBReadUnq::ReadValuutta(const std::string& code, uint8_t report) {
    // The new object belongs to the caller and stays valid after the shared table has been closed.
    std::unique_ptr<DO3Valuutta> read = ReadNew<DO3Valuutta>(74, ByText(code));
    ReportUnq(report, !read, "Valuuttaa ", CodeText(code));
    return read;
}

DO3Valuutta* CF4DBReadUnq::ReadValuutta(const std::string& code, DO3Valuutta* object, uint8_t report) {
    ReadGiven(74, object, ByText(code));
    ReportUnq(report, object->ReadResult != 0, "Valuuttaa ", CodeText(code));
    return object;
}

std::unique_ptr<DO3Kptili> CF4DBReadUnq::ReadKptili(int32_t periodId, int32_t accountNumber, uint8_t report) {
    // Both numbers must match, since the same account number can occur in several periods. The
    // message names only the account number, not the period.
    std::unique_ptr<DO3Kptili> read = ReadNew<DO3Kptili>(11, ByTwo(periodId, accountNumber));
    ReportUnq(report, !read, "Kirjanpitotiliä ", CodeText(accountNumber));
    return read;
}

std::unique_ptr<DO3Lomake> CF4DBReadUnq::ReadLomake(int16_t printType, int16_t formNumber, uint8_t report) {
    // The order is print type, then form number, as in the table's key; swapped values would
    // search for another form.
    std::unique_ptr<DO3Lomake> read = ReadNew<DO3Lomake>(12, ByTwo(printType, formNumber));
    ReportUnq(report, !read, "Lomaketta ", CodeText(formNumber));
    return read;
}

DO3Lomake* CF4DBReadUnq::ReadLomake(int16_t printType, int16_t formNumber, DO3Lomake* object,
                                    uint8_t report) {
    ReadGiven(12, object, ByTwo(printType, formNumber));
    // The message carries the form number alone; the print type is not shown.
    ReportUnq(report, object->ReadResult != 0, "Lomaketta ", CodeText(formNumber));
    return object;
}

// Builds the whole text itself and passes it with message number 0. The prefix has to end in a
// space, as it is joined directly to the code.
void CF4DBReadUnq::ReportNotFound(const std::string& prefix, const std::string& code) {
    ShowError(0, prefix + code + kNotFound);
}
