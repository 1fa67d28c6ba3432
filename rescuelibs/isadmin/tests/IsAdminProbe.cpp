// Prints the administrator check's answer for the user it runs as.
#include <cstdio>

#include "rescuelibs/isadmin/IsAdmin.h"

int main() {
    std::printf("%d\n", rescue::makeIsAdmin()->IsAdministrator());
    return 0;
}
