// The engine component's callbacks: each call of the engine object's hooks
// becomes one of the component's events. Trigger and error handlers get
// component objects for the engine session, the database and the record,
// made on first need and kept in the engine objects' slots.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

#include "dbengine/components/ComponentHandles.h"
#include "dbengine/components/NativeArguments.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/components/TQDBFunctions.h"
#include "dbengine/components/TQDBParams.h"
#include "dbengine/components/TQDBRecord.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "platform/vcl/FMTBcd.h"

namespace qdb {

using namespace vcl;

namespace {

// The static is made on the first call, so the table exists by the time the first component
// registers. The engine object keeps only the number given by Add, never a pointer to the
// component.
TComponentHandles<TQDBEngine>& EngineHandles() {
    static TComponentHandles<TQDBEngine> handles;
    return handles;
}

// Turns the number given at registration back into the component. Each caller tests the answer for
// null and then does nothing, so a call that finds no component has no effect on events.
TQDBEngine* EngineOf(uint32_t userData) {
    return EngineHandles().Find(userData);
}

// --- Component objects kept in the engine objects' slots ---------------------------------

// Owns a component until the component goes some other way (its owner or the
// engine component's session list freeing it), which it hears of and forgets.
template <typename T>
class TComponentSlot : public TComponent {
  public:
    // The component must not be null: it is asked at once to report its own freeing, which is what
    // keeps component_ from dangling.
    explicit TComponentSlot(T* component) : TComponent(nullptr), component_(component) {
        component_->FreeNotification(this);
    }
    // Null here means the component was freed elsewhere and there is nothing left to do. Otherwise
    // the pointer is cleared and the notification withdrawn before the delete, so the component's
    // destructor has no slot to call back into while that slot is being destroyed.
    ~TComponentSlot() override {
        if (component_ == nullptr) return;
        T* component = component_;
        component_ = nullptr;
        RemoveFreeNotification(component);
        delete component;
    }
    // Null once the component has been freed elsewhere; the slot itself can outlive it.
    T* Get() const { return component_; }

  protected:
    // Only forgets the component and never deletes it, because its destruction is already under
    // way when opRemove arrives.
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == opRemove && component == component_) component_ = nullptr;
    }

  private:
    T* component_;
};

// The slot is stored without its type, so T must be the type it was filled with; the cast does not
// check. Null stands both for a slot never filled and for one whose component has since gone, and
// the callers build a new component in either case.
template <typename T>
T* SlotComponent(const std::shared_ptr<void>& slot) {
    return slot ? static_cast<TComponentSlot<T>*>(slot.get())->Get() : nullptr;
}

// Gives the same component for an engine session as long as that component lives, so handlers see
// one stable object. A new one has no owner, which leaves its freeing to the slot, unless it goes
// some other way first.
TQDBSession* SessionComponentOf(TDataSession* session) {
    if (session == nullptr) return nullptr;
    if (TQDBSession* existing = SlotComponent<TQDBSession>(session->SessionComponent)) return existing;
    auto* component = new TQDBSession(nullptr);
    // Attaching takes over the engine session's password requests; they stay
    // with the session component that asked for the engine session.
    const TCallbackPair<TPasswordCallback> password = session->PasswordCallback();
    // Until the slot is filled nothing else frees the new component, so a failed attach has to
    // delete it here and put the password callback back before passing the exception on.
    try {
        component->SetHandle(session);
    } catch (...) {
        session->SetPasswordCallback(password.UserData, password.Callback);
        delete component;
        throw;
    }
    // Attaching succeeded, yet the callback still has to be restored, or password requests would
    // go to this component instead of the one that opened the session.
    session->SetPasswordCallback(password.UserData, password.Callback);
    session->SessionComponent = std::make_shared<TComponentSlot<TQDBSession>>(component);
    return component;
}

// The session component is made the owner, so freeing it also frees the database component; the
// slot in the directory hears of that and reads as empty. Without a session component there is no
// owner, and the answer is null.
TQDBDatabase* DatabaseComponentOf(TQDBSession* sessionComponent, TDataDirectory* directory) {
    if (directory == nullptr || sessionComponent == nullptr) return nullptr;
    if (TQDBDatabase* existing = SlotComponent<TQDBDatabase>(directory->DatabaseComponent)) return existing;
    auto* component = new TQDBDatabase(sessionComponent);
    component->SetHandle(directory);
    directory->DatabaseComponent = std::make_shared<TComponentSlot<TQDBDatabase>>(component);
    return component;
}

// Unlike the session and database slots, this one holds the TQDBRecord itself, so the cast goes
// straight to it. The cursor keeps one record for its lifetime, which lets an update begun in one
// callback be ended in a later one.
TQDBRecord* RecordComponentOf(TDataCursor* cursor) {
    if (cursor == nullptr) return nullptr;
    if (!cursor->RecordComponent) cursor->RecordComponent = std::make_shared<TQDBRecord>();
    return static_cast<TQDBRecord*>(cursor->RecordComponent.get());
}

// A member stays null when the engine object it stands for was null. Database is null as well when
// there is no session.
struct TCallbackObjects {
    TQDBSession* Session = nullptr;
    TQDBDatabase* Database = nullptr;
    TQDBRecord* Record = nullptr;
};

// The session has to come first, because it becomes the owner of a newly made database component.
TCallbackObjects MakeCallbackObjects(TDataSession* session, TDataDirectory* directory, TDataCursor* cursor) {
    TCallbackObjects objects;
    objects.Session = SessionComponentOf(session);
    objects.Database = DatabaseComponentOf(objects.Session, directory);
    objects.Record = RecordComponentOf(cursor);
    return objects;
}

// --- Hooks that only forward -------------------------------------------------------------

void CryptoInitCallback(uint32_t userData, const void* key, int32_t keyLength, void*& context,
                        int32_t& contextSize) {
    // With no component or no handler the out parameters keep what the caller put in them. The
    // same holds for the other forwarding hooks below.
    if (TQDBEngine* engine = EngineOf(userData); engine && engine->OnCryptoInit())
        engine->OnCryptoInit()(engine, key, keyLength, context, contextSize);
}

void EncryptBlockCallback(uint32_t userData, void* context, void* block) {
    if (TQDBEngine* engine = EngineOf(userData); engine && engine->OnEncryptBlock())
        engine->OnEncryptBlock()(engine, context, block);
}

void DecryptBlockCallback(uint32_t userData, void* context, void* block) {
    if (TQDBEngine* engine = EngineOf(userData); engine && engine->OnDecryptBlock())
        engine->OnDecryptBlock()(engine, context, block);
}

void CryptoResetCallback(uint32_t userData, void* context) {
    if (TQDBEngine* engine = EngineOf(userData); engine && engine->OnCryptoReset())
        engine->OnCryptoReset()(engine, context);
}

void CompressCallback(uint32_t userData, const void* source, int32_t sourceSize, uint8_t level, void*& out,
                      int32_t& outSize) {
    if (TQDBEngine* engine = EngineOf(userData); engine && engine->OnCompress())
        engine->OnCompress()(engine, source, sourceSize, level, out, outSize);
}

void DecompressCallback(uint32_t userData, const void* source, int32_t sourceSize, void*& out,
                        int32_t& outSize) {
    if (TQDBEngine* engine = EngineOf(userData); engine && engine->OnDecompress())
        engine->OnDecompress()(engine, source, sourceSize, out, outSize);
}

void TextIndexFilterCallback(uint32_t userData, std::string_view tableName, std::string_view fieldName,
                             std::string& text) {
    // The names are converted for the handler, but the text is passed by reference as it is, so
    // the handler's edits reach the engine without another conversion.
    if (TQDBEngine* engine = EngineOf(userData); engine && engine->OnTextIndexFilter())
        engine->OnTextIndexFilter()(engine, Win1252ToUtf8(tableName), Win1252ToUtf8(fieldName), text);
}

void TextIndexTokenFilterCallback(uint32_t userData, std::string_view tableName, std::string_view fieldName,
                                  std::string_view word, bool& include) {
    // include is both input and output: it keeps the engine's value unless the handler changes it.
    if (TQDBEngine* engine = EngineOf(userData); engine && engine->OnTextIndexTokenFilter())
        engine->OnTextIndexTokenFilter()(engine, Win1252ToUtf8(tableName), Win1252ToUtf8(fieldName),
                                         std::string(word), include);
}

void GetCustomFunctionsCallback(uint32_t userData, uint16_t& count, TFunctionDefinition** definitions,
                                uint16_t capacity) {
    // Cleared first so that a missing component reports no functions instead of leaving the
    // caller's old count.
    count = 0;
    if (TQDBEngine* engine = EngineOf(userData))
        count = engine->Functions().GetNativeBuffer(definitions, capacity);
}

// --- Custom function results --------------------------------------------------------------

constexpr size_t kResultBufferSize = 513;
// 512 characters and a terminating zero exactly fill the 513 bytes of kResultBufferSize.
constexpr size_t kMaxResultText = 512;
// Passed as both the source and the target scale of the conversion; it matches the four decimals
// written for a currency value.
constexpr uint8_t kConvertScale = 4;

// Frees the memory on every early return. Release empties Data before the destructor runs, so a
// buffer handed to the engine is not freed here too. The memory must come from the malloc family,
// since free releases it.
struct TMallocBuffer {
    void* Data = nullptr;
    ~TMallocBuffer() { std::free(Data); }
    void* Release() { return std::exchange(Data, nullptr); }
};

// A BLOB result: the characters of a text, with a terminating zero for a memo.
void BlobResult(const Variant& result, uint8_t subType, int32_t& resultSize, void*& resultBuffer) {
    // Only text can become a BLOB. Leaving here keeps the null buffer and zero size set by
    // CustomFunctionCallback, which answers NULL.
    if (result.VarType() != varString) return;
    std::string bytes = result.ToString();
    const bool memo = subType == NativeSubType::Memo;
    // A memo is text in the engine's character set; other BLOBs are raw bytes.
    if (memo && !TryUtf8ToWin1252(result.ToString(), bytes)) return;
    // "abc" gives 4 bytes as a memo and 3 as another BLOB.
    const size_t size = bytes.size() + (memo ? 1 : 0);
    // The size is reported as an int32_t, so anything larger is answered as NULL rather than with
    // a wrapped number.
    if (size > size_t(std::numeric_limits<int32_t>::max())) return;
    // An empty non-memo BLOB has size 0, and calloc may return null for 0 bytes, which would look
    // like a failed allocation; hence at least one byte. The zeroed memory also supplies the
    // memo's terminating zero.
    TMallocBuffer buffer{std::calloc(std::max<size_t>(size, 1), 1)};
    if (buffer.Data == nullptr) return;
    std::memcpy(buffer.Data, bytes.data(), bytes.size());
    resultSize = int32_t(size);
    resultBuffer = buffer.Release();
}

// Stores the value in its natural engine type; false for a variant without one.
bool NaturalValue(const Variant& result, uint8_t* at, uint8_t& type, uint16_t& size) {
    // Writes at the start of the caller's buffer, which has to be zeroed and hold at least
    // kResultBufferSize bytes. type and size describe what was written and mean nothing when the
    // answer is false.
    switch (result.VarType()) {
        case varSmallint:
            type = NativeType::SmallInt, size = 2;
            WriteInt16LE(at, int16_t(result.ToInt32()));
            return true;
        case varInteger:
            type = NativeType::Integer, size = 4;
            WriteInt32LE(at, result.ToInt32());
            return true;
        case varDouble:
            type = NativeType::Float, size = 8;
            WriteDoubleLE(at, result.ToDouble());
            return true;
        case varCurrency: {
            TBcd bcd;
            // Precision 32 with four decimals, the number of decimals a currency value has. A
            // value that does not convert becomes NULL.
            if (!CurrToBCD(result.ToCurrency(), bcd, 32, 4)) return false;
            type = NativeType::BCD, size = BCDSize;
            bcd.WriteTo(at);
            return true;
        }
        case varBoolean:
            type = NativeType::Boolean, size = 2;
            PutBooleanValue(at, result.ToBoolean() ? 1 : 0);
            return true;
        case varDate: {
            const TTimeStamp stamp = DateTimeToTimeStamp(result.ToDateTime());
            type = NativeType::Timestamp, size = 8;
            // A timestamp is one count of milliseconds: Date 2 with Time 1000 gives 2 * 86,400,000
            // + 1000 = 172,801,000. The cast to double comes before the multiplication, because
            // the product of real dates is far beyond 32 bits.
            WriteDoubleLE(at, double(stamp.Date) * MSecsPerDay + stamp.Time);
            return true;
        }
        case varString: {
            // Every text variant is a string here, wide or not.
            std::string text;
            // A text with a character outside Windows-1252 has no engine form and ends as NULL.
            if (!TryUtf8ToWin1252(result.ToString(), text)) return false;
            // A longer text does not fit the result: NULL rather than a cut value.
            if (text.size() > kMaxResultText) return false;
            // The size counts a terminating zero that the copy does not write; it is there because
            // the buffer was zeroed. "abc" gives size 4, and the longest allowed text gives 513.
            type = NativeType::String, size = uint16_t(text.size() + 1);
            std::memcpy(at, text.data(), text.size());
            return true;
        }
        default:
            return false;
    }
}

void ValueResult(const Variant& result, uint8_t resultType, uint8_t resultSubType, int32_t& resultSize,
                 void*& resultBuffer) {
    // Works in two steps: the value is written in its own natural type, then converted in the same
    // buffer to the type the function was declared with. A failure at either step leaves the
    // outputs untouched, which answers NULL.
    const uint16_t targetSize = GetDefaultDataSize(resultType, resultSubType);
    // The buffer has to hold both forms in turn: a target of 8 bytes still gets 513 for the
    // natural value, while a target of 1000 gets 1000.
    const size_t capacity = std::max<size_t>(kResultBufferSize, targetSize);
    TMallocBuffer buffer{std::calloc(capacity, 1)};
    if (buffer.Data == nullptr) return;
    auto* bytes = static_cast<uint8_t*>(buffer.Data);
    uint8_t type = 0;
    uint16_t size = 0;
    if (!NaturalValue(result, bytes, type, size)) return;
    if (!ConvertExpression(type, size, kConvertScale, resultType, targetSize, kConvertScale,
                           std::span<uint8_t>(bytes, capacity)))
        return;
    // Reports the default size of the declared type, not the length of the value, so a short text
    // still comes back at full width.
    resultSize = targetSize;
    resultBuffer = buffer.Release();
}

void CustomFunctionCallback(uint32_t userData, std::string_view name, uint16_t paramCount,
                            const TFieldDefinition* paramDefinitions, int32_t paramDataSize,
                            const void* paramData, uint8_t resultType, uint8_t resultSubType,
                            int32_t& resultSize, void*& resultBuffer) {
    // Set before anything can return, so that each early exit below, and each failed conversion,
    // reads as NULL.
    resultSize = 0;
    resultBuffer = nullptr;
    TQDBEngine* engine = EngineOf(userData);
    if (engine == nullptr || !engine->OnCustomFunction()) return;
    TQDBParams params;
    PutNativeArguments(params, name, paramCount, paramDefinitions, paramDataSize,
                       static_cast<const uint8_t*>(paramData), &engine->Handle());
    Variant result = Variant::Null();
    engine->OnCustomFunction()(engine, Win1252ToUtf8(name), params, result);
    if (result.IsNullOrEmpty()) return;
    if (resultType == NativeType::Blob)
        BlobResult(result, resultSubType, resultSize, resultBuffer);
    else
        ValueResult(result, resultType, resultSubType, resultSize, resultBuffer);
}

// --- Triggers and errors ------------------------------------------------------------------

const TTriggerEvent* BeforeEvent(TQDBEngine& engine, uint8_t kind) {
    // Both kinds of an operation lead to the same handler, so RunTrigger can ask for the before
    // and after handlers whichever half is running. A kind not listed counts as a delete.
    switch (kind) {
        case kTriggerBeforeInsert:
        case kTriggerAfterInsert:
            return &engine.BeforeInsertTrigger;
        case kTriggerBeforeUpdate:
        case kTriggerAfterUpdate:
            return &engine.BeforeUpdateTrigger;
        default:
            return &engine.BeforeDeleteTrigger;
    }
}

// The counterpart of BeforeEvent; the two must group the kinds alike, or RunTrigger would pair
// handlers of different operations.
const TTriggerEvent* AfterEvent(TQDBEngine& engine, uint8_t kind) {
    switch (kind) {
        case kTriggerBeforeInsert:
        case kTriggerAfterInsert:
            return &engine.AfterInsertTrigger;
        case kTriggerBeforeUpdate:
        case kTriggerAfterUpdate:
            return &engine.AfterUpdateTrigger;
        default:
            return &engine.AfterDeleteTrigger;
    }
}

// One handler of any kind is enough. TriggerCallback and TriggersWantedCallback share this test,
// so the engine is never told that triggers are wanted when the callback would return at once.
bool AnyTriggerEvent(const TQDBEngine& engine) {
    return engine.BeforeInsertTrigger || engine.AfterInsertTrigger || engine.BeforeUpdateTrigger ||
           engine.AfterUpdateTrigger || engine.BeforeDeleteTrigger || engine.AfterDeleteTrigger;
}

std::string CursorTableName(TDataCursor* cursor) {
    return cursor != nullptr ? Win1252ToUtf8(cursor->GetTableName()) : std::string();
}

// An error text in the engine's character set; characters it lacks become '?'
// so that the message is never lost.
std::string CallbackEngineText(const std::string& utf8) {
    // The whole text is tried first; the loop runs only when that fails, and it clears whatever
    // the attempt left behind. Bytes from 0x80 to 0xBF continue a character and are skipped, so a
    // character of several bytes gives one '?': "x → y" becomes "x ? y".
    std::string text;
    if (TryUtf8ToWin1252(utf8, text)) return text;
    text.clear();
    for (unsigned char c : utf8) {
        if (c < 0x80)
            text += char(c);
        else if ((c & 0xC0) != 0x80)
            text += '?';
    }
    return text;
}

void RunTrigger(TQDBEngine& engine, uint8_t kind, TDataSession* session, TDataDirectory* directory,
                TDataCursor* cursor, int32_t recordValue, uint8_t* buffer, uint8_t* otherBuffer) {
    // A before call opens the record for update and, when the handler succeeds, leaves it open;
    // the after call or ErrorCallback closes it. Code that changes one of these ends has to keep
    // the others in step.
    const TCallbackObjects objects = MakeCallbackObjects(session, directory, cursor);
    TQDBRecord* record = objects.Record;
    const TTriggerEvent& before = *BeforeEvent(engine, kind);
    const TTriggerEvent& after = *AfterEvent(engine, kind);
    auto* recordBuffer = reinterpret_cast<char*>(buffer);
    auto* oldBuffer = reinterpret_cast<char*>(otherBuffer);
    const bool beforeKind =
        kind == kTriggerBeforeInsert || kind == kTriggerBeforeUpdate || kind == kTriggerBeforeDelete;
    if (beforeKind) {
        // An insert is left out, so copies are made for updates and deletes only. The test counts
        // the after handler too, because the after call makes no copies itself and still shows the
        // old buffer to its handler.
        if (kind != kTriggerBeforeInsert && (before || after) && cursor != nullptr &&
            cursor->GetBlobFieldCount() > 0 && otherBuffer != nullptr)
            cursor->Blobs().CreateBlobCopies(otherBuffer, false);
        if (!before || record == nullptr) return;
        record->BeginUpdate(cursor, recordValue, recordBuffer, oldBuffer);
        try {
            before(&engine, objects.Session, objects.Database, CursorTableName(cursor), record);
        } catch (...) {
            // A handler that throws must not leave the record open for the cursor's next
            // operation. Updating is tested first because the update may already have ended.
            if (record->Updating()) record->EndUpdateableTrigger();
            throw;
        }
        // Returns with the record still updating on purpose; see the after part below.
        return;
    }
    // Done before looking for an after handler, so that an update opened by a before handler is
    // closed even when no after handler is set.
    if (record != nullptr && record->Updating()) record->EndUpdateableTrigger();
    if (!after || record == nullptr) return;
    record->Initialize(cursor, recordValue, recordBuffer, oldBuffer, false);
    after(&engine, objects.Session, objects.Database, CursorTableName(cursor), record);
}

void TriggerCallback(uint32_t userData, uint8_t kind, TDataSession* session, TDataDirectory* directory,
                     TDataCursor* cursor, int32_t recordValue, uint8_t* buffer, uint8_t* otherBuffer) {
    TQDBEngine* engine = EngineOf(userData);
    // Leaves before any component is built, so engine sessions get no component objects while no
    // trigger handler is set.
    if (engine == nullptr || !AnyTriggerEvent(*engine)) return;
    try {
        RunTrigger(*engine, kind, session, directory, cursor, recordValue, buffer, otherBuffer);
    } catch (const EQDBEngineError&) {
        // This clause stands before the one for std::exception, so an engine error raised in a
        // handler keeps its own code instead of being wrapped in QDB_TRIGGERERROR.
        throw;
    } catch (const std::exception& e) {
        // The name goes to the engine as the cursor gives it, without the UTF-8 conversion made
        // for handlers; the message makes the opposite trip, from UTF-8 to the engine's character
        // set.
        const std::string table = cursor != nullptr ? cursor->GetProperTableName() : std::string();
        engine->Handle().RaiseError(QDB_TRIGGERERROR, {}, {}, {}, table, {}, {},
                                    CallbackEngineText(e.what()));
    }
}

bool TriggersWantedCallback(uint32_t userData) {
    TQDBEngine* engine = EngineOf(userData);
    return engine != nullptr && AnyTriggerEvent(*engine);
}

// An unknown kind gives null rather than falling to the delete handler, so ErrorCallback calls
// nobody and the action stays daFail.
const TErrorEvent* ErrorEvent(TQDBEngine& engine, uint8_t kind) {
    switch (kind) {
        case kErrorInsert:
            return &engine.OnInsertError;
        case kErrorUpdate:
            return &engine.OnUpdateError;
        case kErrorDelete:
            return &engine.OnDeleteError;
        default:
            return nullptr;
    }
}

void ErrorCallback(uint32_t userData, uint8_t kind, TDataSession* session, TDataDirectory* directory,
                   TDataCursor* cursor, int32_t recordValue, uint8_t* buffer, const std::exception& error,
                   uint8_t& action) {
    // The answer when no handler runs or the handler leaves the action alone: the operation fails.
    TDataAction dataAction = daFail;
    TQDBEngine* engine = EngineOf(userData);
    TQDBRecord* record = nullptr;
    // One error handler of any kind is enough to enter, so the record is also found, and closed
    // below, for a kind that has no handler.
    if (engine != nullptr && (engine->OnInsertError || engine->OnUpdateError || engine->OnDeleteError)) {
        const TCallbackObjects objects = MakeCallbackObjects(session, directory, cursor);
        record = objects.Record;
        const TErrorEvent* event = ErrorEvent(*engine, kind);
        if (event != nullptr && *event && record != nullptr) {
            // There is no old buffer to offer in an error call, hence the null.
            record->BeginUpdate(cursor, recordValue, reinterpret_cast<char*>(buffer), nullptr);
            try {
                (*event)(engine, objects.Session, objects.Database, CursorTableName(cursor), record, error,
                         dataAction);
            } catch (...) {
                // When the handler throws, action is never written, and the close at the end of
                // the function is not reached, so the record is closed here.
                if (record->Updating()) record->EndUpdateableTrigger();
                throw;
            }
        }
    } else if (cursor != nullptr && cursor->RecordComponent) {
        // Without error handlers no record is made, but one left open by a before trigger still
        // has to be found so that it can be closed below.
        record = static_cast<TQDBRecord*>(cursor->RecordComponent.get());
    }
    action = uint8_t(dataAction);
    // On daRetry the record stays open for the operation's next attempt. On any other action the
    // update ends here: with a before-insert handler and a failed insert, this closes what the
    // before call opened.
    if (dataAction != daRetry && record != nullptr && record->Updating()) record->EndUpdateableTrigger();
}

}  // namespace

// For the server callbacks (TQDBEngine_Server.cpp).
TQDBEngine* CallbackEngineOf(uint32_t userData) {
    return EngineOf(userData);
}
// Uses the same slot as the trigger and error callbacks, so an engine session appears as the same
// component in server events too.
TQDBSession* CallbackSessionComponentOf(TDataSession* session) {
    return SessionComponentOf(session);
}

// --- Registration -------------------------------------------------------------------------

void TQDBEngine::RegisterCallbacks() {
    // The handle has to be taken first, as each registration here and in the event setters passes
    // it on. The callbacks set here stay registered whether or not handlers exist; the nine hook
    // callbacks come and go with their setters.
    callbackHandle_ = EngineHandles().Add(this);
    handle_.SetGetCustomFunctionsCallback(callbackHandle_, &GetCustomFunctionsCallback);
    handle_.SetTriggerCallback(callbackHandle_, &TriggerCallback);
    handle_.SetTriggersWantedCallback(callbackHandle_, &TriggersWantedCallback);
    handle_.SetErrorCallback(callbackHandle_, &ErrorCallback);
    RegisterServerCallbacks();
}

void TQDBEngine::UnregisterCallbacks() {
    // Comes first, while callbackHandle_ is still in the table, because the setters it calls pass
    // that handle to the engine object.
    ClearEvents();
    handle_.SetGetCustomFunctionsCallback(0, nullptr);
    handle_.SetTriggerCallback(0, nullptr);
    handle_.SetTriggersWantedCallback(0, nullptr);
    handle_.SetErrorCallback(0, nullptr);
    UnregisterServerCallbacks();
    // Last, so that a call arriving while the callbacks are being withdrawn can still find the
    // component.
    EngineHandles().Remove(callbackHandle_);
}

void TQDBEngine::ClearEvents() {
    // These nine go through their setters, since clearing the field alone would leave the callback
    // registered with the engine object. The events after them are plain fields whose callbacks
    // test the handler, so an assignment is enough.
    SetOnCryptoInit(nullptr);
    SetOnEncryptBlock(nullptr);
    SetOnDecryptBlock(nullptr);
    SetOnCryptoReset(nullptr);
    SetOnCompress(nullptr);
    SetOnDecompress(nullptr);
    SetOnTextIndexFilter(nullptr);
    SetOnTextIndexTokenFilter(nullptr);
    SetOnCustomFunction(nullptr);
    BeforeInsertTrigger = AfterInsertTrigger = BeforeUpdateTrigger = AfterUpdateTrigger = nullptr;
    BeforeDeleteTrigger = AfterDeleteTrigger = nullptr;
    OnInsertError = OnUpdateError = OnDeleteError = nullptr;
    OnServerStart = OnServerStop = nullptr;
    OnServerLogEvent = nullptr;
    OnServerLogCount = nullptr;
    OnServerLogRecord = nullptr;
    OnServerConnect = nullptr;
    OnServerReconnect = nullptr;
    OnServerLogin = nullptr;
    OnServerLogout = nullptr;
    OnServerDisconnect = nullptr;
    OnServerScheduledEvent = nullptr;
    OnServerProcedure = nullptr;
}

void TQDBEngine::SetFunctions(const TQDBFunctions& value) {
    // Copies into the existing object, so references obtained from Functions() stay valid. The
    // engine object reads the declarations later through GetCustomFunctionsCallback.
    functions_->Assign(value);
}

// The handler is stored before the callback is registered, so a call that follows at once finds
// it. An empty handler registers nullptr. The setters below work the same way.
void TQDBEngine::SetOnCryptoInit(TCryptoInitEvent value) {
    onCryptoInit_ = std::move(value);
    handle_.SetCryptoInitCallback(callbackHandle_, onCryptoInit_ ? &CryptoInitCallback : nullptr);
}
void TQDBEngine::SetOnEncryptBlock(TCryptoBlockEvent value) {
    onEncryptBlock_ = std::move(value);
    handle_.SetEncryptBlockCallback(callbackHandle_, onEncryptBlock_ ? &EncryptBlockCallback : nullptr);
}
// Registered apart from encryption: setting one of the pair does not set the other. Compression
// and decompression are separate in the same way.
void TQDBEngine::SetOnDecryptBlock(TCryptoBlockEvent value) {
    onDecryptBlock_ = std::move(value);
    handle_.SetDecryptBlockCallback(callbackHandle_, onDecryptBlock_ ? &DecryptBlockCallback : nullptr);
}
void TQDBEngine::SetOnCryptoReset(TCryptoResetEvent value) {
    onCryptoReset_ = std::move(value);
    handle_.SetCryptoResetCallback(callbackHandle_, onCryptoReset_ ? &CryptoResetCallback : nullptr);
}
void TQDBEngine::SetOnCompress(TCompressEvent value) {
    onCompress_ = std::move(value);
    handle_.SetCompressCallback(callbackHandle_, onCompress_ ? &CompressCallback : nullptr);
}
void TQDBEngine::SetOnDecompress(TDecompressEvent value) {
    onDecompress_ = std::move(value);
    handle_.SetDecompressCallback(callbackHandle_, onDecompress_ ? &DecompressCallback : nullptr);
}
void TQDBEngine::SetOnTextIndexFilter(TTextIndexFilterEvent value) {
    onTextIndexFilter_ = std::move(value);
    handle_.SetTextIndexFilterCallback(callbackHandle_,
                                       onTextIndexFilter_ ? &TextIndexFilterCallback : nullptr);
}
void TQDBEngine::SetOnTextIndexTokenFilter(TTextIndexTokenFilterEvent value) {
    onTextIndexTokenFilter_ = std::move(value);
    handle_.SetTextIndexTokenFilterCallback(
        callbackHandle_, onTextIndexTokenFilter_ ? &TextIndexTokenFilterCallback : nullptr);
}
// Registers only the evaluation of functions. Their declarations reach the engine through a
// callback that stays registered, so functions can be declared while no handler is set.
void TQDBEngine::SetOnCustomFunction(TCustomFunctionEvent value) {
    onCustomFunction_ = std::move(value);
    handle_.SetCustomFunctionCallback(callbackHandle_, onCustomFunction_ ? &CustomFunctionCallback : nullptr);
}

}  // namespace qdb
