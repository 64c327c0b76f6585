/*
 * Checks the main windows of both programs: titles, position and size, control counts, unique
 * control names, frame parents, the state right after creation, and how a choice label selects its
 * radio button. Each test builds a program on ScriptedServices and a MemoryFileSystem and fires
 * the form's created event before reading any state. Checked radio buttons are compared through
 * checkedOf. Cases loop over bothPrograms, and the batch group is skipped where a program has no
 * batch choices.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/charset.h"
#include "daily/main_window.h"
#include "support/memory_file_system.h"
#include "support/program_harness.h"
#include "support/scripted_services.h"
#include "tenday/main_window.h"

namespace kestrum {
namespace {

// Returns the names of the given radio buttons that are checked, in the order given. A comparison
// with a one-element vector therefore proves that exactly one button of the group is on. An empty
// input gives an empty result.
std::vector<std::string> checkedOf(Form& form, const std::vector<std::string>& radios) {
    std::vector<std::string> checked;
    for (const std::string& name : radios) {
        if (form.control(name).isChecked())
            checked.push_back(name);
    }
    return checked;
}

TEST(MainWindows, TitlesAndGeometry) {
    ScriptedServices services;
    MemoryFileSystem files;
    tenday::TenDayProgram tenDay(services, files);
    daily::DailyProgram daily(services, files);
    // Both definitions are built from programs that share one services object and one file system.
    // No form events are fired here, because only the definitions are compared.
    const WindowDefinition xun = tenday::mainWindow(tenDay);
    const WindowDefinition ri = daily::mainWindow(daily);
    EXPECT_EQ(gbkToUtf8(xun.title), "Kestrum.旬   1.2         by Maelis");
    EXPECT_EQ(gbkToUtf8(ri.title), "Kestrum.日  1.2       by Maelis");
    EXPECT_EQ((std::vector<int>{xun.x, xun.y, xun.width, xun.height}),
              (std::vector<int>{50, 50, 1140, 762}));
    EXPECT_EQ((std::vector<int>{ri.x, ri.y, ri.width, ri.height}),
              (std::vector<int>{50, 50, 1180, 780}));
    EXPECT_EQ(xun.controls.size(), 40u);  // with the load status line under the left list
    EXPECT_EQ(ri.controls.size(), 27u);   // with the import status line under the edit box
    // For each window, names must be unique: a std::set insert that returns false marks a
    // duplicate. Each non-empty parent name must also resolve to a Frame control in a Form built
    // from that same definition.
    for (const WindowDefinition* window : {&xun, &ri}) {
        std::set<std::string> names;
        for (const ControlDefinition& control : window->controls)
            EXPECT_TRUE(names.insert(control.name).second) << "twice: " << control.name;
        // Every parent named is a frame of the same window.
        Form form(*window, services);
        for (const Control& control : form.controls()) {
            if (!control.definition().parent.empty()) {
                EXPECT_EQ(form.control(control.definition().parent).kind(), ControlKind::Frame)
                    << control.name();
            }
        }
    }
}

TEST(MainWindows, StartStateOfTheChoicesListsAndLabels) {
    for (const ProgramUnderTest& program : bothPrograms()) {
        ScriptedServices services;
        MemoryFileSystem files;
        auto running = program.start(services, files);
        Form& form = running->form();
        form.fireCreated();
        // Only kestrum_xun has batch choices. It starts with the first batch radio checked and an
        // empty quote list, while kestrum_ri starts with an empty table text box instead.
        if (!program.ids.batchChoices.empty()) {
            EXPECT_EQ(checkedOf(form, radiosOf(program.ids.batchChoices)),
                      std::vector<std::string>{std::string(tenday::ids::batchFirst)});
            EXPECT_EQ(form.control(tenday::ids::quoteList).rowCount(), 0);
        } else {
            EXPECT_EQ(form.control(daily::ids::tableTextBox).text(), "");
        }
        // In both programs the first range choice is the only checked range radio after creation.
        EXPECT_EQ(checkedOf(form, radiosOf(program.ids.rangeChoices)),
                  std::vector<std::string>{program.ids.rangeChoices[0].radio});
        EXPECT_EQ(form.control(program.ids.resultList).rowCount(), 0) << program.name;
        EXPECT_EQ(form.control(program.ids.musicLabel).caption(), "") << program.name;
    }
}

TEST(MainWindows, ChoiceLabelsCheckTheirRadioButtonOnly) {
    // Every choice of both groups: the batch ("第一" to "第五", kestrum_xun only) and the range.
    struct Case {
        Choice choice;
        bool batch;
    };
    for (const ProgramUnderTest& program : bothPrograms()) {
        std::vector<Case> cases;
        for (const Choice& choice : program.ids.batchChoices)
            cases.push_back({choice, true});
        for (const Choice& choice : program.ids.rangeChoices)
            cases.push_back({choice, false});
        const std::vector<std::string> batchRadios = radiosOf(program.ids.batchChoices);
        const std::vector<std::string> rangeRadios = radiosOf(program.ids.rangeChoices);
        // Each case starts a fresh program, so a radio checked by an earlier press cannot carry
        // over.
        for (const Case& c : cases) {
            ScriptedServices services;
            MemoryFileSystem files;
            auto running = program.start(services, files);
            Form& form = running->form();
            form.fireCreated();
            const std::vector<std::string>& group = c.batch ? batchRadios : rangeRadios;
            const std::vector<std::string>& otherGroup = c.batch ? rangeRadios : batchRadios;
            // The other group's checked set is recorded before the press so the test can show the
            // press leaves it alone. For kestrum_ri the batch group is empty, so this is an empty
            // vector.
            const std::vector<std::string> otherBefore = checkedOf(form, otherGroup);
            // Make a second button of the group checked too: the label must clear it.
            for (const std::string& name : group)
                form.control(name).setChecked(true);

            // Pressing the label must leave only its own radio checked and the other group
            // unchanged. It must also fill no result list and show no message.
            form.press(c.choice.label);
            EXPECT_EQ(checkedOf(form, group), std::vector<std::string>{c.choice.radio})
                << program.name << " " << c.choice.label;
            EXPECT_EQ(checkedOf(form, otherGroup), otherBefore)
                << program.name << " " << c.choice.label;
            EXPECT_EQ(form.control(program.ids.resultList).rowCount(), 0);
            EXPECT_EQ(services.messages.size(), 0u);
        }
    }
}

}  // namespace
}  // namespace kestrum
