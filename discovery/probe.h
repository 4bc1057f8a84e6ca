#pragma once

#include "discovery/host_name.h"
#include "discovery/scan_result.h"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace discovery {

inline constexpr std::uint16_t httpPort = 80;

/// Probes host `subnet`.`lastOctet` on `port` (80 in the program; tests use their own)
/// and sends a device result to resultsChan if a known model answers there. Reports no
/// failure. Returns only after its connection, if any, is closed. With `names`, a device
/// found has its name asked at once, apart: its name result follows the device result
/// once found, whenever that is, while this returns as it would without.
asio::awaitable<void> probeHost(std::string subnet, int lastOctet, ResultsChannel& resultsChan,
                                std::uint16_t port = httpPort,
                                std::optional<NameSources> names = std::nullopt);

} // namespace discovery
