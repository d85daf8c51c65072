// Work cut into blocks run side by side: block 0 on the calling thread, the
// others on threads of their own.
#pragma once

#include <exception>
#include <thread>
#include <vector>

namespace basepad {

// Runs work(0) .. work(count - 1), each but the first on its own thread, and
// returns when all have ended. What a block throws (std::bad_alloc on a
// large sequence, say) is thrown again here, on the caller's thread, once
// every block has ended; an exception left in a thread would end the program.
template <class Index, class Work>
void RunBlocks(Index count, Work&& work) {
    std::vector<std::exception_ptr> errors(count > 1 ? static_cast<std::size_t>(count) : 1);
    const auto guarded = [&errors, &work](Index b) {
        try {
            work(b);
        } catch (...) {
            errors[static_cast<std::size_t>(b)] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(errors.size());
        for (Index b = 1; b < count; ++b) workers.emplace_back(guarded, b);
        guarded(Index{0});
    }
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

}  // namespace basepad
