/*
 * Holds the declared custom functions with their argument types and turns them into the engine's
 * definition records. The inactivity check climbs from an argument through its list, its function
 * and the function collection to the engine component, and a missing link on that path lets the
 * change through. Functions whose names differ only in case share one target, found through a
 * cached reference that the collection drops whenever it is notified of a change. Packing reads
 * the stored items directly, without following that reference.
 */
#include "dbengine/components/TQDBFunctions.h"

#include <vector>

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/components/TQDBFieldDefs.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/AnsiCase.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {

using namespace vcl;

namespace {

constexpr const char* SFunctionNotFound = "Function '%s' not found";
constexpr const char* SNoFunctionResultType = "No function result type for function '%s'";
constexpr const char* SFunctionParamTypeMissing = "Function parameter data type missing for function '%s'";
// The limit is spelled out in the text, while the check uses kMaxFunctionParams, so the two must
// change together.
constexpr const char* STooManyFunctionParams = "Function '%s' has more than 64 parameters";
constexpr const char* STooManyFunctions = "More than %s custom functions are declared";

// Engine names are Windows-1252; a name without that form compares exactly.
bool SameName(const std::string& a, const std::string& b) {
    std::string a1252, b1252;
    // Both names must convert for the case-blind comparison; if just one does, the byte comparison
    // below decides.
    if (TryUtf8ToWin1252(a, a1252) && TryUtf8ToWin1252(b, b1252)) return AnsiSameText(a1252, b1252);
    return a == b;
}

TFunctionParamType NativeTypeOf(TFieldType type) {
    TFunctionParamType native;
    FunctionTypeToNative(type, native.DataType, native.SubType);
    return native;
}

void CheckEngineInactive(const TQDBEngine* engine) {
    // A collection created without an engine component has nothing to check and accepts changes at
    // any time.
    if (engine != nullptr && engine->Active()) DatabaseError(SEngineActive);
}

}  // namespace

void FunctionTypeToNative(TFieldType type, uint8_t& dataType, uint8_t& subType) {
    FieldTypeToNative(type, dataType, subType);
    // The override comes after the general mapping, so a BLOB kind gets type 3 but keeps the
    // sub-type the mapping chose. The test relies on the BLOB kinds being contiguous in
    // TFieldType.
    if (type >= ftBlob && type <= ftTypedBinary) dataType = 3;
}

// --- TQDBFunctionParam ------------------------------------------------------------------

void TQDBFunctionParam::SetDataType(TFieldType value) {
    // Setting the type it already has returns before the check, so it raises nothing even while
    // the engine runs.
    if (value == dataType_) return;
    if (auto* params = dynamic_cast<TQDBFunctionParams*>(Collection())) params->CheckInactive();
    dataType_ = value;
    Changed(false);
}

void TQDBFunctionParam::Assign(const TQDBFunctionParam& source) {
    if (auto* params = dynamic_cast<TQDBFunctionParams*>(Collection())) params->CheckInactive();
    dataType_ = source.dataType_;
    Changed(false);
}

uint8_t TQDBFunctionParam::GetNativeDataType() const {
    return NativeTypeOf(dataType_).DataType;
}

uint8_t TQDBFunctionParam::GetNativeSubType() const {
    return NativeTypeOf(dataType_).SubType;
}

std::string TQDBFunctionParam::GetDisplayName() const {
    return FieldTypeName(dataType_);
}

// --- TQDBFunctionParams -----------------------------------------------------------------

std::unique_ptr<TCollectionItem> TQDBFunctionParams::CreateItem() {
    return std::make_unique<TQDBFunctionParam>(this);
}

void TQDBFunctionParams::CheckInactive() const {
    if (function_ != nullptr) function_->CheckInactive();
}

void TQDBFunctionParams::SetItem(int index, const TQDBFunctionParam& value) {
    GetItem(index)->Assign(value);
}

void TQDBFunctionParams::Assign(const TQDBFunctionParams& source) {
    // Clear would otherwise empty the source before it is read.
    if (&source == this) return;
    CheckInactive();
    BeginUpdate();
    try {
        Clear();
        for (int i = 0; i < source.Count(); ++i) CreateFunctionParam(source.GetItem(i)->DataType());
    } catch (...) {
        // BeginUpdate must be paired on the failure path too, or the collection would stay in its
        // updating state. Items copied before the failure remain.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TQDBFunctionParam* TQDBFunctionParams::CreateFunctionParam(TFieldType dataType) {
    CheckInactive();
    auto* param = static_cast<TQDBFunctionParam*>(Add());
    // A new argument starts as ftUnknown, so passing ftUnknown leaves it as created.
    param->SetDataType(dataType);
    return param;
}

bool TQDBFunctionParams::IsEqual(const TQDBFunctionParams& other) const {
    // Arguments are compared by position: the same types in another order are not equal.
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (!GetItem(i)->IsEqual(*other.GetItem(i))) return false;
    return true;
}

// --- TQDBFunction -----------------------------------------------------------------------

TQDBFunction::TQDBFunction(TCollection* collection)
    : TCollectionItem(collection), params_(std::make_unique<TQDBFunctionParams>(this)) {}

TQDBFunction* TQDBFunction::FunctionRef() {
    if (ref_ != nullptr) return ref_;
    auto* functions = dynamic_cast<TQDBFunctions*>(Collection());
    // An unnamed function is never looked up, so several unnamed ones stay separate items.
    TQDBFunction* found = functions != nullptr && !name_.empty() ? functions->FindFunction(name_) : nullptr;
    // The answer is cached even when it is this item itself; TQDBFunctions::Update clears it,
    // since a change may make another item the first of the name.
    ref_ = found != nullptr ? found : this;
    return ref_;
}

void TQDBFunction::CheckInactive() const {
    if (auto* functions = dynamic_cast<TQDBFunctions*>(Collection())) functions->CheckInactive();
}

void TQDBFunction::SetName(const std::string& value) {
    TQDBFunction* target = FunctionRef();
    // The comparison is exact, so changing only the case of a name counts as a change.
    if (value == target->name_) return;
    target->CheckInactive();
    target->name_ = value;
    target->Changed(false);
}

void TQDBFunction::SetResultType(TFieldType value) {
    TQDBFunction* target = FunctionRef();
    if (value == target->resultType_) return;
    target->CheckInactive();
    target->resultType_ = value;
    target->Changed(false);
}

void TQDBFunction::SetParams(const TQDBFunctionParams& value) {
    CheckInactive();
    params_->Assign(value);
}

void TQDBFunction::Assign(const TQDBFunction& source) {
    if (&source == this) return;
    CheckInactive();
    // Fields are written directly, not through the setters, which could redirect the write to an
    // earlier function of the same name.
    resultType_ = source.resultType_;
    name_ = source.name_;
    params_->Assign(*source.params_);
    Changed(false);
}

bool TQDBFunction::IsEqual(const TQDBFunction& other) const {
    return name_ == other.name_ && resultType_ == other.resultType_;
}

std::string TQDBFunction::GetDisplayName() const {
    return name_.empty() ? TCollectionItem::GetDisplayName() : name_;
}

uint8_t TQDBFunction::GetNativeResultType() const {
    return NativeTypeOf(resultType_).DataType;
}

uint8_t TQDBFunction::GetNativeResultSubType() const {
    return NativeTypeOf(resultType_).SubType;
}

// --- TQDBFunctions ----------------------------------------------------------------------

std::unique_ptr<TCollectionItem> TQDBFunctions::CreateItem() {
    return std::make_unique<TQDBFunction>(this);
}

void TQDBFunctions::CheckInactive() const {
    CheckEngineInactive(owner_);
}

void TQDBFunctions::Update(TCollectionItem* item) {
    // Any change may alter which item a name resolves to, so all cached references go, whichever
    // item was reported. Items is used because GetItem would resolve and cache them again.
    for (int i = 0; i < Count(); ++i) static_cast<TQDBFunction*>(Items(i))->ClearRef();
    TCollection::Update(item);
}

TQDBFunction* TQDBFunctions::GetItem(int index) const {
    // With "Calc" at index 0 and "CALC" at index 1, both indexes return item 0.
    return static_cast<TQDBFunction*>(Items(index))->FunctionRef();
}

void TQDBFunctions::SetItem(int index, const TQDBFunction& value) {
    GetItem(index)->Assign(value);
}

void TQDBFunctions::Assign(const TQDBFunctions& source) {
    if (&source == this) return;
    CheckInactive();
    BeginUpdate();
    try {
        Clear();
        // Items gives the stored entries, so functions sharing a name are copied one by one
        // instead of the first being repeated.
        for (int i = 0; i < source.Count(); ++i)
            static_cast<TQDBFunction*>(Add())->Assign(*static_cast<TQDBFunction*>(source.Items(i)));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TQDBFunction* TQDBFunctions::CreateFunction(TFieldType resultType, const std::string& name) {
    CheckInactive();
    auto* function = static_cast<TQDBFunction*>(Add());
    // The result type is set while the name is still empty, so the setter resolves to the new
    // item. With the name first, a name already in use would send the type to the earlier
    // function.
    function->SetResultType(resultType);
    function->SetName(name);
    return function;
}

TQDBFunction* TQDBFunctions::FindFunction(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        auto* function = static_cast<TQDBFunction*>(Items(i));
        // The scan runs in collection order, so the earliest of several matching names wins.
        if (SameName(function->Name(), name)) return function;
    }
    return nullptr;
}

TQDBFunction* TQDBFunctions::FunctionByName(const std::string& name) const {
    TQDBFunction* function = FindFunction(name);
    if (function == nullptr) DatabaseErrorFmt(SFunctionNotFound, {name}, owner_);
    return function;
}

bool TQDBFunctions::IsEqual(const TQDBFunctions& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (!static_cast<TQDBFunction*>(Items(i))->IsEqual(*static_cast<TQDBFunction*>(other.Items(i))))
            return false;
    return true;
}

uint16_t TQDBFunctions::GetNativeBuffer(TFunctionDefinition** definitions, uint16_t capacity) const {
    // Exactly capacity functions still fit; the array is written only up to the count.
    if (Count() > capacity) DatabaseErrorFmt(STooManyFunctions, {std::to_string(capacity)}, owner_);
    // Built aside first: a declaration that cannot be packed leaves the array untouched.
    std::vector<std::unique_ptr<TFunctionDefinition>> packed;
    for (int i = 0; i < Count(); ++i) {
        // Functions sharing a name each get a record of their own here.
        const auto& function = *static_cast<const TQDBFunction*>(Items(i));
        auto definition = std::make_unique<TFunctionDefinition>();
        // Converting before cutting makes the limit count Windows-1252 bytes, one per character.
        // In UTF-8 "é" takes two bytes, and a cut could split it.
        definition->Name = Utf8ToWin1252(function.Name()).substr(0, kMaxFunctionNameLength);
        definition->ResultType = function.GetNativeResultType();
        definition->ResultSubType = function.GetNativeResultSubType();
        if (definition->ResultType == 0) DatabaseErrorFmt(SNoFunctionResultType, {function.Name()}, owner_);
        const TQDBFunctionParams& params = function.Params();
        // This must precede the loop, which indexes the fixed ParamTypes array, and the narrowing
        // to uint8_t: 64 arguments pass, 65 raise.
        if (size_t(params.Count()) > kMaxFunctionParams)
            DatabaseErrorFmt(STooManyFunctionParams, {function.Name()}, owner_);
        definition->ParamCount = uint8_t(params.Count());
        for (int k = 0; k < params.Count(); ++k) {
            TFunctionParamType& pair = definition->ParamTypes[size_t(k)];
            pair.DataType = params.GetItem(k)->GetNativeDataType();
            pair.SubType = params.GetItem(k)->GetNativeSubType();
            // Raising here frees this record and those already packed, as unique_ptr still owns
            // them.
            if (pair.DataType == 0) DatabaseErrorFmt(SFunctionParamTypeMissing, {function.Name()}, owner_);
        }
        packed.push_back(std::move(definition));
    }
    // Ownership passes to the caller only now, in a loop that cannot throw, so the array never
    // receives part of the records.
    for (size_t i = 0; i < packed.size(); ++i) definitions[i] = packed[i].release();
    return uint16_t(packed.size());
}

}  // namespace qdb
