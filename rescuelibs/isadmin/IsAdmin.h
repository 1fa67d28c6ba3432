#pragma once
// Whether the user may administer this machine: the effective user is root, or belongs to one
// of the groups that sudo and polkit treat as administrators ("sudo", "wheel", "admin").
#include <memory>

namespace rescue {

class IIsAdmin {
public:
    virtual ~IIsAdmin() = default;
    // 1: administrator rights; 0: none.
    virtual int IsAdministrator() = 0;
};

// The groups come from /etc/group below the system root: the process's own group ids, and the
// member lists, which already name a user added to a group before the next login.
std::unique_ptr<IIsAdmin> makeIsAdmin();

}  // namespace rescue
