#pragma once

#include <asio/error_code.hpp>
#include <asio/experimental/channel.hpp>
#include <asio/use_awaitable.hpp>

// as_tuple left experimental in Asio 1.24 (Debian 13 has 1.30, Debian 12 has 1.22).
#if __has_include(<asio/as_tuple.hpp>)
#include <asio/as_tuple.hpp>
namespace discovery::asio_compat {
using asio::as_tuple;
}
#else
#include <asio/experimental/as_tuple.hpp>
namespace discovery::asio_compat {
using asio::experimental::as_tuple;
}
#endif

#include <string>

namespace discovery {

/// One value on the results stream. A device result has IP and Name set, and
/// HardwareAddress when this computer's neighbour table holds the device's own
/// ("3C:71:BF:12:34:56"); a status result has only Msg. Where a sweep asks devices' names,
/// a name result follows a device's result once its name is found: IP and HostName, the
/// whole name ("kitchen-sensor.local"), and nothing else. Readers tell them apart by kind().
struct ScanResult {
    std::string IP;
    std::string Name;
    std::string Msg;
    std::string HardwareAddress = {};
    std::string HostName = {};

    enum class Kind { Device, Name, Status };
    Kind kind() const {
        if (IP.empty())
            return Kind::Status;
        return Name.empty() ? Kind::Name : Kind::Device;
    }
};

/// The results stream: a hand-off queue with no buffer, so a send completes only once
/// the reader has taken the value. Any number of sweeps and probes send; one pump reads.
using ResultsChannel = asio::experimental::channel<void(asio::error_code, ScanResult)>;

/// Completion token of every engine coroutine: errors are values, a refused connect or a
/// read error is an error_code to test, never an exception.
inline constexpr auto noThrow = asio_compat::as_tuple(asio::use_awaitable);

} // namespace discovery
