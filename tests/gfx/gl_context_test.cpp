/*
 * Checks the headless context's version and that extension lookup matches whole names only.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gl_loader.h"
#include "render_fixture.h"

namespace gfx::test {
namespace {

// The device's headless context is current once it is made.
TEST_F(RenderTest, HeadlessContextIsDesktopGl33AndNamesExtensionsWhole) {
    EXPECT_GE(platform::glVersion(), 33);
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    ASSERT_GT(count, 0);
    const std::string last = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, count - 1));
    EXPECT_TRUE(platform::hasGlExtension(last.c_str())) << last;
    // Cutting or lengthening a real name catches a lookup that compares only prefixes or
    // substrings; 33 above stands for version 3.3.
    EXPECT_FALSE(platform::hasGlExtension(last.substr(0, last.size() - 1).c_str())) << last;
    EXPECT_FALSE(platform::hasGlExtension((last + "_X").c_str())) << last;
    EXPECT_FALSE(platform::hasGlExtension(""));
}

}  // namespace
}  // namespace gfx::test
