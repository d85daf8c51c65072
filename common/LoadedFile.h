#pragma once

#include <cstddef>

namespace basepad {

// A regular file read whole into anonymous memory. It is read rather than
// mapped: a mapped file that another program shrinks kills the reader with
// SIGBUS, while a read only comes up short. The buffer is aligned and sized
// to large pages, so that filling it takes a fault per 2 MB where the system
// gives them on request, and it is never zero filled first.
class LoadedFile {
public:
    // Room for `size` bytes; throws std::bad_alloc when there is none.
    explicit LoadedFile(std::size_t size);
    LoadedFile(const LoadedFile&) = delete;
    LoadedFile& operator=(const LoadedFile&) = delete;
    ~LoadedFile();
    // Reads up to the size given at construction (less at the file's end);
    // false on a read error.
    bool Fill(int fd);
    [[nodiscard]] const char* data() const { return data_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    // Everything before `upTo` has been read: those pages go back, so that a
    // copy being parsed and what is built from it stay near the file's size.
    void Consumed(const char* upTo);

private:
    char* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
};

}  // namespace basepad
