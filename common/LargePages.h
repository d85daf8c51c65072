#pragma once

#include <cstddef>
#include <string>

namespace basepad {

// Asks for a genome-sized buffer in large pages where the system gives them
// on request: thousands of page faults fewer while it is first filled. Small
// buffers and systems without the request are left as they are.
void PreferLargePages(char* data, std::size_t size);
// The same over a string's whole capacity (reserve first, then resize).
void PreferLargePages(std::string& buffer);

}  // namespace basepad
