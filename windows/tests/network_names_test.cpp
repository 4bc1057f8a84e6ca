/*
 * Checks how network names are read, first from COM objects made here, then from the system. A
 * FakeNetworkListManager owns the connections, each connection holds its network inside itself,
 * and one FakeConnections walks them by reference. A caller goes from GetNetworkConnections
 * through Next to GetAdapterId, GetNetwork and GetName; the fakes' other methods report failure,
 * except AddRef and Release. Every interface pointer handed out points into the manager, so the
 * manager must stay in place while they are used.
 */
#include "discovery/local_subnets.h"
#include "windows/network_menu.h"
#include "windows/network_names.h"

#include <gtest/gtest.h>

#include <netlistmgr.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A stand-in for the Network List Manager: its connections, each with its adapter and its
// network's name, or none where asking for the network fails. Only what the program asks
// is answered; reference counts are not kept, as the objects outlive every test.
template <typename Interface> struct NotImplemented : Interface {
    // IUnknown and IDispatch are answered here once for all four fakes. COM wants the out pointer
    // null when the interface is refused.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    // Deletes nothing, whatever the number of calls: the fakes are locals, members or vector
    // elements, so their owners end them.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

struct FakeNetwork : NotImplemented<INetwork> {
    explicit FakeNetwork(std::wstring name) : name(std::move(name)) {}
    std::wstring name;
    // Each call allocates a new string, which the caller must free with SysFreeString, as with any
    // BSTR handed out by COM.
    HRESULT STDMETHODCALLTYPE GetName(BSTR* text) override {
        *text = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetName(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDescription(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNetworkId(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDomainType(NLM_DOMAIN_TYPE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNetworkConnections(IEnumNetworkConnections**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetTimeCreatedAndConnected(DWORD*, DWORD*, DWORD*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_IsConnectedToInternet(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IsConnected(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConnectivity(NLM_CONNECTIVITY*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCategory(NLM_NETWORK_CATEGORY*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetCategory(NLM_NETWORK_CATEGORY) override { return E_NOTIMPL; }
};

struct FakeConnection : NotImplemented<INetworkConnection> {
    // Without a name the network stays empty, and that alone makes GetNetwork fail; the adapter's
    // id can still be read.
    FakeConnection(GUID adapter, std::optional<std::wstring> name) : adapter(adapter) {
        if (name)
            network.emplace(*name);
    }
    GUID adapter;
    std::optional<FakeNetwork> network;
    HRESULT STDMETHODCALLTYPE GetNetwork(INetwork** found) override {
        *found = network ? &*network : nullptr;
        return network ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_IsConnectedToInternet(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IsConnected(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConnectivity(NLM_CONNECTIVITY*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConnectionId(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAdapterId(GUID* id) override {
        *id = adapter;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDomainType(NLM_DOMAIN_TYPE*) override { return E_NOTIMPL; }
};

struct FakeConnections : NotImplemented<IEnumNetworkConnections> {
    explicit FakeConnections(std::vector<FakeConnection>& all) : all(all) {}
    std::vector<FakeConnection>& all;
    // Only moves forward, and Reset is not implemented, so one enumeration serves a single pass.
    std::size_t next = 0;
    HRESULT STDMETHODCALLTYPE get__NewEnum(IEnumVARIANT**) override { return E_NOTIMPL; }
    // Follows COM's enumerator contract: S_OK only when all that was wanted came, S_FALSE when
    // fewer did. With three connections, asking for one at a time gives S_OK three times, then
    // S_FALSE with a count of 0; asking for eight at once gives three and S_FALSE. Slots past the
    // count are left untouched.
    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, INetworkConnection** found, ULONG* fetched) override {
        ULONG count = 0;
        for (; count < wanted && next < all.size(); ++count)
            found[count] = &all[next++];
        // COM lets a caller who wants a single item pass null here.
        if (fetched)
            *fetched = count;
        return count == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumNetworkConnections**) override { return E_NOTIMPL; }
};

struct FakeNetworkListManager : NotImplemented<INetworkListManager> {
    // The enumeration must bind to the member, hence this->connections: the parameter of the same
    // name has been moved from and ends with the constructor. The member is also declared first,
    // so it is built before the enumeration refers to it. A copied manager would still enumerate
    // the vector of the one it was copied from.
    explicit FakeNetworkListManager(std::vector<FakeConnection> connections)
        : connections(std::move(connections)), enumeration(this->connections) {}
    std::vector<FakeConnection> connections;
    FakeConnections enumeration;
    HRESULT STDMETHODCALLTYPE GetNetworks(NLM_ENUM_NETWORK, IEnumNetworks**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetNetwork(GUID, INetwork**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNetworkConnections(IEnumNetworkConnections** found) override {
        *found = &enumeration;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetNetworkConnection(GUID, INetworkConnection**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE IsConnectedToInternet(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsConnected(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConnectivity(NLM_CONNECTIVITY*) override { return E_NOTIMPL; }
};

const GUID wifi{0x2a7b3c4d, 0x1e2f, 0x4a5b, {0x8c, 0x9d, 0x0e, 0x1f, 0x2a, 0x3b, 0x4c, 0x5d}};
const GUID cable{0x6e7f8091, 0xa2b3, 0x4c5d, {0x9e, 0x0f, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f}};
const GUID vpn{0x11223344, 0x5566, 0x4778, {0x89, 0x9a, 0xab, 0xbc, 0xcd, 0xde, 0xef, 0xf0}};

// The third adapter's network cannot be had, so it must be missing from the result without costing
// the other two their names. The keys are the adapters' ids in braces and upper-case hex, the last
// eight bytes split two and six: wifi's end as 8C9D-0E1F2A3B4C5D.
TEST(NetworkNames, NamesEachAdaptersNetworkAsTheNetworkListManagerDoes) {
    FakeNetworkListManager manager({{wifi, L"HomeNet"}, {cable, L"Network 2"}, {vpn, std::nullopt}});
    EXPECT_EQ(windows::networkNamesOf(manager),
              (windows::NetworkNames{{"{2A7B3C4D-1E2F-4A5B-8C9D-0E1F2A3B4C5D}", L"HomeNet"},
                                     {"{6E7F8091-A2B3-4C5D-9E0F-1A2B3C4D5E6F}", L"Network 2"}}));
}

TEST(NetworkNames, WinesOwnNetworkListManagerAnswers) {
    // Wine's stands for Windows' here; in the tests' private network it knows no network.
    auto start = std::chrono::steady_clock::now();
    auto names = windows::systemNetworkNames();
    // Only the time taken is asserted, since the names depend on the system the test runs on; they
    // are printed instead. An empty answer passes and prints nothing.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    for (const auto& [adapter, name] : names)
        std::printf("Wine names the network of %s: %ls\n", adapter.c_str(), name.c_str());
}

} // namespace
