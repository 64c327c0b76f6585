// Long work on the Qt backend: while it runs the window repaints and takes no clicks or keys,
// and a close of the window cancels the work, hides the window at once and closes it when the
// handler is done. F5 reaches the window's accelerator from any child.
#include <gtest/gtest.h>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/charset.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/qt_services.h"
#include "qt_test_support.h"

namespace kestrum {
namespace {

using Clock = std::chrono::steady_clock;

// Tallies that the window's handlers raise: `clicks` for a left press on the label, `keys` for the
// F5 accelerator. The handlers hold them by reference, so a `Counts` must outlive any form built
// from it.
struct Counts {
    int clicks = 0;
    int keys = 0;
};

// Builds the test window with three parts: a label that counts left presses, a one-column list
// that gives the window a focusable child, and an F5 accelerator that counts key presses. The
// lambdas capture `counts` by reference.
WindowDefinition windowWithALabelAndF5(Counts& counts) {
    WindowDefinition window;
    window.title = gbk("载入");
    window.width = 300;
    window.height = 200;
    ControlDefinition label = makeControl(ControlKind::Label, "label", 10, 10, 200, 30);
    label.onLeftPressed = [&counts](Form&) { ++counts.clicks; };
    window.controls.push_back(label);
    ControlDefinition list = makeControl(ControlKind::ListView, "list", 10, 50, 200, 100);
    list.columns = {{gbk("代码"), 100}};
    window.controls.push_back(list);
    window.accelerators.push_back(handlingKey(Key::F5, [&counts](Form&) { ++counts.keys; }));
    return window;
}

// Counts paints of one widget and the close events that reach another.
class EventCounter : public QObject {
  public:
    EventCounter(QWidget* painted, QWidget* closed) : painted_(painted), closed_(closed) {
        // The same counter filters both widgets, so `eventFilter` tells them apart by `watched`.
        painted_->installEventFilter(this);
        closed_->installEventFilter(this);
    }
    int paints = 0;
    int closes = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == painted_ && event->type() == QEvent::Paint)
            ++paints;
        if (watched == closed_ && event->type() == QEvent::Close)
            ++closes;
        // Returning false lets every event go on to its widget, so counting never changes what the
        // window does.
        return false;
    }

  private:
    QWidget* painted_;
    QWidget* closed_;
};

TEST(BackgroundWorkOnQt, WindowStaysAliveAndItsCloseCancelsTheWork) {
    testApplication();
    QtServices services;
    Counts counts;
    Form form(windowWithALabelAndF5(counts), services);
    FormWidget widget(form);
    // The test undoes this with `unregisterWindow` at its end, after the work and the close have
    // run.
    services.registerWindow(form, &widget);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QWidget* label = widget.widgetOf("label");
    // The counter is installed only after the window is exposed, so the paints it counts come
    // after the first showing.
    EventCounter events(label, &widget);

    // The user clicks and presses F5, then closes the window, while the work runs.
    QTimer::singleShot(100, &widget, [&] {
        QTest::mouseClick(label, Qt::LeftButton);
        QTest::keyClick(&widget, Qt::Key_F5);
    });
    // Both timers can only fire while `runInBackground` below is still running. So the test counts
    // on that call turning the event loop until the work ends; otherwise the close would never
    // reach `onClose`.
    QTimer::singleShot(300, &widget, [&] { widget.close(); });

    // Atomic because the close handler sets it and the worker loop reads it, each from its own
    // side of `runInBackground`.
    std::atomic<bool> cancelled{false};
    int onCloseCalls = 0;
    int steps = 0;
    int paintsDuringWork = 0;
    const auto start = Clock::now();
    Clock::time_point closedAt;
    services.runInBackground(
        form,
        [&] {
            // Hands its progress to the window until it is told to stop (or gives up).
            while (!cancelled && Clock::now() - start < std::chrono::seconds(10)) {
                // Each step goes through `runOnUiThread`, so `steps` and `paintsDuringWork` are
                // only touched there. The new caption makes the label repaint, and the paint count
                // seen at that moment is kept.
                services.runOnUiThread([&] {
                    form.control("label").setCaption(gbk("第") + std::to_string(++steps));
                    paintsDuringWork = events.paints;
                });
                // With 20 ms per step, the roughly 300 ms before the close allows well over the
                // three steps that the check below asks for.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        },
        [&] {
            ++onCloseCalls;
            closedAt = Clock::now();
            // Setting the flag last means the worker sees it only after `closedAt` is stored, so
            // the elapsed time measured below starts at the close.
            cancelled = true;
        });
    // `returnedAt - closedAt` is how long the worker took to notice the cancel and finish; one 20
    // ms sleep plus a step fits easily inside the 500 ms allowed.
    const auto returnedAt = Clock::now();

    EXPECT_EQ(onCloseCalls, 1);
    ASSERT_TRUE(cancelled) << "the close reached the work";
    EXPECT_LT(returnedAt - closedAt, std::chrono::milliseconds(500)) << "the work ended soon";
    EXPECT_GT(steps, 3) << "the worker's progress ran on the user-interface thread";
    EXPECT_GT(paintsDuringWork, 0) << "the label repainted while the work ran";
    // The click and the F5 from the 100 ms timer came while the work ran, so neither counter may
    // have moved.
    EXPECT_EQ(counts.clicks, 0) << "clicks during the work are not delivered";
    EXPECT_EQ(counts.keys, 0) << "keys during the work are not delivered";
    EXPECT_FALSE(widget.isVisible()) << "the window went at once";
    // The window is hidden but has not yet had its close event; the closes count is still 0.
    EXPECT_EQ(events.closes, 0) << "the close itself waits for the handler";

    // One turn of the event loop delivers the close that was held back.
    QApplication::processEvents();
    EXPECT_EQ(events.closes, 1) << "then the window closes the ordinary way";

    QTest::mouseClick(label, Qt::LeftButton);
    // The label takes a click again, so clicks goes from 0 to 1.
    EXPECT_EQ(counts.clicks, 1) << "input is delivered again after the work";
    services.unregisterWindow(form);
}

// Work that finishes on its own: the close handler must never run, and the window stays shown.
TEST(BackgroundWorkOnQt, WorkWithoutACloseLeavesTheWindowOpen) {
    testApplication();
    QtServices services;
    Counts counts;
    Form form(windowWithALabelAndF5(counts), services);
    FormWidget widget(form);
    services.registerWindow(form, &widget);
    widget.show();
    bool ran = false;
    bool onClose = false;
    services.runInBackground(
        form, [&] { ran = true; }, [&] { onClose = true; });
    // Gives anything the finished work left posted a chance to run before the checks.
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(onClose);
    EXPECT_TRUE(widget.isVisible());
    services.unregisterWindow(form);
}

// No `registerWindow` here: key routing from a child to the accelerator rests on `FormWidget`
// alone.
TEST(FormWidgetKeys, F5ReachesTheAcceleratorFromAnyChild) {
    testApplication();
    QtServices services;
    Counts counts;
    Form form(windowWithALabelAndF5(counts), services);
    FormWidget widget(form);
    widget.show();
    QWidget* list = widget.widgetOf("list");
    struct Case {
        const char* name;
        QWidget* target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The expected total of `counts.keys` after this case, not this case's own count.
        int keysAfter;
    };
    const Case cases[] = {
        {"F5 on the window", &widget, Qt::Key_F5, Qt::NoModifier, 1},
        {"F5 on the list that has the focus", list, Qt::Key_F5, Qt::NoModifier, 2},
        {"F6 is not bound", list, Qt::Key_F6, Qt::NoModifier, 2},
        {"Ctrl+F5 is another key", list, Qt::Key_F5, Qt::ControlModifier, 2},
    };
    // The cases share `counts` and run in order, so the totals go 1, 2, 2, 2: only the first two
    // presses reach the accelerator.
    for (const Case& c : cases) {
        // Focus goes to the target first, so the key arrives as it would from a focused widget.
        c.target->setFocus();
        QTest::keyClick(c.target, c.key, c.modifiers);
        EXPECT_EQ(counts.keys, c.keysAfter) << c.name;
    }
}

}  // namespace
}  // namespace kestrum
