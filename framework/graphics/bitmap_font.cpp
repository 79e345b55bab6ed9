/*
 * Loads a font from a ".fnt" description and its page image, then measures, cuts and draws UTF-8
 * text with it. Create reads every line of the description first, hands them to ReadDescription to
 * fill the per-slot tables, and only then loads the page image. Every measuring and drawing loop
 * walks the text through NextSlot, so all of them map characters to glyph slots the same way. Draw
 * places glyphs either by moving a pen along x, or, in handle mode, by moving HandleX while the
 * position stays put; DrawPasses and DrawStringArray save and restore the handle around each pass.
 */
#include "framework/graphics/bitmap_font.h"

#include "framework/util/assets.h"
#include "framework/util/drawing.h"
#include "framework/util/error.h"
#include "framework/util/numbers.h"
#include "platform/files.h"
#include "platform/system.h"

#include <cmath>
#include <limits>

namespace {

// The prefix the glyph file is named with; the file itself is opened without it.
constexpr const char* STREAM_PREFIX = "littleendian::";

// Rounds halves up, also below zero: 2.5 gives 3 and -2.5 gives -2.
double RoundHalfUp(double v) {
    return std::floor(v + 0.5);
}

// The width characters after the first occurrence of a key in the line, "" when the line has no
// such key. The whole line is searched, however long it is.
std::string KeyCut(const std::string& line, const std::string& key, size_t width) {
    // substr clamps the width at the line's end, so a key near the end gives a shorter cut.
    const size_t at = line.find(key);
    return at == std::string::npos ? std::string() : line.substr(at + key.size(), width);
}

// The cut read as a decimal number: 0 when the key is missing or the cut holds none.
double KeyValue(const std::string& line, const std::string& key, size_t width) {
    return platform::StrToDouble(KeyCut(line, key, width));
}

} // namespace

TBitmapFontPtr TBitmapFont::Create(const std::string& name, int flags) {
    // The font is built here and only returned once the description has been accepted.
    auto font = std::make_shared<TBitmapFont>();
    platform::AutoMidHandle(false);

    const std::string file = name + ".fnt";
    platform::StreamPtr stream = platform::ReadFile(file);
    if (!stream)
        ccRunTimeError("Error loading file " + std::string(STREAM_PREFIX) + file, 1);
    std::vector<std::string> lines;
    // Stops on end of file or on a failed read, whichever comes first.
    while (!stream->Eof() && !stream->Failed())
        lines.push_back(stream->ReadLine());
    // A read error leaves the position short of the end for good: the file is not usable.
    if (!stream->Close())
        ccRunTimeError("Error loading file " + std::string(STREAM_PREFIX) + file, 1);
    // The image is loaded only after the description has been checked.
    const std::string fault = font->ReadDescription(lines, file);
    if (!fault.empty())
        ccRunTimeError("Error loading font " + file + ": " + fault, 1);

    font->Image = ccLoadBitmap(name + ".png", flags);
    return font;
}

std::string TBitmapFont::ReadDescription(const std::vector<std::string>& lines,
                                         const std::string& file) {
    // A key that a line lacks reads as 0, and so does a line that the file lacks.
    const std::string none;
    // A missing first or second line binds to an empty string, so its keys read as 0.
    const std::string& first = lines.empty() ? none : lines[0];
    const std::string& second = lines.size() < 2 ? none : lines[1];
    ScaleFactor = KeyValue(first, "scaleF=", 4);
    TextureW = KeyValue(second, "scaleW=", 4);
    TextureH = KeyValue(second, "scaleH=", 4);
    // Glyph places and sizes are kept as fractions of the page.
    if (TextureW == 0.0 || TextureH == 0.0)
        return "a page width or height of 0 (\"scaleW=\", \"scaleH=\" on line 2)";

    // Glyph lines start on the third line.
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Every later line is counted, whether it is used or skipped, and the count stops at
        // 65535.
        if (NumChars < std::numeric_limits<uint16_t>::max())
            ++NumChars;
        // A line without the keys (empty, a page, count or kerning line) is glyph 0 with zeros.
        const int id = platform::StrToInt(KeyCut(line, "id=", 4));
        const auto skip = [&](const std::string& why) {
            platform::Warn("font", file + ", line " + std::to_string(i + 1) + ": " + why +
                                       "; the line is skipped");
        };
        if (id < 0) {
            skip("the glyph id " + std::to_string(id) + " has no slot");
            continue;
        }
        int slot = id;
        // An id of 256 or above takes the next extra slot in file order: the first such id, say
        // 8364, lands in slot 256 and the next in 257. The same id listed twice takes two slots,
        // and FindChar finds only the first. An id below 256 listed twice is overwritten by its
        // later line.
        if (id >= 256) {
            if (NumExtraChars >= EXTRA_SLOTS) {
                skip("no slot left for the glyph id " + std::to_string(id) + " (at most " +
                     std::to_string(EXTRA_SLOTS) + " ids of 256 and above)");
                continue;
            }
            slot = 256 + NumExtraChars;
            ++NumExtraChars;
        }
        const auto s = static_cast<size_t>(slot);
        ID[s] = id;
        // Places and sizes become fractions of the page: x=128 on a 512-wide page stores 0.25.
        // Offsets and advances stay in page pixels.
        xPos[s] = KeyValue(line, "x=", 4) / TextureW;
        yPos[s] = KeyValue(line, "y=", 4) / TextureH;
        width[s] = KeyValue(line, "width=", 3) / TextureW;
        height[s] = KeyValue(line, "height=", 3) / TextureH;
        xOffset[s] = KeyValue(line, "xoffset=", 3);
        yOffset[s] = KeyValue(line, "yoffset=", 3);
        xAdvance[s] = KeyValue(line, "xadvance=", 3);
    }
    return std::string();
}

int TBitmapFont::CalcVRAM() const {
    // Four bytes per texel, over the side lengths that ccPow2Size gives for the page.
    return ccPow2Size(platform::ImageWidth(Image)) * 4 * ccPow2Size(platform::ImageHeight(Image));
}

int TBitmapFont::SlotOf(int code) const {
    // Negative codes also go to FindChar, which gives 0, since negative ids are never stored.
    return code >= 0 && code < 256 ? code : FindChar(code);
}

int TBitmapFont::FindChar(int code) const {
    // Linear search over the filled extra slots; the first match wins, and 0 makes an unlisted
    // character draw as glyph 0.
    for (int s = 256; s < 256 + NumExtraChars; ++s)
        if (ID[static_cast<size_t>(s)] == code)
            return s;
    return 0;
}

size_t TBitmapFont::NextSlot(const std::string& text, size_t at, size_t& slot) const {
    char32_t code = 0;
    const size_t next = platform::NextCharacter(text, at, code);
    slot = static_cast<size_t>(SlotOf(static_cast<int>(code)));
    return next;
}

double TBitmapFont::WidthOfAdvances(double sum) const {
    // Every glyph has added its gap, so one is taken back for the last glyph. With advances 10 and
    // 12 and a gap of 2, the sum 26 becomes 24, then it is scaled. An empty sum stays 0.
    if (sum > 0.0)
        sum -= CharGap;
    return sum * ScaleFactor;
}

double TBitmapFont::StringWidth(const std::string& text) const {
    double sum = 0.0;
    // Advances by characters, not bytes, so a multi-byte character adds one glyph.
    for (size_t at = 0, s = 0; at < text.size();) {
        at = NextSlot(text, at, s);
        sum += xAdvance[s] + CharGap;
    }
    return WidthOfAdvances(sum);
}

double TBitmapFont::StringHeight(const std::string& text) const {
    double sum = 0.0;
    size_t count = 0;
    for (size_t at = 0, s = 0; at < text.size(); ++count) {
        at = NextSlot(text, at, s);
        // Heights are stored as page fractions, so multiplying by TextureH gives page pixels
        // again.
        sum += height[s] * TextureH;
    }
    if (count == 0)
        return 0.0;
    // "ABCXYZ" with every glyph 20 high gives 120 / 5 = 24, times ScaleFactor.
    return sum / (count > 1 ? static_cast<double>(count - 1) : 1.0) * ScaleFactor;
}

std::string TBitmapFont::TruncateString(const std::string& text, double maxWidth) const {
    // The sum grows as StringWidth's does, so each step measures the start kept so far exactly.
    double sum = 0.0;
    size_t kept = 0;
    for (size_t s = 0; kept < text.size();) {
        const size_t next = NextSlot(text, kept, s);
        sum += xAdvance[s] + CharGap;
        // With advances of 10, a gap of 2 and maxWidth 25, the sums 12 and 24 fit (widths 10 and
        // 22). The third sum, 36, gives 34 and stops there, so two characters are kept.
        if (WidthOfAdvances(sum) > maxWidth * ScaleFactor)
            break;
        // kept only moves to a character boundary, so a multi-byte character is never split.
        kept = next;
    }
    return text.substr(0, kept);
}

int TBitmapFont::Draw(const std::string& text, double x, double y, uint8_t centre, uint8_t right,
                      int roundX, int roundY, int shadow) {
    if (text.empty() || !Image)
        return 0;
    int r = 255, g = 255, b = 255;
    // The shadow pass keeps the current colour to restore it at the end and draws black at the
    // shadow alpha, moved by the shadow depth.
    if (shadow) {
        platform::GetColor(r, g, b);
        platform::SetColor(0, 0, 0);
        platform::SetAlpha(ccShadowTextAlpha * ccTextAlpha);
        x += ccShadowTextDepthX;
        y += ccShadowTextDepthY;
    }
    float scaleX = 1.0f, scaleY = 1.0f;
    platform::GetScale(scaleX, scaleY);
    double sx = scaleX, sy = scaleY;
    // In handle mode the alignment moves HandleX; otherwise it moves the pen x.
    if (centre) {
        const double half = StringWidth(text) / 2.0;
        if (ChangeHandle)
            HandleX += half;
        else
            x -= half * sx;
    }
    if (right) {
        if (ChangeHandle)
            HandleX += StringWidth(text) * sx;
        else
            x -= StringWidth(text) * sx;
    }
    // From here on, sx and sy turn page-pixel offsets and advances into drawing units. With a
    // layer scale of 2 and a ScaleFactor of 0.5, they are 1.
    sx *= ScaleFactor;
    sy *= ScaleFactor;

    // The page size in pixels turns the stored fractions back into the source rectangle.
    const double pageW = platform::ImageWidth(Image), pageH = platform::ImageHeight(Image);
    for (size_t at = 0, s = 0; at < text.size();) {
        at = NextSlot(text, at, s);
        // In handle mode every glyph is placed at the same (x, y), and its offset goes into the
        // handle instead.
        double px = ChangeHandle ? x : x + xOffset[s] * sx;
        double py = ChangeHandle ? y : y + yOffset[s] * sy;
        double dw = width[s] * TextureW * ScaleFactor;
        double dh = height[s] * TextureH * ScaleFactor;
        // Only the glyph's place and size are rounded; the pen x added below keeps its fraction.
        if (roundX) {
            px = RoundHalfUp(px);
            dw = RoundHalfUp(dw);
        }
        if (roundY) {
            py = RoundHalfUp(py);
            dh = RoundHalfUp(dh);
        }
        const double advance = xAdvance[s] + CharGap;
        // The handle stays in the call: the page image is shared and keeps its own.
        double hx = Image->handleX, hy = Image->handleY;
        if (ChangeHandle) {
            hx = HandleX - xOffset[s] * ScaleFactor;
            hy = HandleY - yOffset[s] * ScaleFactor;
        }
        platform::DrawSubImageRect(
            Image, static_cast<float>(px), static_cast<float>(py), static_cast<float>(dw),
            static_cast<float>(dh), static_cast<float>(xPos[s] * pageW),
            static_cast<float>(yPos[s] * pageH), static_cast<float>(width[s] * pageW),
            static_cast<float>(height[s] * pageH), static_cast<float>(hx), static_cast<float>(hy),
            0);
        // Moving the handle left by the advance makes the next glyph land further right of the
        // same point.
        if (ChangeHandle)
            HandleX -= advance * ScaleFactor;
        else
            x += advance * sx;
    }
    // The alpha comes back as ccTextAlpha, not as whatever alpha was in force before the call.
    if (shadow) {
        platform::SetColor(r, g, b);
        platform::SetAlpha(ccTextAlpha);
    }
    return 0;
}

int TBitmapFont::DrawAligned(const std::string& text, double x, double y, int align, int roundX,
                             int roundY, int shadow) {
    // Values outside 0 to 2 draw nothing and still return 0.
    if (align < 0 || align > 2)
        return 0;
    return Draw(text, x, y, align == 1, align == 2, roundX, roundY, shadow);
}

void TBitmapFont::DrawPasses(const std::string& text, double x, double y, uint8_t centre,
                             uint8_t right, int roundX, int roundY, int shadow) {
    // In pen mode x and y are passed by value, so only the handle needs saving between the passes.
    if (shadow) {
        // The shadow pass moves the handle; the text starts from where the shadow started.
        const double handleX = HandleX, handleY = HandleY;
        Draw(text, x, y, centre, right, roundX, roundY, 1);
        HandleX = handleX;
        HandleY = handleY;
    }
    Draw(text, x, y, centre, right, roundX, roundY, 0);
}

int TBitmapFont::DrawAlignedWithShadow(const std::string& text, double x, double y, int align,
                                       int roundX, int roundY) {
    if (align < 0 || align > 2)
        return 0;
    // Always draws the shadow pass, then the text.
    DrawPasses(text, x, y, align == 1, align == 2, roundX, roundY, 1);
    return 0;
}

int TBitmapFont::DrawStringArray(const std::vector<std::string>& lines, double x, double y,
                                 uint8_t centre, uint8_t right, int roundX, int roundY, int shadow,
                                 int lineHeight, int centreVertically) {
    // With a lineHeight of 0, the height comes from "ABCXYZ", truncated to whole pixels.
    if (lineHeight == 0)
        lineHeight = platform::TruncToInt(StringHeight("ABCXYZ"));
    float at = static_cast<float>(y);
    // Moves the block up by half its height: 3 lines of 24 start 36 above y.
    if (centreVertically)
        at -= static_cast<float>(
            ccRound(static_cast<float>(lineHeight) * static_cast<float>(lines.size()) / 2.0f));
    const double handleX = HandleX, handleY = HandleY;
    for (const std::string& line : lines) {
        // In handle mode every line is laid out from the same handle.
        HandleX = handleX;
        HandleY = handleY;
        DrawPasses(line, x, at, centre, right, roundX, roundY, shadow);
        at += static_cast<float>(lineHeight);
    }
    return 0;
}

int TBitmapFont::Kill() {
    // After this, Draw returns at once without drawing.
    Image = nullptr;
    return 0;
}

int TBitmapFont::Precache() {
    // Creates frames for the page image through ccCreateFrames.
    return ccCreateFrames(Image);
}
