#pragma once

#include "discovery/probe.h"
#include "discovery/scan_result.h"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <string>

namespace discovery {

inline constexpr std::string_view scanCompleteMessage = "Scan complete.";

/// Probes hosts 1 to 254 of `subnet` in ascending order, at most 50 at once, then sends
/// "Scan complete." once every device result of this sweep has been taken. Several
/// sweeps may run at once on the same resultsChan. With `names`, each device found has its
/// name asked (probeHost), which neither a probe nor "Scan complete." waits for.
asio::awaitable<void> scanNetwork(std::string subnet, ResultsChannel& resultsChan,
                                  std::uint16_t port = httpPort,
                                  std::optional<NameSources> names = std::nullopt);

} // namespace discovery
