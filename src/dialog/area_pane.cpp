/*
 * Fits a picture into a pane and lets an image-sized area be dragged or nudged over it without
 * ever leaving the picture. Open works out the display scales and the centred place of the
 * picture, clamps the incoming area to the picture, and sets the corner through PlaceCorner, which
 * every later move also goes through. Press starts a drag only inside the frame, Move turns
 * pointer travel into whole picture pixels counted from the corner at the press, and Release and
 * Nudge hand the area back in picture pixels. Before a successful Open, Press and Nudge return
 * false.
 */
#include "dialog/area_pane.h"

#include <algorithm>
#include <cmath>

namespace quiltora {
namespace {

// Adds 0.5 and truncates, so 2.5 gives 3 and 2.4 gives 2; the values rounded here are never
// negative.
int32_t Round(double value) { return int32_t(value + 0.5); }

}  // namespace

bool AreaPaneModel::Open(int32_t clientWidth, int32_t clientHeight, int32_t pictureWidth, int32_t pictureHeight,
                         const IntRect& sourceArea) {
  // Both flags are cleared first so that a failed Open leaves a closed pane on which Press and
  // Nudge refuse.
  open_ = dragging_ = false;
  if (pictureWidth <= 0 || pictureHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return false;
  pictureWidth_ = pictureWidth;
  pictureHeight_ = pictureHeight;
  // The longer side fills the pane. A pane taller than wide would let a
  // nearly square picture spill out sideways: then the width fills it.
  double width, height;
  // Client 400x300 with picture 1000x800: width wins, giving 400x320; 320 rounds past 300, so the
  // second check below refits to 375x300 and both scales become 0.375.
  if (pictureWidth > pictureHeight) {
    width = clientWidth;
    height = double(pictureHeight) * width / pictureWidth;
  } else {
    height = clientHeight;
    width = double(pictureWidth) * height / pictureHeight;
  }
  // The first pass already fixed one side to the client, so at most the other side can overflow
  // and only one refit is needed.
  if (Round(width) > clientWidth) {
    width = clientWidth;
    height = double(pictureHeight) * width / pictureWidth;
  } else if (Round(height) > clientHeight) {
    height = clientHeight;
    width = double(pictureWidth) * height / pictureHeight;
  }
  scaleX_ = width / pictureWidth;
  scaleY_ = height / pictureHeight;
  const int32_t shownWidth = Round(width), shownHeight = Round(height);
  // Integer halving centres the picture; an odd leftover pixel falls on the right or bottom.
  const int32_t left = (clientWidth - shownWidth) / 2, top = (clientHeight - shownHeight) / 2;
  place_ = IntRect{left, top, left + shownWidth, top + shownHeight};

  // Each edge is clamped into the picture; an area with right before left ends up with size 0
  // through the max below.
  const IntRect area{std::clamp(sourceArea.left, 0, pictureWidth), std::clamp(sourceArea.top, 0, pictureHeight),
                     std::clamp(sourceArea.right, 0, pictureWidth), std::clamp(sourceArea.bottom, 0, pictureHeight)};
  areaWidth_ = std::max(area.right - area.left, 0);
  areaHeight_ = std::max(area.bottom - area.top, 0);
  // A corner that clamping can never produce makes PlaceCorner see a change even for an area at
  // 0,0, so the frame is always computed here.
  corner_ = IntPoint{-1, -1};
  PlaceCorner(IntPoint{area.left, area.top});
  open_ = true;
  return true;
}

bool AreaPaneModel::PlaceCorner(IntPoint corner) {
  // The upper bound is the picture minus the area, so the whole area stays inside: picture 1000
  // wide with an area 200 wide allows x from 0 to 800.
  corner = IntPoint{std::clamp(corner.x, 0, pictureWidth_ - areaWidth_), std::clamp(corner.y, 0, pictureHeight_ - areaHeight_)};
  if (corner.x == corner_.x && corner.y == corner_.y) return false;
  corner_ = corner;
  // The corner is mapped with the scales and shifted by place_, then clipped to place_ so that
  // rounding cannot push the frame past the drawn picture.
  frame_ = IntRect{std::max(Round(corner.x * scaleX_) + place_.left, place_.left),
                   std::max(Round(corner.y * scaleY_) + place_.top, place_.top),
                   std::min(Round((corner.x + areaWidth_) * scaleX_) + place_.left, place_.right),
                   std::min(Round((corner.y + areaHeight_) * scaleY_) + place_.top, place_.bottom)};
  return true;
}

bool AreaPaneModel::Press(IntPoint point) {
  if (!open_) return false;
  press_ = point;
  cornerAtPress_ = corner_;
  // Half-open test: a press on the frame's right or bottom edge starts no drag.
  dragging_ = point.x >= frame_.left && point.x < frame_.right && point.y >= frame_.top && point.y < frame_.bottom;
  return dragging_;
}

bool AreaPaneModel::Move(IntPoint point) {
  if (!dragging_) return false;
  // Travel is measured from the press and added to the corner at the press, so rounding never
  // piles up over many moves: 10 pane pixels at scale 0.375 give 26.67, rounded to 27.
  const int32_t dx = int32_t(std::lround((point.x - press_.x) / scaleX_));
  const int32_t dy = int32_t(std::lround((point.y - press_.y) / scaleY_));
  return PlaceCorner(IntPoint{cornerAtPress_.x + dx, cornerAtPress_.y + dy});
}

bool AreaPaneModel::Release(IntRect* area) {
  if (!dragging_) return false;
  dragging_ = false;
  *area = IntRect{corner_.x, corner_.y, corner_.x + areaWidth_, corner_.y + areaHeight_};
  return true;
}

bool AreaPaneModel::Nudge(IntPoint pictureDelta, IntRect* area) {
  // Refused while dragging, so the drag's corner at press stays its basis; also false when
  // clamping leaves the corner where it was, as at the picture's edge.
  if (!open_ || dragging_ || !PlaceCorner(IntPoint{corner_.x + pictureDelta.x, corner_.y + pictureDelta.y}))
    return false;
  *area = IntRect{corner_.x, corner_.y, corner_.x + areaWidth_, corner_.y + areaHeight_};
  return true;
}

}  // namespace quiltora
