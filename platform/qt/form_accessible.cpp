/*
 * Gives each widget marked with a control's name an accessible interface that asks the form, at
 * each query, for that control's role, name, description, keys, state and actions. The widget
 * holds only the name, in a dynamic property; the form's window is found by walking up the
 * widget's parents to a FormWidget. When the window or the control cannot be found, each query
 * falls back to QAccessibleWidget's answer or to a static-text role. A press is queued and then
 * goes through Form::click, as a mouse click does.
 */
#include "platform/qt/form_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "common/form/control_description.h"
#include "common/form/form.h"
#include "common/form/keyboard_focus.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/qt_text.h"

namespace kestrum {
namespace {

// The dynamic property holding the control's name: markAccessible writes it, and both the
// factory's test and viewedControl read it.
constexpr const char* kControlProperty = "kestrumControl";

// Roles with no case of their own, Automatic and StaticText among them, end as StaticText.
QAccessible::Role qtRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Button:
            return QAccessible::Button;
        case AccessibleRole::StatusLine:
            return QAccessible::StatusBar;
        case AccessibleRole::Link:
            return QAccessible::Link;
        case AccessibleRole::RadioButton:
            return QAccessible::RadioButton;
        case AccessibleRole::List:
            return QAccessible::List;
        case AccessibleRole::EditBox:
            return QAccessible::EditableText;
        case AccessibleRole::Picture:
            return QAccessible::Graphic;
        case AccessibleRole::Grouping:
            return QAccessible::Grouping;
        case AccessibleRole::Separator:
            return QAccessible::Separator;
        case AccessibleRole::Automatic:
        case AccessibleRole::StaticText:
            break;
    }
    return QAccessible::StaticText;
}

// The form's window a widget belongs to and the name of its control; null once either is gone.
struct ViewedControl {
    FormWidget* window = nullptr;
    std::string name;

    // has(name) is asked first, so control(name) is only reached for a name the form holds; any
    // other name gives null.
    const Control* control() const {
        return window && window->form().has(name) ? &window->form().control(name) : nullptr;
    }
};

ViewedControl viewedControl(QWidget* widget) {
    ViewedControl viewed;
    if (widget == nullptr)
        return viewed;
    viewed.name = widget->property(kControlProperty).toByteArray().toStdString();
    // The nearest FormWidget among the ancestors is taken; the widget itself is not checked.
    for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* window = dynamic_cast<FormWidget*>(up)) {
            viewed.window = window;
            break;
        }
    }
    return viewed;
}

class FormControlAccessible : public QAccessibleWidget {
  public:
    explicit FormControlAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override {
        // The control is looked up at every query, so a role follows the form's current
        // definition.
        const Control* control = viewedControl(widget()).control();
        return control ? qtRole(accessibleRole(control->definition())) : QAccessible::StaticText;
    }

    QString text(QAccessible::Text text) const override {
        const ViewedControl viewed = viewedControl(widget());
        const Control* control = viewed.control();
        if (control == nullptr)
            return QAccessibleWidget::text(text);
        const Form& form = viewed.window->form();
        switch (text) {
            case QAccessible::Name:
                return toQString(accessibleName(form, *control));
            case QAccessible::Description:
                return toQString(shownToolTip(form, *control));
            case QAccessible::Accelerator: {
                // Only the first key that clicks the control is given as its accelerator;
                // keyBindingsForAction lists them all.
                const std::vector<Key> keys = keysClicking(form, control->name());
                return keys.empty() ? QString() : toQString(keyText(keys.front()));
            }
            default:
                return QAccessibleWidget::text(text);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const ViewedControl viewed = viewedControl(widget());
        if (const Control* control = viewed.control()) {
            const AccessibleRole role = accessibleRole(control->definition());
            // The checked state comes from the form's control, not from the QRadioButton's own
            // state.
            if (role == AccessibleRole::RadioButton) {
                state.checkable = true;
                state.checked = control->isChecked();
            }
            if (role == AccessibleRole::Link)
                state.linked = true;
            // A label the keyboard reaches is focused by the window, not by Qt
            // (caption_label.h).
            if (takesFocus(viewed.window->form(), control->name()))
                state.focusable = true;
        }
        return state;
    }

    QStringList actionNames() const override {
        const Control* control = viewedControl(widget()).control();
        // A control that is disabled or no longer found offers no action, and doAction below
        // refuses it by the same test.
        if (control == nullptr || !control->isEnabled())
            return {};
        switch (accessibleRole(control->definition())) {
            case AccessibleRole::Button:
            case AccessibleRole::Link:
            case AccessibleRole::RadioButton:
                return {pressAction()};
            default:
                return {};
        }
    }

    // After the call returns, as a click would come: the click may open a modal window.
    void doAction(const QString& action) override {
        // Acts only for the press action, and only while actionNames still offers it, so a press
        // on a disabled control does nothing.
        if (action != pressAction() || !actionNames().contains(action))
            return;
        // The QPointer becomes null if the widget is destroyed before the queued call runs;
        // viewedControl then finds no window and no click is made.
        QPointer<QWidget> guarded(widget());
        QMetaObject::invokeMethod(
            widget(),
            [guarded] {
                const ViewedControl viewed = viewedControl(guarded);
                if (const Control* control = viewed.control()) {
                    const std::string name = control->name();
                    viewed.window->form().click(name);
                }
            },
            Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        QStringList bindings;
        const ViewedControl viewed = viewedControl(widget());
        if (action != pressAction() || viewed.control() == nullptr)
            return bindings;
        // One binding per key that clicks the control, in the order keysClicking gives them.
        for (const Key key : keysClicking(viewed.window->form(), viewed.name))
            bindings.push_back(toQString(keyText(key)));
        return bindings;
    }
};

// Answers only for widgets that carry the control property; for any other object it returns null,
// which leaves that object to Qt's other factories and its own interfaces.
QAccessibleInterface* formControlFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || !widget->property(kControlProperty).isValid())
        return nullptr;
    return new FormControlAccessible(widget);
}

}  // namespace

void installFormAccessibility() {
    // A function-local static runs its initializer once per process, and C++ makes that first run
    // thread-safe, so every FormWidget can call this and the factory is installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(formControlFactory);
        return true;
    }();
    (void)installed;
}

void markAccessible(QWidget* widget, const std::string& controlName) {
    // Stored as a QByteArray, which viewedControl reads back into the same std::string.
    widget->setProperty(kControlProperty, QByteArray::fromStdString(controlName));
}

}  // namespace kestrum
