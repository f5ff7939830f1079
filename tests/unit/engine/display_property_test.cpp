// Display objects' placement and opacity read and written by name.
#include <gtest/gtest.h>

#include "engine/display/rect.h"

namespace {

using namespace engine;

TEST(DisplayProperty, NamedPropertiesAreTheObjectsFields) {
    struct Case {
        const char* name;
        float DisplayObject::*field;
    };
    const Case cases[] = {
        {"x", &DisplayObject::x},           {"y", &DisplayObject::y},
        {"alpha", &DisplayObject::alpha},   {"xScale", &DisplayObject::xScale},
        {"yScale", &DisplayObject::yScale}, {"rotation", &DisplayObject::rotation},
    };
    // Takes a different value for each property, 1 for x up to 6 for rotation. These and the added
    // halves are exact in binary, so plain equality works. Alpha is given 3 and then 3.5, so
    // access by name does not clamp.
    float v = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r(10, 10);
        r.*c.field = v;
        EXPECT_EQ(r.getProperty(c.name), v);
        EXPECT_TRUE(r.setProperty(c.name, v + 0.5));
        EXPECT_EQ(r.*c.field, v + 0.5f);
        for (const Case& other : cases) {  // and no other field moved
            if (other.field != c.field) {
                // A fresh rectangle supplies the expected defaults, so a write that landed in a
                // second field would show.
                EXPECT_EQ(r.getProperty(other.name), Rect(10, 10).*other.field);
            }
        }
        v += 1;
    }
}

TEST(DisplayProperty, UnknownNamesReadNothingAndWriteNothing) {
    Rect r(10, 10);
    // Names are case-sensitive, and being a real member is not enough: anchorX is a field but
    // cannot be reached by name.
    for (const char* name : {"width", "X", "", "anchorX", "isVisible"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(r.getProperty(name));
        EXPECT_FALSE(r.setProperty(name, 3));
    }
    EXPECT_EQ(r.width(), 10);
    EXPECT_EQ(r.anchorX, 0.5f);
}

}  // namespace
