// Base of the engine's long-lived handle objects: lets the engine tell a live
// engine object from a stale or foreign pointer.
#pragma once

#include <cstdint>
#include <string_view>

namespace qdb {

class TSafeObject {
  public:
    static constexpr std::string_view SignatureText = "BJJYFP_WQV";

    TSafeObject();
    TSafeObject(const TSafeObject& other);
    TSafeObject& operator=(const TSafeObject&) { return *this; }
    virtual ~TSafeObject();

    // True while object is a live TSafeObject. Never reads through the
    // pointer: live objects are known by address, so a destroyed or foreign
    // pointer gives false without touching freed memory.
    static bool IsObject(const TSafeObject* object);

    // The signature as a short text: length byte, then the characters.
    const uint8_t* Signature() const { return FSignature; }

  private:
    void Register();

    uint8_t FSignature[1 + SignatureText.size()];
};

}  // namespace qdb
