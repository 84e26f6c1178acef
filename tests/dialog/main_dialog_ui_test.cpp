// The main dialog in a real window: the test host runs the real module with
// the dialog over a real host window, and the tests drive it with mouse and
// keys through the system's input queue, checking the settings record, the
// pixels shown and the image the run writes.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>  // needs windows.h first

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "abi/parameter_block.h"
#include "controls/ui_scale.h"
#include "dialog/main_layout.h"
#include "dialog/packed_picture.h"
#include "dialog/pane_layout.h"
#include "dialog_driver.h"
#include "dialog_fixture.h"
#include "filterhost.h"
#include "resources/resource_ids.h"
#include "symmetry/catalogue.h"
#include "symmetry/outline.h"
#include "ui_harness.h"

namespace quiltora {
namespace {

using dialogtest::KeptBlock;
using filterhost::Image;
using uitest::Picture;

constexpr int kSourcePane = dialogtest::kSourcePaneId, kResultPane = dialogtest::kResultPaneId;
constexpr int kTilePreview = dialogtest::kTilePreviewId, kSaveTile = dialogtest::kSaveTileId;
constexpr int kTileSizeLabel = dialogtest::kTileSizeLabelId;

class MainDialogUi : public dialogtest::DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    // The boxes every test before this one saw are no concern of this one.
    if (host_ != nullptr) host_->ClearMessages();
  }
  void SetImage(int32_t channels) { DialogWindowTest::SetImage(300, 200, channels); }
  // What a run of the kept settings without the dialog renders on the original image.
  Image Headless() {
    filterhost::Host headless(*module_);
    headless.SetImage(original_);
    std::vector<uint8_t> bytes = host_->ParameterBytes();
    ParameterBlock block{};
    std::memcpy(&block, bytes.data(), sizeof block);
    block.showDialog = 0;
    std::memcpy(bytes.data(), &block, sizeof block);
    headless.RestoreParameterBytes(bytes);
    const filterhost::RunReport report = headless.Run(false);
    EXPECT_EQ(report.result, 0);
    return headless.image();
  }
  IntRect OutlineBounds(const ParameterBlock& block) const {
    IntRect r{};
    SelectionBounds(block.selectionVertices, block.selectionVertexCount, &r);
    return r;
  }
  // Back to the Feather slider's value box by the keyboard: a press in the
  // source pane takes the focus for the arrow keys, and Tab goes on from
  // there through button 332, OK, Cancel, Save Tile and Symmetry.
  static bool FocusFeatherBox() {
    for (int i = 0; i < 6; ++i)
      if (!uitest::PressKey(VK_TAB)) return false;
    return true;
  }
  POINT Centre(const ParameterBlock& block) const {
    const IntRect r = OutlineBounds(block);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

// At the display's scale (the Wine runs at 144 and 192 dpi run it too): the
// client area and every control at the scaled table's place within a pixel.
TEST_F(MainDialogUi, OpensPlacedSizedPaintedWithTheModulesPictures) {
  const filterhost::RunReport report = RunDialog(nullptr, [&](HWND dialog) {
    const int dpi = dialogtest::WindowDpi(dialog);
    const MainLayout layout = LayOutMainDialog(dpi);
    RECT client{}, window{}, ownerRect{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, layout.clientWidth) << dpi;
    EXPECT_EQ(client.bottom, layout.clientHeight) << dpi;
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner_);
    // Placed by the rule at its size: centred over the owner, two captions
    // and 8 dialog units below its top.
    GetWindowRect(dialog, &window);
    GetWindowRect(owner_, &ownerRect);
    RECT eight{0, 0, 16, 8};
    MapDialogRect(dialog, &eight);
    RECT sixteen{0, 0, 16, 16};
    MapDialogRect(dialog, &sixteen);
    DialogPlacementInput in;
    in.dialog = IntRect{0, 0, window.right - window.left, window.bottom - window.top};
    in.hasOwner = true;
    in.owner = IntRect{ownerRect.left, ownerRect.top, ownerRect.right, ownerRect.bottom};
    in.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    in.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    in.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    in.eightUnitsY = eight.bottom;
    in.sixteenUnitsX = sixteen.right;
    in.sixteenUnitsY = sixteen.bottom;
    const IntPoint expected = PlaceDialogAt(in);
    EXPECT_EQ(window.left, expected.x);
    EXPECT_EQ(window.top, expected.y);
    // Every control of the table at its place, in creation order.
    HWND child = GetWindow(dialog, GW_CHILD);
    const double s = dpi / 96.0;
    for (const ControlPlace& place : kMainControls) {
      ASSERT_NE(child, nullptr);
      EXPECT_EQ(GetDlgCtrlID(child), place.id);
      RECT r{};
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
      EXPECT_LE(std::abs(r.left - place.left * s), 1.0) << place.id << " at " << dpi;
      EXPECT_LE(std::abs(r.top - place.top * s), 1.0) << place.id << " at " << dpi;
      EXPECT_EQ(r.left, layout.Place(place.id).left) << place.id;
      EXPECT_EQ(r.top, layout.Place(place.id).top) << place.id;
      // The lists' heights are their dropped heights; closed, the system sizes them.
      EXPECT_LE(std::abs((r.right - r.left) - place.width * s), 1.0) << place.id << " at " << dpi;
      if (place.id != IDC_MODE_LIST && place.id != IDC_SOURCE_LIST) {
        EXPECT_LE(std::abs((r.bottom - r.top) - place.height * s), 1.0) << place.id << " at " << dpi;
      }
      do child = GetWindow(child, GW_HWNDNEXT);
      while (child != nullptr && GetDlgCtrlID(child) == 0);  // a slider's value box belongs to its slider
    }
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kSaveTile)));

    // The background picture drawn for this scale, one to one, where no
    // control covers it.
    const int width = layout.clientWidth, height = layout.clientHeight;
    const int percent = dpi * 100 / 96;
    const Picture shown = uitest::CaptureClient(dialog);
    HMODULE moduleHandle = GetModuleHandleA("Quiltora.8bf");
    std::vector<uint32_t> art(size_t(width) * height);
    bool background = false;
    if (percent == 100) {
      HBITMAP bitmap = LoadBitmapA(moduleHandle, MAKEINTRESOURCEA(IDB_BACKGROUND));
      ASSERT_NE(bitmap, nullptr);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = width;
      info.bmiHeader.biHeight = -height;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      HDC screen = GetDC(nullptr);
      EXPECT_EQ(GetDIBits(screen, bitmap, 0, height, art.data(), &info, DIB_RGB_COLORS), height);
      ReleaseDC(nullptr, screen);
      DeleteObject(bitmap);
      background = true;
    } else if (HRSRC found = FindResourceA(moduleHandle, MAKEINTRESOURCEA(ArtBitmapId(IDB_BACKGROUND, percent)),
                                           MAKEINTRESOURCEA(10))) {
      // The larger pictures are kept packed.
      const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(moduleHandle, found)));
      UnpackedPicture picture;
      ASSERT_TRUE(UnpackPicture(data, SizeofResource(moduleHandle, found), int64_t(width) * height, &picture));
      ASSERT_EQ(picture.width, width);
      ASSERT_EQ(picture.height, height);
      for (size_t i = 0; i < art.size(); ++i)
        art[i] = uint32_t(picture.rgb[3 * i]) << 16 | uint32_t(picture.rgb[3 * i + 1]) << 8 | picture.rgb[3 * i + 2];
      background = true;
    } else {
      ADD_FAILURE() << "no background drawn for " << percent << " %";
    }
    std::vector<RECT> childRects;
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r{};
      GetWindowRect(c, &r);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
      childRects.push_back(r);
    }
    int compared = 0, wrong = 0;
    for (int y = 0; y < height && background; ++y)
      for (int x = 0; x < width; ++x) {
        bool covered = false;
        for (const RECT& r : childRects) covered = covered || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        if (covered) continue;
        ++compared;
        if ((art[size_t(y) * width + x] & 0xFFFFFF) != shown.At(x, y) && ++wrong <= 3)
          ADD_FAILURE() << "background differs at " << x << ", " << y;
      }
    EXPECT_GT(compared, 60000 * s * s);

    // The result pane shows the module's composite, inside its one-pixel black line.
    dialogtest::ResultPicture result;
    ASSERT_TRUE(dialogtest::CopyResultPicture(*module_, &result));
    const Picture pane = uitest::CaptureClient(GetDlgItem(dialog, kResultPane));
    const ControlPlace resultPane = layout.Place(IDC_RESULT_PANE);
    const IntRect centred = CentredPictureRect(resultPane.width, resultPane.height, result.width, result.height);
    // Built at the pane's scale, not stretched.
    EXPECT_EQ(std::max(result.width, result.height), layout.previewLongSide);
    EXPECT_EQ(result.at.x, centred.left);
    EXPECT_EQ(result.at.y, centred.top);
    wrong = 0;
    for (int32_t y = 0; y < result.height; ++y)
      for (int32_t x = 0; x < result.width; ++x) {
        const bool edge = x == 0 || y == 0 || x == result.width - 1 || y == result.height - 1;
        const uint32_t expected =
            edge ? 0 : dialogtest::ShownColour(&result.pixels[(size_t(y) * result.width + x) * result.channels], result.channels);
        if (pane.At(result.at.x + x, result.at.y + y) != expected && ++wrong <= 3)
          ADD_FAILURE() << "result pane differs at " << x << ", " << y;
      }
    EXPECT_EQ(wrong, 0);

    // The tile preview: the tile fitted into its 55 × 55 area, framed in black.
    filterhost::TileCopy tile;
    ASSERT_TRUE(filterhost::CopyModuleTile(*module_, &tile));
    const ControlPlace tilePreview = LayOutMainDialog(dialogtest::WindowDpi(dialog)).Place(IDC_TILE_PREVIEW);
    const PicturePlace place =
        FitTilePreview(SunkenFrameInner(tilePreview.width, tilePreview.height), tile.width, tile.height);
    const Picture preview = uitest::CaptureClient(GetDlgItem(dialog, kTilePreview));
    EXPECT_EQ(preview.At(place.x - 1, place.y - 1), 0u);
    EXPECT_EQ(preview.At(place.x + place.width - 1, place.y + place.height - 1), 0u);
    EXPECT_EQ(preview.At(place.x - 2, place.y - 2), uitest::SystemColour(COLOR_BTNFACE));
    EXPECT_NE(preview.At(place.x + place.width / 2, place.y + place.height / 2), uitest::SystemColour(COLOR_BTNFACE));
    char label[32] = {};
    GetDlgItemTextA(dialog, 349, label, sizeof label);
    EXPECT_STRNE(label, " x ");
    EXPECT_TRUE(uitest::PressKey(VK_ESCAPE));
  });
  EXPECT_EQ(report.result, 1);
}

// Every text the dialog shows fits its control at the display's scale,
// measured in the control's own font: the sliders' largest numbers, the tile
// size of a large picture, and each item of the two lists when dropped.
TEST_F(MainDialogUi, EveryTextFitsItsControl) {
  DialogWindowTest::SetImage(1601, 1203, 3);
  RunDialog(
      [](ParameterBlock* block) {
        block->feather = 100;
        block->opacity = 100;
        block->selectionNormalised = SelectionFrame{0.05, 0.05, 0.95, 0.95, 0.0};
      },
      [&](HWND dialog) {
        const int dpi = dialogtest::WindowDpi(dialog);
        char text[64] = {};
        for (const int id : {IDC_FEATHER_SLIDER, IDC_OPACITY_SLIDER}) {
          HWND box = GetWindow(GetDlgItem(dialog, id), GW_CHILD);
          ASSERT_NE(box, nullptr);
          GetWindowTextA(box, text, sizeof text);
          EXPECT_STREQ(text, "100");
          RECT client{};
          GetClientRect(box, &client);
          const DWORD margins = DWORD(SendMessageA(box, EM_GETMARGINS, 0, 0));
          const SIZE size = dialogtest::TextExtent(box, text);
          EXPECT_LE(size.cx, client.right - LOWORD(margins) - HIWORD(margins)) << id << " at " << dpi;
          EXPECT_LE(size.cy, client.bottom) << id << " at " << dpi;
        }
        HWND label = GetDlgItem(dialog, kTileSizeLabel);
        GetWindowTextA(label, text, sizeof text);
        EXPECT_GE(std::strlen(text), 9u) << text;  // four digits each way
        RECT client{};
        GetClientRect(label, &client);
        SIZE size = dialogtest::TextExtent(label, text);
        EXPECT_LE(size.cx, client.right) << text << " at " << dpi;
        EXPECT_LE(size.cy, client.bottom) << text << " at " << dpi;
        for (const int id : {IDC_MODE_LIST, IDC_SOURCE_LIST}) {
          HWND list = GetDlgItem(dialog, id);
          const int dropped = int(SendMessageA(list, CB_GETDROPPEDWIDTH, 0, 0));
          const int count = int(SendMessageA(list, CB_GETCOUNT, 0, 0));
          ASSERT_GT(count, 0);
          for (int item = 0; item < count; ++item) {
            SendMessageA(list, CB_GETLBTEXT, WPARAM(item), reinterpret_cast<LPARAM>(text));
            size = dialogtest::TextExtent(list, text);
            // Inside the list's border and the item's margins.
            EXPECT_LE(size.cx + ScalePixels(8, dpi), dropped) << text << " at " << dpi;
            EXPECT_LE(size.cy, int(SendMessageA(list, CB_GETITEMHEIGHT, 0, 0))) << text << " at " << dpi;
          }
        }
        EXPECT_TRUE(uitest::PressKey(VK_ESCAPE));
      });
}

// Moved to a display of another scale, the dialog lays itself out again for
// it: client area, controls and the previews, and back. Apply then renders
// what it rendered before the move.
TEST_F(MainDialogUi, FollowsAMoveToADisplayOfAnotherScale) {
  RunDialog(nullptr, [&](HWND dialog) {
    const int start = dialogtest::WindowDpi(dialog);
    for (const int dpi : {start * 2, start * 3 / 2, start}) {
      RECT window{};
      GetWindowRect(dialog, &window);
      const MainLayout layout = LayOutMainDialog(dpi);
      RECT suggested{window.left, window.top, window.left + layout.clientWidth + 8,
                     window.top + layout.clientHeight + 30};
      SendMessageA(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
      RECT client{};
      GetClientRect(dialog, &client);
      EXPECT_EQ(client.right, layout.clientWidth) << dpi;
      EXPECT_EQ(client.bottom, layout.clientHeight) << dpi;
      for (const ControlPlace& place : layout.controls) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, place.id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, place.left) << place.id << " at " << dpi;
        EXPECT_EQ(r.top, place.top) << place.id << " at " << dpi;
        EXPECT_EQ(r.right - r.left, place.width) << place.id << " at " << dpi;
      }
      // The source pane's picture is laid out again for the pane's new size.
      const ParameterBlock block = Block();
      const ControlPlace pane = layout.Place(IDC_SOURCE_PANE);
      EXPECT_LE(block.sourcePaneImageRect.right, pane.width) << dpi;
      EXPECT_GE(block.sourcePaneImageRect.left, (pane.width - (block.sourcePaneImageRect.right - block.sourcePaneImageRect.left)) / 2 - 2) << dpi;
    }
    EXPECT_TRUE(uitest::Click(dialog, dialogtest::ControlCentre(dialog, IDOK)));
  });
  EXPECT_TRUE(Headless().pixels == host_->image().pixels);
}

TEST_F(MainDialogUi, SmallTileIsShownOneToOne) {
  RunDialog(
      [](ParameterBlock* block) {
        block->symmetry = 3;  // Wings: a tile twice as wide as the rectangle
        block->selectionNormalised = SelectionFrame{0.4, 0.4, 0.5, 0.45, 0.0};
      },
      [&](HWND dialog) {
        filterhost::TileCopy tile;
        ASSERT_TRUE(filterhost::CopyModuleTile(*module_, &tile));
        ASSERT_LE(tile.width, 55);
        ASSERT_LE(tile.height, 55);
        const ControlPlace tilePreview = LayOutMainDialog(dialogtest::WindowDpi(dialog)).Place(IDC_TILE_PREVIEW);
        const PicturePlace place =
            FitTilePreview(SunkenFrameInner(tilePreview.width, tilePreview.height), tile.width, tile.height);
        EXPECT_EQ(place.width, tile.width);
        const Picture preview = uitest::CaptureClient(GetDlgItem(dialog, kTilePreview));
        int wrong = 0;
        for (int32_t y = 0; y < tile.height; ++y)
          for (int32_t x = 0; x < tile.width; ++x) {
            // The frame's right and bottom lines cover the last column and row.
            if (x == tile.width - 1 || y == tile.height - 1) continue;
            const uint32_t expected = dialogtest::ShownColour(&tile.pixels[(size_t(y) * tile.width + x) * tile.channels], tile.channels);
            if (preview.At(place.x + x, place.y + y) != expected && ++wrong <= 3)
              ADD_FAILURE() << "tile preview differs at " << x << ", " << y;
          }
        EXPECT_TRUE(uitest::PressKey(VK_ESCAPE));
      });
}

// Cancel by its button, by Escape and by a close request: the run ends with 1,
// Finish is called, the image is untouched, and what the user changed stays.
TEST_F(MainDialogUi, CancelEscapeAndCloseEndTheRunKeepingTheChanges) {
  struct Way {
    const char* name;
    std::function<void(HWND)> end;
  };
  const Way ways[] = {
      {"Cancel", [](HWND dialog) { EXPECT_TRUE(uitest::Click(dialog, dialogtest::ControlCentre(dialog, IDCANCEL))); }},
      {"Escape", [](HWND) { EXPECT_TRUE(uitest::PressKey(VK_ESCAPE)); }},
      // The dialog has no close box; ALT+F4 asks the window to close.
      {"ALT+F4",
       [](HWND dialog) {
         EXPECT_TRUE(dialogtest::HoldKey(VK_MENU, true));
         EXPECT_TRUE(uitest::PressKey(VK_F4));
         EXPECT_TRUE(dialogtest::HoldKey(VK_MENU, false));
         EXPECT_TRUE(uitest::PumpUntil([&] { return !IsWindowVisible(dialog); }));
       }},
  };
  for (const Way& way : ways) {
    SetImage(3);
    const filterhost::RunReport report = RunDialog(nullptr, [&](HWND dialog) {
      // The focus starts in the Feather slider's box; the Opacity slider's comes next.
      EXPECT_TRUE(uitest::PressKey(VK_TAB));
      EXPECT_TRUE(uitest::TypeText("42"));
      EXPECT_EQ(Block().opacity, 42);
      way.end(dialog);
    });
    EXPECT_EQ(report.result, 1) << way.name;
    EXPECT_TRUE(report.finishCalled) << way.name;
    EXPECT_EQ(host_->image().pixels, original_.pixels) << way.name;
    EXPECT_EQ(Block().opacity, 42) << way.name;
  }
}

TEST_F(MainDialogUi, EditsThenApplyRenderWhatTheHeadlessRunRenders) {
  int32_t tileWidth = 0;
  const filterhost::RunReport report = RunDialog(nullptr, [&](HWND dialog) {
    HWND source = GetDlgItem(dialog, kSourcePane);
    const ParameterBlock before = Block();
    const POINT from = Centre(before);
    // Move the selection by real mouse input.
    EXPECT_TRUE(uitest::Drag(source, from, POINT{from.x + 9, from.y - 5}, 3));
    const ParameterBlock moved = Block();
    // Whole source pixels at 0.64 pane pixels each, drawn back on the pane.
    EXPECT_NEAR(moved.selectionVertices[0].x, before.selectionVertices[0].x + 9, 1);
    EXPECT_NEAR(moved.selectionVertices[0].y, before.selectionVertices[0].y - 5, 1);
    // Feather typed into its box, then Multiply at 50 %.
    EXPECT_TRUE(FocusFeatherBox());
    EXPECT_TRUE(uitest::TypeText("30"));
    EXPECT_EQ(Block().feather, 30);
    EXPECT_GT(Block().featherPixels, 0);
    EXPECT_TRUE(uitest::PressKey(VK_TAB));
    EXPECT_TRUE(uitest::TypeText("50"));
    EXPECT_TRUE(uitest::PressKey(VK_TAB));  // the Mode list
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(uitest::PressKey(VK_DOWN));
    EXPECT_EQ(Block().blendMode, 8);  // Multiply
    EXPECT_EQ(Block().opacity, 50);
    // Drag the pattern 5 pane pixels left: 8 source pixels at 0.64, kept
    // modulo the run's tile, whose size the label shows.
    char label[32] = {};
    GetDlgItemTextA(dialog, dialogtest::kTileSizeLabelId, label, sizeof label);
    ASSERT_EQ(std::sscanf(label, "%d", &tileWidth), 1) << label;
    HWND result = GetDlgItem(dialog, kResultPane);
    EXPECT_TRUE(uitest::Drag(result, POINT{150, 100}, POINT{150 - 5, 100}, 4));
    EXPECT_TRUE(uitest::Click(dialog, dialogtest::ControlCentre(dialog, IDOK)));  // Apply
    // Apply turned the offset into fractions of the image.
    EXPECT_DOUBLE_EQ(Block().tileOffsetFracX, double(tileWidth - 8) / 300);
  });
  ASSERT_EQ(report.result, 0);
  const ParameterBlock stored = Block();
  EXPECT_EQ(stored.blendMode, 8);
  // The run kept the offset it placed on the 300-pixel-wide image.
  EXPECT_DOUBLE_EQ(stored.tileOffsetFracX, double(tileWidth - 8) / 300);
  EXPECT_NE(host_->image().pixels, original_.pixels);
  EXPECT_TRUE(host_->image().pixels == Headless().pixels) << "the dialog's run and the headless run differ";
}

// A host window hanging off any edge of the screen still gets the whole
// dialog inside the monitor's work area.
TEST_F(MainDialogUi, DialogLiesInsideTheWorkAreaForHostsOffEveryEdge) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT work = monitor.rcWork;
  const int w = work.right - work.left, h = work.bottom - work.top;
  const RECT hosts[] = {{work.left - 700, 100, work.left + 100, 600},
                        {work.right - 100, 100, work.right + 700, 600},
                        {100, work.top - 500, 900, work.top + 40},
                        {100, work.bottom - 60, 900, work.bottom + 500},
                        {work.left - w, work.top - h, work.right + w, work.bottom + h}};
  for (const RECT& host : hosts) {
    MoveWindow(owner_, host.left, host.top, host.right - host.left, host.bottom - host.top, TRUE);
    RunDialog(nullptr, [&](HWND dialog) {
      RECT r{};
      GetWindowRect(dialog, &r);
      EXPECT_GE(r.left, work.left) << host.left << "," << host.top;
      EXPECT_GE(r.top, work.top) << host.left << "," << host.top;
      EXPECT_LE(r.right, work.right) << host.left << "," << host.top;
      EXPECT_LE(r.bottom, work.bottom) << host.left << "," << host.top;
      EXPECT_TRUE(uitest::PressKey(VK_ESCAPE));
    });
  }
}

// The pointer resting on a control shows its name and current value, the
// pennant-only lists included.
TEST_F(MainDialogUi, TooltipsNameTheCurrentValues) {
  struct Case {
    int id;
    const char* tip;
  };
  const Case cases[] = {{IDC_MODE_LIST, "Mode: Multiply"},
                        {IDC_SOURCE_LIST, "Source: Original Image"},
                        {IDC_SYMMETRY_BUTTON, "Symmetry: Lightning (pmg)"},
                        {IDC_FEATHER_SLIDER, "Feather: 40 %"}};
  RunDialog(
      [](ParameterBlock* block) {
        block->blendMode = 8;
        block->symmetry = 12;
        block->feather = 40;
      },
      [&](HWND dialog) {
        for (const Case& c : cases) {
          HWND control = GetDlgItem(dialog, c.id);
          RECT r{};
          GetClientRect(control, &r);
          // Away first, so that each control's tip shows afresh.
          EXPECT_TRUE(uitest::MoveMouse(dialog, POINT{5, 340}));
          // The slider's own part, left of its value box.
          EXPECT_TRUE(uitest::MoveMouse(control, POINT{5, r.bottom / 2}));
          EXPECT_TRUE(uitest::MoveMouse(control, POINT{6, r.bottom / 2}));
          HWND tips = nullptr;
          TTTOOLINFOA tool{};
          tool.cbSize = TTTOOLINFOA_V2_SIZE;
          EXPECT_TRUE(uitest::PumpUntil([&] {
            tips = nullptr;
            for (HWND w = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); w != nullptr;
                 w = FindWindowExA(nullptr, w, TOOLTIPS_CLASSA, nullptr))
              if (GetWindow(w, GW_OWNER) == dialog && IsWindowVisible(w)) tips = w;
            return tips != nullptr && SendMessageA(tips, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) &&
                   reinterpret_cast<HWND>(tool.uId) == control;
          })) << c.tip;
          if (tips == nullptr) continue;
          char text[128] = {};
          tool.lpszText = text;
          SendMessageA(tips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
          EXPECT_STREQ(text, c.tip);
        }
        EXPECT_TRUE(uitest::PressKey(VK_ESCAPE));
      });
}

// Apply with nothing touched stores what it found: three dialogs in a row
// render exactly what the first settings render, for every shape, on
// pictures smaller and larger than the pane and of odd sizes.
TEST_F(MainDialogUi, ApplyWithNothingTouchedRendersTheSameBytes) {
  struct Size {
    int32_t width, height;
  };
  const Size sizes[] = {{61, 53}, {301, 203}, {1601, 1203}};
  auto placement = [](const ParameterBlock& b) {
    return std::vector<double>{b.selectionNormalised.left, b.selectionNormalised.top, b.selectionNormalised.right,
                               b.selectionNormalised.bottom, b.selectionNormalised.shear, b.tileOffsetFracX,
                               b.tileOffsetFracY, double(b.feather)};
  };
  for (int32_t symmetry = 1; symmetry <= 17; ++symmetry) {
    const Size size = sizes[symmetry % 3];
    std::vector<double> first;
    std::vector<uint8_t> rendered;
    for (int run = 0; run < 3; ++run) {
      DialogWindowTest::SetImage(size.width, size.height, 3);
      const filterhost::RunReport report = RunDialog(
          [&](ParameterBlock* block) {
            if (run != 0) return;
            block->symmetry = symmetry;
            block->selectionNormalised.shear = symmetry == 1 ? 0.2 : 0.0;
            block->feather = 30;
            block->tileOffsetFracX = 7.0 / size.width;
            first = placement(*block);
          },
          [&](HWND dialog) { EXPECT_TRUE(uitest::Click(dialog, dialogtest::ControlCentre(dialog, IDOK))); });
      ASSERT_EQ(report.result, 0) << symmetry;
      EXPECT_EQ(placement(Block()), first) << "symmetry " << symmetry << " run " << run;
      if (run == 0) rendered = host_->image().pixels;
      EXPECT_TRUE(host_->image().pixels == rendered) << "symmetry " << symmetry << " run " << run;
    }
    EXPECT_TRUE(Headless().pixels == rendered) << "symmetry " << symmetry;
  }
}

// On a picture eight times the pane, a click leaves the selection where it
// is, the arrow keys move it by exactly 1 and (with Shift) 10 source pixels,
// and a drag by the nearest whole source pixels, its size kept.
TEST_F(MainDialogUi, ArrowKeysAndDragsMoveWholeSourcePixels) {
  DialogWindowTest::SetImage(1601, 1203, 3);
  ParameterBlock before{};
  double scale = 0.0;
  const filterhost::RunReport report = RunDialog(
      [&](ParameterBlock* block) {
        block->symmetry = 3;
        before = *block;
      },
      [&](HWND dialog) {
        HWND source = GetDlgItem(dialog, kSourcePane);
        const POINT at = Centre(Block());
        scale = Block().sourcePaneScaleX;
        EXPECT_TRUE(uitest::Click(source, at));
        EXPECT_EQ(GetFocus(), source);
        EXPECT_TRUE(uitest::PressKey(VK_RIGHT));
        EXPECT_TRUE(dialogtest::HoldKey(VK_SHIFT, true));
        EXPECT_TRUE(uitest::PressKey(VK_DOWN));
        EXPECT_TRUE(dialogtest::HoldKey(VK_SHIFT, false));
        EXPECT_TRUE(uitest::PressKey(VK_LEFT));
        EXPECT_TRUE(uitest::PressKey(VK_LEFT));
        const POINT from = Centre(Block());
        const int32_t left = Block().selectionVertices[0].x;
        EXPECT_TRUE(uitest::Drag(source, from, POINT{from.x + 3, from.y}, 3));
        EXPECT_NEAR(Block().selectionVertices[0].x, left + 3, 1) << "a press soon after the click is a drag too";
        EXPECT_TRUE(uitest::Click(dialog, dialogtest::ControlCentre(dialog, IDOK)));
      });
  ASSERT_EQ(report.result, 0);
  const ParameterBlock after = Block();
  const int32_t dragged = int32_t(std::lround(3 / scale));
  EXPECT_EQ(after.selectionX, before.selectionX + 1 - 2 + dragged);
  EXPECT_EQ(after.selectionY, before.selectionY + 10);
  EXPECT_EQ(after.selectionWidth, before.selectionWidth);
  EXPECT_EQ(after.selectionHeight, before.selectionHeight);
  EXPECT_TRUE(host_->image().pixels == Headless().pixels);
}

// Each shape's handle, and Gold Brick's two (whole source pixels, drawn back
// on the pane within a pixel). CTRL on Gold Brick's bottom-left
// handle is left to the model's tests: under Wine every pointer event takes
// the modifier keys from the X server, which never saw a key sent through
// the input queue, so CTRL cannot be held through a real drag there.
TEST_F(MainDialogUi, HandlesResizeEachShape) {
  struct Case {
    const char* what;
    int32_t symmetry;
    int32_t handle;   // vertex index
    POINT by;
    std::function<void(const ParameterBlock& before, const ParameterBlock& after)> check;
  };
  auto vertex = [](const ParameterBlock& b, int i) { return b.selectionVertices[i]; };
  const Case cases[] = {
      {"rectangle follows both ways", 3, 2, {8, 6},
       [&](const ParameterBlock& b, const ParameterBlock& a) {
         EXPECT_NEAR(vertex(a, 2).x, vertex(b, 2).x + 8, 1);
         EXPECT_NEAR(vertex(a, 2).y, vertex(b, 2).y + 6, 1);
       }},
      {"square follows the width", 8, 2, {8, 20},
       [&](const ParameterBlock& b, const ParameterBlock& a) {
         EXPECT_NEAR(vertex(a, 2).x, vertex(b, 2).x + 8, 1);
         EXPECT_NEAR(vertex(a, 2).y, vertex(b, 2).y + 8, 1);
       }},
      {"triangle: straight down changes nothing", 14, 1, {0, 10},
       [&](const ParameterBlock& b, const ParameterBlock& a) {
         EXPECT_NEAR(vertex(a, 1).x, vertex(b, 1).x, 1);
         EXPECT_NEAR(vertex(a, 1).y, vertex(b, 1).y, 1);
       }},
      {"Gold Brick top-right: the edge", 1, 3, {6, 4},
       [&](const ParameterBlock& b, const ParameterBlock& a) {
         EXPECT_NEAR(vertex(a, 3).x, vertex(b, 3).x + 6, 1);
         EXPECT_NEAR(vertex(a, 2).x, vertex(b, 2).x + 6, 1);
         EXPECT_NEAR(vertex(a, 3).y, vertex(b, 3).y, 1);
       }},
      {"Gold Brick bottom-left: shear and height", 1, 1, {-4, 5},
       [&](const ParameterBlock& b, const ParameterBlock& a) {
         EXPECT_NEAR(vertex(a, 1).x, vertex(b, 1).x - 4, 1);
         EXPECT_NEAR(vertex(a, 1).y, vertex(b, 1).y + 5, 1);
         EXPECT_NEAR(vertex(a, 0).x, vertex(b, 0).x, 1);
       }},
  };
  for (const Case& c : cases) {
    SetImage(3);
    RunDialog(
        [&](ParameterBlock* block) {
          block->symmetry = c.symmetry;
          block->selectionNormalised.shear = c.symmetry == 1 ? 0.25 : 0.0;
        },
        [&](HWND dialog) {
          HWND source = GetDlgItem(dialog, kSourcePane);
          const ParameterBlock before = Block();
          const POINT at{vertex(before, c.handle).x, vertex(before, c.handle).y};
          EXPECT_TRUE(uitest::Drag(source, at, POINT{at.x + c.by.x, at.y + c.by.y}, 2));
          c.check(before, Block());
          EXPECT_TRUE(uitest::PressKey(VK_ESCAPE));
        });
    if (HasFailure()) ADD_FAILURE() << c.what;
  }
}

TEST_F(MainDialogUi, FeatherThatCannotFitIsLoweredWithAWarning) {
  const filterhost::RunReport report = RunDialog(nullptr, [&](HWND dialog) {
    HWND source = GetDlgItem(dialog, kSourcePane);
    const POINT from = Centre(Block());
    // Against the picture's left edge one pixel of border is left: 10 % of
    // the square's largest feather asks for two.
    POINT paneOnScreen{0, 0};
    ClientToScreen(source, &paneOnScreen);
    EXPECT_TRUE(uitest::Drag(source, from, POINT{std::max(from.x - 150, 1 - paneOnScreen.x), from.y}, 2));
    EXPECT_TRUE(FocusFeatherBox());
    EXPECT_TRUE(uitest::TypeText("10"));
    EXPECT_TRUE(uitest::PumpUntil([&] { return !host_->messages().empty(); }));
    EXPECT_LT(Block().feather, 10);
    EXPECT_EQ(Block().featherPixels, 1);
    EXPECT_TRUE(uitest::PressKey(VK_ESCAPE));
  });
  ASSERT_FALSE(host_->messages().empty());
  EXPECT_EQ(host_->messages().front().text, "The feather border must be contained within the image.");
  EXPECT_EQ(report.result, 1);
}

TEST_F(MainDialogUi, CmykImageDisablesSaveTile) {
  SetImage(4);
  RunDialog(nullptr, [&](HWND dialog) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSaveTile)));
    EXPECT_TRUE(uitest::PressKey(VK_ESCAPE));
  });
}

// Hosts of every kind: no platformData, a window of another thread, and
// Parameters before every run, which opens the dialog each time.
TEST_F(MainDialogUi, EveryKindOfHostGetsTheDialog) {
  for (filterhost::HostWindow window : {filterhost::HostWindow::None, filterhost::HostWindow::OtherThread}) {
    SetImage(3);
    host_->behaviour().window = window;
    const filterhost::RunReport report = RunDialog(nullptr, [&](HWND dialog) {
      if (window == filterhost::HostWindow::None) { EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr); }
      EXPECT_TRUE(uitest::Click(dialog, dialogtest::ControlCentre(dialog, IDOK)));
    });
    EXPECT_EQ(report.result, 0);
    EXPECT_TRUE(host_->image().pixels == Headless().pixels);
  }
  host_->behaviour().window = filterhost::HostWindow::Given;
  host_->behaviour().parametersEveryRun = true;
  for (int run = 0; run < 2; ++run) {
    SetImage(3);
    uitest::ModalScript modal([&](HWND dialog) { EXPECT_TRUE(uitest::Click(dialog, dialogtest::ControlCentre(dialog, IDOK))); });
    EXPECT_EQ(host_->Run(false).result, 0) << "run " << run;
    EXPECT_TRUE(modal.ran()) << "run " << run;
  }
}

// The keyboard walks the controls in creation order: Feather (its value box),
// Opacity, Mode, Source, button 332, OK, Cancel, Save Tile, Symmetry, and
// round again.
TEST_F(MainDialogUi, TabWalksTheControlsInCreationOrder) {
  RunDialog(nullptr, [&](HWND dialog) {
    // The control a focused window belongs to: a slider's value box is its child.
    auto focused = [&] {
      HWND focus = GetFocus();
      while (focus != nullptr && GetParent(focus) != dialog) focus = GetParent(focus);
      return focus != nullptr ? GetDlgCtrlID(focus) : -1;
    };
    const int order[] = {343, 344, 340, 330, 332, 1, 2, 327, 328, 343};
    EXPECT_EQ(focused(), order[0]);
    for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i) {
      EXPECT_TRUE(uitest::PressKey(VK_TAB));
      EXPECT_EQ(focused(), order[i]) << "after " << i << " tabs";
    }
    EXPECT_TRUE(uitest::PressKey(VK_ESCAPE));
  });
}

// The outline is drawn inverting: moving the selection away and back, with
// its feather border shown, leaves the pane exactly as it was.
TEST_F(MainDialogUi, OutlineMovedAwayAndBackLeavesNoTrace) {
  RunDialog([](ParameterBlock* block) { block->feather = 40; },
            [&](HWND dialog) {
              HWND source = GetDlgItem(dialog, kSourcePane);
              ASSERT_GT(Block().featherPixels, 0);
              const Picture before = uitest::CaptureClient(source);
              const POINT from = Centre(Block());
              EXPECT_TRUE(uitest::Drag(source, from, POINT{from.x + 12, from.y + 7}, 3));
              EXPECT_NE(uitest::CaptureClient(source).pixels, before.pixels);
              EXPECT_TRUE(uitest::Drag(source, POINT{from.x + 12, from.y + 7}, from, 3));
              EXPECT_EQ(uitest::CaptureClient(source).pixels, before.pixels);
              EXPECT_TRUE(uitest::PressKey(VK_ESCAPE));
            });
}

// Over the result picture the pointer is the hover cursor, over the band
// around it not; while the pattern is dragged it is hidden (no cursor).
TEST_F(MainDialogUi, ResultPaneCursors) {
  RunDialog(nullptr, [&](HWND dialog) {
    HWND result = GetDlgItem(dialog, kResultPane);
    const IntRect picture = Block().resultPaneImageRect;
    EXPECT_TRUE(uitest::MoveMouse(result, POINT{picture.left + 20, picture.top + 20}));
    // The module's hover cursor, at the size the system asks for at the dialog's scale.
    const HCURSOR hover = GetCursor();
    ASSERT_NE(hover, nullptr);
    EXPECT_NE(hover, LoadCursor(nullptr, IDC_ARROW));
    using MetricsForDpi = int(WINAPI*)(int, UINT);
    const auto metricsForDpi = reinterpret_cast<MetricsForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi")));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(hover, &info));
    BITMAP shape{};
    GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof shape, &shape);
    if (metricsForDpi != nullptr) {
      const int size = metricsForDpi(SM_CXCURSOR, UINT(dialogtest::WindowDpi(dialog)));
      EXPECT_EQ(shape.bmWidth, size);
      EXPECT_EQ(int(info.xHotspot), size / 2 - 1);
    }
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    EXPECT_TRUE(uitest::MoveMouse(result, POINT{picture.left + 20, picture.top - 4}));
    EXPECT_NE(GetCursor(), hover);
    // A press in the band starts no drag.
    EXPECT_TRUE(uitest::Drag(result, POINT{picture.left + 20, picture.top - 4}, POINT{picture.left + 40, picture.top + 30}, 2));
    EXPECT_EQ(Block().tileOffsetX, 0);
    EXPECT_EQ(Block().tileOffsetY, 0);
    EXPECT_TRUE(uitest::Drag(result, POINT{picture.left + 20, picture.top + 20}, POINT{picture.left + 26, picture.top + 23}, 2,
                             [&](int, POINT) { EXPECT_EQ(GetCursor(), nullptr); }));
    EXPECT_EQ(Block().tileOffsetX, 6);
    EXPECT_EQ(Block().tileOffsetY, 3);
    EXPECT_TRUE(uitest::PressKey(VK_ESCAPE));
  });
}

// Whatever allocation of the host's fails, a run whose dialog does not open
// ends with a negative code for the host to report, or with 1 after a
// message the user saw; never silently.
TEST_F(MainDialogUi, FailureBeforeTheDialogIsNeverSilent) {
  SetImage(3);
  host_->ClearMessages();
  const int allocations = host_->allocations();
  RunDialog(nullptr, [](HWND dialog) { EXPECT_TRUE(uitest::PressKey(VK_ESCAPE)) << dialog; });
  const int needed = host_->allocations() - allocations;
  ASSERT_GT(needed, 0);
  int refused = 0;
  for (int n = 1; n <= needed; ++n) {
    filterhost::Host host(*module_);
    host.behaviour().window = filterhost::HostWindow::Given;
    host.behaviour().givenWindow = reinterpret_cast<intptr_t>(owner_);
    host.SetImage(original_);
    host.ClearMessages();
    host.faults().failAllocationsFrom = n;
    bool opened = false;
    uitest::ModalScript modal([&](HWND dialog) {
      if (GetDlgItem(dialog, kSourcePane) == nullptr) return;  // a message box: the host's watcher answers it
      opened = true;
      uitest::PressKey(VK_ESCAPE);
    });
    const filterhost::RunReport report = host.Run(true);
    if (opened) continue;
    ++refused;
    EXPECT_TRUE(report.result < 0 || (report.result == 1 && report.messagesShown > 0))
        << "allocation " << n << " failed: result " << report.result;
  }
  EXPECT_GT(refused, 0) << needed << " allocations, every one of them refused, and the dialog opened each time";
}

}  // namespace
}  // namespace quiltora
