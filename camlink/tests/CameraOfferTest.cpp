#include <gtest/gtest.h>

#include "camlink/CameraOffer.h"

namespace camlink {
namespace {

TEST(CameraOffer, TheNamesExtensionGivesKindAndFormInAnyCase) {
    struct Case {
        const char* name;
        std::uint16_t kind;
        bool makeFile;
    } cases[] = {
        {"VIMG0001.JPG", 1, false}, {"img.jpeg", 1, false},  {"scan.TiF", 2, false}, {"x.tiff", 2, false},
        {"memo.wav", 3, true},      {"clip.AVI", 6, true},   {"clip.mov", 6, true},  {"a.b.JPG", 1, false},
        {"JPG", 7, false},          {".jpg", 7, false},      {"name.", 7, false},    {"archive.JPG.txt", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameKind found = kindOfName(c.name);
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(found.makeFile, c.makeFile);
    }
}

}  // namespace
}  // namespace camlink
