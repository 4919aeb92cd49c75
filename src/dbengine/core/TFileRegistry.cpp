// Registry operations: one file object per name and medium.
#include "dbengine/core/TFileRegistry.h"

#include <cstdlib>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/FieldCompare.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TMemoryFile.h"
#include "dbengine/core/TPhysicalFile.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbLike.h"
#include "dbengine/util/QdbPaths.h"

namespace qdb {

namespace {

// Characters of the thread identifier that start a temporary name.
constexpr size_t kTempNameThreadDigits = 5;

// The scan tests path[i - 1], so the unsigned index never has to pass below zero, and it stops at
// the last separator. With '/' as separator, "a/b/t.dat" stops at i = 4 and gives "t.dat". A path
// that ends in a separator gives an empty string, one without a separator comes back whole.
std::string ExtractFileName(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1])) return std::string(path.substr(i));
    }
    return std::string(path);
}

}  // namespace

// Holds one list's lock for a scope.
class TFileListGuard {
  public:
    // The medium is kept with the guard so that the destructor releases the very lock taken here,
    // on every early return of the operations below.
    TFileListGuard(TDataEngine& engine, bool inMemory) : engine_(engine), inMemory_(inMemory) {
        if (inMemory_)
            engine_.LockMemoryFileList();
        else
            engine_.LockPhysicalFileList();
    }
    ~TFileListGuard() {
        if (inMemory_)
            engine_.UnlockMemoryFileList();
        else
            engine_.UnlockPhysicalFileList();
    }
    // A copy would release the same lock a second time.
    TFileListGuard(const TFileListGuard&) = delete;
    TFileListGuard& operator=(const TFileListGuard&) = delete;

  private:
    TDataEngine& engine_;
    bool inMemory_;
};

TFileRegistry::TFileRegistry(TDataEngine& engine) : engine_(engine) {}

// Pops from the back, physical files before in-memory ones. Neither list lock is taken, so no
// other thread may still be using the registry.
TFileRegistry::~TFileRegistry() {
    while (!physicalFiles_.empty()) physicalFiles_.pop_back();
    while (!memoryFiles_.empty()) memoryFiles_.pop_back();
}

void TFileRegistry::FreePhysicalFiles() {
    while (!physicalFiles_.empty()) physicalFiles_.pop_back();
}

void TFileRegistry::FreeMemoryFiles() {
    while (!memoryFiles_.empty()) memoryFiles_.pop_back();
}

// Both lists are kept in CompareFilePaths order, and this search depends on it. Whoever inserts
// must use the index delivered here, with the lock held from the search to the insertion; an entry
// put elsewhere would make later searches miss names.
bool TFileRegistry::FindFile(std::string_view name, bool inMemory, int32_t& index) const {
    const TFileList& list = List(inMemory);
    return FindSorted(
        static_cast<int32_t>(list.size()),
        [&](int32_t i) { return CompareFilePaths(list[i]->FileName(), name); }, index);
}

// A linear search by address, as the lists are ordered by name. The pointer is only compared,
// never followed, so it may belong to an object that has already left the list. index is set only
// on success.
bool TFileRegistry::FindFileObject(const TBaseFile* file, bool inMemory, int32_t& index) const {
    const TFileList& list = List(inMemory);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == file) {
            index = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

bool TFileRegistry::FileExists(std::string_view name, bool inMemory) {
    TFileListGuard guard(engine_, inMemory);
    int32_t index;
    if (FindFile(name, inMemory, index)) return true;
    return !inMemory && OSFileExists(name);
}

bool TFileRegistry::FileExists(std::string_view name, bool inMemory, std::optional<OSPathStatus>& seen) {
    // Cleared first, so that a status left from an earlier call cannot be taken for this name's.
    // It is filled only on the path that really asked the OS.
    seen.reset();
    TFileListGuard guard(engine_, inMemory);
    int32_t index;
    if (FindFile(name, inMemory, index)) return true;
    if (inMemory) return false;
    OSPathStatus status;
    if (!OSFileExists(name, status)) return false;
    seen = status;
    return true;
}

std::string TFileRegistry::GetTempFileName(std::string_view directory, std::string_view extension,
                                           bool inMemory) {
    // The identifier may turn negative when narrowed to 32 bits. llabs works on the widened value,
    // so even the smallest int32_t has a positive counterpart and no minus sign gets into the
    // name.
    std::string thread = std::to_string(std::llabs(static_cast<int32_t>(OSGetThreadID())));
    // 1234567 becomes "12345", while a short identifier such as 42 stays whole. With the extension
    // ".tmp" the names tried then end in "123450.tmp", "123451.tmp" and so on.
    thread = thread.substr(0, kTempNameThreadDigits);
    std::string prefix = AddBS(directory) + thread;
    // The counter is wider than 16 bits so that the loop can end after 65536 names; the result is
    // then an empty string. Each FileExists call takes and releases the list lock itself, so
    // another thread may claim the returned name before the caller creates it.
    for (uint32_t i = 0; i <= UINT16_MAX; ++i) {
        std::string candidate = prefix + std::to_string(i) + std::string(extension);
        if (!FileExists(candidate, inMemory)) return candidate;
    }
    return {};
}

std::unique_ptr<TBaseFile> TFileRegistry::NewFile(bool inMemory, std::string_view name) {
    std::unique_ptr<TBaseFile> file;
    if (inMemory)
        file = std::make_unique<TMemoryFile>(engine_);
    else
        file = std::make_unique<TPhysicalFile>(engine_);
    // The name is the list's sort key and must be set before the object is inserted.
    file->SetFileName(name);
    return file;
}

int32_t TFileRegistry::CreateFile(std::string_view name, bool inMemory, TBaseFile*& file, bool temporary,
                                  bool hidden, bool mustBeNew) {
    TFileListGuard guard(engine_, inMemory);
    TFileList& list = List(inMemory);
    file = nullptr;
    int32_t index;
    if (FindFile(name, inMemory, index)) {
        TBaseFile& entry = *list[index];
        // A registered in-memory entry is the file itself, so mustBeNew fails at once. For a
        // physical entry without handles the decision is left to CreateNew, through
        // CreateExclusively.
        if (entry.OpenCount() > 0 || (mustBeNew && inMemory)) return -QDB_OSEACCES;
        // The object is reused and still carries the flags of its last use, so all four are set
        // again.
        entry.CreateExclusively = mustBeNew;
        entry.Exclusive = true;
        entry.Temporary = temporary;
        entry.Hidden = hidden;
        int32_t result = entry.CreateNew();
        // A physical entry without handles is only a leftover of a copy.
        if (result < 0 && !inMemory) list.erase(list.begin() + index);
        if (result >= 0) file = &entry;
        return result;
    }
    std::unique_ptr<TBaseFile> created = NewFile(inMemory, name);
    created->CreateExclusively = mustBeNew;
    created->Exclusive = true;
    created->Temporary = temporary;
    created->Hidden = hidden;
    int32_t result = created->CreateNew();
    // The new object was not yet in the list; the unique_ptr frees it and file stays null.
    if (result < 0) return result;
    // Taken before the move. The pointer stays valid while the list grows or shifts, because the
    // vector moves only the unique_ptrs and not the objects.
    file = created.get();
    list.insert(list.begin() + index, std::move(created));
    return result;
}

int32_t TFileRegistry::OpenRegistered(TBaseFile& file, bool readOnly, bool exclusive, bool temporary,
                                      bool hidden, const OSPathStatus* seen) {
    file.Exclusive = exclusive;
    file.Temporary = temporary;
    file.Hidden = hidden;
    file.ReadOnly = readOnly;
    // The cast holds because seen is passed on only for an object that OpenFile has just made with
    // NewFile(false, ...).
    return seen ? static_cast<TPhysicalFile&>(file).Open(*seen) : file.Open();
}

int32_t TFileRegistry::OpenFile(std::string_view name, bool inMemory, TBaseFile*& file,
                                bool& readOnlyAttribute, bool& readOnly, bool exclusive, bool temporary,
                                bool hidden, const OSPathStatus* seen) {
    TFileListGuard guard(engine_, inMemory);
    TFileList& list = List(inMemory);
    file = nullptr;
    int32_t index;
    int32_t result;
    TBaseFile* opened;
    if (FindFile(name, inMemory, index)) {
        TBaseFile& entry = *list[index];
        if (entry.OpenCount() > 0) {
            // Sharing needs the consent of both sides: entry.Exclusive is what the first opener
            // asked for, exclusive what this one asks for.
            if (entry.Exclusive || exclusive) return -QDB_OSEACCES;
            // Only a handle is added: the OS handle is shared, so an opener
            // that asks for writing on a handle opened for reading only is
            // told it reads only.
            const auto* physical = inMemory ? nullptr : static_cast<const TPhysicalFile*>(&entry);
            entry.ReadOnly = readOnly || (physical && physical->HandleReadOnly());
            result = entry.Open();
        } else {
            result = OpenRegistered(entry, readOnly, exclusive, temporary, hidden);
            if (result < 0 && !inMemory) {
                // The entry is destroyed here, hence the separate return. An in-memory entry stays
                // even when its open fails, since its object holds the contents.
                list.erase(list.begin() + index);
                return result;
            }
        }
        if (result < 0) return result;
        opened = &entry;
    } else {
        // Opening never creates an in-memory file; only CreateFile does.
        if (inMemory) return -QDB_OSENOENT;
        std::unique_ptr<TBaseFile> created = NewFile(false, name);
        result = OpenRegistered(*created, readOnly, exclusive, temporary, hidden, seen);
        if (result < 0) return result;
        opened = created.get();
        list.insert(list.begin() + index, std::move(created));
    }
    // Read back after the open, which may have turned a request for writing into reading only.
    readOnlyAttribute = opened->ReadOnlyAttribute;
    readOnly = opened->ReadOnly;
    file = opened;
    return result;
}

int32_t TFileRegistry::CloseFile(TBaseFile* file, bool inMemory, int32_t handle) {
    TFileListGuard guard(engine_, inMemory);
    TFileList& list = List(inMemory);
    int32_t index;
    // The order of the tests matters: file is followed for OpenCount only after it has been found
    // in the list. A pointer to an object already freed thus ends in QDB_OSENOENT.
    if (!file || !FindFileObject(file, inMemory, index) || file->OpenCount() == 0) return -QDB_OSENOENT;
    file->Close(handle);
    if (file->OpenCount() > 0) return 0;
    if (file->Temporary) {
        // Deleted through the object while it still exists; the erase then destroys it, and file
        // must not be used afterwards.
        file->Delete();
        list.erase(list.begin() + index);
    } else if (!inMemory) {
        list.erase(list.begin() + index);
    }
    // An in-memory file exists only as its object: it stays with its contents.
    return 0;
}

int32_t TFileRegistry::RenameFile(std::string_view oldName, bool inMemory, std::string_view newName) {
    TFileListGuard guard(engine_, inMemory);
    TFileList& list = List(inMemory);
    int32_t index;
    // The new name is tested first, as the second search overwrites index with the place of the
    // old one.
    if (FindFile(newName, inMemory, index)) return -QDB_OSEACCES;
    if (FindFile(oldName, inMemory, index)) {
        if (list[index]->OpenCount() > 0) return -QDB_OSEACCES;
        int32_t result = list[index]->Rename(newName);
        if (result < 0) return result;
        // The renamed entry may now be out of order. It has to leave the list before the next
        // search, which would otherwise meet the emptied unique_ptr. With a, b, c and a renamed to
        // d, the erase leaves b, c, the search gives index 2 and the entry goes to the end.
        std::unique_ptr<TBaseFile> moved = std::move(list[index]);
        list.erase(list.begin() + index);
        FindFile(newName, inMemory, index);
        list.insert(list.begin() + index, std::move(moved));
        return result;
    }
    if (inMemory) return -QDB_OSENOENT;
    // A physical file that is not registered is renamed through an object that lives only for this
    // call and never enters the list.
    std::unique_ptr<TBaseFile> file = NewFile(false, oldName);
    return file->Rename(newName);
}

int32_t TFileRegistry::DeleteFile(std::string_view name, bool inMemory) {
    TFileListGuard guard(engine_, inMemory);
    TFileList& list = List(inMemory);
    int32_t index;
    if (FindFile(name, inMemory, index)) {
        if (list[index]->OpenCount() > 0) return -QDB_OSEACCES;
        int32_t result = list[index]->Delete();
        // The entry goes whatever Delete returned; the result still tells the caller about a
        // failure.
        list.erase(list.begin() + index);
        return result;
    }
    if (inMemory) return -QDB_OSENOENT;
    std::unique_ptr<TBaseFile> file = NewFile(false, name);
    return file->Delete();
}

void TFileRegistry::GetFileNames(bool inMemory, std::string_view pattern, std::vector<std::string>& list,
                                 bool withExtension) {
    list.clear();
    // Physical names come from the OS and not from the registry, so no list lock is needed.
    if (!inMemory) {
        OSListFiles(list, pattern, withExtension);
        return;
    }
    TFileListGuard guard(engine_, true);
    for (const auto& file : memoryFiles_) {
        if (!MatchString(file->FileName(), pattern, false, "", false)) continue;
        std::string name = ExtractFileName(file->FileName());
        list.push_back(withExtension ? name : ExtractFileRoot(name, ""));
    }
}

}  // namespace qdb
