// Reads the built Windows modules back as a host does when it lists filters.
// The paths come from QUILTORA_WINDOWS_MODULES (separated by ':'), which the
// test script sets after the Windows builds; without it the tests are skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "common/strings.h"
#include "dialog/main_layout.h"
#include "dialog/packed_picture.h"
#include "resources/resource_ids.h"
#include "pe_file.h"

namespace {

// Splits the list on ':' and drops empty pieces, so a trailing or doubled colon adds nothing; an
// unset variable gives no paths and each test skips.
std::vector<std::string> ModulePaths() {
  std::vector<std::string> paths;
  const char* list = std::getenv("QUILTORA_WINDOWS_MODULES");
  if (list == nullptr) return paths;
  std::stringstream stream(list);
  for (std::string path; std::getline(stream, path, ':');)
    if (!path.empty()) paths.push_back(path);
  return paths;
}

// The version the modules must carry: QUILTORA_EXPECTED_VERSION when set (the
// release check passes what the packaged program prints), else this build's.
std::string ExpectedVersion() {
  // The environment value, when present, replaces the version compiled into the test and is
  // checked only when VersionNumbers parses it.
  const char* given = std::getenv("QUILTORA_EXPECTED_VERSION");
  return given != nullptr ? given : QUILTORA_PROJECT_VERSION;
}

// "2.7.0" as its numbers; fewer than three when it is not such a version.
std::vector<uint16_t> VersionNumbers(const std::string& version) {
  std::vector<uint16_t> numbers;
  std::stringstream stream(version);
  for (std::string part; std::getline(stream, part, '.');) {
    // Digits only and at most five of them, so each part is a plain decimal that std::stoi
    // accepts.
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 5) return {};
    numbers.push_back(uint16_t(std::stoi(part)));
  }
  return numbers.size() == 3 ? numbers : std::vector<uint16_t>{};
}

// The name hosts list, made from the major and minor version ("Quiltora 2d7...").
std::string ListedName(const std::string& version) {
  // Returns empty for a malformed version, which the callers assert against; the patch number does
  // not enter the name, so 2.7.0 and 2.7.3 list alike.
  const std::vector<uint16_t> numbers = VersionNumbers(version);
  if (numbers.empty()) return {};
  return "Quiltora " + std::to_string(numbers[0]) + "d" + std::to_string(numbers[1]) + "...";
}

// Takes an explicit length so embedded NULs in literals stay in the vector.
std::vector<uint8_t> Bytes(const char* text, size_t length) { return std::vector<uint8_t>(text, text + length); }

// Little-endian, as the property data is stored: 0x00040000 becomes 00 00 04 00.
std::vector<uint8_t> U32(uint32_t value) {
  return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// The property list a host walks: (key, data) in order, after checking the header.
std::vector<std::pair<std::string, std::vector<uint8_t>>> PiplProperties(const std::vector<uint8_t>& pipl) {
  // Header: a 16-bit version that must be 1, a 32-bit zero and the property count at +6, with
  // properties from +10. Each property has four 32-bit fields (vendor, key, an unread word,
  // length) and then length bytes of data.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> properties;
  auto u32 = [&](size_t at) {
    return uint32_t(pipl[at] | pipl[at + 1] << 8 | pipl[at + 2] << 16 | pipl[at + 3] << 24);
  };
  EXPECT_EQ(pipl[0] | pipl[1] << 8, 1);
  EXPECT_EQ(u32(2), 0u);
  const uint32_t count = u32(6);
  size_t at = 10;
  // Stops early when fewer than 16 bytes remain for a property header.
  for (uint32_t i = 0; i < count && at + 16 <= pipl.size(); ++i) {
    EXPECT_EQ(u32(at), 0x3842494Du) << "vendor of property " << i;
    const uint32_t key = u32(at + 4);
    const uint32_t length = u32(at + 12);
    EXPECT_EQ(length % 4, 0u) << "hosts that do not round would misread what follows";
    // The key is read little-endian and its name built from the highest byte down, so the four
    // stored bytes appear in reverse order.
    std::string name{char(key >> 24), char(key >> 16), char(key >> 8), char(key)};
    properties.emplace_back(name,
                            std::vector<uint8_t>(pipl.begin() + long(at + 16), pipl.begin() + long(at + 16 + length)));
    // Advances past header and data with no rounding, which is why the length must already be a
    // multiple of 4.
    at += 16 + length;
  }
  // Ending exactly at the resource's end rules out trailing bytes and an overstated count.
  EXPECT_EQ(at, pipl.size());
  return properties;
}

// Each module must have the width its path implies, export exactly the listed names in the order
// its export name table holds them, and import only the listed system DLLs.
TEST(WindowsModule, ExportsTheEntryPointAndNeedsSystemDllsOnly) {
  const auto paths = ModulePaths();
  if (paths.empty()) GTEST_SKIP() << "QUILTORA_WINDOWS_MODULES not set";
  for (const std::string& path : paths) {
    petest::PeFile pe;
    std::string error;
    ASSERT_TRUE(petest::ReadPeFile(path, &pe, &error)) << path << ": " << error;
    // A 32-bit host loads only the x86 module, a 64-bit host only the other.
    EXPECT_EQ(pe.is64, path.find("x86") == std::string::npos) << path;
    // The entry point hosts look up, undecorated, and the tile and result-preview
    // copies our own hosts use.
    EXPECT_EQ(pe.exports, (std::vector<std::string>{"ENTRYPOINT1", "QuiltoraCopyResultPreview", "QuiltoraCopyTile"}))
        << path;
    for (std::string dll : pe.imports) {
      // Import names may be stored in any case, so they are uppercased before comparison.
      for (char& c : dll) c = char(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_TRUE(dll == "KERNEL32.DLL" || dll == "USER32.DLL" || dll == "MSVCRT.DLL" || dll == "GDI32.DLL" ||
                  dll == "COMDLG32.DLL" || dll == "COMCTL32.DLL" || dll == "ADVAPI32.DLL" || dll == "WINMM.DLL")
          << path << " imports " << dll;
    }
  }
}

// Compares three listing resources with bytes built here from the expected version, so a release
// with new major or minor numbers needs no edit to this test.
TEST(WindowsModule, CarriesTheListingResourcesByteForByte) {
  const auto paths = ModulePaths();
  if (paths.empty()) GTEST_SKIP() << "QUILTORA_WINDOWS_MODULES not set";
  const char pimi[] = "\x03\x00Qelvin Lab\x00\x04\x00\x00\x00\x00\x00\x10\x00\x00\x00\x08\x00    ";
  const std::string name = ListedName(ExpectedVersion());
  ASSERT_FALSE(name.empty()) << "not a version: '" << ExpectedVersion() << "'";
  // Two prefix bytes, the listed name and its NUL terminator.
  const std::string menu = std::string("\x03\x00", 2) + name + '\0';
  // A length byte then the name, padded with NULs to a multiple of 4: 15 characters make 16 bytes
  // and need none, while 16 make 17 and grow to 20.
  std::string pascalName = char(name.size()) + name;
  pascalName.resize((pascalName.size() + 3) / 4 * 4, '\0');
  for (const std::string& path : paths) {
    petest::PeFile pe;
    std::string error;
    ASSERT_TRUE(petest::ReadPeFile(path, &pe, &error)) << error;
    // Indexing the map with operator[] turns a missing resource into an empty vector, so absence
    // fails the comparison instead of throwing.
    EXPECT_EQ(pe.resources["PIMI"]["1"], Bytes(pimi, 29)) << path;
    EXPECT_EQ(pe.resources["_8BFM"]["1"], Bytes(menu.data(), menu.size())) << path;

    const auto properties = PiplProperties(pe.resources["PIPL"]["16000"]);
    // Looking properties up by key ignores their order; with a repeated key the map keeps the
    // first.
    std::map<std::string, std::vector<uint8_t>> byKey(properties.begin(), properties.end());
    EXPECT_EQ(byKey["kind"], U32(0x3842464D));
    EXPECT_EQ(byKey["vers"], U32(0x00040000));
    EXPECT_EQ(byKey["name"], Bytes(pascalName.data(), pascalName.size()));
    EXPECT_EQ(byKey["catg"], Bytes("\x0AQelvin Lab\0", 12));
    EXPECT_EQ(byKey["8664"], Bytes("ENTRYPOINT1\0", 12));
    EXPECT_EQ(byKey["wx86"], Bytes("ENTRYPOINT1\0", 12));
    EXPECT_EQ(byKey["mode"], (std::vector<uint8_t>{0x58, 0, 0, 0}));  // gray, RGB, CMYK
  }
}

// The version a user sees in the file's properties is the program's, and the
// interface version hosts check stays 4.0 whatever the release.
TEST(WindowsModule, VersionInformationFollowsTheProjectVersion) {
  // Checks the fixed version numbers, the version texts, the interface version inside PIPL and the
  // version part of the listed name.
  const auto paths = ModulePaths();
  if (paths.empty()) GTEST_SKIP() << "QUILTORA_WINDOWS_MODULES not set";
  const std::string version = ExpectedVersion();
  const std::vector<uint16_t> numbers = VersionNumbers(version);
  ASSERT_FALSE(numbers.empty()) << "not a version: '" << version << "'";
  // The fixed part carries four numbers; the fourth is expected to be 0.
  const std::vector<uint16_t> four = {numbers[0], numbers[1], numbers[2], 0};
  for (const std::string& path : paths) {
    petest::PeFile pe;
    std::string error;
    ASSERT_TRUE(petest::ReadPeFile(path, &pe, &error)) << error;
    // Exactly one version resource, whatever its name, so begin() below is that one.
    ASSERT_EQ(pe.resources["#16"].size(), 1u) << path;
    petest::VersionInfo info;
    ASSERT_TRUE(petest::ParseVersionInfo(pe.resources["#16"].begin()->second, &info)) << path;
    EXPECT_EQ(std::vector<uint16_t>(info.fileVersion, info.fileVersion + 4), four) << path;
    EXPECT_EQ(std::vector<uint16_t>(info.productVersion, info.productVersion + 4), four) << path;
    EXPECT_EQ(info.strings["FileVersion"], version) << path;
    EXPECT_EQ(info.strings["ProductVersion"], version) << path;
    EXPECT_EQ(info.strings["ProductName"], "Quiltora") << path;

    const auto properties = PiplProperties(pe.resources["PIPL"]["16000"]);
    std::map<std::string, std::vector<uint8_t>> byKey(properties.begin(), properties.end());
    EXPECT_EQ(byKey["vers"], U32(0x00040000)) << path;
    const std::string name = ListedName(version);
    // Skips the length byte at offset 0 and compares just the name's own bytes, ignoring the
    // padding.
    ASSERT_GE(byKey["name"].size(), name.size() + 1) << path;
    EXPECT_EQ(std::string(byKey["name"].begin() + 1, byKey["name"].begin() + 1 + long(name.size())), name) << path;
  }
}

TEST(WindowsModule, StringTableMatchesTheTableCompiledIntoEveryBuild) {
  const auto paths = ModulePaths();
  if (paths.empty()) GTEST_SKIP() << "QUILTORA_WINDOWS_MODULES not set";
  for (const std::string& path : paths) {
    petest::PeFile pe;
    std::string error;
    ASSERT_TRUE(petest::ReadPeFile(path, &pe, &error)) << error;
    const auto strings = petest::StringTable(pe);
    int compiled = 0;
    // Every string compiled into the build must appear under its id with the same text; counting
    // them and comparing with the table's size also rules out strings only the module has.
    quiltora::ForEachModuleString([&](int id, const char* text) {
      ++compiled;
      auto found = strings.find(id);
      ASSERT_NE(found, strings.end()) << "string " << id << " missing from " << path;
      EXPECT_EQ(found->second, text) << "string " << id;
    });
    EXPECT_EQ(int(strings.size()), compiled);
    // One known id spot-checks the block arithmetic: 327 sits in block 21 at entry 7.
    EXPECT_EQ(strings.at(327), "Image is too small.  Try loading a different image.");
  }
}

// The art the module must carry: id, size and bits per pixel.
struct BitmapFact {
  // Width and height as the DIB header stores them, and bitCount as the bits per pixel.
  int id;
  int32_t width, height;
  uint16_t bitCount;
};
// Each id is expected at 100 percent as a bitmap; its 150 and 200 percent copies are found through
// ArtBitmapId.
const BitmapFact kBitmaps[] = {
    {200, 72, 63, 24},   {201, 72, 63, 24},  {202, 72, 63, 24},  {203, 72, 63, 24},  // OK, Save Tile
    {204, 72, 63, 24},   {205, 72, 63, 24},                                          // Cancel
    {218, 54, 55, 24},   {219, 54, 55, 24},                                          // button 332
    {220, 515, 363, 24},                                                             // the background
    {2000, 80, 75, 24},  {2001, 80, 75, 24}, {2002, 80, 75, 24}, {2003, 80, 75, 24}, {2004, 80, 75, 24},
    {2005, 80, 75, 24},  {2006, 80, 75, 24}, {2007, 80, 75, 24}, {2008, 80, 75, 24}, {2009, 80, 75, 24},
    {2010, 80, 75, 24},  {2011, 80, 75, 24}, {2012, 80, 75, 24}, {2013, 80, 75, 24}, {2014, 80, 75, 24},
    {2015, 80, 75, 24},  {2016, 80, 75, 24},  // the symmetry icons
    {20560, 8, 8, 1},                         // the controls library's pattern
};
const int kCursors[] = {3000, 20496};  // every cursor is 32, 48 and 64 pixels square
const int kMissingCursors[] = {3001};  // the result pane's drag hides the pointer instead

// An unopenable file reads as empty.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Resource id → file name, from the statements the art generator wrote.
std::map<std::string, std::string> ArtFileNames() {
  // Reads lines of the form id, type, quoted path; other types and lines that do not parse are
  // skipped.
  std::map<std::string, std::string> names;
  std::ifstream script(std::string(QUILTORA_ART_DIR) + "/art.rc");
  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    std::string id, type, file;
    // substr(5, size - 6) drops the opening quote with the four characters of art/ and the closing
    // quote: a 12-character "art/ok.bmp" in quotes gives ok.bmp.
    if (words >> id >> type >> file && (type == "BITMAP" || type == "CURSOR" || type == "RCDATA") && file.size() > 6)
      names[id] = file.substr(5, file.size() - 6);  // "art/NAME" without quotes and folder
  }
  return names;
}

// For each listed picture checks the bitmap at 100 percent and the packed copies at 150 and 200
// percent against the art folder, then checks the cursor groups. Counting what was checked and
// comparing with the module's resource counts catches anything the module carries that no table
// lists.
TEST(WindowsModule, CarriesEveryPictureAndCursorOfTheArtFolder) {
  const auto paths = ModulePaths();
  if (paths.empty()) GTEST_SKIP() << "QUILTORA_WINDOWS_MODULES not set";
  const auto files = ArtFileNames();
  for (const std::string& path : paths) {
    petest::PeFile pe;
    std::string error;
    ASSERT_TRUE(petest::ReadPeFile(path, &pe, &error)) << error;
    size_t listed = 0, packed = 0;
    for (const BitmapFact& fact : kBitmaps) {
      // The dialog's pictures and the icons come drawn at 1x, 1.5x and 2x,
      // each within a pixel of its size at that scale.
      for (const int percent : {100, 150, 200}) {
        // The pattern exists only at 100 percent.
        if (percent != 100 && fact.id == IDB_PATTERN) continue;
        const std::string id = std::to_string(quiltora::ArtBitmapId(fact.id, percent));
        if (percent != 100) {
          // Packed, as the art file holds it, and unpacked to its size.
          ++packed;
          // The scaled copies live as raw data (type 10) and must equal the art file byte for
          // byte.
          ASSERT_EQ(pe.resources["#10"].count(id), 1u) << path << " lacks packed picture " << id;
          const std::vector<uint8_t>& data = pe.resources["#10"][id];
          EXPECT_TRUE(data == ReadFile(std::string(QUILTORA_ART_DIR) + "/" + files.at(id))) << "picture " << id;
          quiltora::UnpackedPicture picture;
          // Unpacked with a 1 << 22 limit, the size may differ by one pixel of rounding, so 63
          // rows at 150 percent (94.5) may come out as 94 or 95.
          ASSERT_TRUE(quiltora::UnpackPicture(data.data(), data.size(), 1 << 22, &picture)) << "picture " << id;
          EXPECT_LE(std::abs(picture.width - fact.width * percent / 100.0), 1.0) << "picture " << id;
          EXPECT_LE(std::abs(picture.height - fact.height * percent / 100.0), 1.0) << "picture " << id;
          continue;
        }
        ++listed;
        // At 100 percent the picture is a bitmap resource (type 2) whose header must give the
        // exact size.
        ASSERT_EQ(pe.resources["#2"].count(id), 1u) << path << " lacks bitmap " << id;
        const std::vector<uint8_t>& dib = pe.resources["#2"][id];
        petest::DibHeader header;
        ASSERT_TRUE(petest::ParseDib(dib, &header)) << "bitmap " << id;
        EXPECT_EQ(header.width, fact.width) << "bitmap " << id;
        EXPECT_EQ(header.height, fact.height) << "bitmap " << id << " (bottom row first)";
        EXPECT_EQ(header.bitCount, fact.bitCount) << "bitmap " << id;
        // The resource is the art file less its 14-byte file header.
        const std::vector<uint8_t> file = ReadFile(std::string(QUILTORA_ART_DIR) + "/" + files.at(id));
        ASSERT_GT(file.size(), 14u);
        // std::equal over both ranges requires equal lengths, so the resource must be the whole
        // file after byte 14, neither shorter nor longer.
        EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + 14, file.end())) << "bitmap " << id;
      }
    }
    EXPECT_EQ(pe.resources["#2"].size(), listed) << path << ": bitmaps nobody listed";
    EXPECT_EQ(pe.resources["#10"].size(), packed) << path << ": packed pictures nobody listed";
    for (int cursor : kCursors) {
      std::vector<petest::CursorImage> images;
      ASSERT_TRUE(petest::GroupCursor(pe, std::to_string(cursor), &images)) << path << " lacks cursor " << cursor;
      // At the sizes the system asks for at 100, 150 and 200 %.
      std::set<int32_t> sizes;
      for (const petest::CursorImage& image : images) {
        sizes.insert(image.dib.width);
        // A cursor's DIB height counts picture and mask, so it is twice the width.
        EXPECT_EQ(image.dib.height, 2 * image.dib.width) << "cursor " << cursor << ": picture and mask";
        // Hotspot at width / 2 - 1 on both axes: 15 for 32, 23 for 48, 31 for 64.
        EXPECT_EQ(image.hotspotX, image.dib.width / 2 - 1) << "cursor " << cursor;
        EXPECT_EQ(image.hotspotY, image.dib.width / 2 - 1) << "cursor " << cursor;
      }
      // Exactly these three widths, compared as a set.
      EXPECT_EQ(sizes, (std::set<int32_t>{32, 48, 64})) << "cursor " << cursor;
    }
    for (int cursor : kMissingCursors) EXPECT_EQ(pe.resources["#12"].count(std::to_string(cursor)), 0u) << cursor;
    // Cursor groups total exactly the listed ones.
    EXPECT_EQ(pe.resources["#12"].size(), std::size(kCursors)) << path << ": cursors nobody listed";
  }
}

// Window and control styles, as the system headers give them.
constexpr uint32_t kPopup = 0x80000000, kChild = 0x40000000, kVisible = 0x10000000, kCaption = 0x00C00000,
                   kSysMenu = 0x00080000, kGroup = 0x00020000, kTabStop = 0x00010000;
constexpr uint32_t kSetFont = 0x40, kModalFrame = 0x80, k3dLook = 0x04, kContextHelp = 0x2000;
constexpr uint32_t kCentred = 0x1, kBlackFrame = 0x7, kDefaultButton = 0x1;
// The style shared by the two picker dialogs.
constexpr uint32_t kPickerStyle =
    kSetFont | kModalFrame | k3dLook | kContextHelp | kPopup | kVisible | kCaption | kSysMenu;

// Lowercases byte by byte through unsigned char, as std::tolower requires.
std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Items are expected with exStyle 0.
petest::DialogItem Item(uint16_t id, const char* className, uint32_t style, int16_t x, int16_t y, int16_t cx,
                        int16_t cy, const char* text = "") {
  return petest::DialogItem{style, 0, x, y, cx, cy, id, className, text};
}

// Expected dialogs have no menu or class name and exStyle 0, matching the fixed checks in the test
// below.
petest::DialogTemplate Dialog(uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy, const char* title,
                              uint16_t points, const char* face, std::vector<petest::DialogItem> items) {
  return petest::DialogTemplate{style, 0, x, y, cx, cy, "", "", title, points, face, std::move(items)};
}

std::map<int, petest::DialogTemplate> ExpectedDialogs() {
  std::vector<petest::DialogItem> pictures;
  // 17 picture controls, ids 354 to 370, in rows of six, 50 units apart, rows starting at y 10: n
  // = 8 gives id 361 at x 50, y 60.
  for (int n = 1; n <= 17; ++n)
    pictures.push_back(Item(uint16_t(353 + n), "static", kChild | kVisible | kTabStop, int16_t((n - 1) % 6 * 50),
                            int16_t(10 + (n - 1) / 6 * 50), 50, 50));
  pictures.push_back(Item(1, "button", kDefaultButton | kChild | kVisible | kTabStop, 175, 180, 50, 14, "OK"));
  pictures.push_back(Item(2, "button", kChild | kVisible | kTabStop, 235, 180, 50, 14, "Cancel"));
  // Four dialogs by resource id; the first has no items and the last one 1 by 1 item.
  return {
      {1000, Dialog(kSetFont | kPopup | kVisible | kCaption, 0, 0, 520, 363, "", 7, "Arial", {})},
      {1001, Dialog(kPickerStyle, 0, 0, 300, 210, "Symmetry", 8, "MS Sans Serif", pictures)},
      {1002, Dialog(kPickerStyle, 0, 0, 138, 165, "Select an Area", 8, "MS Sans Serif",
                    {Item(371, "static", kCentred | kGroup | kChild | kVisible, 0, 7, 137, 8,
                          "Select an area to use as your tile source"),
                     Item(372, "static", kBlackFrame | kChild | kVisible, 8, 18, 120, 120),
                     Item(1, "button", kDefaultButton | kChild | kVisible | kTabStop, 15, 145, 50, 14, "OK"),
                     Item(2, "button", kChild | kVisible | kTabStop, 70, 145, 50, 14, "Cancel")})},
      {20528, Dialog(kSetFont | kPopup | kCaption | kSysMenu, 10, 10, 10, 10, "", 8, "MS Sans Serif",
                     {Item(20529, "static", kChild | kVisible, 0, 0, 1, 1)})},
  };
}

// Decodes each dialog resource and compares every header field and every item, in order, against
// ExpectedDialogs, after checking that the module holds no other dialogs.
TEST(WindowsModule, DialogTemplatesHoldTheirControlsExactly) {
  const auto paths = ModulePaths();
  if (paths.empty()) GTEST_SKIP() << "QUILTORA_WINDOWS_MODULES not set";
  const auto expected = ExpectedDialogs();
  for (const std::string& path : paths) {
    petest::PeFile pe;
    std::string error;
    ASSERT_TRUE(petest::ReadPeFile(path, &pe, &error)) << error;
    EXPECT_EQ(pe.resources["#5"].size(), expected.size()) << path;
    for (const auto& [id, want] : expected) {
      const std::string name = std::to_string(id);
      ASSERT_EQ(pe.resources["#5"].count(name), 1u) << path << " lacks dialog " << id;
      petest::DialogTemplate got;
      ASSERT_TRUE(petest::ParseDialog(pe.resources["#5"][name], &got)) << "dialog " << id;
      EXPECT_EQ(got.style, want.style) << "dialog " << id;
      EXPECT_EQ(got.exStyle, 0u) << "dialog " << id;
      EXPECT_EQ((std::vector<int>{got.x, got.y, got.cx, got.cy}), (std::vector<int>{want.x, want.y, want.cx, want.cy}))
          << "dialog " << id;
      EXPECT_EQ(got.menu, "") << "dialog " << id;
      EXPECT_EQ(got.className, "") << "dialog " << id;
      EXPECT_EQ(got.title, want.title) << "dialog " << id;
      EXPECT_EQ(got.pointSize, want.pointSize) << "dialog " << id;
      EXPECT_EQ(got.face, want.face) << "dialog " << id;
      ASSERT_EQ(got.items.size(), want.items.size()) << "dialog " << id;
      for (size_t i = 0; i < want.items.size(); ++i) {
        const petest::DialogItem& g = got.items[i];
        const petest::DialogItem& w = want.items[i];
        EXPECT_EQ(g.id, w.id) << "dialog " << id << " item " << i;
        // Class names may be stored as predefined ordinals, which SzOrOrd returns in lowercase, or
        // as text in any case, so the text is lowercased before comparing.
        EXPECT_EQ(Lower(g.className), w.className) << "control " << w.id << " (class names match in any case)";
        EXPECT_EQ(g.style, w.style) << "control " << w.id;
        EXPECT_EQ(g.exStyle, 0u) << "control " << w.id;
        EXPECT_EQ((std::vector<int>{g.x, g.y, g.cx, g.cy}), (std::vector<int>{w.x, w.y, w.cx, w.cy}))
            << "control " << w.id;
        EXPECT_EQ(g.text, w.text) << "control " << w.id;
      }
    }
  }
}

}  // namespace
