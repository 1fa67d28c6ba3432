// Strings that name things outside the program (the instance channel, a folder, a file, the
// settings keys) must be the same in every language, or a German and an English start would
// not find each other and their settings.
#include <gtest/gtest.h>

#include "platform/resources/Bundle.h"
#include "platform/resources/Resources.h"
#include "tranzo/core/Strings.h"

namespace tranzo {
namespace {

TEST(ResourceIdentifiers, AreTheSameInEveryLanguage) {
    const platform::ResourceBundle& bundle = platform::programResourceBundle();
    const platform::Resources english(bundle, bundle.baseLanguage);
    for (unsigned id : {unsigned(kIdsWindowTitle), unsigned(kIdsDefaultFolderName), unsigned(kIdsViewerName),
                        unsigned(kIdsCompany), unsigned(kIdsApplicationTitle)}) {
        ASSERT_FALSE(english.string(id).empty()) << id;
        for (std::string_view tag : bundle.languageTags) {
            const platform::Resources language(bundle, tag);
            EXPECT_EQ(language.string(id), english.string(id)) << "string " << id << " in " << tag;
        }
    }
}

}  // namespace
}  // namespace tranzo
