#include "discovery/engine.h"

namespace discovery {

Engine::Engine() : keepRunning(io.get_executor()), results(io), thread([this] { io.run(); }) {}

Engine::~Engine() {
    // Stop and join before any member dies; destroying io then frees the suspended
    // coroutine frames, which closes their sockets.
    io.stop();
    thread.join();
}

} // namespace discovery
