// The Windows services against the real Windows API (under Wine): file dialog filters, the
// hand-over to the user-interface thread, the clipboard, modal windows, MIDI and the picture.
#include "platform/win32/win32_services.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "common/charset.h"
#include "common/form/form.h"
#include "common/resources/embedded_data.h"
#include "platform/win32/form_window.h"
#include "platform/win32/mci_midi_player.h"
#include "platform/win32/png_image.h"

namespace kestrum::win32 {
namespace {

using namespace std::string_literals;

// Each GBK piece becomes wide text followed by a NUL, and one more NUL ends the list. An empty
// list gives an empty string, not a lone NUL, and an empty piece still gets its NUL.
TEST(DialogFilter, EndsEachPieceWithANulAndTheListWithAnother) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::wstring expected;
    };
    // The s suffix builds each wstring from the literal's full length, so the embedded NULs are
    // kept; without it the string would stop at the first one.
    const Case cases[] = {
        {"one pair", {gbk("文本文件"), "*.txt"}, L"文本文件\0*.txt\0\0"s},
        {"two pairs",
         {gbk("TXT文档(*.txt)"), "*.txt", gbk("所有文件(*.*)"), "*.*"},
         L"TXT文档(*.txt)\0*.txt\0所有文件(*.*)\0*.*\0\0"s},
        {"empty piece kept", {"", "*.txt"}, L"\0*.txt\0\0"s},
        {"no filter", {}, L""s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialogFilter(c.pieces), c.expected);
    }
}

// A single entry is a full path. With more than one entry, the first is a folder and each later
// name is joined to it by a backslash; a root such as "C:\\" gets no second backslash. An empty
// buffer gives no paths.
TEST(ChosenFiles, ReadsOnePathOrAFolderWithItsNames) {
    struct Case {
        const char* name;
        std::wstring buffer;  // as the dialog leaves it, ended by two NULs
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one file", L"C:\\表格\\资金流向.txt\0\0"s, {"C:\\表格\\资金流向.txt"}},
        {"several in a folder",
         L"C:\\表格\0资金流向.txt\0阶段统计.txt\0\0"s,
         {"C:\\表格\\资金流向.txt", "C:\\表格\\阶段统计.txt"}},
        {"several in a drive's root", L"C:\\\0a.txt\0b.txt\0\0"s, {"C:\\a.txt", "C:\\b.txt"}},
        {"a name GBK lacks stays whole", L"D:\\😀 ไทย.txt\0\0"s, {"D:\\😀 ไทย.txt"}},
        {"nothing", L"\0\0"s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The raw pointer is passed because the buffer is read up to its double NUL, not by the
        // wstring's length.
        EXPECT_EQ(chosenFiles(c.buffer.c_str()), c.expected);
    }
}

// Called on the user-interface thread, the work runs at once. Called from another thread, the call
// returns only after the user-interface thread has run the work.
TEST(RunOnUiThread, RunsOnTheUserInterfaceThreadAndReturnsAfterIt) {
    Win32Services services;
    const DWORD uiThread = GetCurrentThreadId();

    DWORD ranOn = 0;
    services.runOnUiThread([&] { ranOn = GetCurrentThreadId(); });
    EXPECT_EQ(ranOn, uiThread);  // at once, from the user-interface thread itself

    std::atomic<bool> workerDone{false};
    DWORD workerRanOn = 0;
    bool ranBeforeReturn = false;
    // The worker records whether the work had already run by the time runOnUiThread returned.
    std::thread worker([&] {
        bool ran = false;
        services.runOnUiThread([&] {
            workerRanOn = GetCurrentThreadId();
            ran = true;
        });
        ranBeforeReturn = ran;
        workerDone = true;
    });
    // The user-interface thread's loop delivers the work.
    const ULONGLONG until = GetTickCount64() + 5000;
    while (!workerDone && GetTickCount64() < until) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // Joining first makes the worker's writes to these plain variables visible before they are
    // read.
    worker.join();
    EXPECT_EQ(workerRanOn, uiThread);
    EXPECT_TRUE(ranBeforeReturn);
}

// Empty text leaves the clipboard empty rather than holding an empty string. One extra wchar_t is
// allocated for the terminator.
void putOnClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (!text.empty()) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        auto* characters = static_cast<wchar_t*>(GlobalLock(memory));
        text.copy(characters, text.size());
        characters[text.size()] = L'\0';
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
    }
    CloseClipboard();
}

TEST(Clipboard, GivesTheTextAsGbkWithOneQuestionMarkForWhatGbkLacks) {
    Win32Services services;
    putOnClipboard(L"序号 代码\r\n1 600000 €\U0001F600");
    // The emoji is two UTF-16 units but only one character, so it must become a single '?'. An
    // empty clipboard gives an empty string.
    EXPECT_EQ(services.clipboardText(), gbk("序号 代码\r\n1 600000 ") + "\x80?");
    putOnClipboard(L"");
    EXPECT_EQ(services.clipboardText(), "");
}

TEST(LocalTime, IsTodaysDate) {
    Win32Services services;
    SYSTEMTIME now;
    GetLocalTime(&now);
    const LocalTime time = services.localTime();
    EXPECT_EQ(time.year, now.wYear);
    EXPECT_EQ(time.month, now.wMonth);
    EXPECT_EQ(time.day, now.wDay);
}

// The main window is made and registered first, so the modal has an owner to disable. It is
// unregistered at the end.
TEST(RunModal, DisablesTheOwnerUntilClosedAndRunsBothHandlersInOrder) {
    Win32Services services;
    WindowDefinition mainDefinition;
    mainDefinition.title = "main";
    mainDefinition.width = 300;
    mainDefinition.height = 200;
    Form mainForm(mainDefinition, services);
    FormWindow mainWindow(mainForm, FormWindow::Role::Main, nullptr);
    mainWindow.show();
    services.registerWindow(mainForm, mainWindow.handle());

    std::string events;
    bool ownerDisabledWhileOpen = false;
    WindowDefinition about;
    about.title = gbk("关于");
    about.width = 200;
    about.height = 100;
    about.controls.push_back(makeControl(ControlKind::Label, "usageLabel", 0, 0, 100, 20));
    about.onCreated = [&](Form& form) {
        events += "created ";
        // Closed as the user would close it, once the window runs.
        PostMessageW(services.windowOf(form), WM_CLOSE, 0, 0);
    };
    about.onDestroying = [&](Form& form) {
        events += "destroying ";
        // This is checked inside onDestroying, while the modal is still open. After runModal
        // returns, the owner must be enabled again.
        ownerDisabledWhileOpen = !IsWindowEnabled(mainWindow.handle());
        // The form still has its window while onDestroying runs.
        EXPECT_NE(services.windowOf(form), nullptr);
    };
    services.runModal(about);
    EXPECT_EQ(events, "created destroying ");
    EXPECT_TRUE(ownerDisabledWhileOpen);
    EXPECT_TRUE(IsWindowEnabled(mainWindow.handle()));
    services.unregisterWindow(mainForm);
}

// The temporary song files the player leaves in the temporary folder.
int songFilesLeft() {
    // The buffer is sized to GetTempPathW's limit. A file counts if its name begins with "kst" and
    // it ends in ".mid".
    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::wstring name = entry.path().filename().wstring();
        if (name.rfind(L"kst", 0) == 0 && entry.path().extension() == L".mid")
            ++count;
    }
    return count;
}

TEST(MciMidiPlayer, PlayingAndStoppingLeavesNothingBehindWithOrWithoutADevice) {
    const int before = songFilesLeft();
    {
        MciMidiPlayer player;
        player.play(std::string(resources::aboutSong()));
        player.play(std::string(resources::mainSong()));  // the first song stops
        // At most one file more than before: the second play takes the first one's place, whether
        // or not a device accepted it.
        EXPECT_LE(songFilesLeft(), before + 1);
        player.stop();
        EXPECT_FALSE(player.isOpen());
        EXPECT_EQ(songFilesLeft(), before);
        player.stop();  // nothing playing: nothing happens
        // Data that is not MIDI is handed in last. Leaving the block destroys the player, and
        // after that the count must be back where it started.
        player.play("not a MIDI file");
    }
    EXPECT_EQ(songFilesLeft(), before);
}

TEST(DecodeImageScaled, ScalesTheAboutPictureToTheBox) {
    // COM is set up on this thread for the decoding and released at the end.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    HBITMAP bitmap = decodeImageScaled(std::string(resources::aboutPicture()), 400, 177);
    ASSERT_NE(bitmap, nullptr);
    BITMAP size = {};
    GetObjectW(bitmap, sizeof(size), &size);
    // The bitmap has exactly the box's size, 400 x 177, in 32-bit pixels.
    EXPECT_EQ(size.bmWidth, 400);
    EXPECT_EQ(size.bmHeight, 177);
    EXPECT_EQ(size.bmBitsPixel, 32);
    DeleteObject(bitmap);

    // Data that is not an image, and a zero width, each give a null bitmap.
    EXPECT_EQ(decodeImageScaled("not an image", 400, 177), nullptr);
    EXPECT_EQ(decodeImageScaled(std::string(resources::aboutPicture()), 0, 177), nullptr);
    CoUninitialize();
}

}  // namespace
}  // namespace kestrum::win32
