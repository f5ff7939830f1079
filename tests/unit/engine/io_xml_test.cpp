/*
 * Checks that loadXml turns a file into a tree of elements, each with a name, attributes and
 * children, or gives nullopt and one console line with the reason. The well-formed and malformed
 * samples come from the fixtures folder, and the rest are written to a scratch folder, among them
 * documents generated to sit at the nesting limit and beyond it.
 */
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
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::SizeIs;

// Ends in a slash because file names are appended to it directly.
const std::string kFixtures = std::string(FROTHWELL_FIXTURES) + "/engine/";

// Lists the direct children only, in document order and with repeats, so two "group" elements give
// two entries.
std::vector<std::string> childNames(const XmlElement& e) {
    std::vector<std::string> names;
    for (const XmlElement& c : e.children) names.push_back(c.name);
    return names;
}

TEST(IoXml, KeepsDocumentOrderAndLeavesReferencesUndecoded) {
    const std::optional<XmlElement> root = loadXml(kFixtures + "xml_entities.xml");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "level");
    // ElementsAre compares position by position, and zeta before alpha is not alphabetical, so
    // attributes have to be stored in the order of the file.
    EXPECT_THAT(root->attributes, ElementsAre(Pair("zeta", "1"), Pair("alpha", "2"), Pair("title", "Fish &amp; Chips")));
    EXPECT_THAT(childNames(*root), ElementsAre("line", "group", "group"));

    const XmlElement& line = root->children[0];
    // "&#x41;" stands for the letter A and "&#10;" for a line break, yet both stay as written:
    // decoding is left to whoever uses the value.
    EXPECT_THAT(line.attributes, ElementsAre(Pair("say", "It&#8217;s&#10;two lines"), Pair("letter", "&#x41;"),
                                             Pair("plain", "x &lt; y")));

    const XmlElement& firstGroup = root->children[1];
    ASSERT_THAT(firstGroup.children, SizeIs(2));
    // attr gives a pointer that is null for an absent attribute, as the last check shows, so it
    // may be dereferenced only where the fixture has that attribute.
    EXPECT_EQ(*firstGroup.children[0].attr("id"), "1");
    EXPECT_EQ(*firstGroup.children[1].attr("id"), "2");
    EXPECT_EQ(*root->children[2].attr("name"), "a");
    EXPECT_EQ(root->children[2].attr("missing"), nullptr);
}

TEST(IoXml, UnreadableDocumentsGiveNothingAndOneLineWithTheReason) {
    TempDir dir;
    // A declaration and a comment are well formed, but there is no element to become the root.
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
    // The last case is a folder: it exists, so it needs a reason of its own, apart from the
    // missing file's.
    for (const Case& c : cases) {
        ConsoleCapture console;
        EXPECT_EQ(loadXml(c.path), std::nullopt) << c.path;
        ASSERT_THAT(console.lines(), SizeIs(1)) << c.path;
        EXPECT_THAT(console.lines()[0], HasSubstr(c.reason));
        EXPECT_THAT(console.lines()[0], HasSubstr(c.path));
    }
}

// The tree is built and freed recursively, so nesting past the limit is refused with one
// line rather than left to exhaust the stack (about 31,000 levels did).
TEST(IoXml, NestingPastTheLimitIsRefused) {
    TempDir dir;
    // Builds a single chain of the given depth, each element inside the one before, with its level
    // as the attribute.
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<e a=\"" + std::to_string(i) + "\">";
        for (int i = 0; i < depth; ++i) text += "</e>";
        return text;
    };
    // The element r takes one level itself, so kMaxXmlDepth - 1 levels inside it land exactly on
    // the limit, and kMaxXmlDepth in the next file go one past it. With a limit of 256 that is 255
    // + 1, accepted, and 256 + 1, refused.
    std::ofstream(dir / "limit.xml") << "<r>" << nested(kMaxXmlDepth - 1) << "<s/></r>";
    std::ofstream(dir / "over.xml") << "<r><s/>" << nested(kMaxXmlDepth) << "</r>";
    std::ofstream(dir / "deep.xml") << nested(100000);
    ConsoleCapture console;
    const std::optional<XmlElement> limit = loadXml(dir / "limit.xml");
    ASSERT_TRUE(limit.has_value());
    // Finding s here also shows that the depth is counted along a branch and not over the whole
    // document: it falls again once the chain is closed.
    EXPECT_THAT(limit->children, SizeIs(2)) << "the sibling after the deepest branch is kept";
    EXPECT_THAT(console.lines(), IsEmpty());
    for (const char* name : {"over.xml", "deep.xml"}) {
        ConsoleCapture lines;
        EXPECT_EQ(loadXml(dir / name), std::nullopt) << name;
        ASSERT_THAT(lines.lines(), SizeIs(1)) << name;
        // The number is spelled out here, so a change of the limit has to be carried into this
        // text.
        EXPECT_THAT(lines.lines()[0], HasSubstr("nest more than 256 levels")) << name;
    }
}

}  // namespace
}  // namespace engine
