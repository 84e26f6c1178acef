/*
 * Collects every drawn piece of art and turns the pieces into the files the resource compiler
 * reads. MakeArt loads the fonts, gathers the pieces from each drawer and sorts them by id.
 * ArtFiles then encodes each piece through FileBytes and writes art.rc, one resource statement per
 * piece. ScaledPiece fixes the naming per scale: the 100 % picture stays a bitmap under its own
 * id, and other scales are packed under ArtBitmapId's id.
 */
#include "art.h"

#include <algorithm>

#include "dialog/main_layout.h"
#include "dialog/packed_picture.h"
#include "resources/resource_ids.h"

namespace artgen {

ArtPiece BitmapPiece(int32_t id, const std::string& file, const std::string& title, Canvas picture) {
  ArtPiece piece;
  piece.id = id;
  piece.file = file;
  piece.title = title;
  piece.picture = std::move(picture);
  return piece;
}

// At 150 % with name "apply" and id 200 the file is "apply-150-200.qoi". At 100 % it is
// "apply-200.bmp" under id 200 itself, even though scaledId is computed.
ArtPiece ScaledPiece(int32_t id, int32_t percent, const std::string& name, const std::string& title, Canvas picture) {
  const int32_t scaledId = quiltora::ArtBitmapId(id, percent);
  if (percent == 100)
    return BitmapPiece(id, name + "-" + std::to_string(id) + ".bmp", std::to_string(id) + " " + title, std::move(picture));
  ArtPiece piece = BitmapPiece(scaledId, name + "-" + std::to_string(percent) + "-" + std::to_string(id) + ".qoi",
                               std::to_string(scaledId) + " " + title + " at " + std::to_string(percent) + " %",
                               std::move(picture));
  // This flag sends the piece through PackPicture in FileBytes and makes ArtFiles declare it
  // RCDATA.
  piece.packed = true;
  return piece;
}

Bytes FileBytes(const ArtPiece& piece) {
  // The packed check comes first, so a packed piece is packed whatever its kind or bits.
  if (piece.packed) {
    std::vector<uint8_t> rgb;
    rgb.reserve(piece.picture.pixels().size() * 3);
    // Alpha is dropped: three bytes per pixel, in the canvas's row order.
    for (const Colour& c : piece.picture.pixels()) rgb.insert(rgb.end(), {c.r, c.g, c.b});
    return quiltora::PackPicture(rgb, piece.picture.width(), piece.picture.height());
  }
  if (piece.kind == ArtKind::kCursor) {
    std::vector<CursorImage> larger;
    for (const ArtPiece::CursorSize& size : piece.largerCursors)
      larger.push_back(CursorImage{&size.picture, size.hotspotX, size.hotspotY});
    return EncodeCursor(piece.picture, piece.hotspotX, piece.hotspotY, larger);
  }
  if (!piece.bits.empty()) return EncodeBmp1(piece.bits, piece.picture.width(), piece.picture.height());
  return EncodeBmp24(piece.picture);
}

std::vector<ArtFile> ArtFiles(const std::vector<ArtPiece>& pieces) {
  std::vector<ArtFile> files;
  std::string script =
      "/* The module's pictures and cursors, drawn by apps/artgen. Written by it\n"
      "   (cmake --build --preset debug --target art); not edited by hand. */\n";
  for (const ArtPiece& piece : pieces) {
    files.push_back(ArtFile{piece.file, FileBytes(piece)});
    // Cursor is tested before packed, so a cursor is always declared CURSOR. A line reads like 200
    // BITMAP "art/apply-200.bmp".
    const char* type = piece.kind == ArtKind::kCursor ? " CURSOR" : piece.packed ? " RCDATA" : " BITMAP";
    script += std::to_string(piece.id) + type + " \"art/" +
              piece.file + "\"\n";
  }
  // art.rc comes after every piece's file.
  files.push_back(ArtFile{"art.rc", Bytes(script.begin(), script.end())});
  return files;
}

bool ArtFonts::Load(const std::string& fontDir, std::string* error) {
  // The && chain stops at the first font that fails, so later fonts are not tried and error holds
  // that failure.
  return sans.Load(fontDir + "/DejaVuSans.ttf", error) && sansBold.Load(fontDir + "/DejaVuSans-Bold.ttf", error) &&
         condensed.Load(fontDir + "/DejaVuSansCondensed.ttf", error) &&
         condensedBold.Load(fontDir + "/DejaVuSansCondensed-Bold.ttf", error) &&
         serifBold.Load(fontDir + "/DejaVuSerif-Bold.ttf", error);
}

bool MakeArt(const ArtSources& sources, std::vector<ArtPiece>* pieces, std::string* error) {
  ArtFonts fonts;
  if (!fonts.Load(sources.fontDir, error)) return false;
  // The caller's vector is cleared only once the fonts have loaded. A later SymmetryIcons failure
  // leaves it partly filled.
  pieces->clear();
  pieces->push_back(PatternBitmap());
  pieces->push_back(SpinDragCursor());
  DialogArt(fonts, pieces);
  if (!SymmetryIcons(sources.modulePath, fonts, pieces, error)) return false;
  // Sorting gives art.rc its id order. std::sort is not stable, so pieces with equal ids come out
  // in no set order.
  std::sort(pieces->begin(), pieces->end(), [](const ArtPiece& a, const ArtPiece& b) { return a.id < b.id; });
  return true;
}

}  // namespace artgen
