/*
 * Keeps a text style and draws labels and cursor lines with it. A TFont holds the font choices;
 * Apply and ApplyInverse put its colour, shadow and image font into the drawing state. A TLabel
 * measures its Text with its bitmap font when it has one, else with the selected image font. With
 * WordWrap on, PreCalcWordWrap must run before Draw, since it fills TextArray, TotalLines, LineGap
 * and H, and CalcHeight then keeps that H. TTextCursor writes lines at its own position, one
 * linegap apart.
 */
#include "framework/graphics/font.h"

#include "framework/util/drawing.h"
#include "platform/system.h"

// ---- TFont -----------------------------------------------------------------------------------

TFontPtr TFont::Create(const platform::ImageFontPtr& imageFont, const TColorPtr& color,
                       const TShadowPtr& shadow, int fixedWidth, const TBitmapFontPtr& bitmapFont,
                       const TColorPtr& inverseColor) {
    auto font = std::make_shared<TFont>();
    font->SetStyle(imageFont, color, shadow, fixedWidth, bitmapFont, inverseColor);
    // The object is a plain style, so its own height, not whatever a subclass would make of it.
    font->TFont::CalcHeight();
    return font;
}

int TFont::Init(const platform::ImageFontPtr& imageFont, const TColorPtr& color,
                const TShadowPtr& shadow, int fixedWidth, const TBitmapFontPtr& bitmapFont,
                const TColorPtr& inverseColor) {
    SetStyle(imageFont, color, shadow, fixedWidth, bitmapFont, inverseColor);
    // A word-wrapped label keeps the height of its lines.
    CalcHeight();
    return 0;
}

void TFont::SetStyle(const platform::ImageFontPtr& imageFont, const TColorPtr& color,
                     const TShadowPtr& shadow, int fixedWidth, const TBitmapFontPtr& bitmapFont,
                     const TColorPtr& inverseColor) {
    ImageFont = imageFont;
    BitmapFont = bitmapFont;
    Color = color;
    InverseColor = inverseColor;
    Shadow = shadow;
    FixedWidth = fixedWidth;
}

void TFont::SelectImageFont() const {
    // A bitmap font draws by itself, so the drawing layer's font is left as it is.
    if (!BitmapFont)
        platform::SetImageFont(ImageFont);
}

float TFont::CalcHeight() {
    if (BitmapFont) {
        H = static_cast<float>(BitmapFont->StringHeight("ABCXYZ"));
    } else {
        // TextHeight measures the selected font, so this style's image font is selected first.
        platform::SetImageFont(ImageFont);
        H = static_cast<float>(platform::TextHeight(""));
    }
    return H;
}

int TFont::Apply() {
    if (Color)
        Color->Apply();
    if (Shadow) {
        Shadow->ApplyToText();
        // ccTextAlpha follows the colour only when the style has both a shadow and a colour.
        if (Color)
            ccTextAlpha = Color->Alpha;
    }
    SelectImageFont();
    return 0;
}

int TFont::ApplyInverse() {
    if (InverseColor)
        InverseColor->Apply();
    SelectImageFont();
    return 0;
}

int TFont::Kill() {
    // Drops every reference; the style then draws in the default font and the colour in force.
    ImageFont = nullptr;
    BitmapFont = nullptr;
    Color = nullptr;
    InverseColor = nullptr;
    Shadow = nullptr;
    return 0;
}

// ---- TLabel ----------------------------------------------------------------------------------

TLabelPtr TLabel::CreateSpecial(const std::string& text, float x, float y, int alignment,
                                int wordWrap) {
    auto label = std::make_shared<TLabel>();
    label->Text = text;
    label->X = x;
    label->Y = y;
    label->Alignment = alignment;
    label->WordWrap = wordWrap;
    // No font is set, so ImageFont stays null; the colour is opaque white.
    label->Color = TColor::Create(255, 255, 255, 1.0f);
    return label;
}

float TLabel::CalcHeight() {
    if (WordWrap <= 0)
        return TFont::CalcHeight();
    return H;
}

int TLabel::CalcSize() {
    CalcWidth();
    CalcHeight();
    return 0;
}

float TLabel::CalcWidth() {
    if (BitmapFont) {
        W = static_cast<float>(BitmapFont->StringWidth(Text));
    } else {
        // Selects the font first, since TextWidth measures the selected image font.
        platform::SetImageFont(ImageFont);
        W = static_cast<float>(platform::TextWidth(Text));
    }
    return W;
}

int TLabel::PreCalcWordWrap() {
    SelectImageFont();
    // The bitmap font's pointer may be null here, and is passed as it is.
    TextArray = ccWordWrapArray(ccSplitStringIntoLines(Text), WordWrap, BitmapFont.get());
    TotalLines = static_cast<int>(TextArray.size());
    LineGap = BitmapFont ? platform::TruncToInt(BitmapFont->StringHeight("ABCXYZ"))
                         : platform::TextHeight("");
    // Three lines with a LineGap of 18 give an H of 54.
    H = static_cast<float>(TotalLines * LineGap);
    return 0;
}

int TLabel::Draw(float ox, float oy) {
    if (!Visible)
        return 0;
    SelectImageFont();
    // A style set up without a colour draws in the colour in force.
    if (Color)
        Color->Apply();
    if (WordWrap <= 0) {
        // Positions are truncated to whole pixels before drawing.
        DrawTextLine(Text, platform::TruncToInt(ox + X), platform::TruncToInt(oy + Y));
    } else {
        int lineY = platform::TruncToInt(oy + Y);
        const int lineX = platform::TruncToInt(ox + X);
        // Also bounded by TextArray's size, so a TotalLines left over from an older wrap cannot
        // index past the array.
        for (int i = 0; i < TotalLines && i < static_cast<int>(TextArray.size()); ++i) {
            DrawTextLine(TextArray[static_cast<size_t>(i)], lineX, lineY);
            lineY += LineGap;
        }
    }
    // Restores the colour that Apply changed, so the colour in force comes back after the label.
    if (Color)
        Color->Restore();
    return 1;
}

int TLabel::DrawTextLine(const std::string& text, int x, int y) {
    // Without a colour, the current alpha is kept, so the shadow and text passes draw at the alpha
    // already in force.
    const float alpha = Color ? Color->Alpha : platform::GetAlpha();
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (!Shadow) {
        platform::SetAlpha(alpha);
        if (BitmapFont)
            BitmapFont->DrawAligned(text, fx, fy, Alignment, RoundCoords, RoundCoords, 0);
        else
            ccDrawTextAligned(text, fx, fy, 0, Alignment, RoundCoords);
    } else {
        // The shadow settings are applied, and ccTextAlpha is set to the line's alpha, before the
        // shadowed draw reads them.
        Shadow->ApplyToText();
        ccTextAlpha = alpha;
        if (BitmapFont)
            BitmapFont->DrawAlignedWithShadow(text, fx, fy, Alignment, RoundCoords, RoundCoords);
        else
            ccDrawTextAligned(text, fx, fy, 1, Alignment, RoundCoords);
    }
    return 0;
}

// ---- TTextCursor -----------------------------------------------------------------------------

int TTextCursor::Init(int newX, int newY, int newLinegap) {
    x = newX;
    y = newY;
    linegap = newLinegap;
    return 0;
}

int TTextCursor::NewLine() {
    // Moves only y; x stays where Init put it.
    y += linegap;
    return 0;
}

int TTextCursor::Output(const std::string& text) {
    // Draws in whatever colour and image font are in force, with the shadow flag taken from
    // Shadow.
    return ccDrawText(text, static_cast<float>(x), static_cast<float>(y), Shadow, 0);
}

int TTextCursor::OutputNL(const std::string& text) {
    Output(text);
    return NewLine();
}
