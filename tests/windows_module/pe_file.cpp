/*
 * Reads a Windows PE module from disk and answers what the tests ask of it: which DLLs it imports,
 * which names it exports and which resources it holds. It also decodes those resource blobs:
 * string tables, DIB headers, cursor groups, dialog templates and version information. Every read
 * goes through Reader, whose ok flag is cleared by any out-of-range access and then stays cleared,
 * so each parser reads on and reports failure once at its end. ReadPeFile maps RVAs to file
 * offsets through the section table, walks the three-level resource tree and keys resources by
 * type and name. The other functions take those stored byte vectors, so ReadPeFile runs first.
 */
#include "pe_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace petest {
namespace {

// Little-endian reads over a borrowed byte vector, which must outlive the Reader. A read past the
// end clears ok and yields 0, or the text read so far.
struct Reader {
  const std::vector<uint8_t>& bytes;
  bool ok = true;

  uint32_t U(size_t offset, int size) {
    if (offset + size_t(size) > bytes.size()) {
      ok = false;
      return 0;
    }
    uint32_t value = 0;
    // Assembles from the highest byte down, so bytes 4D 5A at offset 0 read as 0x5A4D.
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[offset + size_t(i)];
    return value;
  }
  uint32_t U16(size_t offset) { return U(offset, 2); }
  uint32_t U32(size_t offset) { return U(offset, 4); }
  std::string CString(size_t offset) {
    std::string text;
    while (offset < bytes.size() && bytes[offset] != 0) text += char(bytes[offset++]);
    // Reaching the end without a NUL counts as damage; the text read so far is still returned.
    if (offset >= bytes.size()) ok = false;
    return text;
  }
};

struct Section {
  uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

// Maps an RVA to a file offset through the first section whose span, the larger of its virtual and
// raw size, holds it. An unmapped RVA yields an offset no file reaches, so the next read through
// Reader fails and clears ok.
size_t FileOffset(const std::vector<Section>& sections, uint32_t rva) {
  for (const Section& s : sections)
    if (rva >= s.virtualAddress && rva < s.virtualAddress + std::max(s.virtualSize, s.rawSize))
      return s.rawOffset + (rva - s.virtualAddress);
  return SIZE_MAX / 2;
}

// High bit clear: the field is a numeric id, returned in decimal. High bit set: the low 31 bits
// locate, from the resource section's start, a 16-bit count followed by that many UTF-16 units,
// each cut to its low byte.
std::string EntryName(Reader& r, size_t resourceBase, uint32_t nameField) {
  if ((nameField & 0x80000000u) == 0) return std::to_string(nameField);
  size_t at = resourceBase + (nameField & 0x7FFFFFFFu);
  uint32_t length = r.U16(at);
  std::string name;
  for (uint32_t i = 0; i < length; ++i) name += char(r.U16(at + 2 + 2 * i));
  return name;
}

}  // namespace

bool ReadPeFile(const std::string& path, PeFile* pe, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot open " + path;
    return false;
  }
  // The whole file is loaded here; every later read works on this vector.
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  Reader r{bytes};
  if (r.U16(0) != 0x5A4D) {
    *error = "no MZ header";
    return false;
  }
  // Offset 0x3C holds where the PE signature starts.
  const size_t peOffset = r.U32(0x3C);
  if (r.U32(peOffset) != 0x4550) {
    *error = "no PE header";
    return false;
  }
  const size_t coff = peOffset + 4;
  const uint32_t sectionCount = r.U16(coff + 2);
  const uint32_t optionalSize = r.U16(coff + 16);
  const size_t optional = coff + 20;
  // The optional header's magic 0x20B marks a 64-bit image, whose data directories sit 16 bytes
  // further in (112 rather than 96).
  pe->is64 = r.U16(optional) == 0x20B;
  const size_t directories = optional + (pe->is64 ? 112 : 96);
  std::vector<Section> sections;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    // The section table follows the optional header, whose size comes from the COFF header, in
    // 40-byte entries.
    size_t at = optional + optionalSize + 40 * i;
    sections.push_back(Section{r.U32(at + 12), r.U32(at + 8), r.U32(at + 20), r.U32(at + 16)});
  }
  // Exports.
  if (uint32_t rva = r.U32(directories); rva != 0) {
    size_t at = FileOffset(sections, rva);
    // Export directory: +24 holds the count of names and +32 the RVA of a table of 4-byte name
    // RVAs, each naming a NUL-terminated string.
    uint32_t names = r.U32(at + 24);
    size_t nameTable = FileOffset(sections, r.U32(at + 32));
    for (uint32_t i = 0; i < names && r.ok; ++i)
      pe->exports.push_back(r.CString(FileOffset(sections, r.U32(nameTable + 4 * i))));
  }
  // Imports.
  if (uint32_t rva = r.U32(directories + 8); rva != 0) {
    // Import descriptors are 20 bytes each with the DLL name RVA at +12; a zero name ends the
    // list, as does any failed read.
    for (size_t at = FileOffset(sections, rva); r.ok && r.U32(at + 12) != 0; at += 20)
      pe->imports.push_back(r.CString(FileOffset(sections, r.U32(at + 12))));
  }
  // Resources: type / name / language, data of the first language.
  if (uint32_t rva = r.U32(directories + 16); rva != 0) {
    const size_t base = FileOffset(sections, rva);
    // Visits every entry of one resource directory: the named and numbered counts at +12 and +14
    // are added, and 8-byte entries of name field and target start at +16.
    auto entries = [&](size_t directory, auto visit) {
      uint32_t count = r.U16(directory + 12) + r.U16(directory + 14);
      for (uint32_t i = 0; i < count && r.ok; ++i)
        visit(r.U32(directory + 16 + 8 * i), r.U32(directory + 20 + 8 * i));
    };
    entries(base, [&](uint32_t typeField, uint32_t typeTarget) {
      std::string type = EntryName(r, base, typeField);
      // Only numbered types get a leading #, so type 6 becomes "#6" while a string-named type such
      // as PIMI keeps its name.
      if ((typeField & 0x80000000u) == 0) type = "#" + type;
      // Type- and name-level targets carry a subdirectory flag in the high bit; masking it leaves
      // the offset from the resource base.
      entries(base + (typeTarget & 0x7FFFFFFFu), [&](uint32_t nameField, uint32_t nameTarget) {
        const std::string name = EntryName(r, base, nameField);
        entries(base + (nameTarget & 0x7FFFFFFFu), [&](uint32_t, uint32_t dataEntry) {
          // At the language level the target is a data entry holding the data's RVA at +0 and its
          // size at +4.
          size_t entry = base + dataEntry;
          size_t at = FileOffset(sections, r.U32(entry));
          uint32_t size = r.U32(entry + 4);
          // Data is kept only when it lies wholly inside the file and no earlier language filled
          // this type and name, so the first language wins.
          if (at + size <= bytes.size() && pe->resources[type].count(name) == 0)
            pe->resources[type][name] = std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + size));
        });
      });
    });
  }
  // One flag covers every read above, so an out-of-range read anywhere fails the whole call,
  // though fields already filled stay in *pe.
  if (!r.ok) *error = "truncated or damaged PE file";
  return r.ok;
}

// String resources come in blocks of 16: block N holds ids (N - 1) × 16 to (N - 1) × 16 + 15, so
// entry 7 of block 21 is id 327. Each entry is a 16-bit length and that many UTF-16 units, of
// which only the low byte is kept; zero-length entries give no id.
std::map<int, std::string> StringTable(const PeFile& pe) {
  std::map<int, std::string> strings;
  auto type = pe.resources.find("#6");
  if (type == pe.resources.end()) return strings;
  for (const auto& [name, data] : type->second) {
    const int block = std::stoi(name);
    size_t at = 0;
    for (int i = 0; i < 16 && at + 2 <= data.size(); ++i) {
      const uint32_t length = data[at] | data[at + 1] << 8;
      at += 2;
      std::string text;
      for (uint32_t c = 0; c < length && at + 2 <= data.size(); ++c, at += 2) text += char(data[at]);
      if (length != 0) strings[(block - 1) * 16 + i] = text;
    }
  }
  return strings;
}

bool ParseDib(const std::vector<uint8_t>& data, DibHeader* header) {
  Reader r{data};
  // Only the 40-byte info header is accepted; width at +4, height at +8 and bit count at +14
  // follow its layout.
  if (r.U32(0) != 40) return false;
  header->width = int32_t(r.U32(4));
  header->height = int32_t(r.U32(8));
  header->bitCount = uint16_t(r.U16(14));
  return r.ok;
}

// The group resource (type 12) has a 16-bit count at +4 and 14-byte entries from +6, each naming
// at +12 the id of a cursor resource (type 1). Each cursor starts with its hotspot x and y, then a
// DIB. Any missing or unparsable cursor fails the call, and so does an empty group.
bool GroupCursor(const PeFile& pe, const std::string& name, std::vector<CursorImage>* images) {
  images->clear();
  const auto groups = pe.resources.find("#12");
  const auto cursors = pe.resources.find("#1");
  if (groups == pe.resources.end() || cursors == pe.resources.end()) return false;
  const auto group = groups->second.find(name);
  if (group == groups->second.end()) return false;
  Reader r{group->second};
  const uint32_t count = r.U16(4);
  for (uint32_t i = 0; i < count && r.ok; ++i) {
    const auto cursor = cursors->second.find(std::to_string(r.U16(6 + 14 * i + 12)));
    if (cursor == cursors->second.end()) return false;
    Reader c{cursor->second};
    CursorImage image;
    image.hotspotX = uint16_t(c.U16(0));
    image.hotspotY = uint16_t(c.U16(2));
    // The DIB is parsed from a copy that skips the 4 hotspot bytes.
    if (!c.ok || !ParseDib(std::vector<uint8_t>(cursor->second.begin() + 4, cursor->second.end()), &image.dib))
      return false;
    images->push_back(image);
  }
  return r.ok && !images->empty();
}

namespace {

// A name-or-number field of a dialog template; numbers of the predefined
// classes come back as the class names.
std::string SzOrOrd(Reader& r, size_t* at, bool isClass) {
  static const char* const kClasses[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};
  // 0xFFFF introduces a 16-bit ordinal; anything else starts a NUL-terminated UTF-16 string, each
  // unit cut to its low byte.
  const uint32_t first = r.U16(*at);
  if (first == 0xFFFF) {
    const uint32_t number = r.U16(*at + 2);
    *at += 4;
    // Only in the class field do ordinals 0x80 to 0x85 become predefined class names; 0x82 gives
    // "static".
    if (isClass && number >= 0x80 && number <= 0x85) return kClasses[number - 0x80];
    return "#" + std::to_string(number);
  }
  std::string text;
  for (; r.ok && r.U16(*at) != 0; *at += 2) text += char(r.U16(*at));
  *at += 2;
  return text;
}

}  // namespace

// Header fields sit at fixed offsets; then come menu, class and title, and, under the font flag,
// point size and face.
bool ParseDialog(const std::vector<uint8_t>& data, DialogTemplate* dialog) {
  Reader r{data};
  dialog->style = r.U32(0);
  dialog->exStyle = r.U32(4);
  const uint32_t count = r.U16(8);
  dialog->x = int16_t(r.U16(10));
  dialog->y = int16_t(r.U16(12));
  dialog->cx = int16_t(r.U16(14));
  dialog->cy = int16_t(r.U16(16));
  size_t at = 18;
  dialog->menu = SzOrOrd(r, &at, false);
  dialog->className = SzOrOrd(r, &at, false);
  dialog->title = SzOrOrd(r, &at, false);
  if ((dialog->style & 0x40) != 0) {  // DS_SETFONT
    dialog->pointSize = uint16_t(r.U16(at));
    at += 2;
    dialog->face = SzOrOrd(r, &at, false);
  }
  dialog->items.clear();
  for (uint32_t i = 0; i < count && r.ok; ++i) {
    // Each item starts on a 4-byte boundary counted from the start of data: 37 rounds up to 40.
    at = (at + 3) & ~size_t(3);
    DialogItem item;
    item.style = r.U32(at);
    item.exStyle = r.U32(at + 4);
    item.x = int16_t(r.U16(at + 8));
    item.y = int16_t(r.U16(at + 10));
    item.cx = int16_t(r.U16(at + 12));
    item.cy = int16_t(r.U16(at + 14));
    item.id = uint16_t(r.U16(at + 16));
    at += 18;
    item.className = SzOrOrd(r, &at, true);
    item.text = SzOrOrd(r, &at, false);
    // A zero size word still advances past itself by 2.
    at += std::max<uint32_t>(2, r.U16(at));  // creation data, its size word included
    dialog->items.push_back(item);
  }
  return r.ok;
}

namespace {

// One node of a version resource at *at: length, value length, type (1 for
// text), a UTF-16 key, then its value and its children, each 4-byte aligned.
void VersionNode(Reader& r, size_t at, VersionInfo* info, bool* fixedSeen) {
  // The node's 16-bit length, counted from at, bounds its value and children.
  const size_t end = at + r.U16(at);
  const uint32_t valueLength = r.U16(at + 2);
  const bool text = r.U16(at + 4) == 1;
  size_t cursor = at + 6;
  std::string key;
  for (; r.ok && r.U16(cursor) != 0; cursor += 2) key += char(r.U16(cursor));
  // Skips the key's terminator and rounds up to the next 4-byte boundary, where the value starts.
  cursor = (cursor + 2 + 3) & ~size_t(3);
  // The root's fixed part is read only when it is at least 52 bytes and opens with the signature
  // word.
  if (key == "VS_VERSION_INFO" && valueLength >= 52 && r.U32(cursor) == 0xFEEF04BDu) {
    for (int i = 0; i < 2; ++i) {
      // The words at +8 and +12 (file) and +16 and +20 (product) each hold two numbers, high half
      // first: 0x00020007 gives 2 and 7.
      const uint32_t file = r.U32(cursor + 8 + 4 * size_t(i)), product = r.U32(cursor + 16 + 4 * size_t(i));
      info->fileVersion[2 * i] = uint16_t(file >> 16);
      info->fileVersion[2 * i + 1] = uint16_t(file);
      info->productVersion[2 * i] = uint16_t(product >> 16);
      info->productVersion[2 * i + 1] = uint16_t(product);
    }
    *fixedSeen = true;
  }
  if (text && valueLength > 0) {
    std::string value;
    // Text stops at a NUL or at the node's end.
    for (size_t c = cursor; r.ok && r.U16(c) != 0 && c < end; c += 2) value += char(r.U16(c));
    // Every text node, at any depth, lands in one map by key, so a later equal key overwrites an
    // earlier one.
    info->strings[key] = value;
  }
  // Text value lengths count UTF-16 units and binary ones count bytes, hence the factor of 2
  // before aligning to the children.
  cursor = (cursor + (text ? 2 * valueLength : valueLength) + 3) & ~size_t(3);
  while (r.ok && cursor + 6 <= end && r.U16(cursor) != 0) {
    // The next child's offset comes from the child's own length, aligned to 4, before the
    // recursion reads it.
    const size_t next = (cursor + r.U16(cursor) + 3) & ~size_t(3);
    VersionNode(r, cursor, info, fixedSeen);
    cursor = next;
  }
}

}  // namespace

// Clears *info first so nothing from a previous parse survives; succeeds only when no read failed
// and the fixed part was seen.
bool ParseVersionInfo(const std::vector<uint8_t>& data, VersionInfo* info) {
  Reader r{data};
  bool fixedSeen = false;
  *info = VersionInfo();
  VersionNode(r, 0, info, &fixedSeen);
  return r.ok && fixedSeen;
}

}  // namespace petest
