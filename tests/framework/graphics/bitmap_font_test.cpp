/*
 * Tests the bitmap font loader, measurer and drawer. Each test writes a font description with
 * WriteFont into the fixture's directory, loads it with TBitmapFont::Create, then checks either
 * the parsed per-glyph arrays or the draws recorded in the platform draw log that ImageDraws reads
 * back. Tests that draw more than once call ClearDrawLog between phases, so that each check sees
 * only the draws of its own phase.
 */
#include "framework/graphics/bitmap_font.h"
#include "framework/util/drawing.h"
#include "tests/framework/graphics/bitmap_font_fixture.h"
#include "tests/framework/graphics/graphics_fixture.h"

using graphics_test::FontHeader;
using graphics_test::GlyphLine;
using graphics_test::GraphicsTest;
using graphics_test::LetterGlyphs;
using graphics_test::WriteFont;

namespace {

// Every test runs on the GraphicsTest fixture and uses its directory and draw log; this class adds
// only a loader for the standard letter font.
class BitmapFontTest : public GraphicsTest {
protected:
    // The scale string goes into FontHeader as written, padding included. "2   " doubles every
    // measure: height 12 becomes 24, and "AB" becomes 28 instead of 14. The letter glyphs advance
    // 7, sit 1 right and 2 down, and are 6 wide and 12 high.
    TBitmapFontPtr Letters(const std::string& scale = "1   ") {
        return TBitmapFont::Create(WriteFont(dir, "letters", FontHeader(scale) + LetterGlyphs()),
                                   -1);
    }
};

// The second line carries the page size, and the glyph line after it fills slot 65. Texture
// coordinates come out as fractions of the page (10 of 256, 20 of 128), while offsets and the
// advance stay in pixels.
TEST_F(BitmapFontTest, GlyphLinesFillTheirSlots) {
    const std::string fnt = "scaleF=1.5 \nscaleW=256 scaleH=128\n"
                            "id=65 x=10 y=20 width=8 height=12 xoffset=1 yoffset=2 xadvance=9\n";
    auto font = TBitmapFont::Create(WriteFont(dir, "one", fnt), -1);
    EXPECT_DOUBLE_EQ(font->ScaleFactor, 1.5);
    EXPECT_DOUBLE_EQ(font->TextureW, 256.0);
    EXPECT_EQ(font->NumChars, 1);
    EXPECT_EQ(font->ID[65], 65);
    EXPECT_DOUBLE_EQ(font->xPos[65], 10.0 / 256);
    EXPECT_DOUBLE_EQ(font->yPos[65], 20.0 / 128);
    EXPECT_DOUBLE_EQ(font->width[65], 8.0 / 256);
    EXPECT_DOUBLE_EQ(font->height[65], 12.0 / 128);
    EXPECT_DOUBLE_EQ(font->xOffset[65], 1.0);
    EXPECT_DOUBLE_EQ(font->yOffset[65], 2.0);
    EXPECT_DOUBLE_EQ(font->xAdvance[65], 9.0);
    EXPECT_FALSE(platform::AutoMidHandleOn());
    EXPECT_FLOAT_EQ(font->Image->handleX, 0.0f);
}

// The five ids of 256 and above take the extra slots from 256 on in file order, so 300 lands in
// slot 260. NumChars is 8 because the kerning line and the empty line count as glyph lines too.
TEST_F(BitmapFontTest, ExtraSlotsAndLinesWithoutAGlyph) {
    std::string fnt = FontHeader() + GlyphLine(0, 1, 1, 5, 5, 0, 0, 5) + "\n";
    for (int id : {256, 270, 280, 290, 300})
        fnt += GlyphLine(id, 0, 0, 4, 4, 0, 0, 4) + "\n";
    fnt += "kerning first=32 second=65 amount=-1\n\n";
    auto font = TBitmapFont::Create(WriteFont(dir, "extra", fnt), -1);
    EXPECT_EQ(font->NumChars, 8);
    EXPECT_EQ(font->NumExtraChars, 5);
    EXPECT_EQ(font->ID[260], 300);
    EXPECT_EQ(font->FindChar(300), 260);
    // An id that no line lists is found in slot 0.
    EXPECT_EQ(font->FindChar(301), 0);
    // The kerning line and the empty line overwrote glyph 0.
    EXPECT_DOUBLE_EQ(font->xAdvance[0], 0.0);
    EXPECT_DOUBLE_EQ(font->width[0], 0.0);
}

TEST_F(BitmapFontTest, MeasuresWidthHeightAndCuts) {
    auto font = Letters();
    // CharGap is added after every glyph but the last: 7 + 1 + 7 + 1 + 7 = 23.
    font->CharGap = 1.0;
    EXPECT_DOUBLE_EQ(font->StringWidth("ABC"), 23.0); // 7 + 1 + 7 + 1 + 7
    EXPECT_DOUBLE_EQ(font->StringWidth(""), 0.0);
    font->xAdvance['A'] = 9;
    font->xAdvance['B'] = 9;
    font->xAdvance['C'] = 9;
    EXPECT_DOUBLE_EQ(font->StringWidth("ABC"), 29.0);
    // A single glyph and six glyphs both measure the glyph height of 12; an empty string measures
    // 0.
    EXPECT_DOUBLE_EQ(font->StringHeight("ABCXYZ"), 12.0);
    EXPECT_DOUBLE_EQ(font->StringHeight("B"), 12.0);
    EXPECT_DOUBLE_EQ(font->StringHeight(""), 0.0);
    EXPECT_EQ(font->TruncateString("ABC", 0.0), "");
    // The advances are now 9, so "AB" measures 9 + 1 + 9 = 19 and fits exactly, while "ABC" at 29
    // does not.
    EXPECT_EQ(font->TruncateString("ABC", 19.0), "AB");
    EXPECT_EQ(font->TruncateString("ABC", 100.0), "ABC");

    auto doubled = Letters("2   ");
    EXPECT_DOUBLE_EQ(doubled->StringHeight("ABCXYZ"), 24.0);
    EXPECT_DOUBLE_EQ(doubled->StringWidth("AB"), 28.0);
    EXPECT_EQ(doubled->TruncateString("ABC", 14.0), "AB"); // the limit is scaled too
    // The expected size is the 128 by 32 page times 4.
    EXPECT_EQ(doubled->CalcVRAM(), 128 * 4 * 32);
}

// A glyph is drawn at the pen plus its x offset: 10 + 1 = 11, then 10 + 7 + 1 = 18. Centred at 50,
// the 14-wide string starts at 43, so its glyphs land at 44 and 51.
TEST_F(BitmapFontTest, DrawPlacesEachGlyphAndKeepsThePenFraction) {
    auto font = Letters();
    font->Draw("AB", 10.0, 20.0, 0, 0, 0, 0, 0);
    font->DrawAligned("AB", 50.0, 20.0, 1, 0, 0, 0); // centred: 7 less
    font->DrawAligned("AB", 50.0, 20.0, 2, 0, 0, 0); // right: 14 less
    font->DrawAligned("AB", 50.0, 20.0, 3, 0, 0, 0); // nothing
    auto draws = ImageDraws();
    ASSERT_EQ(draws.size(), 6u);
    const float xs[] = {11, 18, 44, 51, 37, 44};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(draws[i].x, xs[i]) << i;
    // The y position is 20 plus the y offset of 2; the width and height are the glyph's 6 by 12.
    EXPECT_FLOAT_EQ(draws[0].y, 22.0f);
    EXPECT_FLOAT_EQ(draws[1].w, 6.0f);
    EXPECT_FLOAT_EQ(draws[1].h, 12.0f);

    platform::ClearDrawLog();
    // The pen keeps its fraction from glyph to glyph, and only each draw position is rounded.
    font->xOffset['A'] = 0.5;
    font->xAdvance['A'] = 6.9;
    font->Draw("AA", 10.0, 0.0, 0, 0, 1, 1, 0); // 10.5 -> 11, then 16.9 + 0.5 = 17.4 -> 17
    draws = ImageDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].x, 11.0f);
    EXPECT_FLOAT_EQ(draws[1].x, 17.0f);

    platform::ClearDrawLog();
    // A string of 300 characters draws every one of its glyphs.
    font->Draw(std::string(300, 'q'), 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(ImageDraws().size(), 300u);
}

TEST_F(BitmapFontTest, DrawFollowsTheDrawingScale) {
    auto font = Letters("2   ");
    platform::SetScale(0.5f, 0.5f);
    // Right-aligned at 100, the scaled string starts at 86. The second glyph lands at 86 + 7 + 1 =
    // 94, its doubled advance of 14 halved.
    font->DrawAligned("AB", 100.0, 0.0, 2, 0, 0, 0); // 28 wide, drawn at half: 14
    // The scale is put back before any ASSERT can leave the test, so it does not carry over to the
    // checks or to later tests.
    platform::SetScale(1.0f, 1.0f);
    auto draws = ImageDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].x, 87.0f); // 86 + xoffset 1 * 2 * 0.5
    EXPECT_FLOAT_EQ(draws[1].x, 94.0f);
    EXPECT_FLOAT_EQ(draws[0].w, 12.0f); // the drawing layer applies its own scale
}

TEST_F(BitmapFontTest, ShadowPassThenTheText) {
    auto font = Letters();
    // With a shadow offset of 2 and 3 and an alpha factor of 0.5, the shadow lands at 10 + 1 + 2 =
    // 13 and 10 + 2 + 3 = 15, drawn black at 0.8 × 0.5 = 0.4.
    ccShadowTextSet(2.0f, 3.0f, 0.5f);
    ccTextAlpha = 0.8f;
    platform::SetColor(10, 20, 30);
    font->DrawAlignedWithShadow("A", 10.0, 10.0, 0, 0, 0);
    auto draws = ImageDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].r + draws[0].g + draws[0].b, 0);
    EXPECT_FLOAT_EQ(draws[0].alpha, 0.4f);
    EXPECT_FLOAT_EQ(draws[0].x, 13.0f);
    EXPECT_FLOAT_EQ(draws[0].y, 15.0f);
    // The text pass follows the shadow, with the set colour, the full text alpha and no offset.
    EXPECT_EQ(draws[1].r, 10);
    EXPECT_FLOAT_EQ(draws[1].alpha, 0.8f);
    EXPECT_FLOAT_EQ(draws[1].x, 11.0f);
}

TEST_F(BitmapFontTest, HandleModeLaysTheStringOutFromOnePoint) {
    auto font = Letters();
    // In handle mode every glyph is drawn at the same point, and HandleX is moved left by the
    // advances instead: after "AB", by 7 + 7 = 14.
    font->ChangeHandle = 1;
    font->HandleX = 0.0;
    font->Draw("AB", 100.0, 50.0, 0, 0, 0, 0, 0);
    auto draws = ImageDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].x, 100.0f);
    EXPECT_FLOAT_EQ(draws[1].x, 100.0f);
    EXPECT_DOUBLE_EQ(font->HandleX, -14.0);

    // A shadowed draw lays both passes out from the same handle.
    font->HandleX = 0.0;
    font->DrawAlignedWithShadow("AB", 100.0, 50.0, 0, 0, 0);
    // The result is -14 and not -28, because both the shadow pass and the text pass start from the
    // same handle.
    EXPECT_DOUBLE_EQ(font->HandleX, -14.0);
    font->HandleX = 0.0;
    font->DrawStringArray({"AB", "ABC"}, 100.0, 50.0, 0, 0, 0, 0, 1, 0, 0);
    // The result is -21, the width of "ABC".
    EXPECT_DOUBLE_EQ(font->HandleX, -21.0);
}

TEST_F(BitmapFontTest, StringArraysStepByTheLineHeight) {
    auto font = Letters();
    font->DrawStringArray({"A", "B", "C"}, 0.0, 100.0, 0, 0, 0, 0, 0, 0, 1);
    auto draws = ImageDraws();
    ASSERT_EQ(draws.size(), 3u);
    // Line height 12; the block of 36 centred on 100 starts at 82 (yoffset 2).
    EXPECT_FLOAT_EQ(draws[0].y, 84.0f);
    EXPECT_FLOAT_EQ(draws[1].y, 96.0f);
    EXPECT_FLOAT_EQ(draws[2].y, 108.0f);
    platform::ClearDrawLog();
    // With the 20 passed here, the second line steps to y 20 instead of 12. Its text lands at 20 +
    // 2 and its shadow one below.
    font->DrawStringArray({"A", "B"}, 0.0, 0.0, 0, 0, 0, 0, 1, 20, 0);
    draws = ImageDraws();
    ASSERT_EQ(draws.size(), 4u); // shadow and text of each line
    EXPECT_FLOAT_EQ(draws[2].y, 21.0f + 2.0f);
    EXPECT_FLOAT_EQ(draws[3].y, 22.0f);
}

// The description is looked for first and named with its "littleendian::" prefix. Once it exists,
// the image is looked for next to it under the same stem with ".png".
TEST_F(BitmapFontTest, MissingFilesAreFatalAndNamed) {
    const std::string stem = dir.File("absent");
    EXPECT_EQ(FatalErrorCapture::MessageOf([&] { TBitmapFont::Create(stem, -1); }),
              "Error loading file littleendian::" + stem + ".fnt");
    testing_support::WriteTextFile(stem + ".fnt", FontHeader() + LetterGlyphs());
    EXPECT_EQ(FatalErrorCapture::MessageOf([&] { TBitmapFont::Create(stem, -1); }),
              "Error loading bitmap " + stem + ".png");
}

TEST_F(BitmapFontTest, DescriptionsInTheCommonLayoutLoad) {
    // Our header, then a page and a count line before the glyphs: both read as an empty glyph 0.
    const std::string glyph = GlyphLine(65, 10, 20, 8, 12, 1, 2, 9);
    auto paged = TBitmapFont::Create(
        WriteFont(dir, "paged",
                  FontHeader() + "page id=0 file=\"letters.png\"\nchars count=1\n" + glyph + "\n"),
        -1);
    // NumChars is 3: the page line, the count line and the glyph line.
    EXPECT_EQ(paged->NumChars, 3);
    EXPECT_EQ(paged->NumExtraChars, 0);
    EXPECT_EQ(paged->ID[65], 65);
    EXPECT_DOUBLE_EQ(paged->xPos[65], 10.0 / 128);
    EXPECT_DOUBLE_EQ(paged->yPos[65], 20.0 / 32);
    EXPECT_DOUBLE_EQ(paged->width[65], 8.0 / 128);
    EXPECT_DOUBLE_EQ(paged->height[65], 12.0 / 32);
    EXPECT_DOUBLE_EQ(paged->xOffset[65], 1.0);
    EXPECT_DOUBLE_EQ(paged->yOffset[65], 2.0);
    EXPECT_DOUBLE_EQ(paged->xAdvance[65], 9.0);
    EXPECT_DOUBLE_EQ(paged->xAdvance[0] + paged->width[0] + paged->height[0], 0.0);
    // "AA" measures 9 + 9 = 18, since CharGap is 0 on a fresh font.
    EXPECT_DOUBLE_EQ(paged->StringWidth("AA"), 18.0);

    // As a font generator writes it: no "scaleF=" on its info line, so the scale is 0, and every
    // line after the second counts as a glyph line.
    const std::string generated =
        "info face=\"Letters\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
        "smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline=0\n"
        "common lineHeight=16 base=13 scaleW=128 scaleH=32 pages=1 packed=0 alphaChnl=1 "
        "redChnl=0 greenChnl=0 blueChnl=0\n"
        "page id=0 file=\"generated.png\"\n"
        "chars count=3\n"
        "char id=32   x=0     y=0     width=0     height=0     xoffset=0     yoffset=13    "
        "xadvance=4     page=0  chnl=15\n"
        "char id=65   x=10    y=20    width=8     height=12    xoffset=1     yoffset=2     "
        "xadvance=9     page=0  chnl=15\n"
        "char id=300  x=40    y=0     width=7     height=11    xoffset=-1    yoffset=3     "
        "xadvance=11    page=0  chnl=15\n"
        "kernings count=1\n"
        "kerning first=65  second=300 amount=-1\n";
    auto font = TBitmapFont::Create(WriteFont(dir, "generated", generated), -1);
    EXPECT_DOUBLE_EQ(font->ScaleFactor, 0.0);
    EXPECT_DOUBLE_EQ(font->TextureW, 128.0);
    EXPECT_DOUBLE_EQ(font->TextureH, 32.0);
    // NumChars is 7, counting the seven lines after the second, from "page" to "kerning". Only id
    // 300 needs an extra slot.
    EXPECT_EQ(font->NumChars, 7);
    EXPECT_EQ(font->NumExtraChars, 1);
    EXPECT_DOUBLE_EQ(font->xAdvance[32], 4.0);
    EXPECT_DOUBLE_EQ(font->yOffset[32], 13.0);
    EXPECT_DOUBLE_EQ(font->xPos[65], 10.0 / 128);
    EXPECT_DOUBLE_EQ(font->height[65], 12.0 / 32);
    EXPECT_EQ(font->FindChar(300), 256);
    EXPECT_DOUBLE_EQ(font->xOffset[256], -1.0);
    EXPECT_DOUBLE_EQ(font->xAdvance[256], 11.0);
    // Glyph 0 ends at 0 because the page, count and kerning lines, read as id 0, overwrite it.
    EXPECT_DOUBLE_EQ(font->xAdvance[0], 0.0);
}

TEST_F(BitmapFontTest, AMissingKeyReadsAsZero) {
    const std::string glyph = GlyphLine(65, 10, 20, 8, 12, 1, 2, 9);
    // Our choice on long lines: a key is found wherever it stands, past the 256th character too.
    const std::string far = "char id=67 x=3" + std::string(300, ' ') + "xadvance=5";
    // The A line is cut just before its "xadvance" key, and the B line has only its id and x
    // position.
    const std::string fnt = "info\nscaleW=128 scaleH=32\n" +
                            glyph.substr(0, glyph.find("xadvance")) + "\nchar id=66 x=1\n" + far +
                            "\n";
    auto font = TBitmapFont::Create(WriteFont(dir, "missing", fnt), -1);
    EXPECT_DOUBLE_EQ(font->ScaleFactor, 0.0);
    // There are three glyph lines, all after the second line; the bare "info" line sets no scale.
    EXPECT_EQ(font->NumChars, 3);
    EXPECT_DOUBLE_EQ(font->yOffset[65], 2.0);
    EXPECT_DOUBLE_EQ(font->xAdvance[65], 0.0);
    EXPECT_EQ(font->ID[66], 66);
    EXPECT_DOUBLE_EQ(font->xPos[66], 1.0 / 128);
    EXPECT_DOUBLE_EQ(font->yPos[66] + font->width[66] + font->height[66], 0.0);
    EXPECT_DOUBLE_EQ(font->xOffset[66] + font->yOffset[66] + font->xAdvance[66], 0.0);
    EXPECT_DOUBLE_EQ(font->xPos[67], 3.0 / 128);
    EXPECT_DOUBLE_EQ(font->xAdvance[67], 5.0);
}

TEST_F(BitmapFontTest, GlyphsWithoutASlotAreSkippedWithAWarning) {
    std::string fnt = FontHeader() + GlyphLine(-1, 5, 5, 5, 5, 5, 5, 5) + "\n";
    for (int i = 0; i <= TBitmapFont::EXTRA_SLOTS; ++i)
        fnt += GlyphLine(256 + i, 0, 0, 1, 1, 0, 0, 1) + "\n";
    fnt += GlyphLine(65, 0, 0, 6, 10, 0, 0, 7) + "\n";
    const std::string stem = WriteFont(dir, "crowded", fnt);
    testing::internal::CaptureStderr();
    auto font = TBitmapFont::Create(stem, -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "font: " + stem + ".fnt, line 3: the glyph id -1 has no slot; the line is skipped\n" +
                  "font: " + stem +
                  ".fnt, line 104: no slot left for the glyph id 356 (at most 100 ids of 256 and "
                  "above); the line is skipped\n");
    // NumChars is 103: every line from 3 to 105 counts, the two skipped ones included.
    EXPECT_EQ(font->NumChars, 103);
    EXPECT_EQ(font->NumExtraChars, TBitmapFont::EXTRA_SLOTS);
    EXPECT_EQ(font->FindChar(355), 355);
    // Id 356 found no slot, and slot 0 is untouched because id -1 wrote nothing there.
    EXPECT_EQ(font->FindChar(356), 0);
    EXPECT_DOUBLE_EQ(font->xAdvance[0], 0.0);
    EXPECT_DOUBLE_EQ(font->xAdvance[65], 7.0); // the lines after them are read
}

// An empty file, a missing key, an explicit 0 and "-0" all fail with the same message, with or
// without glyph lines after them.
TEST_F(BitmapFontTest, APageSizeOf0IsRefusedByName) {
    const std::string fault = "a page width or height of 0 (\"scaleW=\", \"scaleH=\" on line 2)";
    const std::string glyph = GlyphLine(65, 0, 0, 6, 10, 0, 0, 7) + "\n";
    const std::string descriptions[] = {
        "",
        "scaleF=1\n",
        "scaleF=1\nscaleH=32\n" + glyph,
        "scaleF=1\nscaleW=128\n" + glyph,
        "scaleF=1\nscaleW=0    scaleH=32\n" + glyph,
        "scaleF=1\nscaleW=-0   scaleH=32\n",
    };
    int n = 0;
    for (const std::string& description : descriptions) {
        const std::string stem = WriteFont(dir, "damaged" + std::to_string(n++), description);
        EXPECT_EQ(FatalErrorCapture::MessageOf([&] { TBitmapFont::Create(stem, -1); }),
                  "Error loading font " + stem + ".fnt: " + fault)
            << description;
    }
}

TEST_F(BitmapFontTest, TextIsWalkedOneCharacterAtATime) {
    // U+012C (two bytes in UTF-8) has a glyph of its own; glyph 0 stands for codes above 255
    // that no line lists.
    const std::string fnt = FontHeader() + GlyphLine(0, 0, 0, 2, 2, 0, 0, 3) + "\n" +
                            GlyphLine('A', 0, 0, 6, 10, 1, 2, 9) + "\n" +
                            GlyphLine(0xE9, 8, 0, 5, 10, 0, 0, 5) + "\n" +
                            GlyphLine(300, 40, 0, 8, 12, 0, 1, 11) + "\n";
    auto font = TBitmapFont::Create(WriteFont(dir, "wide", fnt), -1);
    const std::string ichar = "\xc4\xac"; // U+012C
    struct Case {
        std::string text;
        double width;
    };
    // A lone 0xE9 byte cannot start a UTF-8 character, so it is read as the Latin-1 character and
    // measures 5. U+20AC is unlisted and above 255, so it takes glyph 0's advance of 3.
    const Case widths[] = {
        {ichar, 11.0},         {"A" + ichar, 20.0},
        {"\xc3\xa9", 5.0},     // U+00E9 in UTF-8: its own slot
        {"\xe9", 5.0},         // a byte that starts no character: the Latin-1 character
        {"\xe2\x82\xac", 3.0}, // U+20AC, which no line lists: glyph 0
        {"\xc4", 0.0},         // cut short: the byte itself, which has no glyph
    };
    for (const Case& c : widths)
        EXPECT_DOUBLE_EQ(font->StringWidth(c.text), c.width) << c.text;
    EXPECT_DOUBLE_EQ(font->StringHeight("A" + ichar), 22.0); // two characters: divided by 1

    struct Cut {
        std::string text;
        double maxWidth;
        std::string kept;
    };
    // Truncation never splits a two-byte character: 15 and 19 leave only "A" (9 wide), 20 keeps
    // both, and 10 is too narrow for U+012C's advance of 11.
    const Cut cuts[] = {
        {"A" + ichar, 15.0, "A"},   {"A" + ichar, 19.0, "A"}, {"A" + ichar, 20.0, "A" + ichar},
        {ichar + "A", 11.0, ichar}, {ichar + "A", 10.0, ""},
    };
    for (const Cut& c : cuts)
        EXPECT_EQ(font->TruncateString(c.text, c.maxWidth), c.kept) << c.text << " " << c.maxWidth;

    font->Draw("A" + ichar, 10.0, 20.0, 0, 0, 0, 0, 0);
    const auto draws = ImageDraws();
    ASSERT_EQ(draws.size(), 2u);
    // The second glyph is drawn at 10 + 9 + 0 = 19 and 20 + 1 = 21, at glyph 300's size of 8 by
    // 12.
    EXPECT_FLOAT_EQ(draws[1].x, 19.0f);
    EXPECT_FLOAT_EQ(draws[1].y, 21.0f);
    EXPECT_FLOAT_EQ(draws[1].w, 8.0f);
    EXPECT_FLOAT_EQ(draws[1].h, 12.0f);
}

TEST_F(BitmapFontTest, AKilledFontDrawsNothing) {
    auto font = Letters();
    // After Kill the font draws nothing, but its metrics remain: "AB" still measures 7 + 7 = 14.
    font->Kill();
    font->Draw("AB", 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(platform::DrawLog().empty());
    EXPECT_DOUBLE_EQ(font->StringWidth("AB"), 14.0);
}

} // namespace
