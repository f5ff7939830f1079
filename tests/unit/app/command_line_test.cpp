/*
 * Checks how app::parseCommandLine turns an argument list into a result that carries either
 * options or an error text. The accepting tests compare single fields of the options, both for a
 * full argument list and for an empty one. The rejecting test runs a table of bad lists through
 * the parser and looks at the shape of the error, while the host test pins one message word for
 * word.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, ReadsEveryOption) {
    const auto r = app::parseCommandLine({"--headless", "--script", "s.txt", "--seed", "42", "--documents", "/tmp/d",
                                          "--resources", "/tmp/r", "--lang", "zh-Hans", "--platform", "Android",
                                          "--simulator", "--screen", "1136x640", "--analytics-host", "127.0.0.1:8080",
                                          "--demo"});
    // Has to be an ASSERT: the next line dereferences the options, which are empty when parsing
    // failed.
    ASSERT_TRUE(r.options) << r.error;
    const auto& o = *r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.documentsDir, "/tmp/d");
    EXPECT_EQ(o.resourcesDir, "/tmp/r");
    EXPECT_EQ(o.language, "zh-Hans");
    EXPECT_EQ(o.platform, "Android");
    EXPECT_TRUE(o.simulator);
    EXPECT_TRUE(o.demo);
    EXPECT_EQ(o.screenWidth, 1136);
    EXPECT_EQ(o.screenHeight, 640);
    EXPECT_EQ(o.analyticsHost, "127.0.0.1:8080");
}

TEST(CommandLine, DefaultsToTheDesktopWindow) {
    const auto r = app::parseCommandLine({});
    ASSERT_TRUE(r.options);
    EXPECT_FALSE(r.options->headless);
    EXPECT_FALSE(r.options->demo);
    EXPECT_FALSE(r.options->seed);
    EXPECT_EQ(r.options->screenWidth, 960);
    EXPECT_EQ(r.options->screenHeight, 640);
}

// "--headless" is accepted beside "--script" in the first test but refused alone here, so the
// parser also checks options against each other.
TEST(CommandLine, RejectsBadArgumentsWithOneLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"--seed"}, {"--seed", "x1"}, {"--seed", "-3"}, {"--screen", "960"}, {"--screen", "0x640"},
        {"--screen", "axb"}, {"--frobnicate"}, {"extra"}, {"--lang", ""}, {"--headless"},
        // A collector host that would reshape the request, or is no host.
        {"--analytics-host", "127.0.0.1:8080#x"}, {"--analytics-host", "h.test/%0d%0a"},
        {"--analytics-host", "https://h.test"}, {"--analytics-host", "h.test:0"},
        {"--analytics-host", "h.test\r\nX-Injected: 1"},
    };
    // A row needs at least one argument, because args[0] labels a failure.
    for (const auto& args : bad) {
        const auto r = app::parseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, AnAnalyticsHostIsAHostWithAnOptionalPort) {
    for (const char* host : {"collector.test", "localhost:8080", "10.0.0.7:80", "[::1]:9"}) {
        const auto r = app::parseCommandLine({"--analytics-host", host});
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(r.options->analyticsHost, host);
    }
    // The message quotes the whole value and then names the first character that cannot belong to
    // a host, here the slash.
    const auto r = app::parseCommandLine({"--analytics-host", "h.test/x"});
    EXPECT_EQ(r.error, "--analytics-host takes HOST[:PORT], not 'h.test/x': '/' is no part of a host");
}

}  // namespace
