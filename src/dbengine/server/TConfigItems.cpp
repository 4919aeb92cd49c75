/*
 * Reads and writes the records of the configuration items and answers which rights a user name has
 * on a database or procedure. Each WriteToBuffer fixes a field order that its ReadFromBuffer must
 * follow exactly, as the records carry no field names. The stamp given to the readers tells which
 * optional fields the file holds. Databases and procedures share the pattern list of
 * TConfigRightsHolder, both for storage and for Authorize.
 */
#include "dbengine/server/TConfigItems.h"

#include <algorithm>

#include "dbengine/server/ServerTypes.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/QdbLike.h"

namespace qdb {

// The casts matter where char is signed: byte 201 would compare as -55 and sort before every ASCII
// letter. Names that differ only in case are equal here and so share one key.
bool ConfigNameLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return uint8_t(AnsiUpperChar(x)) < uint8_t(AnsiUpperChar(y));
    });
}

// --- Users --------------------------------------------------------------------------

void TConfigUser::WriteToBuffer(ConfigWriter& out) const {
    out.WriteString(Title);
    out.WriteString(Password);
    out.WriteString(Description);
    out.WriteBool(Admin);
    out.WriteU16(MaxConnections);
}

void TConfigUser::ReadFromBuffer(ConfigReader& in, int64_t stamp) {
    Title = in.ReadString();
    Password = in.ReadString();
    Description = in.ReadString();
    Admin = in.ReadBool();
    // Reading the field from an older file would consume bytes of whatever follows. Stamp 40899
    // gives 100, stamp 40900 reads the stored value.
    MaxConnections = stamp >= kConfigStampUserMaxConnections ? in.ReadU16() : 100;
    Connections = 0;
}

// --- Rights per user pattern -----------------------------------------------------------

uint32_t TConfigRightsHolder::Authorize(std::string_view userName) const {
    // The first match decides and rights are not combined. With "*" holding 1 and "Bob" holding 3,
    // user Bob gets 1, because "*" sorts first. A matching entry with rights 0 ends the search
    // too.
    for (const auto& [pattern, entry] : Users)
        if (MatchString(userName, pattern, false, {}, false)) return entry->Rights;
    return 0;
}

bool TConfigRightsHolder::AddUser(std::string_view pattern, uint32_t rights) {
    // A pattern already present, in whatever case, keeps its old rights.
    if (Users.find(pattern) != Users.end()) return false;
    auto entry = std::make_unique<TConfigRightsEntry>();
    entry->Rights = rights;
    Users.emplace(std::string(pattern), std::move(entry));
    return true;
}

bool TConfigRightsHolder::ModifyUser(std::string_view pattern, uint32_t rights) {
    auto it = Users.find(pattern);
    if (it == Users.end()) return false;
    it->second->Rights = rights;
    return true;
}

bool TConfigRightsHolder::DeleteUser(std::string_view pattern) {
    auto it = Users.find(pattern);
    if (it == Users.end()) return false;
    Users.erase(it);
    return true;
}

bool TConfigRightsHolder::GetUser(std::string_view pattern, uint32_t& rights) const {
    auto it = Users.find(pattern);
    // On false, rights keeps the value the caller gave it.
    if (it == Users.end()) return false;
    rights = it->second->Rights;
    return true;
}

void TConfigRightsHolder::WriteUsers(ConfigWriter& out) const {
    out.WriteU32(uint32_t(Users.size()));
    for (const auto& [pattern, entry] : Users) {
        out.WriteString(pattern);
        out.WriteU32(entry->Rights);
    }
}

void TConfigRightsHolder::ReadUsers(ConfigReader& in) {
    const uint32_t count = in.ReadCount(8);
    for (uint32_t i = 0; i < count; ++i) {
        std::string pattern = in.ReadString();
        const uint32_t rights = in.ReadU32();
        // The result is ignored: if a pattern occurs twice in the file, the first one stays.
        // Entries are added to Users without clearing it.
        AddUser(pattern, rights);
    }
}

// --- Databases and procedures -------------------------------------------------------------

void TConfigDatabase::WriteToBuffer(ConfigWriter& out) const {
    out.WriteString(Description);
    out.WriteString(Directory);
    WriteUsers(out);
}

void TConfigDatabase::ReadFromBuffer(ConfigReader& in, int64_t stamp) {
    // Without the check an older file's directory would be taken for the description.
    Description = stamp >= kConfigStampDatabaseDescription ? in.ReadString() : std::string();
    Directory = in.ReadString();
    ReadUsers(in);
}

void TConfigProcedure::WriteToBuffer(ConfigWriter& out) const {
    out.WriteString(Description);
    WriteUsers(out);
}

void TConfigProcedure::ReadFromBuffer(ConfigReader& in, int64_t stamp) {
    Description = stamp >= kConfigStampProcedureDescription ? in.ReadString() : std::string();
    ReadUsers(in);
}

// --- Events --------------------------------------------------------------------------------

void TConfigEvent::WriteToBuffer(ConfigWriter& out) const {
    out.WriteString(Description);
    out.WriteU8(RunType);
    out.WriteF64(StartDate);
    out.WriteF64(EndDate);
    out.WriteF64(StartTime);
    out.WriteF64(EndTime);
    // A 4-byte slot: the interval, then a repeat of the first two day flags.
    out.WriteU16(Interval);
    out.WriteBool(Days[0]);
    out.WriteBool(Days[1]);
    for (bool day : Days) out.WriteBool(day);
    out.WriteU8(DayOfMonth);
    out.WriteU8(DayOfWeek);
    for (bool month : Months) out.WriteBool(month);
    out.WriteF64(LastRun);
}

void TConfigEvent::ReadFromBuffer(ConfigReader& in) {
    Description = in.ReadString();
    RunType = in.ReadU8();
    StartDate = in.ReadF64();
    EndDate = in.ReadF64();
    StartTime = in.ReadF64();
    EndTime = in.ReadF64();
    Interval = in.ReadU16();
    // Skips the two repeated day flags; the full set of seven follows.
    in.ReadU16();
    for (bool& day : Days) day = in.ReadBool();
    DayOfMonth = in.ReadU8();
    DayOfWeek = in.ReadU8();
    for (bool& month : Months) month = in.ReadBool();
    LastRun = in.ReadF64();
    // Checked after the whole record is read, when the members are already filled, so an event
    // that throws here must not be used. DayOfMonth 36 passes, 0 and 37 throw.
    if (RunType > rtMonthly || DayOfMonth < 1 || DayOfMonth > 36 || DayOfWeek < 1 || DayOfWeek > 7)
        throw EConfigDamaged("an event of the configuration has an invalid schedule");
    // Run state is not in the file; a loaded event starts as not running.
    InProgress = false;
    RunStarted = 0;
}

}  // namespace qdb
