// The programs' windows as a user sees them on Linux: every text drawn without a box (the
// face the windows name comes through fontconfig's stand-ins), every text whole within its
// label, no text over another text or over the picture, and at 150 % every window on its
// screen.
#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/charset.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/screen_fit.h"
#include "platform/qt/window_faces.h"
#include "qt_test_support.h"
#include "support/program_forms.h"

namespace kestrum {
namespace {

// Both programs' windows in use, in Qt widgets.
struct ProgramWindows : ProgramForms {
    ProgramWindows() {
        testApplication();
        for (Form* form : all())
            widgets.push_back(std::make_unique<FormWidget>(*form));
    }
    // The widgets go before the forms they show.
    ~ProgramWindows() { widgets.clear(); }

    std::vector<std::unique_ptr<FormWidget>> widgets;
};

// What a widget shows as text: a label's, a list's cells, an edit box's.
QString textShownBy(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QTextDocument plain;
        plain.setHtml(label->text());
        return label->textFormat() == Qt::RichText ? plain.toPlainText() : label->text();
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
        return edit->toPlainText();
    QString text;
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column)
                text += model->index(row, column).data().toString();
        }
    }
    return text;
}

TEST(WindowFontsView, EveryTextHasItsGlyphsInTheFontItIsDrawnIn) {
    ProgramWindows programs;
    QString runTime;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        runTime += QChar(c);
    runTime += QStringLiteral("…：；，。、（）“”？！★☆▼—");
    for (std::size_t i = 0; i < programs.widgets.size(); ++i) {
        const Form& form = *programs.all()[i];
        for (const Control& control : form.controls()) {
            QWidget* widget = programs.widgets[i]->widgetOf(control.name());
            const QString text = textShownBy(widget);
            if (text.isEmpty())
                continue;
            SCOPED_TRACE(control.name());
            // The face asked for is the first stand-in fontconfig has.
            EXPECT_EQ(QFontInfo(widget->font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
            const QFontMetrics metrics(widget->font());
            for (const QChar c : text + runTime) {
                if (c.unicode() < 0x20)
                    continue;
                EXPECT_TRUE(metrics.inFontUcs4(c.unicode()))
                    << "U+" << std::hex << static_cast<unsigned>(c.unicode()) << " is a box";
            }
        }
    }
}

// Each face is drawn hinted or not as fontconfig has it, not as Qt would by itself (hinted in
// any case): WenQuanYi Micro Hei's own configuration turns hinting off, the window face's
// included; DejaVu Sans's only below 7.5 pixels.
TEST(WindowFontsView, FacesAreHintedAsFontconfigHasThem) {
    testApplication();
    const struct {
        const char* face;
        int pixelSize;
        bool bold;
        bool hinted;
    } cases[] = {
        {"微软雅黑", 19, false, false},
        {"微软雅黑", 28, true, false},
        {"WenQuanYi Micro Hei", 14, false, false},
        {"DejaVu Sans", 19, false, true},
        {"DejaVu Sans", 19, true, true},
        {"DejaVu Sans", 7, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.pixelSize) +
                     (c.bold ? " bold" : ""));
        EXPECT_EQ(hintedByConfiguration(QString::fromUtf8(c.face), c.pixelSize, c.bold), c.hinted);
        const QFont font = windowFont(c.face, c.pixelSize, c.bold);
        EXPECT_EQ(font.hintingPreference(),
                  c.hinted ? QFont::PreferDefaultHinting : QFont::PreferNoHinting);
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        EXPECT_EQ(font.bold(), c.bold);
    }
    // Every control of every window has its font so.
    ProgramWindows programs;
    for (std::size_t i = 0; i < programs.widgets.size(); ++i) {
        for (const Control& control : programs.all()[i]->controls()) {
            SCOPED_TRACE(control.name());
            const QWidget* widget = programs.widgets[i]->widgetOf(control.name());
            EXPECT_EQ(widget->font().hintingPreference(), QFont::PreferNoHinting);
        }
    }
}

// Where a label's text lies in the window: measured in its font at its width, placed as the
// label aligns it.
QRect textRectOf(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    const QString text = label->textFormat() == Qt::RichText
                             ? textShownBy(const_cast<QLabel*>(label))
                             : label->text();
    const int flags = static_cast<int>(label->alignment()) |
                      (label->wordWrap() ? static_cast<int>(Qt::TextWordWrap) : 0);
    const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 100000), flags, text);
    int top = 0;
    if (label->alignment() & Qt::AlignVCenter)
        top = (label->height() - needed.height()) / 2;
    const QPoint origin = label->mapTo(label->window(), QPoint(0, 0));
    return QRect(origin.x() + needed.x(), origin.y() + std::max(0, top), needed.width(),
                 needed.height());
}

// The texts of the about windows and of the daily window's import line (three tables opened
// at once) show whole, and none lies over another text or over the picture.
TEST(WindowLayoutView, TextsShowWholeAndNoneLiesOverAnotherOrOverThePicture) {
    ProgramWindows programs;
    for (std::size_t i : {1u, 2u, 3u}) {
        const Form& form = *programs.all()[i];
        FormWidget& window = *programs.widgets[i];
        struct Shown {
            std::string name;
            QRect rect;
        };
        std::vector<Shown> shown;
        for (const Control& control : form.controls()) {
            QWidget* widget = window.widgetOf(control.name());
            auto* label = qobject_cast<QLabel*>(widget);
            if (control.kind() == ControlKind::PictureBox) {
                shown.push_back({control.name(), widget->geometry()});
                continue;
            }
            if (!label || control.caption().empty())
                continue;
            SCOPED_TRACE(gbkToUtf8(form.definition().title) + " " + control.name());
            const QRect text = textRectOf(label);
            EXPECT_LE(text.height(), label->height()) << "cut at the bottom";
            EXPECT_LE(text.width(), label->width()) << "cut at the side";
            shown.push_back({control.name(), text});
        }
        for (std::size_t a = 0; a < shown.size(); ++a) {
            for (std::size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(shown[a].rect.intersects(shown[b].rect))
                    << shown[a].name << " and " << shown[b].name << " overlap";
        }
    }
}

// Each window grows with its screen's scaling as far as the screen's work area allows, never
// below 100 % of the screen's pixels, and shows wholly on the screen where it is placed when
// it fits there at 100 %. ctest's QtWindowsAt150Percent runs it on a 1920 x 1080 screen at 150 %
// (KESTRUM_EXPECTED_SCALE says so); the other runs have an unscaled screen.
TEST(HighDpiView, EveryWindowFitsTheScreenItOpensOn) {
    testApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen->devicePixelRatio();
    if (const char* expected = std::getenv("KESTRUM_EXPECTED_SCALE")) {
        ASSERT_DOUBLE_EQ(ratio, std::atof(expected)) << "the screen is not scaled as asked";
    }
    const QRect area = screen->availableGeometry();
    ProgramWindows programs;
    for (std::size_t i = 0; i < programs.widgets.size(); ++i) {
        const WindowDefinition& definition = programs.all()[i]->definition();
        SCOPED_TRACE(gbkToUtf8(definition.title));
        const FormWidget& window = *programs.widgets[i];
        EXPECT_LE(window.layoutScale(), 1.0);
        EXPECT_GE(window.layoutScale() * ratio, 1.0 - 1e-9) << "smaller than the design";
        const QSize frame = frameEstimate();
        // At 100 % the design takes its own number of the screen's pixels.
        const bool fitsAtFullSize =
            std::lround(definition.width / ratio) + frame.width() <= area.width() &&
            std::lround(definition.height / ratio) + frame.height() <= area.height();
        const QPoint at = positionOnScreen({definition.x, definition.y}, window.size());
        const QRect outer(at, window.size() + frame);
        if (fitsAtFullSize) {
            EXPECT_TRUE(area.contains(outer))
                << outer.width() << "x" << outer.height() << " at " << at.x() << "," << at.y();
        }
        // Its controls lie inside it, in fonts of the same scale.
        for (const Control& control : programs.all()[i]->controls()) {
            const QWidget* widget = window.widgetOf(control.name());
            EXPECT_TRUE(window.rect().contains(widget->geometry()) ||
                        !control.definition().parent.empty())
                << control.name();
            EXPECT_EQ(widget->font().pixelSize(),
                      std::lround(control.definition().font.pixelHeight * window.layoutScale()))
                << control.name();
        }
    }
}

}  // namespace
}  // namespace kestrum
