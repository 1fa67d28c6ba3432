#include "platform/net/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace platform {

std::vector<std::string> localAddresses() {
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* each = list; each; each = each->ifa_next) {
            if (!each->ifa_addr || each->ifa_addr->sa_family != AF_INET) continue;
            if (!(each->ifa_flags & IFF_UP) || (each->ifa_flags & IFF_LOOPBACK)) continue;
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(each->ifa_addr);
            if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) &&
                std::find(found.begin(), found.end(), text) == found.end())
                found.emplace_back(text);
        }
        ::freeifaddrs(list);
    }
    if (found.empty()) found.emplace_back("127.0.0.1");
    return found;
}

}  // namespace platform
