// The real main windows built from their definitions on the Qt backend: geometry and fonts,
// the skins in grabbed pixels, and clicks that reach the handlers.
#include <gtest/gtest.h>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include "common/charset.h"
#include "common/skin/skin_table.h"
#include "daily/main_window_ids.h"
#include "platform/qt/form_widget.h"
#include "qt_test_support.h"
#include "support/memory_file_system.h"
#include "support/program_harness.h"
#include "support/scripted_services.h"
#include "support/settings_text.h"
#include "tenday/main_window_ids.h"

namespace kestrum {
namespace {

// Grabbing a window converts images on Qt's thread pool, which hands work over through futexes
// ThreadSanitizer cannot see; the grabbing tests run in the other builds.
#if defined(__SANITIZE_THREAD__)
#define SKIP_GRABS_UNDER_THREAD_SANITIZER() \
    GTEST_SKIP() << "Qt's image thread pool is opaque to ThreadSanitizer"
#else
// Expands to a no-op statement in other builds, so tests can call the macro unconditionally and
// end it with a semicolon.
#define SKIP_GRABS_UNDER_THREAD_SANITIZER() (void)0
#endif

// A program from the shared harness with its main window shown in Qt widgets.
class ShownWindow {
  public:
    // Members are built in declaration order: services and files come before running_, so they
    // already exist when program.start uses them.
    explicit ShownWindow(const ProgramUnderTest& program)
        : running_(program.start(services, files)) {}
    // The widgets go before the form they show.
    ~ShownWindow() { widget_.reset(); }
    Form& form() { return running_->form(); }
    FormWidget& widget() { return *widget_; }
    // The widget is built before fireCreated, so it follows what the created handlers change.
    // processEvents then lets queued list updates and painting happen before anything is grabbed.
    void show() {
        widget_ = std::make_unique<FormWidget>(form());
        form().fireCreated();
        widget_->show();
        QApplication::processEvents();
    }
    QImage grab() { return widget_->grab().toImage(); }

    ScriptedServices services;
    MemoryFileSystem files{"/opt/kestrum"};

  private:
    std::unique_ptr<RunningProgram> running_;
    std::unique_ptr<FormWidget> widget_;
};

// Writes the stored skin after the window object exists but before show(), so the file is present
// when the created event fires.
std::unique_ptr<ShownWindow> showWithSkin(const ProgramUnderTest& program, int storedSkin) {
    testApplication();
    auto shown = std::make_unique<ShownWindow>(program);
    shown->files.files["/opt/kestrum/" + program.settingsFile] =
        settingsText(std::to_string(storedSkin));
    shown->show();
    return shown;
}

// Returns a path in the screenshots folder under the working directory, creating the folder if
// needed.
std::string pngPath(const std::string& name) {
    const auto folder = std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Samples one spot per colour of the skin. The window background is 3 px in from the bottom-right
// corner; the list and edit box are checked at their centres; the action background is one pixel
// inside the compute label's bottom-right. Text colours only need to appear somewhere in their
// control's rectangle.
void expectSkinPixels(ShownWindow& shown, const ProgramUnderTest& program, int skin,
                      const char* when) {
    const std::string where =
        std::string(program.name) + " skin " + std::to_string(skin) + " " + when;
    const QImage image = shown.grab();
    // One file per program and skin; the call after a star click overwrites it with the other
    // skin.
    ASSERT_TRUE(image.save(QString::fromStdString(
        pngPath(std::string(program.name) + "-skin" + std::to_string(skin) + ".png"))));
    Form& form = shown.form();
    const SkinColours colours = SkinTable::colours(skin);

    const QPoint corner(image.width() - 3, image.height() - 3);
    EXPECT_EQ(image.pixelColor(corner), colourOf(colours.windowBackground)) << where;

    const QRect list = rectInWindow(form, program.ids.resultList);
    EXPECT_EQ(image.pixelColor(list.center()), colourOf(colours.listBackground)) << where;
    // An empty edit box id means the program has no table edit box, so there is nothing to sample.
    if (!program.ids.tableTextBox.empty()) {
        const QRect edit = rectInWindow(form, program.ids.tableTextBox);
        EXPECT_EQ(image.pixelColor(edit.center()), colourOf(colours.listBackground)) << where;
    }

    const QRect compute = rectInWindow(form, program.ids.computeLabel);
    EXPECT_EQ(image.pixelColor(compute.bottomRight() - QPoint(1, 1)),
              colourOf(colours.actionBackground))
        << where;
    EXPECT_TRUE(rectHasColour(image, compute, colourOf(colours.actionText))) << where;
    const Choice& belowZero = program.ids.rangeChoices[0];
    EXPECT_TRUE(
        rectHasColour(image, rectInWindow(form, belowZero.label), colourOf(colours.choiceText)))
        << where;
    EXPECT_TRUE(rectHasColour(image, rectInWindow(form, program.ids.resultCodeHeading),
                              colourOf(colours.infoText)))
        << where;
    const QRect radio = rectInWindow(form, belowZero.radio);
    // One pixel inside the radio's bottom-left corner, where the choice background shows.
    EXPECT_EQ(image.pixelColor(radio.bottomLeft() + QPoint(1, -1)),
              colourOf(colours.choiceBackground))
        << where;
}

// A star click steps skin 1 to 2 and skin 2 to 1, and the pixels have to follow.
TEST(MainWindowView, SkinsShowInThePixelsAndTheStarStepsThem) {
    SKIP_GRABS_UNDER_THREAD_SANITIZER();
    for (const ProgramUnderTest& program : bothPrograms()) {
        for (int stored : {1, 2}) {
            auto shown = showWithSkin(program, stored);
            expectSkinPixels(*shown, program, stored, "at start");
            QTest::mouseClick(shown->widget().widgetOf(program.ids.skinLabel), Qt::LeftButton);
            QApplication::processEvents();
            expectSkinPixels(*shown, program, stored == 1 ? 2 : 1, "after a star click");
        }
    }
}

// A settings file edited to a number without a skin would paint the window all black; it
// shows skin 1.
TEST(MainWindowView, ANumberWithoutASkinShowsSkinOne) {
    SKIP_GRABS_UNDER_THREAD_SANITIZER();
    for (const ProgramUnderTest& program : bothPrograms()) {
        // Out-of-range stored numbers, including the smallest int, must all fall back to skin 1.
        for (int stored : {3, 0, std::numeric_limits<int>::min()}) {
            SCOPED_TRACE(stored);
            auto shown = showWithSkin(program, stored);
            expectSkinPixels(*shown, program, 1, "at start");
        }
    }
}

TEST(MainWindowView, EveryControlAtItsPositionWithItsFont) {
    testApplication();
    for (const ProgramUnderTest& program : bothPrograms()) {
        auto shown = std::make_unique<ShownWindow>(program);
        shown->show();
        const WindowDefinition& definition = shown->form().definition();
        // The window's size and title come straight from the definition, with the title converted
        // to UTF-8.
        EXPECT_EQ(shown->widget().size(), QSize(definition.width, definition.height));
        EXPECT_EQ(shown->widget().windowTitle().toStdString(), gbkToUtf8(definition.title));
        // Where a caption label overlaps its radio button's box, the label is on top.
        const Choice& belowZero = program.ids.rangeChoices[0];
        // The intersection of the first range choice's radio and label. It must not be empty, or
        // the top-most check would prove nothing.
        const QRect overlap = rectInWindow(shown->form(), belowZero.radio) &
                              rectInWindow(shown->form(), belowZero.label);
        ASSERT_FALSE(overlap.isEmpty());
        // childAt returns the top-most child at a point, so it has to be the label and not the
        // radio.
        EXPECT_EQ(shown->widget().childAt(overlap.center()),
                  shown->widget().widgetOf(belowZero.label))
            << program.name;
        for (const ControlDefinition& control : definition.controls) {
            QWidget* widget = shown->widget().widgetOf(control.name);
            ASSERT_NE(widget, nullptr) << control.name;
            EXPECT_EQ(widget->geometry(),
                      QRect(control.x, control.y, control.width, control.height))
                << program.name << " " << control.name;
            // Every control uses the definition's pixel height as its font size.
            EXPECT_EQ(widget->font().pixelSize(), control.font.pixelHeight) << control.name;
            if (control.kind == ControlKind::Label) {
                EXPECT_EQ(QFontInfo(widget->font()).family(), QStringLiteral("WenQuanYi Micro Hei"))
                    << control.name;
                // The captions the window starts with; the status line has already told
                // how the start's quote load went.
                const std::string caption = control.name == tenday::ids::statusLine
                                                ? shown->form().control(control.name).caption()
                                                : control.caption;
                EXPECT_EQ(static_cast<QLabel*>(widget)->text().toStdString(), gbkToUtf8(caption))
                    << control.name;
            }
            // Lists hide their headers and select single whole rows, with one model column per
            // defined column at the defined width.
            if (control.kind == ControlKind::ListView) {
                auto* view = static_cast<QTreeView*>(widget);
                EXPECT_TRUE(view->isHeaderHidden());
                EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
                EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
                ASSERT_EQ(view->model()->columnCount(), static_cast<int>(control.columns.size()));
                for (std::size_t i = 0; i < control.columns.size(); ++i)
                    EXPECT_EQ(view->columnWidth(static_cast<int>(i)), control.columns[i].width);
            }
            // A control with a parent in the definition is a child of that parent's widget.
            if (!control.parent.empty()) {
                EXPECT_EQ(widget->parentWidget(), shown->widget().widgetOf(control.parent));
            }
        }
    }
}

TEST(MainWindowView, ClicksOnChoicesReachTheFormAndTheFormReachesTheWidgets) {
    testApplication();
    ShownWindow shown(tenDayProgram());
    shown.show();
    FormWidget& view = shown.widget();
    auto radio = [&](std::string_view name) {
        return static_cast<QRadioButton*>(view.widgetOf(name));
    };

    // Clicking the caption label checks the third batch radio in both the form and the widget, and
    // clears the first.
    QTest::mouseClick(view.widgetOf(tenday::ids::batchThirdLabel), Qt::LeftButton);
    EXPECT_TRUE(shown.form().control(tenday::ids::batchThird).isChecked());
    EXPECT_TRUE(radio(tenday::ids::batchThird)->isChecked());
    EXPECT_FALSE(radio(tenday::ids::batchFirst)->isChecked());

    QTest::mouseClick(radio(tenday::ids::rangeZeroToTwenty), Qt::LeftButton);
    EXPECT_TRUE(shown.form().control(tenday::ids::rangeZeroToTwenty).isChecked());
    EXPECT_FALSE(radio(tenday::ids::rangeBelowZero)->isChecked());
    // Clicking an already-checked radio leaves it checked.
    QTest::mouseClick(radio(tenday::ids::rangeZeroToTwenty), Qt::LeftButton);
    EXPECT_TRUE(radio(tenday::ids::rangeZeroToTwenty)->isChecked())
        << "a second click does not clear it";

    // A disabled label ignores clicks.
    shown.form().control(tenday::ids::skinLabel).setEnabled(false);
    EXPECT_FALSE(view.widgetOf(tenday::ids::skinLabel)->isEnabled());
    QTest::mouseClick(view.widgetOf(tenday::ids::skinLabel), Qt::LeftButton);
    // A skin step would change the list background away from this value, so an unchanged value
    // shows that the click never reached the form.
    EXPECT_EQ(shown.form().control(tenday::ids::resultList).listBackground(), 0x2A69FFu);

    // The form holds the caption in GBK; the Qt label has to show the converted UTF-8 text.
    shown.form().control(tenday::ids::musicLabel).setCaption(gbk("★音乐☆"));
    EXPECT_EQ(static_cast<QLabel*>(view.widgetOf(tenday::ids::musicLabel))->text(),
              QStringLiteral("★音乐☆"));
}

TEST(MainWindowView, ListShowsTheFormsRowsThroughItsModel) {
    SKIP_GRABS_UNDER_THREAD_SANITIZER();
    testApplication();
    ShownWindow shown(tenDayProgram());
    shown.show();
    Control& list = shown.form().control(tenday::ids::quoteList);
    // The 3000 rows are queued in the model; none reach the view until the next turn.
    for (int i = 0; i < 3000; ++i) {
        const int row = list.appendRow();
        list.setCell(row, 0, std::to_string(600000 + i));
        list.setCell(row, 1, gbk("名称"));
    }
    auto* view = static_cast<QTreeView*>(shown.widget().widgetOf(tenday::ids::quoteList));
    QAbstractItemModel* model = view->model();
    QApplication::processEvents();  // the view learns of the rows at the next turn
    ASSERT_EQ(model->rowCount(), 3000);
    EXPECT_EQ(model->data(model->index(2999, 0)).toString(), QStringLiteral("602999"));
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("名称"));
    // The foreground and background roles give the list's text and background colours for each
    // cell.
    EXPECT_EQ(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
    EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(255, 105, 42));

    // The rows show in the list's text colour on its background.
    list.setCell(0, 0, "888888888888");
    QApplication::processEvents();
    const QImage image = shown.grab();
    const QRect listRect = rectInWindow(shown.form(), tenday::ids::quoteList);
    // A tolerance of 40 lets anti-aliased text pixels near black count as the list's black text
    // colour.
    EXPECT_TRUE(
        rectHasColour(image, QRect(listRect.topLeft(), QSize(100, 30)), QColor(0, 0, 0), 40));

    // A clear is told at once, so rowCount is 0 without processEvents.
    list.clearRows();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST(MainWindowView, DoubleClickOnAListRowOpensThatStocksPage) {
    testApplication();
    ShownWindow shown(dailyProgram());
    shown.show();
    Control& list = shown.form().control(daily::ids::resultList);
    for (const char* code : {"600000", "000001"}) {
        const int row = list.appendRow();
        list.setCell(row, 0, code);
    }
    auto* view = static_cast<QTreeView*>(shown.widget().widgetOf(daily::ids::resultList));
    QApplication::processEvents();
    // visualRect needs the rows told to the view, which is why processEvents comes first.
    const QRect second = view->visualRect(view->model()->index(1, 0));
    ASSERT_TRUE(second.isValid());
    // A real double-click: press and release, then the double-click press and its release.
    const auto doubleClick = [view](QPoint at) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    // Double-clicking the second row opens the page for that row's stock, 000001.
    doubleClick(second.center());
    // Below the last row there is no row to open.
    doubleClick(QPoint(second.center().x(), second.bottom() + 3 * second.height()));
    EXPECT_EQ(shown.services.openedDocuments,
              std::vector<std::string>{"https://quote.eastmoney.com/sz000001.html"});
}

TEST(MainWindowView, EditBoxFollowsTheFormAndTheUsersTyping) {
    testApplication();
    ShownWindow shown(dailyProgram());
    shown.show();
    auto* edit = static_cast<QPlainTextEdit*>(shown.widget().widgetOf(daily::ids::tableTextBox));
    // \r\n in the form becomes \n in the widget, and typed text is stored back in the form with
    // \r\n line ends.
    shown.form().control(daily::ids::tableTextBox).setText(gbk("代码 名称\r\n600000 甲"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("代码 名称\n600000 甲"));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(shown.form().control(daily::ids::tableTextBox).text(),
              gbk("代码 名称\r\n600000 甲x"));
}

}  // namespace
}  // namespace kestrum
