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

// Answers every name but `missing`, each with an address of its own.
const char* missing = "";
void* lackOne(const char* name) {
    static char other;
    return std::strcmp(name, missing) == 0 ? nullptr : &other;
}

TEST(GlLoader, AsksForEveryListedNameOnceInOrderAndCallsGoThroughTheTable) {
    asked.clear();
    ASSERT_TRUE(loadGlFunctions(answerAll));
    std::vector<std::string> listed;
#define RZ_GL_LISTED(type, name) listed.push_back(#name);
    RZ_GL_FUNCTIONS(RZ_GL_LISTED, RZ_GL_SKIP)
    EXPECT_EQ(asked, listed);
    asked.clear();
    listed.clear();
    ASSERT_TRUE(loadGlUiFunctions(answerAll));
    RZ_GL_FUNCTIONS(RZ_GL_SKIP, RZ_GL_LISTED)
#undef RZ_GL_LISTED
    EXPECT_EQ(asked, listed);
    EXPECT_EQ(glFunctions.address[kGl_glClear], reinterpret_cast<void*>(fakeClear));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(clearedWith, GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
}

TEST(GlLoader, AMissingFunctionFailsTheLoadIsNamedAndLeavesTheTableAsItWas) {
    // Each part: the missing name, and one listed after it that is never asked for.
    const struct {
        bool (*load)(GlProcAddress);
        const char* missing;
        const char* later;
    } cases[] = {
        {loadGlFunctions, "glGenRenderbuffers", "glGenSamplers"},
        {loadGlUiFunctions, "glGenQueries", "glGetAttribLocation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        ASSERT_TRUE(loadGlFunctions(answerAll));
        ASSERT_TRUE(loadGlUiFunctions(answerAll));
        const GlFunctions before = glFunctions;
        missing = c.missing;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.load(lackOne));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.missing), std::string::npos) << said;
        EXPECT_EQ(said.find(c.later), std::string::npos) << said;
        // The context in use goes on calling what it resolved.
        ASSERT_EQ(std::memcmp(&before, &glFunctions, sizeof before), 0);
        glClear(GL_STENCIL_BUFFER_BIT);
        EXPECT_EQ(clearedWith, GLbitfield(GL_STENCIL_BUFFER_BIT));
    }
}

}  // namespace
}  // namespace platform
