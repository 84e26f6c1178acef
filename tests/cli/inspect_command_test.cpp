// quiltora inspect on the module's own patterns, run as a user runs it: the
// group of every symmetry, tiles cut and laid out again, the drawing, the
// seams of a single tile, and the exit statuses scripts rely on.
#include <string>
#include <vector>

#include "program_fixture.h"
#include "symmetry/catalogue.h"

namespace quiltora_test {
namespace {

class Inspect : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    std::string error;
    ASSERT_TRUE(quiltora_cli::LoadPicture(QUILTORA_SAMPLE_PICTURE, &sample_, &error)) << error;
    Write("sample.png", sample_);
  }
  Picture Load(const char* name) const {
    Picture picture;
    std::string error;
    EXPECT_TRUE(quiltora_cli::LoadPicture(Path(name), &picture, &error)) << error;
    return picture;
  }
  Picture sample_;
};

// The 17 patterns of one selection, each named by its group and symmetry.
TEST_F(Inspect, EverySymmetrysPatternIsNamedByItsGroup) {
  for (const quiltora::SymmetryInfo& info : quiltora::kSymmetries) {
    SCOPED_TRACE(info.name);
    ASSERT_EQ(Run({Path("sample.png"), Path("out.png"), "-q", "-s", std::to_string(info.number),
                   "--select=150,100,70,60", "--feather=40"})
                  .status,
              0);
    const Outcome inspected = Run({"inspect", Path("out.png"), "--expect", info.planeGroup});
    EXPECT_EQ(inspected.status, 0) << inspected.out << inspected.err;
    EXPECT_NE(inspected.out.find(std::string("(") + info.name + ")"), std::string::npos) << inspected.out;
  }
}

// Patterns that once read wrong: a heavy feather that matches itself two
// pixels over, and JPEG copies of hexagonal tiles whose sides across the
// picture were missed.
TEST_F(Inspect, FeatheredAndJpegPatternsKeepTheirLatticeAndGroup) {
  struct Case {
    std::vector<std::string> pattern;
    const char* file;
    const char* group;
    const char* words;
  } cases[] = {
      {{"-s", "4", "--select=88,34,50,91", "--feather=83", "--offset=-83,-67"}, "out.png", "p2", "repeats every 100 × 91 px"},
      {{"-s", "16", "--select=3,104,37,37", "--feather=15"}, "out.jpg", "p6", "hexagonal: 72.3 px at 60°"},
      {{"-s", "13", "--select=37,115,63,63", "--feather=57"}, "out.jpg", "p3", "hexagonal: 71.7 px at 60°"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    std::vector<std::string> run = {Path("sample.png"), Path(c.file), "-q", "--quality=80"};
    run.insert(run.end(), c.pattern.begin(), c.pattern.end());
    ASSERT_EQ(Run(run).status, 0);
    const Outcome inspected = Run({"inspect", Path(c.file), "--expect", c.group});
    EXPECT_EQ(inspected.status, 0) << inspected.out;
    EXPECT_NE(inspected.out.find(std::string("repeat: ") + c.words), std::string::npos) << inspected.out;
  }
}

// A tile cut from three by three repeats (plain, and in a half drop and a
// third brick) laid out again from the picture's corner gives the picture.
TEST_F(Inspect, ATileCutFromThePatternLaysItOutAgainByteForByte) {
  struct Case {
    std::vector<std::string> pattern;
    const char* words;
  } cases[] = {
      {{"-s", "8", "--select=100,80,40,40"}, "repeats every 80 × 80 px"},
      {{"-s", "3", "--repeat=80x60px", "--offset=-200,-120", "--drop=1/2"}, "half drop: columns 80 px wide, each 30 px lower"},
      {{"-s", "1", "--repeat=90x50px", "--offset=-200,-120", "--brick=1/3"}, "third brick: rows 50 px high, each 30 px further right"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    std::vector<std::string> run = {Path("sample.png"), Path("out.png"), "-q"};
    run.insert(run.end(), c.pattern.begin(), c.pattern.end());
    ASSERT_EQ(Run(run).status, 0);
    const Outcome inspected = Run({"inspect", Path("out.png"), "--tile", Path("tile.png")});
    ASSERT_EQ(inspected.status, 0) << inspected.err;
    EXPECT_NE(inspected.out.find(std::string("repeat: ") + c.words), std::string::npos) << inspected.out;
    const Picture out = Load("out.png"), tile = Load("tile.png");
    int drop = 0, brick = 0;
    const size_t lower = inspected.out.find(" px lower"), right = inspected.out.find(" px further right");
    if (lower != std::string::npos) drop = std::stoi(inspected.out.substr(inspected.out.rfind(' ', lower - 1)));
    if (right != std::string::npos) brick = std::stoi(inspected.out.substr(inspected.out.rfind(' ', right - 1)));
    ASSERT_EQ(out.channels, tile.channels);
    size_t differences = 0;
    for (int32_t y = 0; y < out.height; ++y)
      for (int32_t x = 0; x < out.width; ++x) {
        const int32_t column = x / tile.width, row = y / tile.height;
        const int32_t tx = ((x - row * brick) % tile.width + tile.width) % tile.width;
        const int32_t ty = ((y - column * drop) % tile.height + tile.height) % tile.height;
        for (int32_t k = 0; k < out.channels; ++k)
          differences += out.pixels[(size_t(y) * out.width + x) * out.channels + k] !=
                         tile.pixels[(size_t(ty) * tile.width + tx) * tile.channels + k];
      }
    EXPECT_EQ(differences, 0u);
  }
}

// Mirrors solid, glides dashed, centres as polygons: each group draws its own
// kinds of element and none of the others.
TEST_F(Inspect, TheOverlayDrawsTheGroupsElements) {
  struct Colour {
    uint8_t r, g, b;
  };
  const Colour mirror{0, 230, 255}, glide{40, 220, 60}, centre{255, 0, 255};
  struct Case {
    const char* symmetry;
    bool mirrors, glides, centres;
  } cases[] = {{"3", true, false, false}, {"5", false, true, false}, {"8", false, false, true}, {"10", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symmetry);
    ASSERT_EQ(Run({Path("sample.png"), Path("out.png"), "-q", "-s", c.symmetry, "--select=150,100,60,60"}).status, 0);
    ASSERT_EQ(Run({"inspect", Path("out.png"), "--overlay", Path("overlay.png")}).status, 0);
    const Picture overlay = Load("overlay.png");
    ASSERT_EQ(overlay.width, sample_.width);
    auto count = [&](Colour colour) {
      size_t n = 0;
      for (size_t i = 0; i + 2 < overlay.pixels.size(); i += 3)
        n += overlay.pixels[i] == colour.r && overlay.pixels[i + 1] == colour.g && overlay.pixels[i + 2] == colour.b;
      return n;
    };
    EXPECT_EQ(count(mirror) > 100, c.mirrors);
    EXPECT_EQ(count(glide) > 100, c.glides);
    EXPECT_EQ(count(centre) > 20, c.centres);
  }
}

// A tile the module saved is one repeat: nothing repeats inside it, its edges
// wrap without a seam, and --expect takes its size. The photograph's do not.
TEST_F(Inspect, ASingleTileWrapsWithoutASeam) {
  ASSERT_EQ(Run({Path("sample.png"), Path("out.png"), "-q", "-s", "4", "--select=150,100,70,60", "--feather=40",
                 "--tile", Path("tile.png")})
                .status,
            0);
  const Outcome tile = Run({"inspect", Path("tile.png"), "--expect", "140x60", "--json"});
  EXPECT_EQ(tile.status, 0) << tile.out << tile.err;
  EXPECT_NE(tile.out.find("\"description\":\"no repeat\""), std::string::npos) << tile.out;
  EXPECT_EQ(tile.out.find("\"seamless\":false"), std::string::npos) << tile.out;
  const Outcome photo = Run({"inspect", Path("sample.png"), "--expect", "480x360"});
  EXPECT_EQ(photo.status, 1) << photo.out;
  EXPECT_NE(photo.out.find("repeat: no repeat"), std::string::npos) << photo.out;
  EXPECT_NE(photo.out.find("(a seam shows)"), std::string::npos) << photo.out;
}

TEST_F(Inspect, ExpectationsAndErrorsGiveTheirExitStatus) {
  ASSERT_EQ(Run({Path("sample.png"), Path("out.png"), "-q", "-s", "8", "--select=100,80,40,40"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--expect", "p4"}, 0},          {{"--expect=pinwheel"}, 0},      {{"--expect", "80x80"}, 0},
      {{"--expect", "p4m"}, 1},         {{"--expect", "80x40"}, 1},      {{"--expect", "p5"}, 2},
      {{"--expect"}, 2},                {{"--bogus"}, 2},                {{"--json", "--tile", ""}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"inspect", Path("out.png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, c.status) << c.args[0] << ": " << outcome.out << outcome.err;
    if (c.status == 2) {
      EXPECT_NE(outcome.err.find("quiltora: "), std::string::npos);
    }
  }
  EXPECT_EQ(Run({"inspect", Path("missing.png")}).status, 2);
  const Outcome noTile = Run({"inspect", Path("sample.png"), "--tile", Path("tile.png")});
  EXPECT_EQ(noTile.status, 2);
  EXPECT_NE(noTile.err.find("does not repeat"), std::string::npos) << noTile.err;
  EXPECT_FALSE(fs::exists(Path("tile.png")));
}

}  // namespace
}  // namespace quiltora_test
