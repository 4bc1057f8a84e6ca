#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct INetworkListManager;

namespace windows {

/// Windows' name for the network of each of this computer's connections, by the GUID of
/// its adapter ("{...}", as GetAdaptersAddresses gives it): what the Network List Manager
/// calls it ("HomeNet" for a Wi-Fi network, "Network 2" for a cable).
using NetworkNames = std::map<std::string, std::wstring>;

/// Reads the names from `manager`, the system's Network List Manager or a stand-in. Waits
/// for its answers: call it off the UI thread. What cannot be read is left out.
NetworkNames networkNamesOf(INetworkListManager& manager);

/// The names from the system's Network List Manager, on a thread of COM's multithreaded
/// apartment; none where it is missing.
NetworkNames systemNetworkNames();

using NetworkNameSource = std::function<NetworkNames()>;

/// Posted to the window when names were read; lParam owns a new NetworkNames.
inline constexpr UINT namesArrived = WM_APP + 4;

/// Reads the names from `source` on a thread of its own and posts them to `window`,
/// unless a reading is still under way: a slow or hung source delays nothing.
class NetworkNameReader {
public:
    explicit NetworkNameReader(NetworkNameSource source) : source(std::move(source)) {}
    void refresh(HWND window);

private:
    NetworkNameSource source;
    std::shared_ptr<std::atomic<bool>> reading = std::make_shared<std::atomic<bool>>(false);
};

} // namespace windows
