#pragma once
// The end of a review round: the popup `review_summary` on the play screen, the
// edition's cloud with a title, how many items were learned (`review_learned`), how many
// are to be practised again (`review_again`), the day of the next review
// (`review_next`), and two bubble buttons below it, `home` and `again` (`again` only
// while something is still due). Built hidden with the screen; each button acts once.
#include <functional>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/text.h"
#include "engine/handle.h"
#include "engine/ui/push_button.h"

namespace game {

class ReviewSummary {
public:
    struct Content {
        int learned = 0, again = 0;
        // Local days to the next review: 0 today, 1 tomorrow, ...; below 0 when no item
        // is left in a box.
        int nextInDays = -1;
        bool againShown = false;  // something is due still: another round can start
        std::function<void()> home, another;
    };

    void build(engine::Group& parent);
    void show(Content content, int64_t fadeMs);
    void fadeOut(int64_t ms);
    // The buttons that take a tap now, for the keyboard's focus.
    std::vector<engine::DisplayObject*> buttons() const;

private:
    void tapped(std::function<void()>& action);
    void setText(engine::Handle<engine::Text>& text, const std::string& value);

    engine::Handle<engine::Group> group_;
    engine::Handle<engine::Text> title_, learned_, again_, next_;
    engine::Handle<engine::PushButton> home_, another_;
    engine::Handle<engine::Text> anotherLabel_;
    std::function<void()> onHome_, onAnother_;
};

// A text of the string table with its "%d" replaced by `n`.
std::string countText(const std::string& key, int n);

}  // namespace game
