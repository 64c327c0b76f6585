// Each program's icon as Windows finds it in the exe: resource 1 holds exactly the committed
// .ico of that program, and every image in it loads and draws the same picture as the Linux
// package's icon of that size (or, at the sizes only Windows has, the pixels the file stores).
// Runs under Wine.
#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/png_image.h"

namespace kestrum::win32 {
namespace {

// One row per program under test: the exe and the committed .ico come from build-defined paths,
// and hicolorName is the file name looked up under each hicolor size folder of the Linux package.
struct Program {
    const char* name;
    const char* exe;
    const char* ico;
    const char* hicolorName;
};

// EachProgramHasItsOwnIcon indexes the first two rows directly, so this table needs at least two
// entries.
const Program kPrograms[] = {
    {"kestrum_xun", KESTRUM_XUN, KESTRUM_WINDOWS_RESOURCES "/kestrum_xun.ico", "io.kestrum.xun"},
    {"kestrum_ri", KESTRUM_RI, KESTRUM_WINDOWS_RESOURCES "/kestrum_ri.ico", "io.kestrum.ri"},
};

// A file that cannot be opened yields an empty string, because the stream iterator starts at end;
// the drawing test uses that empty result to mean no hicolor icon of that size.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads count bytes starting at `at` as a little-endian number, taking the highest byte first and
// shifting it up; bytes 0x10 0x01 with count 2 give 0x0110, that is 272.
std::uint32_t little(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Where the directory's width byte is 0, size holds 256.
struct IcoImage {
    int size;
    std::string bytes;  // a BITMAPINFOHEADER with its rows and mask, or a PNG file
};

// The images of an .ico file, in its order; empty when the directory does not fit the file.
std::vector<IcoImage> readIco(const std::string& file) {
    // The icon directory starts with a reserved word that must be 0 and a type of 1, meaning icons
    // rather than cursors; bytes 4 and 5 give the image count.
    if (file.size() < 6 || little(file, 0, 2) != 0 || little(file, 2, 2) != 1)
        return {};
    const std::size_t count = little(file, 4, 2);
    // Each entry is 16 bytes after the 6-byte header, so 3 images need at least 54 bytes.
    if (file.size() < 6 + 16 * count)
        return {};
    std::vector<IcoImage> images;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        // Entry bytes 8 to 11 give the image's length and bytes 12 to 15 its offset from the start
        // of the file.
        const std::size_t length = little(file, entry + 8, 4), offset = little(file, entry + 12, 4);
        if (offset + length > file.size())
            return {};
        // A width byte of 0 stands for 256 px, since 256 does not fit in a byte.
        const int width = static_cast<std::uint8_t>(file[entry]);
        images.push_back({width == 0 ? 256 : width, file.substr(offset, length)});
    }
    return images;
}

// Copies the raw bytes of a resource out of the loaded module, or returns an empty string when it
// is not found or cannot be locked.
std::string resourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return {};
    const void* data = LockResource(LoadResource(module, found));
    return data ? std::string(static_cast<const char*>(data), SizeofResource(module, found))
                : std::string();
}

// Passing -1 makes the count include the terminator, so the first call sizes the string and
// pop_back then drops that extra character.
std::wstring wide(const char* text) {
    std::wstring result(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), static_cast<int>(result.size()));
    result.pop_back();  // the terminator
    return result;
}

// Top-down BGRA pixels; colour straight or premultiplied, which agree where alpha is 255.
using Pixels = std::vector<std::uint8_t>;

// Decodes the PNG at size by size and copies size*size*4 bytes from the resulting DIB section's
// bits. It returns empty when decoding fails or the handle is not a DIB section, because
// GetObjectW then reports less than sizeof DIBSECTION.
Pixels pngPixels(const std::string& png, int size) {
    HBITMAP bitmap = decodeImageScaled(png, size, size);
    DIBSECTION section = {};
    if (!bitmap || GetObjectW(bitmap, sizeof section, &section) != sizeof section)
        return {};
    const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    Pixels pixels(bits, bits + static_cast<std::size_t>(size) * size * 4);
    DeleteObject(bitmap);
    return pixels;
}

// A PNG image is decoded. Any other image is read as a 32-bit DIB, whose first 4 bytes give the
// header size and whose colour rows follow the header; the mask after them is not read.
Pixels storedPixels(const IcoImage& image) {
    const int size = image.size;
    if (image.bytes.rfind("\x89PNG", 0) == 0)
        return pngPixels(image.bytes, size);
    Pixels pixels(static_cast<std::size_t>(size) * size * 4);
    const std::size_t header = little(image.bytes, 0, 4);
    // A 16 px image with a 40-byte header needs 40 + 1024 bytes.
    if (image.bytes.size() < header + pixels.size())
        return {};
    const std::size_t rowBytes = static_cast<std::size_t>(size) * 4;
    // The file's first row is the bottom one, so it goes to row size-1, which gives the same
    // top-down order as the drawn pixels.
    for (int row = 0; row < size; ++row)  // stored bottom-up
        image.bytes.copy(reinterpret_cast<char*>(pixels.data()) + (size - 1 - row) * rowBytes,
                         rowBytes, header + row * rowBytes);
    return pixels;
}

// The icon drawn the way a window's caption draws it, over magenta.
Pixels drawnPixels(HICON icon, int size) {
    // As BGRA bytes this is FF 00 FF, which the transparent-pixel check looks for.
    constexpr std::uint32_t kMagenta = 0x00FF00FF;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    // A negative height makes the section top-down, matching the Pixels layout.
    info.bmiHeader.biHeight = -size;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP canvas = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!canvas)
        return {};
    const std::size_t pixelCount = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    auto* words = static_cast<std::uint32_t*>(bits);
    // Pre-filled so that wherever the icon is transparent, the canvas still shows magenta after
    // drawing.
    std::fill(words, words + pixelCount, kMagenta);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, canvas);
    const bool drawn = DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    // GDI may batch its drawing, so it is flushed before the bits are read directly.
    GdiFlush();
    const auto* bytes = static_cast<const std::uint8_t*>(bits);
    // Copied before the canvas is deleted; when DrawIconEx fails the result is empty, which the
    // size assertion then reports.
    Pixels pixels = drawn ? Pixels(bytes, bytes + pixelCount * 4) : Pixels();
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(canvas);
    return pixels;
}

class ProgramIcon : public testing::TestWithParam<Program> {
  protected:
    void SetUp() override {
        // Loading as a data file and image resource maps the exe for resource lookups without
        // running its code.
        module_ = LoadLibraryExW(wide(GetParam().exe).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << GetParam().exe << ": error " << GetLastError();
        images_ = readIco(readFile(GetParam().ico));
        ASSERT_FALSE(images_.empty()) << GetParam().ico << " is missing or no icon file";
    }
    // Freed only when loaded, because a failed assertion in SetUp still leads to TearDown.
    void TearDown() override {
        if (module_)
            FreeLibrary(module_);
    }

    HMODULE module_ = nullptr;
    std::vector<IcoImage> images_;
};

// Group icon resource 1 is a 6-byte header followed by 14-byte entries. These are shorter than the
// 16-byte .ico entries because each ends in a 2-byte RT_ICON id instead of a 4-byte file offset.
TEST_P(ProgramIcon, ResourceOneHoldsTheProgramsCommittedIcon) {
    const std::string group = resourceBytes(module_, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u) << "no icon group 1";
    const std::size_t count = little(group, 4, 2);
    ASSERT_EQ(count, images_.size());
    // The exact size rules out extra bytes: 5 images need 6 + 70 = 76 bytes.
    ASSERT_EQ(group.size(), 6 + 14 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 14 * i;
        const int width = static_cast<std::uint8_t>(group[entry]);
        EXPECT_EQ(width == 0 ? 256 : width, images_[i].size);
        EXPECT_EQ(little(group, entry + 8, 4), images_[i].bytes.size());
        // Bytes 12 and 13 give the RT_ICON id that holds this image; its bytes must match the
        // committed .ico's image exactly.
        const auto id = static_cast<WORD>(little(group, entry + 12, 2));
        EXPECT_TRUE(resourceBytes(module_, MAKEINTRESOURCEW(id), RT_ICON) == images_[i].bytes)
            << "the " << images_[i].size << " px image differs from " << GetParam().ico;
    }
}

TEST_P(ProgramIcon, EveryImageLoadsAndDrawsTheSamePicture) {
    // As the program's windows load it.
    EXPECT_NE(LoadIconW(module_, MAKEINTRESOURCEW(1)), nullptr);
    // COM is set up once for the thread before any image is decoded, and released after the loop.
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    for (const IcoImage& image : images_) {
        const int size = image.size;
        SCOPED_TRACE(std::to_string(size) + " px");
        auto icon = static_cast<HICON>(
            LoadImageW(module_, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr);
        const std::string side = std::to_string(size);
        // Produces, for example, KESTRUM_HICOLOR_ICONS/48x48/apps/io.kestrum.xun.png.
        std::string hicolorFile = KESTRUM_HICOLOR_ICONS "/";
        hicolorFile.append(side).append("x").append(side).append("/apps/");
        hicolorFile.append(GetParam().hicolorName).append(".png");
        const std::string hicolor = readFile(hicolorFile);
        // Sizes without a Linux PNG are read as empty, so they are compared with the pixels the
        // .ico itself stores.
        const Pixels expected = hicolor.empty() ? storedPixels(image) : pngPixels(hicolor, size);
        const Pixels drawn = drawnPixels(icon, size);
        DestroyIcon(icon);
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(size) * size * 4);
        ASSERT_EQ(drawn.size(), expected.size());
        // Only fully opaque and fully clear pixels are counted; partly transparent pixels blend
        // with magenta and are skipped.
        int opaque = 0, transparent = 0, wrong = 0;
        for (std::size_t at = 0; at < expected.size(); at += 4) {
            const std::uint8_t alpha = expected[at + 3];
            if (alpha == 255) {
                ++opaque;
                // Compares blue, green and red only; the drawn alpha byte is ignored.
                wrong += std::equal(&expected[at], &expected[at + 3], &drawn[at]) ? 0 : 1;
            } else if (alpha == 0) {
                ++transparent;
                // A clear pixel must still show the magenta fill: blue FF, green 0, red FF.
                wrong += drawn[at] == 0xFF && drawn[at + 1] == 0 && drawn[at + 2] == 0xFF ? 0 : 1;
            }
        }
        EXPECT_GT(opaque, 0);
        EXPECT_GT(transparent, 0);  // both designs leave the corners clear
        EXPECT_EQ(wrong, 0) << "of " << opaque << " opaque and " << transparent
                            << " transparent pixels";
    }
    CoUninitialize();
}

// Each instance is named by Program::name, for example
// Programs/ProgramIcon.EveryImageLoadsAndDrawsTheSamePicture/kestrum_xun.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramIcon, testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramIcons, EachProgramHasItsOwnIcon) {
    // Compares the committed files byte for byte, so two programs sharing one icon file fail.
    EXPECT_FALSE(readFile(kPrograms[0].ico) == readFile(kPrograms[1].ico));
}

}  // namespace
}  // namespace kestrum::win32
