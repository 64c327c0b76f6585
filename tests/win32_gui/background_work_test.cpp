// Background work on Windows: the window stays alive while a worker thread runs, input waits,
// and a close of the window during the work reaches the work and then closes the window.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "common/form/form.h"
#include "platform/win32/form_window.h"
#include "platform/win32/win32_services.h"

namespace kestrum::win32 {
namespace {

struct Counts {
    int clicks = 0;
    int refreshes = 0;
    int destroyings = 0;
    bool controlsAliveAtDestroying = false;
};

class BackgroundWorkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WindowDefinition definition;
        definition.title = "background";
        definition.width = 300;
        definition.height = 200;
        ControlDefinition label = makeControl(ControlKind::Label, "label", 10, 10, 200, 24);
        label.onLeftPressed = [this](Form&) { ++counts_.clicks; };
        definition.controls.push_back(label);
        definition.accelerators.push_back(
            handlingKey(Key::F5, [this](Form&) { ++counts_.refreshes; }));
        definition.onDestroying = [this](Form&) {
            ++counts_.destroyings;
            counts_.controlsAliveAtDestroying = IsWindow(shown_->controlHandle("label"));
        };
        form_ = std::make_unique<Form>(definition, services_);
        window_ = std::make_unique<FormWindow>(*form_, FormWindow::Role::Modal, nullptr);
        shown_ = window_.get();
        ASSERT_FALSE(window_->isDestroyed());
        services_.registerWindow(*form_, window_->handle());
        window_->show();
    }
    void TearDown() override {
        window_.reset();
        services_.unregisterWindow(*form_);
    }

    // A click on the label and F5, as the mouse and keyboard make them.
    void postClickAndF5() {
        HWND label = window_->controlHandle("label");
        PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        PostMessageW(label, WM_KEYDOWN, VK_F5, 1);
        PostMessageW(label, WM_KEYUP, VK_F5, 0xC0000001);
    }

    // Delivers what is queued, for up to the time or until `done` holds.
    template <typename Done>
    void pumpUntil(Done done, DWORD milliseconds) {
        const ULONGLONG until = GetTickCount64() + milliseconds;
        while (!done() && GetTickCount64() < until) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                FormWindow::dispatch(message);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }

    Counts counts_;
    Win32Services services_;
    std::unique_ptr<Form> form_;
    std::unique_ptr<FormWindow> window_;
    FormWindow* shown_ = nullptr;  // stays set while window_ is reset
};

TEST_F(BackgroundWorkTest, ACloseDuringTheWorkHidesTheWindowCancelsTheWorkThenClosesIt) {
    HWND handle = window_->handle();
    postClickAndF5();  // made while the work runs: not delivered
    std::atomic<bool> cancelled{false};
    int onCloseCalls = 0;
    int steps = 0;
    bool stepsRanOnUiThread = true;
    const DWORD uiThread = GetCurrentThreadId();
    const ULONGLONG start = GetTickCount64();
    services_.runInBackground(
        *form_,
        [&] {
            // Progress handed to the window until the close; the close button is pressed
            // after a few steps.
            while (!cancelled && GetTickCount64() - start < 10000) {
                services_.runOnUiThread([&] {
                    stepsRanOnUiThread = stepsRanOnUiThread && GetCurrentThreadId() == uiThread;
                    if (++steps == 5)
                        PostMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
                });
                Sleep(10);
            }
        },
        [&] {
            ++onCloseCalls;
            EXPECT_EQ(GetCurrentThreadId(), uiThread);
            cancelled = true;
        });

    EXPECT_EQ(onCloseCalls, 1);
    ASSERT_TRUE(cancelled) << "the close reached the work";
    EXPECT_GE(steps, 5);
    EXPECT_TRUE(stepsRanOnUiThread);
    EXPECT_EQ(counts_.clicks, 0) << "clicks during the work are not delivered";
    EXPECT_EQ(counts_.refreshes, 0) << "keys during the work are not delivered";
    EXPECT_FALSE(IsWindowVisible(handle)) << "the window went at once";
    EXPECT_FALSE(window_->isDestroyed()) << "the close itself waits for the calling handler";
    EXPECT_EQ(counts_.destroyings, 0);

    pumpUntil([&] { return window_->isDestroyed(); }, 5000);
    EXPECT_TRUE(window_->isDestroyed()) << "then the window closes the ordinary way";
    EXPECT_EQ(counts_.destroyings, 1);
    EXPECT_TRUE(counts_.controlsAliveAtDestroying);
}

TEST_F(BackgroundWorkTest, WorkWithoutACloseLeavesTheWindowTakingInputAndKeepsAQuit) {
    bool onClose = false;
    DWORD workThread = 0;
    services_.runInBackground(
        *form_,
        [&] {
            workThread = GetCurrentThreadId();
            Sleep(50);
        },
        [&] { onClose = true; });
    EXPECT_NE(workThread, GetCurrentThreadId()) << "the work ran on a thread of its own";
    EXPECT_FALSE(onClose);
    EXPECT_TRUE(IsWindowVisible(window_->handle()));

    postClickAndF5();
    pumpUntil([&] { return counts_.refreshes > 0; }, 2000);
    EXPECT_EQ(counts_.clicks, 1) << "input is delivered again after the work";
    EXPECT_EQ(counts_.refreshes, 1);

    // A quit that arrives during the work is left for the loop that runs after it.
    const DWORD uiThread = GetCurrentThreadId();
    services_.runInBackground(
        *form_, [&] { PostThreadMessageW(uiThread, WM_QUIT, 3, 0); }, [] {});
    MSG message;
    bool quit = false;
    while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        quit = message.message == WM_QUIT && message.wParam == 3;
    EXPECT_TRUE(quit);
    EXPECT_FALSE(window_->isDestroyed());
}

}  // namespace
}  // namespace kestrum::win32
