#pragma once
#include "quoral/widgets/widget.h"

#include <string>
#include <vector>

namespace quoral {

enum ButtonType : int32_t {
    buttonTypePush = 0,
    buttonTypeToggle = 1,
    buttonTypeRadio = 2,
};

// A widget that shows its state by playing named sequences on its node's
// subtree ("button:press", "button:release", "button:enter", "button:leave"
// and their ":checked" forms); push, toggle or radio, with auto-repeat
// (event 21) while held.
class Button : public Widget {
public:
    Button(Engine* engine, Node* node, int32_t type, std::u16string name);
    Button(const Button& other, Node* node);

    void refresh() override;
    void leftPress() override;
    void leftRelease() override;
    void leftDoubleClick() override { Button::leftPress(); }
    void mouseEnter() override;
    void mouseLeave() override;
    void advance() override;
    Widget* clone(Node* node) override;
    void forget(Widget* gone) override;

    // Shows the checked or unchecked look at once; a radio button checked by
    // the application unchecks its group first.
    void setChecked(bool value, bool fromGroup);

    std::u16string pressLook = u"button:press";
    std::u16string releaseLook = u"button:release";
    std::u16string enterLook = u"button:enter";
    std::u16string leaveLook = u"button:leave";
    std::u16string pressCheckedLook = u"button:press:checked";
    std::u16string releaseCheckedLook = u"button:release:checked";
    std::u16string enterCheckedLook = u"button:enter:checked";
    std::u16string leaveCheckedLook = u"button:leave:checked";
    // The other radio buttons of the group; found anew by every refresh.
    std::vector<Button*> group;
    bool held = false;
    bool checked = false;
    int32_t type;
    int32_t repeatElapsed = 0; // milliseconds towards the next repeat
    int32_t repeatPeriod = 150;

private:
    void findGroup();
    bool showsChecked() const { return type != buttonTypePush && checked; }
};

} // namespace quoral
