/*
 * Decodes the first frame of encoded image bytes with the Windows Imaging Component and returns it
 * as a DIB section of the requested size. The bytes are read through a WIC stream over memory,
 * decoded, converted to 32-bit premultiplied BGRA, scaled with the Fant filter and copied into the
 * bitmap's pixels. Each COM object is held by a ComPointer that releases it on every return, and a
 * bitmap whose copy fails is deleted before null is returned.
 */
#include "platform/win32/png_image.h"

#include <wincodec.h>

namespace kestrum::win32 {
namespace {

// Releases a COM interface when it goes out of scope.
template <typename Interface>
class ComPointer {
  public:
    ComPointer() = default;
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ~ComPointer() {
        if (pointer_)
            pointer_->Release();
    }
    // Gives the address of the held pointer to a creating call. Anything already held would not be
    // released first, so each ComPointer is filled only once.
    Interface** out() { return &pointer_; }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

  private:
    Interface* pointer_ = nullptr;
};

}  // namespace

HBITMAP decodeImageScaled(const std::string& encodedBytes, int width, int height) {
    if (encodedBytes.empty() || width <= 0 || height <= 0)
        return nullptr;
    // Every WIC object below is made by this factory, and each failure returns null while the
    // ComPointers release what was made so far.
    ComPointer<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()))))
        return nullptr;
    ComPointer<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(
            reinterpret_cast<BYTE*>(const_cast<char*>(encodedBytes.data())),
            static_cast<DWORD>(encodedBytes.size()))))
        return nullptr;
    ComPointer<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.out())))
        return nullptr;
    ComPointer<IWICBitmapFrameDecode> frame;
    // Only frame 0 is read, so later frames of a multi-frame image are ignored.
    if (FAILED(decoder->GetFrame(0, frame.out())))
        return nullptr;
    ComPointer<IWICFormatConverter> converter;
    // Premultiplied BGRA has the byte order of a 32-bit DIB and the alpha form AlphaBlend expects.
    if (FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return nullptr;
    ComPointer<IWICBitmapScaler> scaler;
    if (FAILED(factory->CreateBitmapScaler(scaler.out())) ||
        FAILED(scaler->Initialize(converter.get(), static_cast<UINT>(width),
                                  static_cast<UINT>(height), WICBitmapInterpolationModeFant)))
        return nullptr;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, like WIC's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    // The pixel memory belongs to the bitmap and is freed with it by DeleteObject.
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap)
        return nullptr;
    // Rows of 32-bit pixels need no padding: width 10 gives a stride of 40, so 10 rows take 400
    // bytes.
    const UINT stride = static_cast<UINT>(width) * 4;
    if (FAILED(scaler->CopyPixels(nullptr, stride, stride * static_cast<UINT>(height),
                                  static_cast<BYTE*>(pixels)))) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

}  // namespace kestrum::win32
