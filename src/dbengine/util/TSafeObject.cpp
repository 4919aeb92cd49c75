#include "dbengine/util/TSafeObject.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

namespace qdb {

namespace {

struct LiveObjects {
    std::mutex mutex;
    std::unordered_set<const TSafeObject*> objects;
};

// Never destroyed: objects with static lifetime may outlive it otherwise.
LiveObjects& Live() {
    static auto* live = new LiveObjects;
    return *live;
}

}  // namespace

TSafeObject::TSafeObject() {
    Register();
}

TSafeObject::TSafeObject(const TSafeObject&) {
    Register();
}

void TSafeObject::Register() {
    FSignature[0] = static_cast<uint8_t>(SignatureText.size());
    std::memcpy(FSignature + 1, SignatureText.data(), SignatureText.size());
    LiveObjects& live = Live();
    std::lock_guard lock(live.mutex);
    live.objects.insert(this);
}

TSafeObject::~TSafeObject() {
    {
        LiveObjects& live = Live();
        std::lock_guard lock(live.mutex);
        live.objects.erase(this);
    }
    // Through volatile, so that the store is not dropped as dead.
    volatile uint8_t* signature = FSignature;
    for (std::size_t i = 0; i < sizeof FSignature; ++i) signature[i] = 0;
}

bool TSafeObject::IsObject(const TSafeObject* object) {
    if (!object) return false;
    LiveObjects& live = Live();
    std::lock_guard lock(live.mutex);
    return live.objects.count(object) != 0;
}

}  // namespace qdb
