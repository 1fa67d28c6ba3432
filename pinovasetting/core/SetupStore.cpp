#include "pinovasetting/core/SetupStore.h"

namespace pinovasetting {

std::vector<RefusedBlock> loadAllSetups(AllSetups& setups, platform::Profile& profile) {
    std::vector<RefusedBlock> refused;
    auto load = [&](auto& list) {
        using Record = typename std::remove_reference_t<decltype(list)>::value_type;
        if (std::optional<RefusedBlock> aside = movedAside<Record>(loadKind(list, profile))) refused.push_back(*aside);
    };
    load(setups.network);
    load(setups.wlan);
    load(setups.dialup);
    load(setups.ftpSend);
    load(setups.mail);
    load(setups.address);
    load(setups.quickSend);
    return refused;
}

}  // namespace pinovasetting
