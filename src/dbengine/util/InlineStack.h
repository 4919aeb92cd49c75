// A last-in, first-out stack that holds its first entries in place and only
// those beyond them on the heap. The walks over expression trees use it: most
// trees never leave more than a few tokens pending at once, and those walks
// run several times for every statement prepared.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace qdb {

template <typename T, size_t InPlace>
class InlineStack {
  public:
    bool Empty() const { return size_ == 0; }

    void Push(T value) {
        if (size_ < InPlace)
            inPlace_[size_] = std::move(value);
        else
            spilled_.push_back(std::move(value));
        ++size_;
    }

    // The stack must not be empty.
    T Pop() {
        --size_;
        if (size_ < InPlace) return std::move(inPlace_[size_]);
        T value = std::move(spilled_.back());
        spilled_.pop_back();
        return value;
    }

  private:
    std::array<T, InPlace> inPlace_{};
    std::vector<T> spilled_;
    size_t size_ = 0;
};

}  // namespace qdb
