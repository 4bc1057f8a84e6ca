#pragma once

#include "discovery/scan_result.h"

#include <asio/any_io_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <thread>

namespace discovery {

/// The engine's one background thread and the results stream. Every sweep, probe and
/// pump is a coroutine on this io_context; destroying the Engine ends them all at once
/// and closes their sockets.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    asio::any_io_executor executor() { return io.get_executor(); }
    ResultsChannel& resultsChan() { return results; }

private:
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> keepRunning;
    ResultsChannel results;
    // Last, so it starts only after what it uses exists.
    std::thread thread;
};

} // namespace discovery
