/*
 * Runs argument lists through parseProgramOptions and checks the options set or the error text
 * answered.
 */
#include "pinovasetting/core/ProgramOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace pinovasetting {
namespace {

ProgramOptions parse(std::vector<const char*> args) {
    // The parser expects the program name in front, as main receives it.
    args.insert(args.begin(), "pinovasetting");
    return parseProgramOptions(static_cast<int>(args.size()), args.data());
}

TEST(ProgramOptions, Table) {
    EXPECT_FALSE(parse({}).saveIn);
    EXPECT_EQ(parse({"--save-in", "/media/card"}).saveIn, "/media/card");
    EXPECT_EQ(parse({"--replace", "--save-in=/x"}).saveIn, "/x");
    EXPECT_TRUE(parse({"--save-in", "/x", "--replace"}).replace);
    EXPECT_TRUE(parse({"--transfer"}).transfer);
    // Help does not hide an unknown option.
    EXPECT_TRUE(parse({"--help", "--bogus"}).error.size());
    EXPECT_TRUE(parse({"--transfer", "--help"}).help);
    // In order: no value, an empty value, --replace without --save-in, two exclusive actions, a
    // stray argument, and an option given twice.
    for (auto args : std::vector<std::vector<const char*>>{
             {"--save-in"}, {"--save-in="}, {"--replace"}, {"--transfer", "--save-in", "x"}, {"x"}, {"--save-in", "a", "--save-in", "b"}}) {
        SCOPED_TRACE(args.front());
        EXPECT_FALSE(parse(args).error.empty());
    }
}

}  // namespace
}  // namespace pinovasetting
