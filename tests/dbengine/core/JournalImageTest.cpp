// A journal image holds what is put in it and gives zero bytes wherever it
// grows, as a std::vector does, on the heap, in a mapping of its own, in one
// grown by moving its pages and in one another image let go with its bytes
// still in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/core/TJournalImage.h"

using namespace qdb;

namespace {

constexpr size_t kKiB = 1024;

enum class Op { Reserve, Resize, Append, Scribble, Clear, Release };

struct Step {
    Op op;
    size_t bytes;  // Reserve, Resize, Append: the size or count
};

// Runs the steps on an image and on a vector, comparing them after each one.
// Scribble fills every byte of the image with a byte of its own, as a caller
// filling a room would. The image maps fresh memory until it lets its own go:
// another one holds what earlier images let go.
void RunSteps(const std::string& name, const std::vector<Step>& steps) {
    TJournalImage holder;
    holder.Reserve(TJournalImage::kKeptBytes / 2);
    TJournalImage image;
    std::vector<uint8_t> model;
    uint8_t next = 1;
    for (size_t s = 0; s < steps.size(); ++s) {
        SCOPED_TRACE(name + ", step " + std::to_string(s));
        const Step& step = steps[s];
        switch (step.op) {
            case Op::Reserve:
                image.Reserve(step.bytes);
                EXPECT_GE(image.Capacity(), step.bytes);
                break;
            case Op::Resize:
                image.Resize(step.bytes);
                model.resize(step.bytes);
                break;
            case Op::Append: {
                std::vector<uint8_t> bytes(step.bytes);
                for (uint8_t& b : bytes) b = next++ | 1;
                image.Append(bytes.data(), bytes.size());
                model.insert(model.end(), bytes.begin(), bytes.end());
                break;
            }
            case Op::Scribble:
                for (size_t i = 0; i < model.size(); ++i) model[i] = uint8_t((i * 7 + next) | 1);
                if (!model.empty()) std::memcpy(image.Data(), model.data(), model.size());
                ++next;
                break;
            case Op::Clear:
                image.Clear();
                model.clear();
                break;
            case Op::Release:
                image.Release();
                model.clear();
                EXPECT_EQ(image.Capacity(), 0u);
                EXPECT_FALSE(image.Mapped());
                break;
        }
        ASSERT_EQ(image.Size(), model.size());
        ASSERT_LE(image.Size(), image.Capacity());
        if (!model.empty()) ASSERT_EQ(std::memcmp(image.Data(), model.data(), model.size()), 0);
    }
}

TEST(JournalImage, GrowsWithZerosAndKeepsItsBytesWhereverTheyLie) {
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"on the heap",
         {{Op::Resize, 32},
          {Op::Append, 13},
          {Op::Resize, 300},
          {Op::Scribble, 0},
          {Op::Resize, 40},
          {Op::Resize, 900},
          {Op::Clear, 0},
          {Op::Resize, 500}}},
        {"from the heap into a mapping",
         {{Op::Resize, 32},
          {Op::Scribble, 0},
          {Op::Append, 60 * kKiB},
          {Op::Append, 10 * kKiB},
          {Op::Resize, 200 * kKiB},
          {Op::Append, 77}}},
        {"a mapping reserved, grown by its pages",
         {{Op::Reserve, 300 * kKiB},
          {Op::Resize, 32},
          {Op::Resize, 290 * kKiB},
          {Op::Scribble, 0},
          {Op::Append, 3 * 1024 * kKiB},
          {Op::Resize, 5 * 1024 * kKiB}}},
        // A room taken back and given again: the bytes written into it are gone.
        {"shrunk and grown again over written bytes",
         {{Op::Reserve, 128 * kKiB},
          {Op::Resize, 100 * kKiB},
          {Op::Scribble, 0},
          {Op::Resize, 10},
          {Op::Resize, 120 * kKiB},
          {Op::Scribble, 0},
          {Op::Clear, 0},
          {Op::Resize, 128 * kKiB}}},
        {"shrunk and grown again over appended bytes",
         {{Op::Reserve, 128 * kKiB},
          {Op::Resize, 32},
          {Op::Append, 100 * kKiB},
          {Op::Resize, 40},
          {Op::Resize, 120 * kKiB}}},
        // The second image may take the first one's mapping, written all over.
        {"in a mapping let go by another image",
         {{Op::Reserve, 1024 * kKiB},
          {Op::Resize, 1000 * kKiB},
          {Op::Scribble, 0},
          {Op::Release, 0},
          {Op::Reserve, 512 * kKiB},
          {Op::Resize, 700 * kKiB},
          {Op::Append, 5},
          {Op::Resize, 1200 * kKiB}}},
        {"larger than what is kept",
         {{Op::Resize, TJournalImage::kKeptBytes + 4 * kKiB},
          {Op::Scribble, 0},
          {Op::Release, 0},
          {Op::Resize, 2 * 1024 * kKiB}}},
    };
    for (const Case& c : cases) RunSteps(c.name, c.steps);
}

// Two images at once never share memory, whatever was let go before.
TEST(JournalImage, ImagesAliveTogetherHoldTheirOwnBytes) {
    {
        TJournalImage first;
        first.Resize(2 * 1024 * kKiB);
        std::memset(first.Data(), 0x11, first.Size());
    }
    TJournalImage a, b;
    a.Resize(1024 * kKiB);
    b.Resize(1024 * kKiB);
    ASSERT_TRUE(a.Mapped());
    ASSERT_TRUE(b.Mapped());
    std::memset(a.Data(), 0xA5, a.Size());
    std::memset(b.Data(), 0x5A, b.Size());
    for (size_t i = 0; i < a.Size(); i += 4093) {
        ASSERT_EQ(a.Data()[i], 0xA5) << i;
        ASSERT_EQ(b.Data()[i], 0x5A) << i;
    }
}

}  // namespace
