// Screen readers on Qt. The labels, hyperlink labels and radio buttons of a form's window are
// described by the form (common/form/control_description.h): a label that acts is a button
// named by its caption, a radio button is named by the label that stands as its caption, a
// status line is a status bar, and each says its keys. Their actions click through the form,
// so a screen reader's press obeys the same rules as the mouse. Lists and the edit box keep
// Qt's own interfaces; the window gives them their names.
#pragma once

#include <string>

class QWidget;

namespace kestrum {

// Installs, once per process, the factory that gives the marked widgets their interfaces.
void installFormAccessibility();

// Marks a widget of a form's window as the view of the control of that name. Qt describes a
// label as soon as it has a caption, and keeps that description: a widget is marked before
// it shows anything, with the factory installed.
void markAccessible(QWidget* widget, const std::string& controlName);

}  // namespace kestrum
