// Declarations of the custom functions that SQL and filters may call: a name,
// a result type and the argument types, as platform field types. The engine
// component owns one collection; when the engine starts it packs the
// declarations into the engine's definition records, and from then on the
// parser knows the functions by name and calls reach OnCustomFunction.
//
// Every change to a declaration of the engine component's collection is
// refused with "Cannot perform this operation when the engine is active"
// while the engine runs. Names are UTF-8 here and Windows-1252 in the
// engine's records. Used by one thread while the engine is inactive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dbengine/util/expr/ExpCustomFunctions.h"
#include "platform/vcl/DBTypes.h"
#include "platform/vcl/TCollection.h"

namespace qdb {

class TQDBEngine;
class TQDBFunction;
class TQDBFunctions;

// The engine's type and sub-type of a declared result or argument type: BLOB
// kinds are type 3, the rest as parameters map them; 0 when there is none.
void FunctionTypeToNative(vcl::TFieldType type, uint8_t& dataType, uint8_t& subType);

class TQDBFunctionParam : public vcl::TCollectionItem {
  public:
    explicit TQDBFunctionParam(vcl::TCollection* collection) : vcl::TCollectionItem(collection) {}

    vcl::TFieldType DataType() const { return dataType_; }
    void SetDataType(vcl::TFieldType value);
    void Assign(const TQDBFunctionParam& source);
    bool IsEqual(const TQDBFunctionParam& other) const { return dataType_ == other.dataType_; }
    uint8_t GetNativeDataType() const;
    uint8_t GetNativeSubType() const;
    std::string GetDisplayName() const override;

  private:
    vcl::TFieldType dataType_ = vcl::ftUnknown;
};

class TQDBFunctionParams : public vcl::TCollection {
  public:
    explicit TQDBFunctionParams(TQDBFunction* function) : function_(function) {}

    TQDBFunction* Function() const { return function_; }
    TQDBFunctionParam* GetItem(int index) const { return static_cast<TQDBFunctionParam*>(Items(index)); }
    void SetItem(int index, const TQDBFunctionParam& value);
    void Assign(const TQDBFunctionParams& source);
    void AssignTo(TQDBFunctionParams& destination) const { destination.Assign(*this); }
    TQDBFunctionParam* CreateFunctionParam(vcl::TFieldType dataType);
    bool IsEqual(const TQDBFunctionParams& other) const;
    // Raises the active-engine error when the owning engine runs.
    void CheckInactive() const;

  protected:
    std::unique_ptr<vcl::TCollectionItem> CreateItem() override;

  private:
    TQDBFunction* function_;
};

class TQDBFunction : public vcl::TCollectionItem {
  public:
    explicit TQDBFunction(vcl::TCollection* collection);

    // The first function of the collection with this one's name (ignoring
    // case), or this one; GetItem and the setters work on it.
    TQDBFunction* FunctionRef();

    const std::string& Name() const { return name_; }
    void SetName(const std::string& value);
    vcl::TFieldType ResultType() const { return resultType_; }
    void SetResultType(vcl::TFieldType value);
    TQDBFunctionParams& Params() { return *params_; }
    const TQDBFunctionParams& Params() const { return *params_; }
    void SetParams(const TQDBFunctionParams& value);

    void Assign(const TQDBFunction& source);
    // Same name (exact comparison) and same result type.
    bool IsEqual(const TQDBFunction& other) const;
    std::string GetDisplayName() const override;
    uint8_t GetNativeResultType() const;
    uint8_t GetNativeResultSubType() const;

    void CheckInactive() const;
    void ClearRef() { ref_ = nullptr; }

  private:
    TQDBFunction* ref_ = nullptr;
    std::string name_;
    vcl::TFieldType resultType_ = vcl::ftUnknown;
    std::unique_ptr<TQDBFunctionParams> params_;
};

class TQDBFunctions : public vcl::TCollection {
  public:
    // owner: the engine component whose activity guards changes; may be null.
    explicit TQDBFunctions(TQDBEngine* owner = nullptr) : owner_(owner) {}

    TQDBEngine* Owner() const { return owner_; }
    TQDBFunction* GetItem(int index) const;
    void SetItem(int index, const TQDBFunction& value);
    void Assign(const TQDBFunctions& source);
    void AssignTo(TQDBFunctions& destination) const { destination.Assign(*this); }
    TQDBFunction* CreateFunction(vcl::TFieldType resultType, const std::string& name);
    // Ignores case; null when no function has the name.
    TQDBFunction* FindFunction(const std::string& name) const;
    // Raises "Function '%s' not found".
    TQDBFunction* FunctionByName(const std::string& name) const;
    bool IsEqual(const TQDBFunctions& other) const;

    // Packs every declaration into a new definition record (the engine deletes
    // them) and returns the count. Nothing is handed over when a declaration
    // cannot be packed: no result type, an argument without a type, more than
    // 64 arguments, or more functions than capacity.
    uint16_t GetNativeBuffer(TFunctionDefinition** definitions, uint16_t capacity) const;

    void CheckInactive() const;

  protected:
    std::unique_ptr<vcl::TCollectionItem> CreateItem() override;
    void Update(vcl::TCollectionItem* item) override;

  private:
    TQDBEngine* owner_;
};

}  // namespace qdb
