// libFuzzer target: feeds arbitrary bytes, as one datagram of the kernel's answer, to the
// readers of a neighbour dump and of a route look-up, which must neither read outside it
// nor keep an entry that is not a label's hardware address.
#include "discovery/rtnetlink_linux.h"

#include <linux/netlink.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Exactly as long as the input, so that AddressSanitizer sees a read past its end, and
    // aligned as a datagram received into a buffer is.
    auto datagram = std::make_unique<std::byte[]>(size);
    std::memcpy(datagram.get(), data, size);
    std::span<const std::byte> bytes(datagram.get(), size);

    discovery::NeighbourTable table;
    discovery::rtnetlink::readNeighbourDump(bytes, table);
    for (const auto& [key, written] : table) {
        if (written.size() != 17 && written.size() != 23) {
            std::fprintf(stderr, "kept \"%s\" as a hardware address\n", written.c_str());
            std::abort();
        }
    }
    discovery::rtnetlink::directInterfaceOfRoute(bytes);
    return 0;
}
