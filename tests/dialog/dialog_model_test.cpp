// The main dialog's behaviour on the settings record, driven as its window
// procedures drive it: opening, the selection rebuilt per symmetry, moving
// and resizing it, the feather, the pattern drag, the commands and the close.
// A recording surface stands in for the windows; it keeps the outlines the
// dialog has drawn in inverting mode, so that every step can be checked to
// leave exactly the current outline on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "composite/tile_image.h"
#include "dialog/main_dialog_model.h"
#include "dialog/pane_state.h"
#include "host/parameters.h"
#include "host/run_state.h"
#include "image/image_buffer.h"
#include "image/memory_block.h"
#include "symmetry/catalogue.h"
#include "symmetry/outline.h"
#include "symmetry/tile_symmetry.h"

namespace quiltora {
namespace {

std::string OutlineText(const ParameterBlock& b, const FeatherOutline& feather) {
  std::string s;
  for (int32_t i = 0; i < b.selectionVertexCount; ++i)
    s += "(" + std::to_string(b.selectionVertices[i].x) + "," + std::to_string(b.selectionVertices[i].y) + ")";
  if (b.showFeatherOutline && b.featherPixels != 0)
    for (int32_t i = 0; i < feather.count; ++i)
      s += "f(" + std::to_string(feather.points[i].x) + "," + std::to_string(feather.points[i].y) + ")";
  return s;
}

class RecordingSurface : public DialogSurface {
 public:
  void XorSelection() override {
    if (!visible) return;  // a window not yet shown draws nothing
    const std::string outline = OutlineText(*model->block(), model->featherOutline());
    if (--screen[outline] < 0) screen[outline] = 1;
    if (screen[outline] == 0) screen.erase(outline);
  }
  void EnableFeatherSlider(bool enable) override { featherEnabled = enable; }
  void SetFeatherSlider(int32_t value) override { sliderValues.push_back(value); }
  void ShowTileSize(int32_t width, int32_t height) override { label = {width, height}; }
  void RedrawTilePreview() override { ++tileRedraws; }
  void RedrawResultPane() override { ++resultRedraws; }
  void WarnFeatherLowered() override { ++warnings; }

  // The pane's paint: the picture afresh, then the outline once.
  void Paint() {
    visible = true;
    screen.clear();
    XorSelection();
  }
  // Exactly the current outline is on the screen.
  bool ShowsOnlyCurrent() const {
    const std::string current = OutlineText(*model->block(), model->featherOutline());
    return screen.size() == 1 && screen.begin()->first == current && screen.begin()->second == 1;
  }

  MainDialogModel* model = nullptr;
  bool visible = false;
  std::map<std::string, int> screen;
  bool featherEnabled = true;
  std::vector<int32_t> sliderValues;
  std::pair<int32_t, int32_t> label{-1, -1};
  int tileRedraws = 0;
  int resultRedraws = 0;
  int warnings = 0;
};

uint8_t Probe(int32_t x, int32_t y, int32_t c) { return uint8_t(x * 7 + y * 13 + c * 61 + (x * y) % 11); }

class DialogModelTest : public ::testing::Test {
 protected:
  // An image of width × height; the preview at most 192 on its long side, as the run reads it.
  void StartRun(int32_t width, int32_t height, int32_t previewWidth, int32_t previewHeight) {
    savedSources_ = CurrentMemorySources();
    SetMemorySources(MemorySources{true, nullptr, nullptr});
    record_.filterRect = plugin::Rect{0, 0, int16_t(height), int16_t(width)};
    record_.imageMode = plugin::kModeRGB;
    gFilterRecord = &record_;
    block_ = ParameterBlock{};
    block_.magic = kParameterMagic;
    block_.version = kParameterVersion;
    ResetParameters(&block_);
    data_ = reinterpret_cast<char*>(&block_);
    record_.parameters = &data_;
    ImageBuffer* preview = ImageBufferCreate(kFormatBGR24, previewWidth, previewHeight);
    for (int32_t y = 0; y < previewHeight; ++y)
      for (int32_t x = 0; x < previewWidth; ++x)
        for (int32_t c = 0; c < 3; ++c) ImageBufferPixel(preview, x, y)[c] = Probe(x, y, c);
    block_.previewImage = RefFromImage(preview);
  }
  void OpenDialog() {
    surface_.model = &model_;
    ASSERT_EQ(run_.CreateImages(), 0);  // as the run does before its dialog
    ASSERT_EQ(model_.Open(), 0);
    ASSERT_TRUE(model_.OpenResultPane(200, 200));
    ASSERT_TRUE(model_.OpenSourcePane(200, 200));
    surface_.Paint();
  }
  void TearDown() override {
    model_.Close();
    run_.Release();
    ReleaseImageRef(&block_.previewImage);
    SetMemorySources(savedSources_);
    gFilterRecord = nullptr;
  }
  IntRect Bounds() const {
    IntRect r{};
    SelectionBounds(block_.selectionVertices, block_.selectionVertexCount, &r);
    return r;
  }
  IntPoint Vertex(int32_t i) const { return block_.selectionVertices[i]; }
  IntPoint Centre() const {
    const IntRect r = Bounds();
    return IntPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Inside every shape: the mean of its corners.
  IntPoint Centroid() const {
    const int32_t corners = block_.selectionVertexCount - 1;
    IntPoint sum{0, 0};
    for (int32_t i = 0; i < corners; ++i) sum = IntPoint{sum.x + Vertex(i).x, sum.y + Vertex(i).y};
    return corners > 0 ? IntPoint{sum.x / corners, sum.y / corners} : sum;
  }
  void Drag(IntPoint from, IntPoint to, bool control = false) {
    model_.SourcePress(from);
    model_.SourceMove(to, control);
    model_.SourceRelease();
  }
  std::vector<uint8_t> Work() const {
    const ImageBuffer* work = ImageFromRef(block_.resultPaneWork);
    return std::vector<uint8_t>(work->pixels, work->pixels + work->imageBytes);
  }

  plugin::FilterRecord record_{};
  ParameterBlock block_{};
  char* data_ = nullptr;
  MemorySources savedSources_;
  RecordingSurface surface_;
  RunObjects run_;
  MainDialogModel model_{DialogRun{&record_, &block_, &run_}, &surface_};
};

TEST_F(DialogModelTest, OpensOnTheDefaultsWithPicturesPlacedAndPreviewsBuilt) {
  StartRun(300, 200, 192, 128);
  OpenDialog();
  EXPECT_EQ(block_.imageWidth, 300);
  EXPECT_EQ(block_.sourceHeight, 200);
  // The 192 × 128 preview keeps its size in both panes.
  EXPECT_EQ(block_.sourcePaneImageRect.left, 3);
  EXPECT_EQ(block_.sourcePaneImageRect.top, 35);
  EXPECT_EQ(block_.sourcePaneImageRect.right, 195);
  EXPECT_EQ(block_.sourcePaneImageRect.bottom, 163);
  EXPECT_EQ(block_.resultPaneImageRect.top, 35);
  EXPECT_DOUBLE_EQ(block_.sourcePaneScaleX, 192.0 / 300);
  // The result picture is the preview upside down.
  const ImageBuffer* image = ImageFromRef(block_.resultPaneImage);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(ImageBufferPixel(image, 5, 127)[1], Probe(5, 0, 1));
  // The default selection, a square of 66 source pixels in the middle, is
  // Pinwheel's square of 42 pane pixels at (117, 67) × 0.64 in the picture.
  EXPECT_TRUE(block_.selectionInitialised);
  EXPECT_EQ(Vertex(0).x, 3 + 75);
  EXPECT_EQ(Vertex(0).y, 35 + 43);
  EXPECT_EQ(Bounds().right - Bounds().left, 42);
  EXPECT_TRUE(surface_.featherEnabled);
  // Tile built, its size shown, the pattern composited.
  ASSERT_NE(run_.tile, nullptr);
  EXPECT_GT(run_.tile->width, 0);
  EXPECT_GT(surface_.label.first, 0);
  EXPECT_GT(surface_.tileRedraws, 0);
  EXPECT_NE(Work(), std::vector<uint8_t>(image->pixels, image->pixels + image->imageBytes));
  EXPECT_TRUE(surface_.ShowsOnlyCurrent());
}

TEST_F(DialogModelTest, RebuildGivesEverySymmetryItsShapeInThePlaceOfTheLast) {
  StartRun(300, 200, 192, 128);
  block_.selectionNormalised.shear = 0.25;  // kept for the parallelogram
  OpenDialog();
  for (int32_t n = 1; n <= kSymmetryCount; ++n) {
    const IntRect before = Bounds();
    block_.symmetry = n;
    model_.RebuildSelection();
    const IntRect after = Bounds();
    EXPECT_EQ(after.left, before.left) << n;
    EXPECT_EQ(after.top, before.top) << n;
    EXPECT_EQ(after.right - after.left, before.right - before.left) << n;
    EXPECT_EQ(surface_.featherEnabled, TakesFeather(n)) << n;
    ASSERT_NE(run_.symmetry.get(), nullptr);
    EXPECT_EQ(run_.symmetry.get()->number, n);
    EXPECT_TRUE(surface_.ShowsOnlyCurrent()) << n;
    if (n == 1) {
      EXPECT_NEAR(Vertex(1).x - Vertex(0).x, (after.bottom - after.top) / 4.0, 1.0) << "stored shear";
    }
  }
}

TEST_F(DialogModelTest, MovingStopsAtTheBoundsAndRefreshesEveryMove) {
  StartRun(192, 128, 192, 128);  // pane pixels are source pixels
  OpenDialog();
  EXPECT_EQ(model_.SourcePress(Centre()), PaneCursor::kMove);
  const int tiles = surface_.tileRedraws;
  model_.SourceMove(IntPoint{Centre().x + 1000, Centre().y}, false);
  EXPECT_EQ(Bounds().right, block_.sourcePaneBounds.right);
  EXPECT_GT(surface_.tileRedraws, tiles);
  EXPECT_TRUE(surface_.ShowsOnlyCurrent());
  model_.SourceRelease();
  // Committed: the selection's last column is the picture's last.
  model_.Accept();
  EXPECT_EQ(block_.selectionX + block_.selectionWidth, 191);
  EXPECT_EQ(block_.selectionRect.right, 191);
}

TEST_F(DialogModelTest, PressOutsideCapturesButMovesNothing) {
  StartRun(192, 128, 192, 128);
  OpenDialog();
  const std::string before = OutlineText(block_, model_.featherOutline());
  EXPECT_EQ(model_.SourcePress(IntPoint{4, 36}), PaneCursor::kUnchanged);
  EXPECT_EQ(model_.dragTarget(), kDragNothing);
  int tiles = surface_.tileRedraws;
  model_.SourceMove(IntPoint{30, 60}, false);
  model_.SourceMove(IntPoint{40, 60}, false);
  EXPECT_EQ(OutlineText(block_, model_.featherOutline()), before);
  EXPECT_GE(surface_.tileRedraws, tiles + 2) << "live update refreshes on every move";
  block_.liveUpdate = 0;
  tiles = surface_.tileRedraws;
  model_.SourceMove(IntPoint{50, 60}, false);
  EXPECT_EQ(surface_.tileRedraws, tiles);
}

TEST_F(DialogModelTest, GoldBrickHandlesAndControl) {
  StartRun(192, 128, 192, 128);
  block_.symmetry = 1;
  block_.selectionNormalised.shear = 0.25;
  OpenDialog();
  const IntPoint topLeft = Vertex(0), topRight = Vertex(3), bottomLeft = Vertex(1);
  EXPECT_EQ(model_.SourcePress(Centre()), PaneCursor::kMove);
  EXPECT_EQ(model_.SourcePress(bottomLeft), PaneCursor::kSizeDiagonal);
  EXPECT_EQ(model_.SourcePress(topRight), PaneCursor::kSizeHorizontal);
  // Top-right handle: the edge gets longer, nothing else moves.
  model_.SourceMove(IntPoint{topRight.x + 6, topRight.y + 3}, false);
  model_.SourceRelease();
  EXPECT_EQ(Vertex(3).x, topRight.x + 6);
  EXPECT_EQ(Vertex(3).y, topRight.y);
  EXPECT_EQ(Vertex(1).x, bottomLeft.x);
  EXPECT_TRUE(surface_.ShowsOnlyCurrent());
  // Bottom-left handle: the bottom edge follows, changing shear and height.
  Drag(bottomLeft, IntPoint{bottomLeft.x - 4, bottomLeft.y + 5});
  EXPECT_EQ(Vertex(1).x, bottomLeft.x - 4);
  EXPECT_EQ(Vertex(1).y, bottomLeft.y + 5);
  EXPECT_EQ(Vertex(0).x, topLeft.x);
  // The committed span is the new shear.
  model_.Accept();
  EXPECT_EQ(block_.selectionSpan, bottomLeft.x - 4 - topLeft.x);
  // With CTRL: a rectangle whose left and bottom follow.
  const IntRect box = Bounds();
  Drag(Vertex(1), IntPoint{Vertex(1).x - 3, Vertex(1).y + 2}, true);
  EXPECT_EQ(Vertex(0).x, box.left - 3);
  EXPECT_EQ(Vertex(1).x, Vertex(0).x);
  EXPECT_EQ(Vertex(1).y, box.bottom - 1 + 2);
  EXPECT_TRUE(surface_.ShowsOnlyCurrent());
}

TEST_F(DialogModelTest, FeatherLoweredToFitWarnsAndMovesTheSlider) {
  StartRun(192, 128, 192, 128);
  OpenDialog();
  // Fits: no warning; the border is drawn with the outline.
  model_.FeatherMoved(20);
  EXPECT_EQ(surface_.warnings, 0);
  EXPECT_EQ(block_.feather, 20);
  EXPECT_GT(block_.featherPixels, 0);
  EXPECT_EQ(block_.sourcePaneBounds.left, block_.sourcePaneImageRect.left + block_.featherPixels + 1);
  EXPECT_TRUE(surface_.ShowsOnlyCurrent());
  // Near the picture's left edge only 5 pixels of border fit.
  model_.SourcePress(Centre());
  model_.SourceMove(IntPoint{Centre().x - 1000, Centre().y}, false);
  model_.SourceRelease();
  surface_.sliderValues.clear();
  model_.FeatherMoved(100);
  EXPECT_EQ(surface_.warnings, 1);
  EXPECT_LT(block_.feather, 100);
  ASSERT_FALSE(surface_.sliderValues.empty());
  EXPECT_EQ(surface_.sliderValues.back(), block_.feather);
  EXPECT_TRUE(surface_.ShowsOnlyCurrent());
  // A symmetry without a feather disables the slider and keeps no border.
  block_.symmetry = 10;
  model_.RebuildSelection();
  EXPECT_FALSE(surface_.featherEnabled);
  EXPECT_EQ(block_.featherPixels, 0);
}

TEST_F(DialogModelTest, PatternDragKeepsTheOffsetModuloTheTile) {
  StartRun(192, 128, 192, 128);  // pane pixels are source pixels
  OpenDialog();
  const std::vector<uint8_t> undragged = Work();
  // The run's tile, as the size label shows it.
  const int32_t tileWidth = surface_.label.first, tileHeight = surface_.label.second;
  ASSERT_GT(tileWidth, 10);
  const IntRect& picture = block_.resultPaneImageRect;
  // The band around the picture starts no drag.
  EXPECT_FALSE(model_.PatternPress(IntPoint{picture.left - 1, picture.top + 5}));
  EXPECT_FALSE(model_.OverResultPicture(IntPoint{picture.right, picture.top}));
  struct Case {
    IntPoint by;
    int32_t offsetX, offsetY;
  };
  const Case cases[] = {
      {{tileWidth, 0}, 0, 0},                     // a whole tile: where it was
      {{0, -tileHeight}, 0, 0},
      {{-3, 0}, tileWidth - 3, 0},                // never negative
      {{5, 2 * tileHeight + 1}, 2, 1},            // from the last offset
  };
  for (const Case& c : cases) {
    const IntPoint start{picture.left + 10, picture.top + 10};
    ASSERT_TRUE(model_.PatternPress(start));
    const int redraws = surface_.resultRedraws, tiles = surface_.tileRedraws;
    model_.PatternMove(IntPoint{start.x + c.by.x, start.y + c.by.y});
    EXPECT_EQ(surface_.resultRedraws, redraws + 1);
    EXPECT_EQ(surface_.tileRedraws, tiles) << "a drag recomposites only";
    model_.PatternRelease();
    EXPECT_EQ(model_.patternOffset().x, c.offsetX) << c.by.x << ", " << c.by.y;
    EXPECT_EQ(model_.patternOffset().y, c.offsetY) << c.by.x << ", " << c.by.y;
  }
  EXPECT_NE(Work(), undragged);
  // The offset goes to the record as fractions of the image.
  model_.Accept();
  EXPECT_DOUBLE_EQ(block_.tileOffsetFracX, 2.0 / 192);
  EXPECT_DOUBLE_EQ(block_.tileOffsetFracY, 1.0 / 128);
  // Dragged back by (2, 1): the first picture again.
  ASSERT_TRUE(model_.PatternPress(IntPoint{picture.left + 10, picture.top + 10}));
  model_.PatternMove(IntPoint{picture.left + 8, picture.top + 9});
  model_.PatternRelease();
  EXPECT_EQ(Work(), undragged);
  model_.Accept();
  EXPECT_DOUBLE_EQ(block_.tileOffsetFracX, 0.0);
}

// The selection lives in source pixels while the dialog is open: opening and
// closing stores exactly what was there, for every shape on pictures
// smaller than the pane, larger, and of odd sizes; a drag and the arrow keys
// move it by whole source pixels and keep its size.
TEST_F(DialogModelTest, SelectionAndOffsetStayExactInSourcePixels) {
  struct Size {
    int32_t width, height, previewWidth, previewHeight;
  };
  const Size sizes[] = {{61, 53, 192, 166}, {300, 200, 192, 128}, {4001, 2999, 192, 143}};
  auto placement = [](const ParameterBlock& b) {
    return std::vector<double>{b.selectionNormalised.left, b.selectionNormalised.top, b.selectionNormalised.right,
                               b.selectionNormalised.bottom, b.selectionNormalised.shear, double(b.selectionX),
                               double(b.selectionY), double(b.selectionWidth), double(b.selectionHeight),
                               double(b.selectionSpan), b.tileOffsetFracX, b.tileOffsetFracY, double(b.feather)};
  };
  for (const Size& size : sizes) {
    for (int32_t symmetry = 1; symmetry <= kSymmetryCount; ++symmetry) {
      StartRun(size.width, size.height, size.previewWidth, size.previewHeight);
      block_.symmetry = symmetry;
      block_.selectionNormalised.shear = symmetry == 1 ? 0.2 : 0.0;
      block_.feather = 30;
      block_.tileOffsetFracX = 7.0 / size.width;
      const std::vector<double> first = placement(block_);
      for (int run = 0; run < 3; ++run) {
        OpenDialog();
        model_.Accept();
        model_.Close();
        EXPECT_EQ(placement(block_), first) << size.width << " symmetry " << symmetry << " run " << run;
      }
      OpenDialog();
      auto sourceBox = [&] {
        IntRect r{};
        SelectionBounds(model_.sourceOutline().vertices, model_.sourceOutline().count, &r);
        return r;
      };
      const IntRect box = sourceBox();
      // Right by 13 pane pixels: the nearest whole source pixels, the size kept.
      const int32_t expected = int32_t(std::round(13 / block_.sourcePaneScaleX));
      const IntPoint inside = Centroid();
      EXPECT_EQ(model_.SourcePress(inside), PaneCursor::kMove) << symmetry;
      model_.SourceMove(IntPoint{inside.x + 7, inside.y}, false);
      model_.SourceMove(IntPoint{inside.x + 13, inside.y}, false);
      model_.SourceRelease();
      model_.Accept();
      const IntRect moved = sourceBox();
      EXPECT_EQ(moved.left, box.left + expected) << size.width << " symmetry " << symmetry;
      EXPECT_EQ(moved.right, box.right + expected) << size.width << " symmetry " << symmetry;
      EXPECT_EQ(moved.top, box.top) << size.width << " symmetry " << symmetry;
      EXPECT_EQ(moved.bottom, box.bottom) << size.width << " symmetry " << symmetry;
      EXPECT_EQ(block_.selectionX, moved.left);
      EXPECT_EQ(block_.selectionWidth, moved.right - moved.left);
      EXPECT_EQ(block_.selectionHeight, moved.bottom - moved.top);
      EXPECT_EQ(block_.tileOffsetFracX, 0.0) << "a new selection starts its pattern afresh";
      model_.NudgeSelection(IntPoint{-1, 0});
      model_.NudgeSelection(IntPoint{0, -10});
      model_.Accept();
      EXPECT_EQ(block_.selectionX, moved.left - 1) << size.width << " symmetry " << symmetry;
      EXPECT_EQ(block_.selectionY, moved.top - 10) << size.width << " symmetry " << symmetry;
      EXPECT_EQ(block_.selectionWidth, moved.right - moved.left) << size.width << " symmetry " << symmetry;
      EXPECT_TRUE(surface_.ShowsOnlyCurrent());
      model_.Close();
      TearDown();
    }
  }
}

// A handle moves only its own edges, in whole source pixels.
TEST_F(DialogModelTest, AHandleChangesOnlyItsEdges) {
  StartRun(4001, 2999, 192, 143);
  block_.symmetry = 3;  // a rectangle: the bottom-right handle
  const ParameterBlock before = block_;
  OpenDialog();
  const IntPoint handle = Vertex(2);
  Drag(handle, IntPoint{handle.x + 5, handle.y - 3});
  model_.Accept();
  const double scale = block_.sourcePaneScaleX;
  EXPECT_EQ(block_.selectionX, before.selectionX);
  EXPECT_EQ(block_.selectionY, before.selectionY);
  EXPECT_EQ(block_.selectionWidth, before.selectionWidth + int32_t(std::round(5 / scale)));
  EXPECT_EQ(block_.selectionHeight, before.selectionHeight - int32_t(std::round(3 / block_.sourcePaneScaleY)));
}

TEST_F(DialogModelTest, OpacityAndModeRecompositeOnly) {
  StartRun(192, 128, 192, 128);
  OpenDialog();
  const int tiles = surface_.tileRedraws;
  const std::vector<uint8_t> normal = Work();
  model_.ModeChosen(8);
  EXPECT_EQ(block_.blendMode, 9);  // Screen
  const std::vector<uint8_t> screen = Work();
  EXPECT_NE(screen, normal);
  model_.ModeChosen(-1);  // no item chosen
  EXPECT_EQ(block_.blendMode, 9);
  model_.OpacityMoved(50);
  EXPECT_EQ(block_.opacity, 50);
  EXPECT_NE(Work(), screen);
  EXPECT_EQ(surface_.tileRedraws, tiles);
}

TEST_F(DialogModelTest, OriginalImageResetsTheSelection) {
  StartRun(300, 200, 192, 128);
  OpenDialog();
  Drag(Centre(), IntPoint{Centre().x + 20, Centre().y});
  const int32_t movedX = Vertex(0).x;
  model_.OriginalImageChosen();
  model_.SourceChanged();
  EXPECT_EQ(Vertex(0).x, 3 + 75);
  EXPECT_NE(movedX, Vertex(0).x);
  EXPECT_EQ(block_.sourceKind, kSourceImage);
}

TEST_F(DialogModelTest, StoredLoadedSourceWithoutItsPictureFallsBackToTheImage) {
  StartRun(300, 200, 192, 128);
  block_.sourceKind = kSourceLoadedFile;
  block_.sourceWidth = 640;
  block_.sourceArea = IntRect{100, 100, 400, 300};
  block_.selectionX = 500;
  block_.selectionInitialised = 1;
  block_.selectionVertexCount = 99;  // not an outline the pane can hold
  OpenDialog();
  EXPECT_EQ(block_.sourceKind, kSourceImage);
  EXPECT_EQ(block_.sourceWidth, 300);
  EXPECT_DOUBLE_EQ(block_.selectionNormalised.left, 117.0 / 300);  // back in the middle
  EXPECT_EQ(block_.selectionVertexCount, 5);
}

// The pane shows only the area of a loaded picture: the default selection,
// centred in the area, is drawn centred on the pane's picture at the area's
// scale, and OK gives it back in the picture's own pixels.
TEST_F(DialogModelTest, ALoadedPicturesAreaIsScaledAsShown) {
  struct Case {
    const char* what;
    int32_t width, height;
    IntRect area;
  };
  const Case cases[] = {
      {"larger on both sides", 600, 400, {150, 100, 450, 300}},
      {"wider only", 600, 120, {150, 0, 450, 120}},
  };
  for (const Case& c : cases) {
    StartRun(300, 200, 192, 128);
    OpenDialog();
    ImageBuffer* picture = ImageBufferCreate(kFormatBGR24, c.width, c.height);
    ASSERT_NE(picture, nullptr);
    block_.loadedSource = RefFromImage(picture);
    block_.sourceKind = kSourceLoadedFile;
    block_.sourceWidth = c.width;
    block_.sourceHeight = c.height;
    block_.sourceArea = c.area;
    ResetSelection(&block_);
    const int32_t x = block_.selectionX, y = block_.selectionY, side = block_.selectionWidth;
    ASSERT_TRUE(model_.SourceChanged());
    const IntRect image = block_.sourcePaneImageRect, r = Bounds();
    const double scale = double(image.right - image.left) / (c.area.right - c.area.left);
    EXPECT_NEAR((r.left + r.right) / 2.0, (image.left + image.right) / 2.0, 1.0) << c.what;
    EXPECT_NEAR((r.top + r.bottom) / 2.0, (image.top + image.bottom) / 2.0, 1.0) << c.what;
    EXPECT_NEAR(r.right - r.left, side * scale, 1.0) << c.what;
    model_.Accept();
    EXPECT_NEAR(block_.selectionX, x, 1) << c.what;
    EXPECT_NEAR(block_.selectionY, y, 1) << c.what;
    EXPECT_NEAR(block_.selectionWidth, side, 2) << c.what;
    model_.Close();
  }
}

TEST_F(DialogModelTest, CloseReleasesItsPicturesAndLeavesTheRunItsObjects) {
  StartRun(192, 128, 192, 128);
  OpenDialog();
  block_.loadedSource = RefFromImage(ImageBufferCreate(kFormatBGR24, 8, 8));
  model_.Close();
  EXPECT_NE(run_.tile, nullptr) << "the run releases what it made";
  EXPECT_NE(run_.symmetry, nullptr);
  for (ObjectRef ref : {block_.loadedSource, block_.sourcePaneImage, block_.resultPaneImage, block_.resultPaneWork})
    EXPECT_EQ(ImageFromRef(ref), nullptr);
  EXPECT_NE(ImageFromRef(block_.previewImage), nullptr) << "the run's preview stays for Finish";
}

TEST(PaneMapping, SourcePixelsOnThePaneAndWholeSourcePixelsBack) {
  // A loaded picture's area (100, 60) shown from pane pixel (5, 37) at 0.4.
  const PaneMapping m{IntRect{5, 37, 193, 162}, IntPoint{100, 60}, 0.4, 0.4};
  EXPECT_EQ(m.ToPane(IntPoint{100, 60}).x, 5);
  EXPECT_EQ(m.ToPane(IntPoint{101, 61}).y, 37);      // 0.4 rounds down
  EXPECT_EQ(m.ToPane(IntPoint{104, 60}).x, 5 + 2);   // 1.6 rounds up
  struct Case {
    int32_t pane, source;
  };
  // Halves away from zero: the same way each way.
  const Case cases[] = {{0, 0}, {1, 3}, {-1, -3}, {2, 5}, {-2, -5}, {3, 8}, {-3, -8}, {400, 1000}};
  for (const Case& c : cases) {
    EXPECT_EQ(m.SourceDelta(IntPoint{c.pane, 0}).x, c.source) << c.pane;
    EXPECT_EQ(m.SourceDelta(IntPoint{0, c.pane}).y, c.source) << c.pane;
  }
  EXPECT_EQ(PaneMapping{}.SourceDelta(IntPoint{5, 5}).x, 0) << "no scale, no movement";
}

// Every shape's outline, committed and rebuilt from what was committed, is
// the same outline: a dialog opened on a selection it stored shows it again.
TEST(CommitSelectionFrame, EveryShapeComesBackFromWhatItStores) {
  const IntRect limits{1, 1, 4799, 3599};
  for (int32_t symmetry = 1; symmetry <= kSymmetryCount; ++symmetry) {
    for (const IntRect box : {IntRect{1201, 901, 1337, 1000}, IntRect{7, 9, 20, 22}, IntRect{4000, 100, 4799, 900}}) {
      ParameterBlock b{};
      b.symmetry = symmetry;
      b.sourceWidth = 4800;
      b.sourceHeight = 3600;
      const int32_t h = box.bottom - box.top;
      const int32_t shear = symmetry == 1 ? h / 3 : 0;
      IntPoint first[5], again[5];
      int32_t handles[5], count = 0, countAgain = 0;
      ASSERT_EQ(BuildSelectionOutline(symmetry, box.left, box.top, box.right - box.left, h, shear, first, handles,
                                      &count, limits),
                1);
      CommitSelectionFrame(&b, FrameOfOutline(symmetry, first, count));
      const IntRect stored = StoredSelectionBox(b);
      EXPECT_EQ(stored.left, b.selectionX) << symmetry;
      EXPECT_EQ(stored.right - stored.left, b.selectionWidth) << symmetry;
      EXPECT_EQ(b.selectionRect.bottom, b.selectionY + b.selectionHeight) << symmetry;
      BuildSelectionOutline(symmetry, stored.left, stored.top, stored.right - stored.left, stored.bottom - stored.top,
                            int32_t(std::trunc(b.selectionNormalised.shear * (stored.bottom - stored.top))), again,
                            handles, &countAgain, limits);
      ASSERT_EQ(countAgain, count) << symmetry;
      for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(again[i].x, first[i].x) << symmetry << " vertex " << i;
        EXPECT_EQ(again[i].y, first[i].y) << symmetry << " vertex " << i;
      }
    }
  }
}

}  // namespace
}  // namespace quiltora
