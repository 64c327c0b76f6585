/*
 * Picks a font face that can draw the characters the program shows at run time. Glyph coverage is
 * measured by counting the characters a face has no glyph for. When the named face lacks some,
 * coveringFace tries the usual Chinese faces and then every installed GB2312 face, and keeps the
 * face that misses the fewest.
 */
#include "platform/win32/font_choice.h"

#include <algorithm>

namespace kestrum::win32 {
namespace {

// Other names of the faces a Chinese Windows has; each may be installed where the name the
// window gives is not (an English Windows knows its faces by their English names).
constexpr const wchar_t* kUsualChineseFaces[] = {
    L"Microsoft YaHei", L"Microsoft YaHei UI", L"SimSun", L"宋体", L"NSimSun", L"SimHei"};

// A negative height asks GDI for that character height in pixels, without the internal leading.
HFONT fontOfFace(const std::wstring& face, int pixelHeight) {
    return CreateFontW(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// Each face the enumeration reports is added, and returning 1 lets the enumeration go on.
int CALLBACK addFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
    reinterpret_cast<std::vector<std::wstring>*>(faces)->emplace_back(font->lfFaceName);
    return 1;
}

}  // namespace

// The printable ASCII range 0x20 to 0x7E, which is 95 characters, followed by the full-width
// punctuation and symbols the program uses.
std::wstring runTimeCharacters() {
    std::wstring characters;
    for (wchar_t c = 0x20; c < 0x7F; ++c)
        characters += c;
    return characters + L"…：；，。、（）“”？！★☆▼—";
}

// A null font, or a failed conversion, counts every character as missing. With
// GGI_MARK_NONEXISTING_GLYPHS, each character without a glyph gets the index 0xFFFF.
std::size_t missingGlyphs(HDC dc, HFONT font, std::wstring_view characters) {
    if (characters.empty())
        return 0;
    if (!font)
        return characters.size();
    HGDIOBJ previous = SelectObject(dc, font);
    std::vector<WORD> glyphs(characters.size());
    const DWORD converted =
        GetGlyphIndicesW(dc, characters.data(), static_cast<int>(characters.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, previous);
    if (converted == GDI_ERROR)
        return characters.size();
    return static_cast<std::size_t>(std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF}));
}

std::size_t missingGlyphs(HDC dc, const std::wstring& face, std::wstring_view characters) {
    // The size only needs to be one a font can be made at, since coverage does not depend on it.
    HFONT font = fontOfFace(face, 16);
    const std::size_t missing = missingGlyphs(dc, font, characters);
    if (font)
        DeleteObject(font);
    return missing;
}

std::vector<std::wstring> fallbackFaces(HDC dc) {
    // The usual faces come first, then the other installed GB2312 faces in enumeration order, each
    // name at most once.
    std::vector<std::wstring> faces(std::begin(kUsualChineseFaces), std::end(kUsualChineseFaces));
    std::vector<std::wstring> installed;
    LOGFONTW wanted = {};
    wanted.lfCharSet = GB2312_CHARSET;
    EnumFontFamiliesExW(dc, &wanted, addFace, reinterpret_cast<LPARAM>(&installed), 0);
    for (const std::wstring& face : installed) {
        // "@" faces lay their glyphs on their side, for vertical text.
        if (face.empty() || face.front() == L'@')
            continue;
        if (std::find(faces.begin(), faces.end(), face) == faces.end())
            faces.push_back(face);
    }
    return faces;
}

std::wstring coveringFace(const std::wstring& named, std::wstring_view characters) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return named;
    // The named face is kept when nothing does better, including when the device context cannot be
    // made. Only a strictly smaller count replaces it, so ties keep the earlier face: if the named
    // face misses 3 characters and the first fallback misses 0, the search stops at that fallback.
    std::wstring best = named;
    std::size_t fewestMissing = missingGlyphs(dc, named, characters);
    if (fewestMissing > 0) {
        for (const std::wstring& face : fallbackFaces(dc)) {
            const std::size_t missing = missingGlyphs(dc, face, characters);
            if (missing < fewestMissing) {
                best = face;
                fewestMissing = missing;
                if (missing == 0)
                    break;
            }
        }
    }
    DeleteDC(dc);
    return best;
}

}  // namespace kestrum::win32
