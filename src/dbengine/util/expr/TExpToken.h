// Expression tokens: the node of every expression tree the engine holds (SQL
// columns and conditions, filters, constraints, defaults), the token kinds and
// operator codes, and the whole-tree operations: copy, free, compare, search and
// the packed byte form in which a tree travels between a client and a server.
//
// Texts held in tokens (TokenText, FieldName, TableName, string values) are
// Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"

namespace qdb {

struct TFunctionDefinition;

// Token kinds. The ordinals are stored in packed trees sent to current peers;
// older peers use the wire numbering (see TranslateExpressionTokens).
enum TExpTokenType : uint8_t {
    etNULL = 0,
    etUNARY = 1,
    etBINARY = 2,
    etCOMPARE = 3,
    etEXTBINARY = 4,
    etFIELD = 5,
    etCONST = 6,
    etTUPLE = 7,
    etFUNC = 8,
};
constexpr int kExpTokenTypeCount = 9;

// Operator and function codes. The ordinals are stored in packed trees and must
// never change.
enum TExpOperator : uint8_t {
    eoNOTDEFINED = 0,
    eoISBLANK = 1,
    eoNOTBLANK = 2,
    eoEQ = 3,
    eoNE = 4,
    eoGT = 5,
    eoLT = 6,
    eoGE = 7,
    eoLE = 8,
    eoNOT = 9,
    eoAND = 10,
    eoOR = 11,
    eoTUPLE = 12,
    eoFIELD = 13,
    eoCONST = 14,
    eoMINUS = 15,
    eoPLUS = 16,
    eoADD = 17,
    eoSUB = 18,
    eoMUL = 19,
    eoDIV = 20,
    eoSUM = 21,
    eoRUNSUM = 22,
    eoCOUNT = 23,
    eoMIN = 24,
    eoMAX = 25,
    eoAVG = 26,
    eoSTDDEV = 27,
    eoLIKE = 28,
    eoIN = 29,
    eoSUBIN = 30,
    eoUPPER = 31,
    eoLOWER = 32,
    eoBETWEEN = 33,
    eoNOTBETWEEN = 34,
    eoNOTLIKE = 35,
    eoNOTIN = 36,
    eoNOTSUBIN = 37,
    eoSUBSTRING = 38,
    eoREPLACE = 39,
    eoPOS = 40,
    eoOCCURS = 41,
    eoTRIMLEADING = 42,
    eoTRIMTRAILING = 43,
    eoTRIMBOTH = 44,
    eoLENGTH = 45,
    eoLEFT = 46,
    eoRIGHT = 47,
    eoREPEAT = 48,
    eoCONCAT = 49,
    eoCAST = 50,
    eoEXTRACTYEAR = 51,
    eoEXTRACTMONTH = 52,
    eoEXTRACTWEEK = 53,
    eoEXTRACTDAY = 54,
    eoEXTRACTDAYOFWEEK = 55,
    eoEXTRACTDAYOFYEAR = 56,
    eoEXTRACTHOUR = 57,
    eoEXTRACTMINUTE = 58,
    eoEXTRACTSECOND = 59,
    eoEXTRACTMSECOND = 60,
    eoMSECSYEARS = 61,
    eoMSECSDAYS = 62,
    eoMSECSHOURS = 63,
    eoMSECSMINS = 64,
    eoMSECSSECS = 65,
    eoMSECSMSECS = 66,
    eoIF = 67,
    eoCOALESCE = 68,
    eoIFNULL = 69,
    eoABS = 70,
    eoROUND = 71,
    eoMOD = 72,
    eoACOS = 73,
    eoASIN = 74,
    eoATAN = 75,
    eoATAN2 = 76,
    eoCEILING = 77,
    eoCOS = 78,
    eoCOT = 79,
    eoDEGREES = 80,
    eoEXP = 81,
    eoFLOOR = 82,
    eoLOG = 83,
    eoLOG10 = 84,
    eoPI = 85,
    eoPOWER = 86,
    eoRADIANS = 87,
    eoRAND = 88,
    eoSIGN = 89,
    eoSIN = 90,
    eoSQRT = 91,
    eoTAN = 92,
    eoTRUNCATE = 93,
    eoTEXTSEARCH = 94,
    eoTEXTOCCURS = 95,
    eoLASTAUTOINC = 96,
    eoIDENTCURRENT = 97,
    eoCUSTOMFUNC = 98,
    eoCURDATE = 99,
    eoCURTIME = 100,
    eoCURTIMESTAMP = 101,
    eoCURGUID = 102,
    eoSUBEXISTS = 103,
    eoNOTSUBEXISTS = 104,
    eoNULLIF = 105,
    eoCASE = 106,
    eoCASEOPTION = 107,
    eoCASERESULT = 108,
    eoLIST = 109,
};
constexpr int kExpOperatorCount = 110;

// True for eoSUM to eoSTDDEV and eoLIST.
constexpr bool IsAggregateOperator(TExpOperator op) {
    return (op >= eoSUM && op <= eoSTDDEV) || op == eoLIST;
}

enum TOptimizeLevel : uint8_t {
    olNone = 0,
    olPartial = 1,
    olFull = 2,
};

// A value buffer never holds less than this once allocated: room for every
// fixed-size value (a BCD, a GUID text); texts and BLOBs size it by need.
constexpr int32_t kMinValueBufferSize = 64;
// The constructor sizes the value buffer for this many bytes.
constexpr int32_t kInitialValueSize = kMinValueBufferSize;
// A string argument longer than this is handed to custom functions as a memo.
constexpr int32_t kMaxParamStringLength = 512;
// The most bytes a text value of an expression may take, its end included: as much as
// the largest BLOB a peer may send. An expression such as REPEAT('ab', 2000000000) would
// otherwise make whoever may run a query allocate gigabytes.
constexpr int32_t kMaxTextValueSize = 64 * 1024 * 1024;

// Bytes of a packed record besides its text, field name and value: 19 length
// prefixes and the fixed-width fields.
constexpr int32_t kPackedRecordFixedSize = 111;
// Deepest packed tree accepted from outside (a file or a peer).
constexpr int kMaxPackedTreeDepth = 1024;
// Deepest tree the parser builds, operator chains included: the verifier, the
// evaluator and the packer recurse once per level, and whatever is parsed can
// still be packed for a peer.
constexpr int kMaxExpressionDepth = kMaxPackedTreeDepth;

// Version number of the newest peers that still use the wire numbering of kinds.
constexpr int64_t kLastWireNumberingVersion = 40500;

class TExpToken {
  public:
    TExpToken();
    // Frees the children without recursion, however deep the tree.
    ~TExpToken();
    TExpToken(const TExpToken&) = delete;
    TExpToken& operator=(const TExpToken&) = delete;

    // --- Fields, in the record's order -------------------------------------------------
    int32_t ValueBufferSize = 0;  // bytes allocated at ValueBuffer
    std::string TokenText;        // the token as written; for a sub-select the statement text
    TExpTokenType TokenType = etNULL;
    TExpOperator TokenOperator = eoNOTDEFINED;
    TOptimizeLevel OptimizeLevel = olNone;
    int32_t CostRecords = 0;
    int64_t CostBytes = 0;
    int32_t Depth = 0;      // depth in an eoAND chain, the chain's root 1
    std::string FieldName;  // short string; "*" for all columns
    uint16_t FieldNo = 0;
    std::string TableName;                   // short string; qualifying table or alias
    void* FieldSource = nullptr;             // the cursor or the SQL source table; not owned
    void* Owner = nullptr;                   // the query or cursor that parsed the token; not owned
    std::unique_ptr<uint8_t[]> ValueBuffer;  // native in-record format of DataType
    bool IsNull = false;
    bool OutOfRange = false;
    int32_t CompareLength = 0;  // etCOMPARE: leading characters compared, 0 = whole value
    bool CaseInsensitive = false;
    uint8_t Reserved = 0;
    uint8_t DataType = 0;  // 0 = untyped NULL
    uint8_t SubType = 0;
    int32_t DataSize = 0;  // strings count their terminating zero
    uint8_t Scale = 0;
    int32_t Line = 0;
    int32_t Column = 0;
    TExpToken* Parent = nullptr;  // not owned
    std::unique_ptr<TExpToken> LeftToken;
    std::unique_ptr<TExpToken> RightToken;
    TExpToken* SourceExpression = nullptr;                   // not owned
    std::vector<std::unique_ptr<TExpToken>> ArgumentTokens;  // a slot may be empty
    int32_t LeftPackOffset = 0;
    int32_t RightPackOffset = 0;
    int32_t ArgumentsPackOffset = 0;
    int32_t PackPosition = 0;
    int32_t UnpackPosition = 0;
    const TFunctionDefinition* FunctionDefinition = nullptr;  // not owned

    // --- Value buffer ------------------------------------------------------------------
    // 0 frees the buffer; up to 1024 makes it exactly 1024; larger grows to exactly
    // size and never shrinks. New bytes are zero.
    void ResizeValueBuffer(int32_t size);
    void SetDataSize(int32_t size);

    // --- Arguments ---------------------------------------------------------------------
    int32_t GetArgumentCount() const { return static_cast<int32_t>(ArgumentTokens.size()); }
    // The argument slots as plain pointers (nil for an empty slot), for range-for.
    class TArgumentView {
      public:
        using Slots = std::vector<std::unique_ptr<TExpToken>>;
        class iterator {
          public:
            using iterator_category = std::input_iterator_tag;
            using value_type = TExpToken*;
            using difference_type = std::ptrdiff_t;
            using pointer = TExpToken**;
            using reference = TExpToken*;
            iterator() = default;
            explicit iterator(Slots::const_iterator at) : at_(at) {}
            TExpToken* operator*() const { return at_->get(); }
            iterator& operator++() {
                ++at_;
                return *this;
            }
            iterator operator++(int) {
                iterator before = *this;
                ++at_;
                return before;
            }
            bool operator==(const iterator& other) const { return at_ == other.at_; }

          private:
            Slots::const_iterator at_;
        };
        explicit TArgumentView(const Slots& slots) : slots_(slots) {}
        iterator begin() const { return iterator(slots_.begin()); }
        iterator end() const { return iterator(slots_.end()); }

      private:
        const Slots& slots_;
    };
    TArgumentView Arguments() const { return TArgumentView(ArgumentTokens); }
    TExpToken* GetArgumentExpToken(int32_t index) const;
    // Takes ownership of token; grows the list to index + 1 slots when needed (new
    // slots empty). A token already in the slot is freed.
    void SetArgumentExpToken(int32_t index, TExpToken* token);
    // Moves every child of source to this token (whose own children are freed) and
    // points their parents here.
    void TakeChildren(TExpToken& source);

    // --- Copy and compare (nodes only) -------------------------------------------------
    // Copies every field but the children, which stay as they are.
    void Copy(const TExpToken& source);
    void CopyValue(const TExpToken& source);
    bool Compare(const TExpToken& other) const;

    // --- Custom-function argument view -------------------------------------------------
    uint8_t GetParamDataType() const;
    uint8_t GetParamSubType() const;
    int32_t GetParamDataSize() const;
    // A long string or a BLOB is written as a 32-bit length and a 32-bit handle of the
    // value bytes (GetParamDataFromHandle turns it back while the token lives); other
    // values are copied.
    void GetParamData(uint8_t* dest) const;

    // --- Packing primitives ------------------------------------------------------------
    void BeginPack(int32_t offset) { PackPosition = offset; }
    // Writes a 32-bit count and the count bytes at PackPosition, growing buffer.
    void Pack(std::vector<uint8_t>& buffer, const void* data, int32_t count);
    static int32_t GetPackSize(int32_t count) { return count + 4; }
    int32_t GetTotalPackSize() const;
    // Writes this token's record at offset; returns the position after it.
    int32_t CopyToBuffer(std::vector<uint8_t>& buffer, int32_t offset);

    void BeginUnpack(int32_t offset) { UnpackPosition = offset; }
    // The 32-bit count at UnpackPosition.
    int32_t GetUnpackSize(const uint8_t* buffer, size_t size) const;
    // Copies at most destSize bytes of the field at UnpackPosition to dest, moves past
    // the field and returns its count.
    int32_t Unpack(const uint8_t* buffer, size_t size, void* dest, size_t destSize);
    // Reads a record at offset; returns the position after it. A record that does not
    // fit the buffer or its fields is refused with the given engine error. The value
    // size claimed must fit in the bytes that remain and in valueBudget, the bytes
    // left for the values of the whole image, which it is taken from.
    int32_t CopyFromBuffer(const uint8_t* buffer, size_t size, int32_t offset,
                           uint16_t errorCode = QDB_INVALIDFILTER, size_t* valueBudget = nullptr);

  private:
    void ReleaseParamHandle() const;
    mutable uint32_t ParamHandle = 0;
};

// The value bytes behind a handle written by GetParamData, nil for an unknown handle.
const uint8_t* GetParamDataFromHandle(uint32_t handle);
// Makes bytes that a packer owns reachable through GetParamDataFromHandle until
// released; the bytes must not move meanwhile.
uint32_t RegisterParamData(const uint8_t* bytes);
void ReleaseParamData(uint32_t handle);

// --- Tree operations -------------------------------------------------------------------
TExpToken* CopyExpressionTokens(const TExpToken* root);
// Without recursion.
void FreeExpressionTokens(TExpToken*& root);
// Levels of the tree (0 for nil, 1 for a leaf), counted without recursion.
int32_t ExpressionTreeDepth(const TExpToken* root);
bool CompareExpressionTokens(const TExpToken* a, const TExpToken* b);

// Packs the tree into buffer (replacing its contents); returns the packed size, 0 for nil.
int32_t PackExpressionTokens(TExpToken* root, std::vector<uint8_t>& buffer);
// Rebuilds a tree from a packed image of size bytes; returns the offset after it, 0 for
// a nil buffer. A malformed image (lengths past its end, absurd counts or depth, unknown
// kinds) is refused with the engine error errorCode and leaves root nil.
int32_t UnpackExpressionTokens(const uint8_t* buffer, size_t size, TExpToken*& root,
                               uint16_t errorCode = QDB_INVALIDFILTER);

// Between ordinals and the wire numbering of older peers, in place.
void TranslateExpressionTokens(TExpToken* root);
void UntranslateExpressionTokens(TExpToken* root);
// True when a tree exchanged with a peer of this engine version uses the wire numbering.
constexpr bool PeerUsesWireNumbering(int64_t peerVersion) {
    return peerVersion <= kLastWireNumberingVersion;
}
// Packs for a peer of the given engine version: kinds go out in the peer's numbering;
// the tree itself keeps its ordinals.
int32_t PackExpressionTokensForPeer(TExpToken* root, std::vector<uint8_t>& buffer, int64_t peerVersion);
// Unpacks a tree received from a peer of the given version and brings its kinds back
// to ordinals; a kind that is not one of the peer's numbering is refused.
int32_t UnpackExpressionTokensFromPeer(const uint8_t* buffer, size_t size, TExpToken*& root,
                                       int64_t peerVersion, uint16_t errorCode = QDB_INVALIDFILTER);
uint8_t TokenTypeToWire(TExpTokenType type);
// etNULL for a number that is no wire kind.
TExpTokenType TokenTypeFromWire(uint8_t wire);

TExpToken* GetFieldToken(TExpToken* root);
TExpToken* GetAggregateToken(TExpToken* root);
TExpToken* GetLeftMostToken(TExpToken* root);
TExpOperator GetOperatorForAggregate(std::string_view name);

}  // namespace qdb
