/*
 * Keeps a mutex-guarded count per address; an entry exists only while its address holds a
 * connection.
 */
#include "pinftpd/core/ClientAddresses.h"

namespace pinftpd {

ClientAddresses::Taken ClientAddresses::take(const std::string& address, unsigned most) {
    std::lock_guard<std::mutex> guard(lock_);
    Count& count = counts_[address];
    // A new entry has 0 open, so it is never refused and left behind empty.
    if (most != 0 && count.open >= most) {
        const bool first = !count.refusing;
        count.refusing = true;
        return first ? Taken::RefusedFirst : Taken::Refused;
    }
    ++count.open;
    count.refusing = false;
    return Taken::Yes;
}

void ClientAddresses::giveBack(const std::string& address) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = counts_.find(address);
    if (found == counts_.end()) return;
    // Erasing also forgets the refusing mark.
    if (--found->second.open == 0) counts_.erase(found);
}

}  // namespace pinftpd
