/*
 * Checks that kindOfName() goes by the last extension alone, whatever its case, and that sound and
 * movie names ask for a made file while images do not.
 */
#include <gtest/gtest.h>

#include "camlink/CameraOffer.h"

namespace camlink {
namespace {

TEST(CameraOffer, TheNamesExtensionGivesKindAndFormInAnyCase) {
    // "JPG" has no dot and ".jpg" nothing before it, so neither counts as having an extension; in
    // "archive.JPG.txt" only the last one is looked at.
    struct Case {
        const char* name;
        FileKind kind;
        bool makeFile;
    } cases[] = {
        {"VIMG0001.JPG", FileKind::JpegImage, false}, {"img.jpeg", FileKind::JpegImage, false},
        {"scan.TiF", FileKind::TiffImage, false},     {"x.tiff", FileKind::TiffImage, false},
        {"memo.wav", FileKind::Sound, true},          {"clip.AVI", FileKind::Movie, true},
        {"clip.mov", FileKind::Movie, true},          {"a.b.JPG", FileKind::JpegImage, false},
        {"JPG", FileKind::Other, false},              {".jpg", FileKind::Other, false},
        {"name.", FileKind::Other, false},            {"archive.JPG.txt", FileKind::Other, false},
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
