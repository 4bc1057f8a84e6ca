/*
 * Asks Windows' Network List Manager over COM which network each connection belongs to, and hands
 * the names to a window, keyed by adapter GUID. A refresh starts a thread that runs the reader's
 * source; systemNetworkNames can be that source, setting up COM around networkNamesOf, which walks
 * the connections. The finished map travels as a pointer in a posted message, and whoever handles
 * that message must delete it.
 */
#include "windows/network_names.h"

#include "windows/translations.h"

#include <netlistmgr.h>
#include <objbase.h>

#include <memory>
#include <thread>

namespace windows {
namespace {

// Releases a COM interface when it goes.
template <typename Interface> struct Released {
    void operator()(Interface* object) const { object->Release(); }
};
template <typename Interface> using ComPtr = std::unique_ptr<Interface, Released<Interface>>;

std::string adapterId(const GUID& id) {
    wchar_t text[40] = {};
    StringFromGUID2(id, text, 40);
    return narrow(text);
}

std::wstring nameOf(INetworkConnection& connection) {
    INetwork* network = nullptr;
    if (FAILED(connection.GetNetwork(&network)) || !network)
        return {};
    ComPtr<INetwork> owner(network);
    BSTR name = nullptr;
    if (FAILED(network->GetName(&name)) || !name)
        return {};
    std::wstring text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

} // namespace

NetworkNames networkNamesOf(INetworkListManager& manager) {
    NetworkNames names;
    IEnumNetworkConnections* found = nullptr;
    if (FAILED(manager.GetNetworkConnections(&found)) || !found)
        return names;
    ComPtr<IEnumNetworkConnections> connections(found);
    for (;;) {
        INetworkConnection* next = nullptr;
        ULONG fetched = 0;
        // The end of the list and a failure both end the loop here; the names gathered so far are
        // kept.
        if (connections->Next(1, &next, &fetched) != S_OK || fetched != 1 || !next)
            break;
        ComPtr<INetworkConnection> connection(next);
        GUID adapter{};
        if (FAILED(connection->GetAdapterId(&adapter)))
            continue;
        // emplace does not overwrite: an adapter met twice keeps its first name.
        if (auto name = nameOf(*connection); !name.empty())
            names.emplace(adapterId(adapter), std::move(name));
    }
    return names;
}

NetworkNames systemNetworkNames() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
        return {};
    NetworkNames names;
    INetworkListManager* manager = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL,
                                   IID_INetworkListManager, reinterpret_cast<void**>(&manager))) &&
        manager) {
        names = networkNamesOf(*manager);
        manager->Release();
    }
    CoUninitialize();
    return names;
}

void NetworkNameReader::refresh(HWND window) {
    // exchange reads and sets the flag in one step, so of two calls at once only one starts a
    // thread; the other's request is dropped, not queued.
    if (reading->exchange(true))
        return;
    // Detached: the program never waits for it, and ends it by ending.
    std::thread([window, source = source, reading = reading] {
        auto names = std::make_unique<NetworkNames>(source());
        reading->store(false);
        // The message owns the map only once it is posted; if posting fails, the unique_ptr frees
        // it.
        if (PostMessageW(window, namesArrived, 0, reinterpret_cast<LPARAM>(names.get())))
            names.release();
    }).detach();
}

} // namespace windows
