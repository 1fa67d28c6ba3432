#pragma once
// The addresses this machine can be reached at from the network.
#include <string>
#include <vector>

namespace platform {

// The dotted IPv4 addresses of the interfaces that are up, loopback left out, in the system's
// order; 127.0.0.1 alone when there are none.
std::vector<std::string> localAddresses();

}  // namespace platform
