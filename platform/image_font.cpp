// The built-in default font (baked from DejaVu Sans at build time) and text drawn in image fonts.
#include "platform/draw_internal.h"
#include "platform/font_data_internal.h"
#include "platform/graphics.h"
#include "platform/utf8_internal.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

// Each glyph has an image of its own (for callers that draw glyph by glyph), and the font also
// keeps all of them in one atlas, so that DrawText sends a whole line as one batch of quads.
class TDefaultFont : public TImageFont {
public:
    // Texture coordinates of a glyph's rectangle in the atlas, as fractions of the atlas's width
    // and height; a glyph without pixels keeps all zeros.
    struct Cell {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };

    // Two passes over the baked glyphs: the first places every cell, which fixes the atlas height;
    // the second fills the glyph images and the atlas with pixels.
    TDefaultFont() {
        // Glyphs on shelves, a blank pixel between neighbours so that filtering never mixes them.
        constexpr int ATLAS_WIDTH = 256;
        // Indexed by the baked character code, like glyphs_, present_ and cells_ below.
        std::array<int, 256> cellX{}, cellY{};
        int x = 1, y = 1, shelf = 0;
        for (int i = 0; i < font_data::GLYPH_COUNT; ++i) {
            const font_data::BakedGlyph& baked = font_data::GLYPHS[i];
            // A glyph that would reach the right edge starts a new shelf. For example, at x 250 a
            // glyph 7 wide needs 250 + 7 + 1 = 258 > 256, so it goes to x 1, below the tallest
            // glyph of the shelf before plus a blank row.
            if (x + baked.w + 1 > ATLAS_WIDTH) {
                x = 1;
                y += shelf + 1;
                shelf = 0;
            }
            cellX[static_cast<size_t>(baked.code)] = x;
            cellY[static_cast<size_t>(baked.code)] = y;
            x += baked.w + 1;
            shelf = std::max(shelf, baked.h);
        }
        // The last shelf's height plus a blank row below it.
        const int atlasHeight = y + shelf + 1;
        PixmapPtr atlas = CreatePixmap(ATLAS_WIDTH, atlasHeight, PF_RGBA8888);

        for (int i = 0; i < font_data::GLYPH_COUNT; ++i) {
            const font_data::BakedGlyph& baked = font_data::GLYPHS[i];
            const auto code = static_cast<size_t>(baked.code);
            TGlyph& glyph = glyphs_[code];
            glyph.x = baked.x;
            glyph.y = baked.y;
            glyph.advance = baked.advance;
            present_[code] = true;
            // A blank glyph, such as a space, still counts as present and has an advance, but gets
            // no image and no atlas cell; DrawText then only moves the pen.
            if (baked.w <= 0 || baked.h <= 0)
                continue;
            // White, with the coverage as alpha: the drawing colour tints it.
            PixmapPtr pixels = CreatePixmap(baked.w, baked.h, PF_RGBA8888);
            // Coverage bytes run row by row, w times h of them, from this glyph's offset.
            const unsigned char* coverage = font_data::COVERAGE + baked.offset;
            for (int row = 0; row < baked.h; ++row) {
                uint8_t* p = pixels->PixelPtr(0, row);
                uint8_t* a = atlas->PixelPtr(cellX[code], cellY[code] + row);
                for (int col = 0; col < baked.w; ++col, p += 4, a += 4) {
                    p[0] = p[1] = p[2] = a[0] = a[1] = a[2] = 255;
                    p[3] = a[3] = *coverage++;
                }
            }
            glyph.image = MakeImage({pixels}, FILTEREDIMAGE);
            // For example, a cell at x 1 and 7 wide gives u0 = 1/256 and u1 = 8/256.
            cells_[code] = {static_cast<float>(cellX[code]) / ATLAS_WIDTH,
                            static_cast<float>(cellY[code]) / atlasHeight,
                            static_cast<float>(cellX[code] + baked.w) / ATLAS_WIDTH,
                            static_cast<float>(cellY[code] + baked.h) / atlasHeight};
        }
        atlas_ = MakeImage({atlas}, FILTEREDIMAGE);
    }

    int Height() const override { return font_data::LINE_HEIGHT; }

    const TGlyph* Glyph(int code) const override {
        // Any code outside 0..255, or one the baked data lacks, has no glyph.
        if (code < 0 || code > 255 || !present_[static_cast<size_t>(code)])
            return nullptr;
        return &glyphs_[static_cast<size_t>(code)];
    }

    const TImage& Atlas() const { return *atlas_; }
    const Cell& AtlasCell(int code) const { return cells_[static_cast<size_t>(code)]; }

private:
    std::array<TGlyph, 256> glyphs_{};
    std::array<bool, 256> present_{};
    std::array<Cell, 256> cells_{};
    ImagePtr atlas_;
};

ImageFontPtr currentFont;

} // namespace

ImageFontPtr DefaultFont() {
    // Never destroyed: its textures must not be freed while OpenGL shuts down at exit.
    static const ImageFontPtr* font = new ImageFontPtr(std::make_shared<TDefaultFont>());
    return *font;
}

void SetImageFont(const ImageFontPtr& font) {
    currentFont = font;
}

ImageFontPtr GetImageFont() {
    // With no font set, or after SetImageFont(nullptr), the built-in font is used.
    return currentFont ? currentFont : DefaultFont();
}

// The record is logged before anything is drawn, so the draw log holds it even without a display;
// its width comes from TextWidth with the same font.
void DrawText(const std::string& text, float x, float y) {
    const ImageFontPtr font = GetImageFont();
    TDrawRecord record;
    record.kind = TDrawRecord::TEXT;
    record.x = x;
    record.y = y;
    record.w = static_cast<float>(TextWidth(text));
    record.h = static_cast<float>(font->Height());
    record.text = text;
    detail::LogDraw(std::move(record));

    float hx, hy, ix, iy, jx, jy, ox, oy;
    GetHandle(hx, hy);
    GetTransform(ix, iy, jx, jy);
    GetOrigin(ox, oy);
    // Snapping only applies under the identity transform; turned or scaled text keeps its
    // fractional position.
    if (ix == 1 && iy == 0 && jx == 0 && jy == 1) {
        // Unturned and unscaled text lands on whole pixels, so that it stays sharp.
        const float left = x + ox - hx, top = y + oy - hy;
        // For example, with left at 10.3, floor(10.8) is 10, so x moves by -0.3 and the text's
        // left edge lands on pixel 10.
        x += std::floor(left + 0.5f) - left;
        y += std::floor(top + 0.5f) - top;
    }
    // This cast is non-null only for the built-in font: its glyphs are cut from the one atlas
    // texture, while any other font draws each glyph's own image whole (texture coordinates 0 to
    // 1).
    const auto* builtIn = dynamic_cast<const TDefaultFont*>(font.get());
    // Glyph corners are offsets from (x, y), with the handle already taken off.
    float pen = -hx;
    // Each byte is one character; UTF-8 is not decoded here, so outside text goes through FontText
    // first.
    for (unsigned char c : text) {
        const TGlyph* glyph = font->Glyph(c);
        if (!glyph)
            continue;
        if (glyph->image && glyph->image->Frames() > 0) {
            const float l = pen + glyph->x, t = -hy + glyph->y;
            const float r = l + glyph->image->Width(), b = t + glyph->image->Height();
            if (builtIn) {
                const TDefaultFont::Cell& cell = builtIn->AtlasCell(c);
                detail::DrawFrameQuad(builtIn->Atlas(), 0, x, y, l, t, r, b, cell.u0, cell.v0,
                                      cell.u1, cell.v1);
            } else {
                detail::DrawFrameQuad(*glyph->image, 0, x, y, l, t, r, b, 0, 0, 1, 1);
            }
        }
        // A glyph with no image still moves the pen by its advance.
        pen += static_cast<float>(glyph->advance);
    }
}

int TextWidth(const std::string& text) {
    const ImageFontPtr font = GetImageFont();
    int width = 0;
    for (unsigned char c : text)
        if (const TGlyph* glyph = font->Glyph(c))
            width += glyph->advance;
    return width;
}

size_t NextCharacter(std::string_view text, size_t at, char32_t& code) {
    // Returning at + 1 still moves a caller's loop forward past the end.
    if (at >= text.size()) {
        code = 0;
        return at + 1;
    }
    const size_t end = detail::Utf8SequenceEnd(text, at, code);
    // A byte that starts no valid sequence reads as the Latin-1 character of that byte.
    if (code == detail::NOT_A_CODE_POINT)
        code = static_cast<unsigned char>(text[at]);
    return end;
}

std::string FontText(const std::string& utf8) {
    const ImageFontPtr font = GetImageFont();
    std::string text;
    text.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        at = NextCharacter(utf8, at, code);
        // ASCII is always kept, even when the font lacks a glyph for it. Codes 0x80..0xFF are kept
        // only where the font has a glyph; for example, U+00E9 (two UTF-8 bytes) becomes the
        // single byte 0xE9 or "?". Anything above 0xFF becomes "?".
        if (code < 0x80 || (code <= 0xFF && font->Glyph(static_cast<int>(code))))
            text += static_cast<char>(code);
        else
            text += '?';
    }
    return text;
}

int TextHeight(const std::string& text) {
    (void)text; // the line height, whatever the text
    return GetImageFont()->Height();
}

} // namespace platform
