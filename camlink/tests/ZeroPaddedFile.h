#pragma once
// A file read at offsets that holds the given bytes and then zeros up to its size, as a movie
// that a camera's crash leaves behind; counts what a reader asks of it, and whether it ever
// asked for bytes outside the file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "camlink/Riff.h"

namespace camlink::test {

class ZeroPaddedFile {
public:
    ZeroPaddedFile(std::span<const std::uint8_t> start, std::uint64_t size) : start_(start), size_(size) {}

    std::uint64_t size() const { return size_; }
    std::uint64_t reads() const { return reads_; }
    std::uint64_t bytes() const { return bytes_; }
    bool askedOutside() const { return askedOutside_; }

    ReadAt reader() {
        return [this](std::uint64_t offset, std::span<std::uint8_t> out) {
            if (offset > size_ || out.size() > size_ - offset) {
                askedOutside_ = true;
                return false;
            }
            ++reads_;
            bytes_ += out.size();
            std::fill(out.begin(), out.end(), 0);
            if (offset < start_.size())
                std::memcpy(out.data(), start_.data() + offset, std::min<std::size_t>(out.size(), start_.size() - offset));
            return true;
        };
    }

private:
    std::span<const std::uint8_t> start_;
    std::uint64_t size_ = 0;
    std::uint64_t reads_ = 0;
    std::uint64_t bytes_ = 0;
    bool askedOutside_ = false;
};

}  // namespace camlink::test
