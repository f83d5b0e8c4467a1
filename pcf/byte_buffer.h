#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

// The bytes of a file being put together, appended without the checks and
// library calls of a std::string: a large sheet is hundreds of thousands of
// short lines. A writer may also fill room at the end first and then say how
// much of it it used.
class ByteBuffer {
  public:
    void Append(std::string_view bytes) {
        std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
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
