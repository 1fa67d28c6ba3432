/*
 * Nests two overrides and checks that leaving each scope brings back the answer from before it:
 * WindowsNT4, then WindowsMe, then Other.
 */
#include "platform/system/SystemKind.h"

#include <gtest/gtest.h>

using platform::ScopedSystemKind;
using platform::SystemKind;
using platform::systemKind;

TEST(SystemKind, IsOtherHereAndOverridesNest) {
    EXPECT_EQ(systemKind(), SystemKind::Other);
    {
        const ScopedSystemKind me(SystemKind::WindowsMe);
        {
            const ScopedSystemKind nt4(SystemKind::WindowsNT4);
            EXPECT_EQ(systemKind(), SystemKind::WindowsNT4);
        }
        EXPECT_EQ(systemKind(), SystemKind::WindowsMe);
    }
    EXPECT_EQ(systemKind(), SystemKind::Other);
}
