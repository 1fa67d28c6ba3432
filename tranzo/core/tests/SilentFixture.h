#pragma once
// A silent run against the scripted camera, with real EXIF handling and real files.
#include "camlink/Dates.h"
#include "camlink/Memory.h"
#include "camlink/XifFiles.h"
#include "camlink/fake/FakeCamLink.h"
#include "camlink/tests/TestFiles.h"
#include "platform/registry/Registry.h"
#include "tranzo/core/SilentJob.h"
#include "tranzo/core/tests/TranzoSandbox.h"

namespace tranzo::testing {

using camlink::test::Bytes;
using platform::testing::namesIn;

class SilentFixture : public TranzoSandbox {
protected:
    void SetUp() override {
        TranzoSandbox::SetUp();
        blocksBefore = camlink::memBlocksInUse();
    }

    // Also checks what every run must leave: nothing in the temporary folder, no memory block.
    void TearDown() override {
        EXPECT_TRUE(namesIn(temp()).empty()) << "left in the temporary folder: " << namesIn(temp()).front();
        EXPECT_EQ(camlink::memBlocksInUse(), blocksBefore);
    }

    Outcome runJob(bool duplicate = false) {
        camlink::CommPortParams params{10, 3, {7, 1}};
        return SilentJob(camera, xif, dest(), SilentReport(), environment).run(params, duplicate);
    }
    int run(bool duplicate = false) { return runJob(duplicate).code; }

    static Bytes jpegDated(const std::string& date) {
        return camlink::test::jpeg(camlink::test::tiffBlock(false, {}, {{0x9003, date}}));
    }
    static Bytes jpegUndated() { return camlink::test::jpeg(); }

    camlink::fake::FakeFile image(const std::string& name, const std::string& date) const {
        // The camera's date of the file is its inner date, as with a real camera.
        return camlink::fake::FakeFile(name, camlink::FileKind::JpegImage, jpegDated(date)).datedAt(*camlink::parseDateText(date));
    }

    // The stored silent comparing date of the fake camera's card, or "" when none.
    static std::string storedDate(const char* key = "Software\\Vexlo\\VEXLO Tranzo\\Silent\\Duplicate") {
        platform::RegKey k;
        std::string text;
        if (platform::RegKey::open(platform::Hive::CurrentUser, std::string(key) + "\\PINOVA FAKE",
                                   platform::Access::Read, k) != platform::RegStatus::Ok ||
            k.queryString("FAKECARD01", text) != platform::RegStatus::Ok) {
            return "";
        }
        return text;
    }

    camlink::fake::FakeCamLink camera;
    camlink::XifFiles xif;
    EngineEnvironment environment;  // the system's, unless a test records or scripts it
    std::size_t blocksBefore = 0;
};

}  // namespace tranzo::testing
