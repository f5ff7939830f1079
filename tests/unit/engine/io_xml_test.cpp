#include "engine/io/xml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "io_test_support.h"

namespace engine {
namespace {

using testing::ConsoleCapture;
using testing::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::SizeIs;

const std::string kFixtures = std::string(FROTHWELL_FIXTURES) + "/engine/";

std::vector<std::string> childNames(const XmlElement& e) {
    std::vector<std::string> names;
    for (const XmlElement& c : e.children) names.push_back(c.name);
    return names;
}

TEST(IoXml, KeepsDocumentOrderAndLeavesReferencesUndecoded) {
    const std::optional<XmlElement> root = loadXml(kFixtures + "xml_entities.xml");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "level");
    EXPECT_THAT(root->attributes, ElementsAre(Pair("zeta", "1"), Pair("alpha", "2"), Pair("title", "Fish &amp; Chips")));
    EXPECT_THAT(childNames(*root), ElementsAre("line", "group", "group"));

    const XmlElement& line = root->children[0];
    EXPECT_THAT(line.attributes, ElementsAre(Pair("say", "It&#8217;s&#10;two lines"), Pair("letter", "&#x41;"),
                                             Pair("plain", "x &lt; y")));

    const XmlElement& firstGroup = root->children[1];
    ASSERT_THAT(firstGroup.children, SizeIs(2));
    EXPECT_EQ(*firstGroup.children[0].attr("id"), "1");
    EXPECT_EQ(*firstGroup.children[1].attr("id"), "2");
    EXPECT_EQ(*root->children[2].attr("name"), "a");
    EXPECT_EQ(root->children[2].attr("missing"), nullptr);
}

TEST(IoXml, UnreadableDocumentsGiveNothingAndOneLineWithTheReason) {
    TempDir dir;
    std::ofstream(dir / "empty.xml") << "<?xml version=\"1.0\"?>\n<!-- no element -->\n";
    struct Case {
        std::string path;
        const char* reason;  // part of the console line
    } cases[] = {
        {kFixtures + "xml_malformed.xml", "offset"},
        {dir / "empty.xml", "document element"},
        {dir / "missing.xml", "does not exist"},
        {dir.path(), "not a regular file"},
    };
    for (const Case& c : cases) {
        ConsoleCapture console;
        EXPECT_EQ(loadXml(c.path), std::nullopt) << c.path;
        ASSERT_THAT(console.lines(), SizeIs(1)) << c.path;
        EXPECT_THAT(console.lines()[0], HasSubstr(c.reason));
        EXPECT_THAT(console.lines()[0], HasSubstr(c.path));
    }
}

}  // namespace
}  // namespace engine
