// The bitmap font description (.fnt) on arbitrary bytes, beside a good page image: the font loads
// or is refused as a fatal error naming the file, and a loaded one measures and cuts text, never
// inside a character.

#include "framework/graphics/bitmap_font.h"
#include "framework/shell/game.h"
#include "fuzz/fuzz_support.h"
#include "platform/graphics.h"
#include "platform/pixmap.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    if (!Game) {
        Game = std::make_unique<TGame>();
        platform::PixmapPtr page = platform::CreatePixmap(64, 32);
        platform::SavePixmapPNG(page, fuzz::Folder() + "font.png");
    }
    fuzz::WriteFile("font.fnt", fuzz::Bytes(data, size));
    TBitmapFontPtr font;
    if (!fuzz::Guarded([&] { font = TBitmapFont::Create(fuzz::Folder() + "font", -1); }))
        return 0;
    // Latin-1, UTF-8 of two and three bytes, and a sequence cut short.
    const std::string sample = "Pelorin \xe9 \xc4\xac 0123 \xe2\x82\xac {}\xe2\x82";
    font->StringWidth(sample);
    font->StringHeight(sample);
    const std::string cut = font->TruncateString(sample, 40.0);
    fuzz::Check(sample.compare(0, cut.size(), cut) == 0, "a cut that is not a start of the text");
    size_t at = 0;
    for (char32_t code = 0; at < cut.size();)
        at = platform::NextCharacter(sample, at, code);
    fuzz::Check(at == cut.size(), "a cut inside a character");
    font->FindChar(300);
    font->CalcVRAM();
    font->Kill();
    return 0;
}
