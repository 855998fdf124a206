/*
 * Checks clearing, drawing and reading back together: one quad must cover exactly its pixels,
 * colour and alpha unchanged.
 */
#include "render_fixture.h"

namespace gfx::test {
namespace {

TEST_F(RenderTest, Smoke) {
    clear(0xFF102030);
    draw(pixelQuad(2, 3, 10, 12, 0.5f, 0x80FF0000));
    Image expected(width, height, 0xFF102030);
    expected.fillRect(2, 3, 10, 12, 0x80FF0000);
    EXPECT_TRUE(imagesMatch(readBack(), expected, 0));
}

}  // namespace
}  // namespace gfx::test
