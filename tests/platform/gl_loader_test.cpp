#include "platform/gl_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

std::vector<std::string> asked;
GLbitfield clearedWith = 0;

void APIENTRY fakeClear(GLbitfield mask) {
    clearedWith = mask;
}

// Answers every name: glClear with fakeClear, the others with an address never called.
void* answerAll(const char* name) {
    asked.push_back(name);
    static char neverCalled;
    return std::strcmp(name, "glClear") == 0 ? reinterpret_cast<void*>(fakeClear) : &neverCalled;
}

// Answers every name but glGenQueries, each with an address of its own.
void* lackGenQueries(const char* name) {
    static char other;
    return std::strcmp(name, "glGenQueries") == 0 ? nullptr : &other;
}

TEST(GlLoader, AsksForEveryListedNameOnceInOrderAndCallsGoThroughTheTable) {
    asked.clear();
    ASSERT_TRUE(loadGlFunctions(answerAll));
    std::vector<std::string> listed;
#define RZ_GL_LISTED(type, name) listed.push_back(#name);
    RZ_GL_FUNCTIONS(RZ_GL_LISTED)
#undef RZ_GL_LISTED
    EXPECT_EQ(asked, listed);
    EXPECT_EQ(glFunctions.address[kGl_glClear], reinterpret_cast<void*>(fakeClear));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(clearedWith, GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
}

TEST(GlLoader, AMissingFunctionFailsTheLoadIsNamedAndLeavesTheTableAsItWas) {
    ASSERT_TRUE(loadGlFunctions(answerAll));
    const GlFunctions before = glFunctions;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadGlFunctions(lackGenQueries));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("glGenQueries"), std::string::npos) << said;
    EXPECT_EQ(said.find("glGenRenderbuffers"), std::string::npos) << said;
    // The context in use goes on calling what it resolved.
    ASSERT_EQ(std::memcmp(&before, &glFunctions, sizeof before), 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    EXPECT_EQ(clearedWith, GLbitfield(GL_STENCIL_BUFFER_BIT));
}

}  // namespace
}  // namespace platform
