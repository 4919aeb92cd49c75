// Statement and server-procedure parameters on the wire: a u16 count, one 768-byte
// field definition per parameter, then per parameter its value slot (a null byte
// and the value, PhysicalSize + 1 bytes taken at the definition's Offset) and, for
// a BLOB, one more item with the BLOB's bytes. In a value slot a BLOB is a 32-bit
// length and the 32-bit handle of its bytes (GetParamDataFromHandle).
//
// Both ends use these: the client session packs through its request buffer, the
// server reads through its codec; each passes its own item reader and writer.
//
// Errors: a count over kMaxRemoteParameters, a definition or slot of the wrong
// size, a slot outside the value buffer or a BLOB over kMaxRemoteParameterBlob
// raise the invalid-request error given by the caller before anything is sized
// by them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

constexpr uint16_t kMaxRemoteParameters = 1024;
constexpr uint32_t kMaxRemoteParameterBlob = 64u * 1024 * 1024;

// Parameters received: definitions over one value buffer, and the BLOBs the value
// slots refer to by handle while this object lives.
class TRemoteParameters {
  public:
    TRemoteParameters() = default;
    ~TRemoteParameters() {
        for (uint32_t handle : blobHandles_) ReleaseParamData(handle);
    }
    TRemoteParameters(const TRemoteParameters&) = delete;
    TRemoteParameters& operator=(const TRemoteParameters&) = delete;

    std::vector<TFieldDefinition> Definitions;
    std::vector<uint8_t> Values;

    uint16_t Count() const { return uint16_t(Definitions.size()); }
    std::vector<const TFieldDefinition*> DefinitionPointers() const {
        std::vector<const TFieldDefinition*> pointers;
        for (const auto& d : Definitions) pointers.push_back(&d);
        return pointers;
    }
    // Keeps bytes and gives the handle that a value slot names them by.
    uint32_t AddBlob(std::vector<uint8_t> bytes) {
        blobs_.push_back(std::make_unique<std::vector<uint8_t>>(std::move(bytes)));
        static const uint8_t kEmpty = 0;
        const auto& kept = *blobs_.back();
        blobHandles_.push_back(RegisterParamData(kept.empty() ? &kEmpty : kept.data()));
        return blobHandles_.back();
    }

  private:
    std::vector<std::unique_ptr<std::vector<uint8_t>>> blobs_;
    std::vector<uint32_t> blobHandles_;
};

inline bool IsBlobParameter(const TFieldDefinition& definition) {
    return definition.DataType == NativeType::Blob;
}

// pack(data, length) appends one item. A slot outside buffer, or a BLOB handle
// that names nothing, raises through invalid().
template <typename PackItem, typename Invalid>
void PackRemoteParameters(uint16_t count, const TFieldDefinition* const* definitions,
                          std::span<const uint8_t> buffer, PackItem pack, Invalid invalid) {
    if (count > kMaxRemoteParameters) invalid();
    uint8_t countBytes[2];
    WriteUInt16LE(countBytes, count);
    pack(countBytes, 2);
    uint8_t image[TFieldDefinition::ImageSize];
    for (uint16_t i = 0; i < count; ++i) {
        definitions[i]->WriteTo(image);
        pack(image, uint32_t(sizeof image));
    }
    for (uint16_t i = 0; i < count; ++i) {
        const TFieldDefinition& d = *definitions[i];
        const size_t slot = size_t(d.PhysicalSize) + 1;
        if (size_t(d.Offset) + slot > buffer.size()) invalid();
        const uint8_t* at = buffer.data() + d.Offset;
        pack(at, uint32_t(slot));
        if (IsBlobParameter(d)) {
            if (slot < 9) invalid();
            const uint32_t length = ReadUInt32LE(at + 1);
            const uint8_t* bytes = length > 0 ? GetParamDataFromHandle(ReadUInt32LE(at + 5)) : nullptr;
            if (length > 0 && bytes == nullptr) invalid();
            pack(bytes, length);
        }
    }
}

// next() gives the next item as an object with Data and Length.
template <typename NextItem, typename Invalid>
void UnpackRemoteParameters(TRemoteParameters& params, NextItem next, Invalid invalid) {
    auto count16 = next();
    if (count16.Length != 2) invalid();
    const uint16_t count = ReadUInt16LE(count16.Data);
    if (count > kMaxRemoteParameters) invalid();
    params.Definitions.resize(count);
    size_t bufferSize = 0;
    for (uint16_t i = 0; i < count; ++i) {
        auto item = next();
        if (item.Length != TFieldDefinition::ImageSize) invalid();
        TFieldDefinition& d = params.Definitions[i];
        d.ReadFrom(item.Data);
        if (IsBlobParameter(d) && d.PhysicalSize < 8) invalid();
        bufferSize = std::max(bufferSize, size_t(d.Offset) + d.PhysicalSize + 1);
    }
    params.Values.assign(bufferSize, 0);
    for (uint16_t i = 0; i < count; ++i) {
        const TFieldDefinition& d = params.Definitions[i];
        auto item = next();
        if (item.Length != uint32_t(d.PhysicalSize) + 1) invalid();
        uint8_t* slot = params.Values.data() + d.Offset;
        std::memcpy(slot, item.Data, item.Length);
        if (IsBlobParameter(d)) {
            auto blob = next();
            if (blob.Length > kMaxRemoteParameterBlob || blob.Length != ReadUInt32LE(slot + 1)) invalid();
            const uint32_t handle = params.AddBlob(std::vector<uint8_t>(blob.Data, blob.Data + blob.Length));
            WriteUInt32LE(slot + 5, handle);
        }
    }
}

}  // namespace qdb
