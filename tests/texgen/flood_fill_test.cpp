// The flood fill: region, tolerance, 4-connectivity, deferred pending entries.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "operator_fixture.h"

namespace {

using texgen::gen;

class FloodFillTest : public OperatorTest {
  protected:
    // Draws the previous layer from a picture: '#' white, '.' black, digits grey d.
    void setPrevious(const std::vector<std::string>& rows) {
        setUpLayers(int(rows.size()));
        for (int y = 0; y < n(); ++y)
            for (int x = 0; x < n(); ++x) {
                const char c = rows[y][x];
                const uint8_t v = c == '#' ? 255 : c == '.' ? 0 : uint8_t(c - '0');
                uint8_t* p = texgen::layer(0) + (y * n() + x) * 4;
                p[0] = p[1] = p[2] = v;
            }
    }

    // Pixels painted with the fill colour (red 200, green 40, blue 10).
    std::set<std::pair<int, int>> filled() const {
        std::set<std::pair<int, int>> result;
        for (int y = 0; y < n(); ++y)
            for (int x = 0; x < n(); ++x)
                if (pixel(x, y)[0] == 10 && pixel(x, y)[1] == 40 && pixel(x, y)[2] == 200)
                    result.insert({x, y});
        return result;
    }
    std::set<std::pair<int, int>> where(const std::vector<std::string>& rows, char c) const {
        std::set<std::pair<int, int>> result;
        for (int y = 0; y < int(rows.size()); ++y)
            for (int x = 0; x < int(rows[y].size()); ++x)
                if (rows[y][x] == c) result.insert({x, y});
        return result;
    }
};

// A 32 x 32 picture: '#' everywhere except the given rows drawn from row 0.
std::vector<std::string> picture(std::vector<std::string> top) {
    for (std::string& row : top) row.resize(32, '#');
    top.resize(32, std::string(32, '#'));
    return top;
}

TEST_F(FloodFillTest, FillsTheFourConnectedRegionWithinTheTolerance) {
    // Seed (8, 8) (a = 64); reference 0, tolerance 10: brightness 0..9 is inside, so the
    // '9' joins; the 'A' (brightness 17) and the pixel at (12, 12), which touches the
    // region only diagonally, do not.
    auto rows = picture({
        "################",
        "################",
        "################",
        "################",
        "####.....9..####",
        "####....A...####",
        "####........####",
        "####........####",
        "####........####",
        "####........####",
        "####........####",
        "####........####",
        "############.###",
    });
    setPrevious(rows);
    run(texgen::floodFill, {64, 64, 200, 40, 10, 10});
    auto expected = where(rows, '.');
    expected.insert({9, 4});
    expected.erase({12, 12});
    EXPECT_EQ(filled(), expected);
    expectAlphaCopied();
    // The mark map in the scratch memory holds the same pixels.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(gen.scratchBuffer[y * 32 + x], expected.count({x, y})) << x << "," << y;
}

TEST_F(FloodFillTest, ToleranceZeroPaintsOnlyTheSeed) {
    setPrevious(picture({}));
    run(texgen::floodFill, {255, 0, 200, 40, 10, 0});
    // Seed (31, 0); nothing satisfies ref - 0 < b < ref + 0.
    EXPECT_EQ(filled(), (std::set<std::pair<int, int>>{{31, 0}}));
}

TEST_F(FloodFillTest, LargeRegionsAreFinishedThroughThePendingLists) {
    // A whole 1024 x 1024 layer of one brightness: far more than a hundred pixels per
    // visit, and the pending lists must hold what the fill defers.
    setPrevious(std::vector<std::string>(1024, std::string(1024, '5')));
    run(texgen::floodFill, {128, 128, 200, 40, 10, 1});
    size_t painted = 0;
    for (size_t p = 0; p < 1024 * 1024; ++p) painted += texgen::layer(1)[4 * p + 2] == 200;
    EXPECT_EQ(painted, 1024u * 1024u);
    expectNextLayerUntouched();
}

TEST_F(FloodFillTest, FollowsALongWindingCorridor) {
    // A serpentine one-pixel corridor: rows 1, 5, 9, ... joined alternately at the
    // right and left ends, about 260 pixels, reached only one after another.
    std::vector<std::string> rows(32, std::string(32, '#'));
    for (int y = 1; y < 31; y += 4) {
        for (int x = 1; x < 31; ++x) rows[y][x] = '.';
        const int joint = (y / 4) % 2 ? 1 : 30;
        if (y + 4 < 31)
            for (int k = 1; k < 4; ++k) rows[y + k][joint] = '.';
    }
    setPrevious(rows);
    run(texgen::floodFill, {8, 8, 200, 40, 10, 3});  // seed (1, 1)
    EXPECT_EQ(filled(), where(rows, '.'));
}

}  // namespace
