// Windows decodes JPEG itself (the Windows Imaging Component), so the program carries no JPEG
// library of its own there.
#include <windows.h>

#include <wincodec.h>

#include "platform/Files.h"
#include "platform/JpegFile.h"
#include "platform/SysError.h"
#include "platform/WinText.h"

namespace vantrel {

namespace {

// The pictures are ours and small; anything larger is not a picture of the program.
constexpr long long MaxPixels = 16LL * 1024 * 1024;

template <typename T>
struct TComPtr {
    T* p = nullptr;
    ~TComPtr() {
        if (p) p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// COM on this thread for the decoding, unless the thread has it already in another mode (a
// window's thread), which serves as well.
class TComScope {
public:
    TComScope() : result_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~TComScope() {
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
    HRESULT Result() const { return result_; }

private:
    HRESULT result_;
};

}  // namespace

TRgbImage LoadJpegFile(const std::string& path) {
    const auto fail = [&path](const std::string& why, int code) -> TRgbImage {
        throw EFileError("Cannot read picture " + path + ": " + why, code);
    };
    const std::wstring name = WideName(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const int code = attributes == INVALID_FILE_ATTRIBUTES ? int(::GetLastError()) : ERROR_ACCESS_DENIED;
        throw EFileError("Cannot open picture " + path + ": " + FormatSysError(code), code);
    }

    const TComScope com;
    if (!com.Usable()) return fail(FormatSysError(int(com.Result())), int(com.Result()));
    TComPtr<IWICImagingFactory> factory;
    TComPtr<IWICBitmapDecoder> decoder;
    TComPtr<IWICBitmapFrameDecode> frame;
    TComPtr<IWICFormatConverter> converter;
    HRESULT hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromFilename(name.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                &decoder);
    if (FAILED(hr)) return fail("not a readable picture", 0);
    GUID container{};
    if (FAILED(decoder->GetContainerFormat(&container)) || container != GUID_ContainerFormatJpeg)
        return fail("not a JPEG picture", 0);
    UINT width = 0, height = 0;
    if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)))
        return fail("not a readable picture", 0);
    if (width == 0 || height == 0 || (long long)width * height > MaxPixels)
        return fail("unsupported size or colour format", 0);
    // Blue, green, red is the order every decoder offers; ours is red first.
    hr = factory->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame.p, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    TRgbImage image;
    image.Width = int(width);
    image.Height = int(height);
    image.Pixels.resize(std::size_t(width) * height * 3);
    if (SUCCEEDED(hr)) hr = converter->CopyPixels(nullptr, width * 3, UINT(image.Pixels.size()), image.Pixels.data());
    if (FAILED(hr)) return fail("not a readable picture", 0);
    for (std::size_t i = 0; i + 2 < image.Pixels.size(); i += 3) std::swap(image.Pixels[i], image.Pixels[i + 2]);
    return image;
}

}  // namespace vantrel
