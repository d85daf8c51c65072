// Every file the program writes is written whole or not at all: the bytes go
// to a temporary file beside the target, reach the disk, and only then take
// the target's name. A failure leaves the target as it was and no temporary
// file behind.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace basepad {

// Asked about the temporary file's bytes as read back from the disk; false
// keeps the old file.
using ReadBackCheck = std::function<bool(std::string_view)>;

// Writes `bytes` to `path`. Returns nothing on success, else the reason
// (the system's own words where the system refused, "No space left on device").
[[nodiscard]] std::optional<std::string> SaveFileAtomically(const std::string& path, std::string_view bytes,
                                                            const ReadBackCheck& check = {});

// The message for a write that failed: "Cannot write the file: PATH: REASON"; the fixed
// text users know first, then where and why.
[[nodiscard]] std::string SaveFailureMessage(std::string_view path, std::string_view reason);

}  // namespace basepad
