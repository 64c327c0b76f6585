// Reads what Windows shows of an installation, for the setup program's test
// (tests/wine/setup_install). Prints UTF-8 lines.
//
//   setup_probe link FILE.lnk          target=, arguments=, icon=PATH,INDEX, description=
//   setup_probe description FILE.exe   the FileDescription of the program's version
//                                      information (its first language)
//   setup_probe codepage               the system's ANSI code page (936 for Chinese Windows)
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts with an explicit length so the terminator is not written into the UTF-8 string. An
// empty name prints the bare value, as the description command does.
void print(const char* name, const std::wstring& value) {
    const int length = WideCharToMultiByte(
        CP_UTF8, 0, value.c_str(), static_cast<int>(value.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, value.c_str(), static_cast<int>(value.size()), utf8.data(),
                        length, nullptr, nullptr);
    std::printf("%s%s%s\n", name, name[0] ? "=" : "", utf8.c_str());
}

// Opens the shortcut through the shell link object and its IPersistFile interface. The result
// stays 1 unless the create, query and load steps all succeed, and both interfaces are released
// either way.
int readLink(const wchar_t* file) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    int result = 1;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(file, STGM_READ))) {
        // One buffer is reused for every field and cleared before each getter, so a field left
        // empty does not repeat the previous field's text.
        wchar_t text[MAX_PATH * 2] = {};
        int index = 0;
        // SLGP_RAWPATH gives the path as stored, without expanding environment variables.
        link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
        print("target", text);
        text[0] = L'\0';
        link->GetArguments(text, MAX_PATH * 2);
        print("arguments", text);
        text[0] = L'\0';
        link->GetIconLocation(text, MAX_PATH * 2, &index);
        print("icon", std::wstring(text) + L"," + std::to_wstring(index));
        text[0] = L'\0';
        link->GetDescription(text, MAX_PATH * 2);
        print("description", text);
        result = 0;
    }
    if (persist)
        persist->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return result;
}

// Exit 1 when any step fails: no version information, no Translation entry, or no FileDescription.
int readDescription(const wchar_t* file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0)
        return 1;
    std::vector<char> info(size);
    if (!GetFileVersionInfoW(file, 0, size, info.data()))
        return 1;
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    UINT length = 0;
    // Translation is a list of language and code page word pairs; the length check ensures at
    // least one pair before the first is used.
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(Translation))
        return 1;
    wchar_t key[64];
    // Language 0x0409 with code page 1200 (0x04b0) gives \StringFileInfo\040904b0\FileDescription.
    swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\FileDescription", translations[0].language,
             translations[0].codePage);
    wchar_t* description = nullptr;
    if (!VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&description), &length))
        return 1;
    print("", description);
    return 0;
}

}  // namespace

// The codepage command takes no argument and is checked first; the others need exactly one
// argument. Exit 2 means bad usage or an unknown command, and exit 1 means the probe itself
// failed.
int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wstring(argv[1]) == L"codepage") {
        std::printf("%u\n", GetACP());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: setup_probe (link FILE.lnk | description FILE.exe | codepage)\n");
        return 2;
    }
    const std::wstring command = argv[1];
    if (command == L"link")
        return readLink(argv[2]);
    if (command == L"description")
        return readDescription(argv[2]);
    return 2;
}
