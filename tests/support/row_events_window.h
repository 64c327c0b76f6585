// A window with one list of two columns whose handlers note the rows that a right-click or
// Enter reached, for the backends' view tests.
#pragma once

#include <string>
#include <vector>

#include "common/charset.h"
#include "common/form/window_definition.h"

namespace kestrum::testing {

struct RowEvents {
    std::vector<std::string> events;  // "right 2", "enter 1", ...

    // The list "list" at x, y; the window sized to hold it and anything the test adds.
    WindowDefinition window(int width, int height, int x, int y) {
        WindowDefinition window;
        window.title = gbk("列表");
        window.width = width;
        window.height = height;
        ControlDefinition list = makeControl(ControlKind::ListView, "list", x, y, 290, 200);
        list.columns = {{gbk("代码"), 100}, {gbk("名称"), 120}};
        list.onRowRightClicked = [this](Form&, int row) {
            events.push_back("right " + std::to_string(row));
        };
        list.onRowActivated = [this](Form&, int row) {
            events.push_back("enter " + std::to_string(row));
        };
        window.controls.push_back(list);
        return window;
    }
};

}  // namespace kestrum::testing
