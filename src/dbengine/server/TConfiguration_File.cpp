// The configuration file: an 8-byte version stamp, then the body compressed into one
// zlib stream at level 9 and enciphered (Blowfish, CBC, zero vector, whole 8-byte
// blocks only) under the MD5 digest of the configuration password. Stamps below
// 40000 are the legacy layout: plain fields after the stamp, each text enciphered
// with the old table formats' byte cipher.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbBlowfish.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/Win1252.h"

namespace qdb {

namespace {

// The stamp stays outside cipher and compression, because the reader needs it to choose the layout
// before it can decode anything else.
constexpr size_t kStampSize = 8;
// Caps on what a file may make the reader allocate.
constexpr int64_t kMaxConfigFileSize = 16 * 1024 * 1024;
constexpr int32_t kMaxConfigBodySize = 64 * 1024 * 1024;
// The byte cipher parameters of the legacy layout.
constexpr uint8_t kLegacyFirstKey = 0x5A;
constexpr uint8_t kLegacySecondKey = 0xC3;

// The engine hands back its contexts and buffers as raw malloc memory, so they must go through
// free and not delete.
struct MallocFree {
    void operator()(void* p) const noexcept { std::free(p); }
};
using MallocBuffer = std::unique_ptr<void, MallocFree>;

// Runs the engine's cipher (or the one the application installed) over a buffer.
void CipherBuffer(std::string_view password, uint8_t* data, size_t size, bool encipher) {
    // Works in place and keeps the length. Hashing gives a key of fixed size whatever the
    // password's length. The context that CryptoInit allocates is owned here, so it is released
    // even when the cipher call throws.
    TDataEngine& engine = DataEngine();
    const TMD5Digest key = MD5String(password);
    void* context = nullptr;
    int32_t contextSize = 0;
    engine.CryptoInit(key.data(), int32_t(key.size()), context, contextSize);
    MallocBuffer owned(context);
    if (encipher)
        engine.Encrypt(context, data, int32_t(size));
    else
        engine.Decrypt(context, data, int32_t(size));
}

// Names are held in Windows-1252 but the system calls get UTF-8, so a name is converted just
// before it is used as a path.
std::string SystemName(std::string_view engineName) {
    return Win1252ToUtf8(engineName);
}

// Reads errno, so call it directly after the failing call, before anything else can change it.
std::string ErrnoText(std::string_view what, std::string_view name) {
    return std::string(what) + " '" + std::string(name) + "': " + std::strerror(errno);
}

// Closes its descriptor on scope exit, exceptions included. A negative value means it owns
// nothing, so a failed open can be wrapped first and tested afterwards.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Gives up ownership: the destructor then sees -1 and does not close the same number a second
    // time.
    int Release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) throw EConfigDamaged(ErrnoText("cannot open", path));
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) throw EConfigDamaged(ErrnoText("cannot read", path));
    // Checked before the vector below is sized, so an oversized file costs no allocation.
    if (info.st_size > kMaxConfigFileSize) throw EConfigDamaged("the file is too large");
    std::vector<uint8_t> bytes(size_t(info.st_size));
    size_t done = 0;
    // A read may return fewer bytes than asked for, so the loop goes on from where the last one
    // ended. An interrupted call is repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero here means the file became shorter after fstat; without this exit the loop would
        // never end.
        if (n <= 0) throw EConfigDamaged(ErrnoText("cannot read", path));
        done += size_t(n);
    }
    return bytes;
}

void WriteAll(int fd, const uint8_t* data, size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error(ErrnoText("cannot write", path));
        data += n;
        size -= size_t(n);
    }
}

// "/etc/qdb.scf" gives "/etc", "/qdb.scf" gives "/", and a bare "qdb.scf" gives ".", the current
// directory.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes the bytes to a new file beside target, flushes it and renames it over
// target, so target is always either the old or the new file whole.
void ReplaceFile(const std::string& target, const std::vector<uint8_t>& bytes) {
    // mkostemp overwrites the six X's in this string, so afterwards it holds the real name for the
    // rename and the unlink. Being in the target's directory keeps the rename within one file
    // system.
    std::string temporary = target + ".tmp-XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0) throw std::runtime_error(ErrnoText("cannot create", temporary));
    try {
        WriteAll(file.Get(), bytes.data(), bytes.size(), temporary);
        // The contents must reach the disk before the rename; otherwise a crash could leave the
        // target's name on an incomplete file.
        if (::fsync(file.Get()) != 0) throw std::runtime_error(ErrnoText("cannot flush", temporary));
        if (::close(file.Release()) != 0) throw std::runtime_error(ErrnoText("cannot close", temporary));
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            throw std::runtime_error(ErrnoText("cannot replace", target));
    } catch (...) {
        ::unlink(temporary.c_str());
        // The rename is the last step of the try block, so whichever step failed, the target still
        // has its old contents.
        throw;
    }
    // Flushing the directory makes the rename itself durable. The new file is already in place by
    // now, so a failure here is not reported.
    FileDescriptor directory(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0) ::fsync(directory.Get());
}

// A count of named records, then each name and record; a name read twice keeps the
// first record.
template <typename Item, typename ReadRecord>
void ReadItems(ConfigReader& in, TConfigCollection<Item>& items, ReadRecord readRecord) {
    // Every record holds at least its name's count and one more byte.
    const uint32_t count = in.ReadCount(5);
    for (uint32_t i = 0; i < count; ++i) {
        std::string name = in.ReadString();
        auto item = std::make_unique<Item>();
        readRecord(*item);
        // The record was read in full before this point, so even when emplace drops a duplicate
        // name the reader stands at the next entry.
        items.emplace(std::move(name), std::move(item));
    }
}

// lstat does not follow links: a link with a missing target counts as existing, so ReadFromFile
// raises an error for it instead of writing defaults.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

// Changes just the key held in memory. Set it before ReadFromFile, which deciphers with it; a
// later WriteToFile enciphers with whatever password is held then.
void TConfiguration::SetPassword(std::string_view password) {
    std::lock_guard lock(lock_);
    password_ = ToShortString(password);
}

void TConfiguration::SetFileName(std::string_view fileName) {
    std::lock_guard lock(lock_);
    fileName_ = EnsureFileExt(fileName, ".scf", ".scf");
    // Derived from the name already given its extension: "server" becomes "server.scf" and the
    // backup "server.scb".
    backupFileName_ = EnsureFileExt(fileName_, ".scf", ".scb");
}

// --- Body -------------------------------------------------------------------------------

void TConfiguration::WriteBody(ConfigWriter& out) const {
    // The fields carry no tags, so this order is the file format. A change here needs the same
    // change in ReadBody and a new stamp by which older files can be told apart.
    out.WriteStringList(allowedAddresses_);
    out.WriteStringList(blockedAddresses_);
    out.WriteBool(denyLogins_);
    out.WriteU16(maxConnections_);
    out.WriteU16(connectionTimeout_);
    out.WriteU16(deadSessionInterval_);
    out.WriteU16(deadSessionExpires_);
    out.WriteU16(maxDeadSessions_);
    out.WriteString(tempDirectory_);
    // Writes the count, then each name and record, which is the form ReadItems expects.
    auto writeItems = [&out](const auto& items) {
        out.WriteU32(uint32_t(items.size()));
        for (const auto& [name, item] : items) {
            out.WriteString(name);
            item->WriteToBuffer(out);
        }
    };
    writeItems(users_);
    writeItems(databases_);
    writeItems(procedures_);
    writeItems(events_);
}

// Shared by the current and the legacy layout, which keep these fields in the same order; a field
// added here would shift the reading of both.
void TConfiguration::ReadServerNumbers(ConfigReader& in) {
    denyLogins_ = in.ReadBool();
    maxConnections_ = in.ReadU16();
    connectionTimeout_ = in.ReadU16();
    deadSessionInterval_ = in.ReadU16();
    deadSessionExpires_ = in.ReadU16();
    maxDeadSessions_ = in.ReadU16();
}

void TConfiguration::ReadBody(ConfigReader& in, int64_t stamp) {
    allowedAddresses_ = in.ReadStringList();
    blockedAddresses_ = in.ReadStringList();
    ReadServerNumbers(in);
    tempDirectory_ = in.ReadString();
    ReadItems(in, users_, [&](TConfigUser& user) { user.ReadFromBuffer(in, stamp); });
    ReadItems(in, databases_, [&](TConfigDatabase& database) { database.ReadFromBuffer(in, stamp); });
    // Files with this stamp or a lower one have no procedure section. Reading one anyway would
    // take the event count for a procedure count and misread the rest.
    if (stamp > kConfigStampProcedures)
        ReadItems(in, procedures_, [&](TConfigProcedure& procedure) { procedure.ReadFromBuffer(in, stamp); });
    ReadItems(in, events_, [&](TConfigEvent& event) { event.ReadFromBuffer(in); });
}

void TConfiguration::ReadLegacy(ConfigReader& in) {
    auto text = [&in] {
        std::string s = in.ReadString();
        // Just the characters are enciphered; length counts, numbers and flags are plain, so the
        // text can be read first and deciphered in place.
        V123DecryptBuffer(s.data(), s.size(), kLegacyFirstKey, kLegacySecondKey);
        return s;
    };
    auto texts = [&] {
        const uint32_t count = in.ReadCount(4);
        std::vector<std::string> list;
        for (uint32_t i = 0; i < count; ++i) list.push_back(text());
        return list;
    };
    allowedAddresses_ = texts();
    blockedAddresses_ = texts();
    ReadServerNumbers(in);
    tempDirectory_ = text();
    // The smallest user is 17 bytes: four texts with a 4-byte count each, plus one byte for the
    // administrator flag.
    const uint32_t userCount = in.ReadCount(17);
    for (uint32_t i = 0; i < userCount; ++i) {
        std::string name = text();
        auto user = std::make_unique<TConfigUser>();
        user->Title = text();
        // This is the clear password; ReadFromFile has HashClearPasswords replace it once the
        // whole file is read.
        user->Password = text();
        user->Description = text();
        user->Admin = in.ReadBool();
        users_.emplace(std::move(name), std::move(user));
    }
    // Three 4-byte counts make the minimum of 12: name, directory and number of user entries.
    const uint32_t databaseCount = in.ReadCount(12);
    for (uint32_t i = 0; i < databaseCount; ++i) {
        std::string name = text();
        auto database = std::make_unique<TConfigDatabase>();
        database->Directory = text();
        const uint32_t entryCount = in.ReadCount(5);
        for (uint32_t j = 0; j < entryCount; ++j) {
            // Needs its own statement: C++ does not fix the order in which arguments are
            // evaluated, so reading both inside the call could take the rights byte before the
            // pattern.
            std::string pattern = text();
            database->AddUser(pattern, in.ReadU8());
        }
        databases_.emplace(std::move(name), std::move(database));
    }
}

bool TConfiguration::HashClearPasswords() {
    bool any = false;
    for (auto& entry : users_) {
        TConfigUser& user = *entry.second;
        // Hashing a hash would lock the user out, so entries already converted are passed over and
        // repeated calls change nothing.
        if (IsPasswordHash(user.Password)) continue;
        user.Password = HashPassword(user.Password);
        any = true;
    }
    return any;
}

// --- Reading ------------------------------------------------------------------------------

std::vector<uint8_t> TConfiguration::LoadFileBody(int64_t& stamp) const {
    std::vector<uint8_t> file = ReadWholeFile(SystemName(fileName_));
    if (file.size() < kStampSize) throw EConfigDamaged("the file is too short");
    stamp = ReadInt64LE(file.data());
    std::vector<uint8_t> rest(file.begin() + kStampSize, file.end());
    if (stamp < kConfigStampFirstBody) return rest;

    // A wrong password is not noticed here: deciphering just yields garbage, which then fails to
    // inflate below. Hence the error text names both causes.
    CipherBuffer(password_, rest.data(), rest.size(), false);
    void* body = nullptr;
    // Goes in as the limit for the inflated size and comes back as the actual size.
    int32_t bodySize = kMaxConfigBodySize;
    try {
        DataEngine().Decompress(rest.data(), int32_t(rest.size()), body, bodySize);
    } catch (const std::exception&) {
        throw EConfigDamaged("the body cannot be deciphered and inflated (damaged, or another password)");
    }
    MallocBuffer owned(body);
    const auto* bytes = static_cast<const uint8_t*>(body);
    return std::vector<uint8_t>(bytes, bytes + bodySize);
}

void TConfiguration::ReadFromFile() {
    std::lock_guard lock(lock_);
    const std::string path = SystemName(fileName_);
    if (!FileExists(path)) {
        SetDefault();
        Changed();
        return;
    }
    try {
        int64_t stamp = 0;
        const std::vector<uint8_t> body = LoadFileBody(stamp);
        // The readers add to the collections without emptying them, so items of an earlier read
        // must go first.
        ClearItems();
        ConfigReader in(body.data(), body.size());
        if (stamp < kConfigStampFirstBody)
            ReadLegacy(in);
        else
            ReadBody(in, stamp);
    } catch (const std::exception& e) {
        // The failure may have come halfway through, and a partly read configuration must not stay
        // in force.
        ClearItems();
        const std::string message =
            "Configuration file corrupted or invalid, server cannot start - " + std::string(e.what());
        Log(lcError, message);
        throw EConfigurationError(Win1252ToUtf8(message + " [" + fileName_ + "]"));
    }
    // Must come before Changed: resetting the flag afterwards would lose the mark that a failed
    // write leaves for the next attempt.
    modified_ = false;
    // A file of an older server kept the passwords in the clear; it is rewritten at
    // once with their hashes.
    if (HashClearPasswords()) Changed();
}

// --- Writing ------------------------------------------------------------------------------

void TConfiguration::SaveFile(const std::vector<uint8_t>& image) const {
    const std::string path = SystemName(fileName_);
    // The old file is copied, not renamed, so the configuration's name never disappears. If the
    // copy fails, the exception leaves the current file unreplaced. A first save has nothing to
    // back up.
    if (FileExists(path)) ReplaceFile(SystemName(backupFileName_), ReadWholeFile(path));
    ReplaceFile(path, image);
}

void TConfiguration::WriteToFile() {
    std::lock_guard lock(lock_);
    if (!modified_) return;
    try {
        ConfigWriter body;
        WriteBody(body);
        void* compressed = nullptr;
        int32_t compressedSize = 0;
        DataEngine().Compress(body.Bytes().data(), int32_t(body.Bytes().size()), 9, compressed,
                              compressedSize);
        MallocBuffer owned(compressed);
        // Stamp plus compressed body: 1000 compressed bytes give an image of 1008, of which the
        // cipher below covers the last 1000.
        std::vector<uint8_t> image(kStampSize + size_t(compressedSize));
        WriteInt64LE(image.data(), kConfigStampCurrent);
        std::memcpy(image.data() + kStampSize, compressed, size_t(compressedSize));
        CipherBuffer(password_, image.data() + kStampSize, size_t(compressedSize), true);
        SaveFile(image);
        // Reached only after SaveFile succeeded; after a failure the flag stays set and the next
        // call tries again.
        modified_ = false;
    } catch (const std::exception& e) {
        Log(lcError, "Server could not save configuration file to disk - " + std::string(e.what()));
    }
}

}  // namespace qdb
