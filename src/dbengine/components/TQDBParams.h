// Parameters of statements, procedures and custom functions: the platform's
// named, typed values, plus finding the parameters written in SQL text and
// packing them into the engine's parameter form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/util/TFieldDefinition.h"
#include "platform/vcl/TParams.h"

namespace qdb {

// A registration that makes a long value's copy reachable by a 32-bit handle
// (GetParamDataFromHandle) for as long as it lives.
class TParamDataHandle {
  public:
    explicit TParamDataHandle(const std::string& bytes);
    ~TParamDataHandle();
    TParamDataHandle(TParamDataHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
    TParamDataHandle(const TParamDataHandle&) = delete;
    TParamDataHandle& operator=(const TParamDataHandle&) = delete;
    TParamDataHandle& operator=(TParamDataHandle&&) = delete;
    uint32_t Handle() const { return handle_; }

  private:
    uint32_t handle_ = 0;
};

// The engine's parameter form: one definition per parameter over one record
// buffer (a null byte, then the value, per parameter). Texts over 512
// characters and BLOBs travel as a reference: 32-bit length, then the 32-bit
// handle of their copy in Blobs, valid while this form lives. While the record
// stays within its limit with them, shorter texts each take the place of the
// longest, so that their next values fit where they are.
struct TNativeParams {
    std::vector<TFieldDefinition> Definitions;
    std::vector<uint8_t> Record;
    std::vector<std::unique_ptr<std::string>> Blobs;
    std::vector<TParamDataHandle> BlobHandles;
    // The definitions as the engine takes them, one per definition.
    std::vector<const TFieldDefinition*> Pointers;

    // The definitions as the engine takes them.
    std::vector<const TFieldDefinition*> DefinitionPointers() const;
    // Lets go of the BLOB copies and their handles.
    void ReleaseBlobs();

    // Kept between fills of one form, so that a statement run again and again
    // packs its parameters without allocating.
    std::vector<std::string> Values;
    std::vector<std::string> Utf8Names;
    std::vector<int> FirstOfName;
    std::vector<const vcl::TParam*> Items;
    // Utf8Names, FirstOfName and the definitions' names all come from one
    // complete fill.
    bool NamesKept = false;
    // The list's stamp when Items and the names were last found to agree
    // with it: while the stamp stays, they need no compare.
    uint64_t NamesStamp = 0;
    // Per value of the last complete fill, which gave every value a place of
    // a fixed size: its item, that item's type then, and its place in Record.
    // The form's layout holds while the types stay and the texts fit.
    struct TKeptSlot {
        const vcl::TParam* Param = nullptr;
        vcl::TFieldType Type = vcl::ftUnknown;
        uint16_t Offset = 0;
        uint16_t Size = 0;
    };
    std::vector<TKeptSlot> KeptSlots;
    bool FixedTypesKept = false;
};

// At most this many parameters go to one engine call.
constexpr int kMaxNativeParams = 1024;

class TQDBParams : public vcl::TParams {
  public:
    using vcl::TParams::TParams;

    // Scans one statement from position: each ":name" (also ":"quoted"" and
    // ":[bracketed]") becomes "?"; quoted texts and comments are copied as
    // they are. ";" ends the statement and is dropped. Lines and columns
    // count from 1; position, line and column are left after the statement.
    std::string ParseSQL(const std::string& sql, size_t& position, int32_t& line, int32_t& column,
                         int32_t& statementLine, int32_t& statementColumn, bool createParams);
    // Convenience: the first statement of the text.
    std::string ParseSQL(const std::string& sql, bool createParams);

    // Packs every parameter in its engine type: texts (Windows-1252), numbers,
    // Booleans, dates (day number), times (millisecond of the day), time stamps
    // (milliseconds as a double), BCD (34 bytes, 4 decimals), byte arrays (raw
    // bytes) and BLOBs. A repeated name takes the value of its first parameter.
    // The form's sizes and offsets are 16-bit: a record over 65,535 bytes, or
    // more than kMaxNativeParams parameters, is refused with the engine's
    // QDB_RECTOOBIG before anything is copied.
    TNativeParams GetNativeBuffer() const;
    // The same into form, reusing what it holds (its BLOB copies are let go
    // first); after an error form holds no complete value.
    void GetNativeBuffer(TNativeParams& form) const;
    // Rebuilds the collection from the engine's form (PutNativeArguments):
    // names, types from the definitions' engine types, values where the null
    // byte is set. A form over 16 bits or a value outside the record raises
    // QDB_RECTOOBIG and leaves the collection as it was.
    void PutNativeBuffer(uint16_t count, const TFieldDefinition* const* definitions,
                         const std::vector<uint8_t>& record);

    // The parameter that holds the value of item i: the first of its name.
    const vcl::TParam& ParamRef(int index) const;
    // The first parameter of the name, compared as FindParam compares (case
    // folded byte by byte under the C library's locale), or null; without
    // FindParam's calls per name, since a statement run in a loop looks its
    // parameters up on every run.
    vcl::TParam* FindByName(const std::string& name) const {
        // In line, the usual case: the hinted item, named with the very bytes.
        const int count = Count();
        if (hint_.Stamp == Stamp() && hint_.DistinctNames && hint_.Next < count) {
            vcl::TParam* guess = Items(hint_.Next);
            if (SameBytes(guess->Name(), name)) {
                hint_.Next = hint_.Next + 1 < count ? hint_.Next + 1 : 0;
                return guess;
            }
        }
        return FindByNameWalk(name);
    }

  private:
    vcl::TParam* FindByNameWalk(const std::string& name) const;
    // Names are a few bytes: compared without a library call.
    static bool SameBytes(const std::string& a, const std::string& b) {
        const size_t size = a.size();
        if (size != b.size()) return false;
        for (size_t i = 0; i < size; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    // While the list keeps its stamp and no two names are equal, the item
    // after the last one found is tried first: a statement's parameters are
    // mostly set in the order they were written.
    struct TLookupHint {
        uint64_t Stamp = 0;
        bool DistinctNames = false;
        int Next = 0;
    };
    mutable TLookupHint hint_;
};

}  // namespace qdb
