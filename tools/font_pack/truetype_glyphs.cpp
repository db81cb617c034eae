/*
 * Swaps the outlines of chosen characters in a TrueType font held in memory and builds a new font
 * file from the result. Both entry points first run readDirectory, and their later unchecked reads
 * rest on the bounds and lengths it has tested. replaceGlyphs then finds the glyphs through cmap,
 * rebuilds glyf and loca, patches the header and metrics tables and lays the file out with fresh
 * checksums. Glyph numbers and their count do not change, so cmap and the remaining tables are
 * carried over byte for byte.
 */
#include "truetype_glyphs.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace font_pack {

namespace {

struct TableRecord {
    uint32_t tag = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
};

// Packs a four-letter name as the directory stores it, first letter highest: "head" becomes
// 0x68656164.
constexpr uint32_t tagOf(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

// Big-endian reads that answer nothing past the end instead of reading there.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes(bytes) {}
    // Subtracts instead of adding, so a huge count cannot wrap round: with 10 bytes, at 8 and
    // count 4, the test 4 <= 2 fails. The first comparison keeps the subtraction from going below
    // zero.
    bool has(size_t at, size_t count) const { return at <= bytes.size() && count <= bytes.size() - at; }
    std::optional<uint16_t> u16(size_t at) const
    {
        if (!has(at, 2))
            return std::nullopt;
        return uint16_t(bytes[at] << 8 | bytes[at + 1]);
    }
    std::optional<uint32_t> u32(size_t at) const
    {
        if (!has(at, 4))
            return std::nullopt;
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    }

private:
    const std::vector<uint8_t>& bytes;
};

void putU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    putU16(out, v >> 16);
    putU16(out, v & 0xffff);
}

void setU16(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    bytes[at] = uint8_t(v >> 8);
    bytes[at + 1] = uint8_t(v);
}

void setU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    setU16(bytes, at, v >> 16);
    setU16(bytes, at + 2, v & 0xffff);
}

// Adds up big-endian 32-bit words, wrapping on overflow. A last partial word is filled with zeros:
// the bytes 00 00 00 01 02 give 1 + 0x02000000.
uint32_t checksum(const std::vector<uint8_t>& bytes, size_t from, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < length ? bytes[from + i + k] : 0);
        sum += word;
    }
    return sum;
}

struct Font {
    std::map<uint32_t, TableRecord> tables;
    std::vector<uint32_t> order; // as the directory lists them
};

// Fills font with the table records and checks what later code takes for granted: the tables lie
// within the bytes, the seven needed ones exist, and head, maxp and hhea are long enough for the
// fields read or patched in them.
bool readDirectory(const std::vector<uint8_t>& bytes, Font& font, std::string& error)
{
    const Reader r(bytes);
    const auto version = r.u32(0);
    const auto count = r.u16(4);
    if (!version || !count || (*version != 0x00010000 && *version != tagOf("true"))) {
        error = "not a TrueType font";
        return false;
    }
    for (uint32_t i = 0; i < *count; ++i) {
        // Twelve bytes of header, then 16 per record: tag, checksum, offset, length. The old
        // checksum is passed over, since replaceGlyphs computes new ones.
        const size_t at = 12 + size_t(i) * 16;
        const auto tag = r.u32(at), offset = r.u32(at + 8), length = r.u32(at + 12);
        if (!tag || !offset || !length || !r.has(*offset, *length)) {
            error = "a table lies outside the file";
            return false;
        }
        font.tables[*tag] = {*tag, *offset, *length};
        font.order.push_back(*tag);
    }
    for (const char* needed : {"head", "maxp", "cmap", "loca", "glyf", "hhea", "hmtx"}) {
        const uint32_t tag = uint32_t(uint8_t(needed[0])) << 24 | uint32_t(uint8_t(needed[1])) << 16 |
                             uint32_t(uint8_t(needed[2])) << 8 | uint32_t(uint8_t(needed[3]));
        if (!font.tables.count(tag)) {
            error = std::string("no ") + needed + " table";
            return false;
        }
    }
    if (font.tables[tagOf("head")].length < 54 || font.tables[tagOf("maxp")].length < 10 ||
        font.tables[tagOf("hhea")].length < 36) {
        error = "a header table is cut short";
        return false;
    }
    return true;
}

// The glyph of a character by the font's Unicode mapping (format 12 or 4).
std::optional<uint32_t> glyphOf(const std::vector<uint8_t>& bytes, const TableRecord& cmap, uint32_t character)
{
    const Reader r(bytes);
    const size_t base = cmap.offset, end = size_t(cmap.offset) + cmap.length;
    const auto count = r.u16(base + 2);
    if (!count)
        return std::nullopt;
    for (uint32_t i = 0; i < *count; ++i) {
        // Platform 0, or platform 3 with encoding 1 or 10, marks a Unicode subtable. They are
        // tried in the order listed; one of another format, or without a range for the character,
        // leads on to the next.
        const auto platform = r.u16(base + 4 + i * 8), encoding = r.u16(base + 6 + i * 8);
        const auto offset = r.u32(base + 8 + i * 8);
        if (!platform || !encoding || !offset || !(*platform == 0 || (*platform == 3 && (*encoding == 1 || *encoding == 10))))
            continue;
        const size_t sub = base + *offset;
        const auto format = r.u16(sub);
        if (!format || sub >= end)
            continue;
        if (*format == 12) {
            const auto groups = r.u32(sub + 12);
            // Format 12 lists character ranges with the glyph of the first: a range from 0xA0 to
            // 0xFF starting at glyph 100 gives 0xB1 glyph 117. The end test stops a group count
            // that runs past the table.
            for (uint32_t g = 0; groups && g < *groups && sub + 16 + size_t(g) * 12 + 12 <= end; ++g) {
                const size_t at = sub + 16 + size_t(g) * 12;
                const auto first = r.u32(at), last = r.u32(at + 4), glyph = r.u32(at + 8);
                if (first && last && glyph && *first <= character && character <= *last)
                    return *glyph + (character - *first);
            }
        } else if (*format == 4 && character <= 0xffff) {
            const auto segmentsTwice = r.u16(sub + 6);
            if (!segmentsTwice)
                continue;
            // Format 4 keeps four parallel arrays, with two bytes of padding after the first. The
            // segment count is stored doubled, so it serves as an array's length in bytes and as
            // the limit of the loop stepping by 2.
            const size_t ends = sub + 14, starts = ends + *segmentsTwice + 2, deltas = starts + *segmentsTwice,
                         ranges = deltas + *segmentsTwice;
            for (size_t s = 0; s < *segmentsTwice; s += 2) {
                const auto last = r.u16(ends + s), first = r.u16(starts + s), delta = r.u16(deltas + s),
                           range = r.u16(ranges + s);
                if (!last || !first || !delta || !range || character > *last || character < *first)
                    continue;
                // Without a glyph array, delta is added modulo 65536, so it can stand for a
                // negative step: 0xB1 with delta 0xFF60 gives 0x10011, cut to glyph 0x11.
                if (*range == 0)
                    return (character + *delta) & 0xffff;
                // The range offset counts from its own place in the ranges array, hence ranges + s
                // as the base. Glyph 0 means the character is missing, and ends the search without
                // trying further subtables.
                const auto glyph = r.u16(ranges + s + *range + 2 * (character - *first));
                if (!glyph || *glyph == 0)
                    return std::nullopt;
                return (*glyph + *delta) & 0xffff;
            }
        }
    }
    return std::nullopt;
}

struct Box {
    int32_t xMin = std::numeric_limits<int32_t>::max(), yMin = std::numeric_limits<int32_t>::max();
    int32_t xMax = std::numeric_limits<int32_t>::min(), yMax = std::numeric_limits<int32_t>::min();
};

Box boxOf(const GlyphOutline& outline)
{
    Box box;
    for (const Contour& contour : outline.contours)
        for (const OutlinePoint& p : contour) {
            box.xMin = std::min(box.xMin, p.x), box.xMax = std::max(box.xMax, p.x);
            box.yMin = std::min(box.yMin, p.y), box.yMax = std::max(box.yMax, p.y);
        }
    return box;
}

// A simple glyph: every coordinate a 16-bit step from the one before, no
// instructions.
std::vector<uint8_t> encodeGlyph(const GlyphOutline& outline)
{
    const Box box = boxOf(outline);
    std::vector<uint8_t> out;
    putU16(out, uint32_t(outline.contours.size()));
    for (int32_t v : {box.xMin, box.yMin, box.xMax, box.yMax})
        putU16(out, uint32_t(uint16_t(int16_t(v))));
    uint32_t last = 0;
    for (const Contour& contour : outline.contours) {
        // The format wants the index of a contour's last point counted over the whole glyph: three
        // contours of 16 points give 15, 31 and 47.
        last += uint32_t(contour.size());
        putU16(out, last - 1);
    }
    putU16(out, 0);
    for (const Contour& contour : outline.contours)
        for (const OutlinePoint& p : contour)
            out.push_back(p.onCurve ? 1 : 0);
    // The flags above leave the short-form and repeat bits clear, so a reader expects a full
    // 16-bit step per point, the x steps of the whole glyph before the y steps. previous runs on
    // across contours and restarts between the axes.
    for (bool xs : {true, false}) {
        int32_t previous = 0;
        for (const Contour& contour : outline.contours)
            for (const OutlinePoint& p : contour) {
                const int32_t v = xs ? p.x : p.y;
                putU16(out, uint32_t(uint16_t(int16_t(v - previous))));
                previous = v;
            }
    }
    return out;
}

// The limits are half the 16-bit range because encodeGlyph stores differences: from -16384 to
// 16383 is 32767, the largest step that still fits. The advance is stored unsigned, hence its
// wider limit.
bool fitsInt16(const GlyphOutline& outline)
{
    const Box box = boxOf(outline);
    return box.xMin >= -16384 && box.yMin >= -16384 && box.xMax <= 16383 && box.yMax <= 16383 &&
           outline.advance >= 0 && outline.advance <= 0xffff;
}

} // namespace

bool readMetrics(const std::vector<uint8_t>& bytes, FontMetrics& metrics, std::string& error)
{
    Font font;
    if (!readDirectory(bytes, font, error))
        return false;
    const Reader r(bytes);
    metrics.unitsPerEm = *r.u16(font.tables[tagOf("head")].offset + 18);
    // Stands in for fonts that state no capital height: seven tenths of the em, 1433 for an em of
    // 2048. OS/2 holds the height in bytes 88 and 89 from version 2 on, and the length test of 90
    // covers them.
    metrics.capHeight = metrics.unitsPerEm * 7 / 10;
    const auto os2 = font.tables.find(tagOf("OS/2"));
    if (os2 != font.tables.end() && os2->second.length >= 90) {
        const auto version = r.u16(os2->second.offset);
        if (version && *version >= 2)
            metrics.capHeight = int16_t(*r.u16(os2->second.offset + 88));
    }
    if (metrics.unitsPerEm <= 0 || metrics.capHeight <= 0) {
        error = "no em or capital height";
        return false;
    }
    return true;
}

std::vector<uint8_t> replaceGlyphs(const std::vector<uint8_t>& bytes, const std::vector<Replacement>& replacements,
                                   std::string& error)
{
    Font font;
    if (!readDirectory(bytes, font, error))
        return {};
    const Reader r(bytes);
    const TableRecord head = font.tables[tagOf("head")], maxp = font.tables[tagOf("maxp")],
                      hhea = font.tables[tagOf("hhea")], loca = font.tables[tagOf("loca")],
                      glyf = font.tables[tagOf("glyf")], hmtx = font.tables[tagOf("hmtx")];
    const uint32_t glyphCount = *r.u16(maxp.offset + 4);
    const bool longOffsets = *r.u16(head.offset + 50) != 0;
    const uint32_t metricsCount = *r.u16(hhea.offset + 34);
    // The index has one offset more than there are glyphs, to close the last one. hmtx holds four
    // bytes for the first metricsCount glyphs and two for the rest; testing metricsCount against
    // glyphCount first keeps that subtraction from wrapping.
    if (loca.length < (glyphCount + 1) * (longOffsets ? 4u : 2u) || metricsCount == 0 || metricsCount > glyphCount ||
        hmtx.length < metricsCount * 4 + (glyphCount - metricsCount) * 2) {
        error = "the glyph index or metrics are cut short";
        return {};
    }
    std::map<uint32_t, const GlyphOutline*> byGlyph;
    for (const Replacement& replacement : replacements) {
        const auto glyph = glyphOf(bytes, font.tables[tagOf("cmap")], replacement.character);
        if (!glyph || *glyph == 0 || *glyph >= glyphCount) {
            error = "the font has no glyph for U+" + std::to_string(replacement.character);
            return {};
        }
        // A glyph from metricsCount on has no advance of its own in hmtx to overwrite, so it is
        // refused.
        if (!fitsInt16(replacement.outline) || replacement.outline.contours.empty() || *glyph >= metricsCount) {
            error = "an outline does not fit the font";
            return {};
        }
        byGlyph[*glyph] = &replacement.outline;
    }

    // The glyph data anew, every glyph on a four-byte boundary, with long
    // offsets whatever the font had.
    std::vector<uint8_t> newGlyf, newLoca;
    for (uint32_t g = 0; g <= glyphCount; ++g) {
        // Written before the glyph is added, so entry g is where glyph g begins and the extra
        // round at glyphCount records the end. Glyphs of 10, 0 and 5 bytes give 0, 12, 12 and 20.
        putU32(newLoca, uint32_t(newGlyf.size()));
        if (g == glyphCount)
            break;
        const auto found = byGlyph.find(g);
        if (found != byGlyph.end()) {
            const std::vector<uint8_t> made = encodeGlyph(*found->second);
            newGlyf.insert(newGlyf.end(), made.begin(), made.end());
        } else {
            const auto at = [&](uint32_t i) {
                return longOffsets ? *r.u32(loca.offset + i * 4) : uint32_t(*r.u16(loca.offset + i * 2)) * 2;
            };
            const uint32_t from = at(g), to = at(g + 1);
            if (to < from || to > glyf.length) {
                error = "a glyph lies outside the glyph table";
                return {};
            }
            newGlyf.insert(newGlyf.end(), bytes.begin() + glyf.offset + from, bytes.begin() + glyf.offset + to);
        }
        newGlyf.resize((newGlyf.size() + 3) & ~size_t(3), 0);
    }

    std::map<uint32_t, std::vector<uint8_t>> contents;
    for (const auto& [tag, record] : font.tables)
        contents[tag].assign(bytes.begin() + record.offset, bytes.begin() + record.offset + record.length);
    contents[tagOf("glyf")] = std::move(newGlyf);
    contents[tagOf("loca")] = std::move(newLoca);
    std::vector<uint8_t>& newHead = contents[tagOf("head")];
    setU16(newHead, 50, 1);
    // Has to be zero while the sums are taken: the checksum of head and that of the whole file
    // both count this field as zero. The last step fills it.
    setU32(newHead, 8, 0);
    std::vector<uint8_t>& newMaxp = contents[tagOf("maxp")];
    std::vector<uint8_t>& newHmtx = contents[tagOf("hmtx")];
    for (const auto& [glyph, outline] : byGlyph) {
        const Box box = boxOf(*outline);
        setU16(newHmtx, glyph * 4, uint32_t(outline->advance));
        setU16(newHmtx, glyph * 4 + 2, uint32_t(uint16_t(int16_t(box.xMin))));
        size_t points = 0;
        for (const Contour& contour : outline->contours)
            points += contour.size();
        if (newMaxp.size() >= 10) {
            // The maxima are raised but not lowered, so they still hold for the glyphs that were
            // kept.
            setU16(newMaxp, 6, std::max<uint32_t>(*Reader(newMaxp).u16(6), uint32_t(points)));
            setU16(newMaxp, 8, std::max<uint32_t>(*Reader(newMaxp).u16(8), uint32_t(outline->contours.size())));
        }
        const auto widen = [&](size_t at, int32_t v, bool lower) {
            const int32_t old = int16_t(*Reader(newHead).u16(at));
            setU16(newHead, at, uint32_t(uint16_t(int16_t(lower ? std::min(old, v) : std::max(old, v)))));
        };
        widen(36, box.xMin, true), widen(38, box.yMin, true), widen(40, box.xMax, false), widen(42, box.yMax, false);
        std::vector<uint8_t>& newHhea = contents[tagOf("hhea")];
        setU16(newHhea, 10, std::max<uint32_t>(*Reader(newHhea).u16(10), uint32_t(outline->advance)));
    }

    // The file: the directory in the font's own order, tables after it on
    // four-byte boundaries, each with its checksum, then the whole file's.
    const uint32_t tableCount = uint32_t(font.order.size());
    // The header can be kept, as it holds the table count and search values derived from it, and
    // the count is unchanged. The directory's room is set aside now and filled in as the tables'
    // offsets become known.
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + 12);
    out.resize(12 + size_t(tableCount) * 16, 0);
    size_t headAt = 0;
    for (uint32_t i = 0; i < tableCount; ++i) {
        const uint32_t tag = font.order[i];
        const std::vector<uint8_t>& content = contents[tag];
        const size_t at = out.size();
        if (tag == tagOf("head"))
            headAt = at;
        out.insert(out.end(), content.begin(), content.end());
        out.resize((out.size() + 3) & ~size_t(3), 0);
        const size_t entry = 12 + size_t(i) * 16;
        setU32(out, entry, tag);
        setU32(out, entry + 4, checksum(out, at, content.size()));
        setU32(out, entry + 8, uint32_t(at));
        setU32(out, entry + 12, uint32_t(content.size()));
    }
    // Comes last because the sum covers the directory entries too. It makes the finished file add
    // up to 0xB1B0AFBA, the constant the format sets: the field counted as zero in the sum, so
    // filling it adds exactly the difference.
    setU32(out, headAt + 8, 0xB1B0AFBAu - checksum(out, 0, out.size()));
    return out;
}

} // namespace font_pack
