#pragma once

#include "discovery/scan_result.h"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>

namespace discovery {

/// A signal from one coroutine to another on the same thread, given once: wait() resumes
/// once raise() was called, at once if it was already. The timer never expires: cancelling
/// it is the signal.
class Signal {
public:
    explicit Signal(const asio::any_io_executor& executor)
        : raisedTimer(executor, asio::steady_timer::time_point::max()) {}

    void raise() {
        raised = true;
        raisedTimer.cancel();
    }
    asio::awaitable<void> wait() {
        if (!raised)
            co_await raisedTimer.async_wait(noThrow);
    }

private:
    bool raised = false;
    asio::steady_timer raisedTimer;
};

} // namespace discovery
