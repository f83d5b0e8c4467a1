#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

// Copies up to 32 bytes with a few fixed-size moves that may overlap: most
// pieces of a sheet file are a few bytes long, and for those a call into the
// C library costs more than the copy.
inline void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}
constexpr std::size_t kLongestShortCopy = 32;

// The bytes of a file being put together, appended without the checks and
// library calls of a std::string: a large sheet is hundreds of thousands of
// short lines. A writer may also fill room at the end first and then say how
// much of it it used.
class ByteBuffer {
  public:
    void Append(std::string_view bytes) {
        char* const to = Room(bytes.size());
        if (bytes.size() <= kLongestShortCopy)
            CopyShort(to, bytes.data(), bytes.size());
        else
            std::memcpy(to, bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    // At least `bytes` writable bytes after the end; they belong to the
    // buffer once Advance counts them.
    char* Room(std::size_t bytes) {
        if (capacity_ - size_ < bytes)
            Grow(size_ + bytes);
        return data_.get() + size_;
    }
    void Advance(std::size_t bytes) { size_ += bytes; }
    void Reserve(std::size_t bytes) {
        if (bytes > capacity_)
            Grow(bytes);
    }
    void Clear() { size_ = 0; }
    // Clears and gives the memory back.
    void Release() {
        data_.reset();
        size_ = capacity_ = 0;
    }
    std::string_view View() const { return {data_.get(), size_}; }

  private:
    void Grow(std::size_t least) {
        const std::size_t capacity = std::max({least, 2 * capacity_, std::size_t{4096}});
        std::unique_ptr<char[]> data(new char[capacity]);
        if (size_ > 0)
            std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
