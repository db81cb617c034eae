#pragma once
#include "quoral/widgets/button.h"

namespace quoral {

// A button that opens a pop-up list below itself and, when an entry of the
// list is chosen, takes that entry's caption.
class PopUpButton : public Button {
public:
    PopUpButton(Engine* engine, Node* node, std::u16string name);
    PopUpButton(const PopUpButton& other, Node* node);

    void refresh() override;
    void leftPress() override;
    void leftRelease() override;
    void anyLeftRelease() override;
    Widget* clone(Node* node) override;
    void forget(Widget* gone) override;

    Widget* popUp = nullptr;
    bool takeCaption = true;
};

} // namespace quoral
