// Sliders, input fields and scroll views under the pointer.
#include <string>
#include <vector>

#include "platform/ui/drag_handler.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "tests/platform/ui/ui_fixture.h"

namespace ah::test {
namespace {

using Type = InputField::ContentType;

TEST_F(UiTest, DraggingASliderSetsItsValueWithinItsRange) {
    SceneObject* canvas = UiCanvas("Canvas");
    std::vector<float> seen;
    // The slider is 400 wide and centred at x 540, so it spans 340 to 740. A press at 440 is 100 /
    // 400 of the way, which gives 2.5 on a range of 0 to 10.
    SceneObject* obj =
        UiSlider(canvas, "Gauge", {0, 0}, {400, 40}, 0, 10, 0, [&](float v) { seen.push_back(v); });
    auto* slider = obj->GetComponent<Slider>();

    Press({440, 960});  // a quarter along
    Move({1000, 960});  // past the end
    Move({540, 990});   // the middle (height does not matter)
    Release();
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 10, 5}));
    EXPECT_FLOAT_EQ(slider->Value(), 5);
    // The fill's right edge and the handle's position follow the same fraction of the range, here
    // 5 / 10.
    EXPECT_FLOAT_EQ(slider->fillRect->GetComponent<UiRect>()->anchorMax.x, 0.5f);
    EXPECT_FLOAT_EQ(slider->handleRect->GetComponent<UiRect>()->anchorMin.x, 0.5f);

    seen.clear();
    // 42 is clamped to 10 before it is stored and reported, which is why the next call changes
    // nothing.
    slider->SetValue(42);
    slider->SetValue(10);  // unchanged: no notification
    slider->SetValueWithoutNotify(1);
    EXPECT_EQ(seen, (std::vector<float>{10}));
    EXPECT_FLOAT_EQ(slider->Value(), 1);

    // Values set from here on are rounded, so 3.4 becomes 3.
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 3);

    slider->SetInteractable(false);
    // The right end of the slider: if presses still counted, the value would jump to 10.
    Press({740, 960});
    Release();
    EXPECT_FLOAT_EQ(slider->Value(), 3);
}

TEST_F(UiTest, InputFieldsFilterByContentType) {
    struct Case {
        Type type;
        const char* typed;
        const char* kept;
    };
    // A minus is kept at the start of an integer and dropped later on. Name trims leading spaces,
    // joins repeated ones, drops digits and capitalises each word, but an apostrophe does not
    // start a word. The email filter drops a repeated dot and a second @ as well as spaces and
    // non-ASCII letters.
    const Case cases[] = {
        {Type::Standard, "h\xC3\xA9\nllo\t", "h\xC3\xA9llo"},
        {Type::IntegerNumber, "-12a-3", "-123"},
        {Type::Pin, "12a34", "1234"},
        {Type::Alphanumeric, "ab_c 9\xC3\xA9", "abc9"},
        {Type::Name, " john  o'neil2", "John O'neil"},
        {Type::EmailAddress, "a..b@@c.d \xC3\xA9", "a.b@c.d"},
    };
    SceneObject* canvas = UiCanvas("Canvas");
    for (const Case& c : cases) {
        auto* field = UiInputField(canvas, "Field", {0, 0}, {600, 100}, "", c.type)
                          ->GetComponent<InputField>();
        field->TypeText(c.typed);
        EXPECT_EQ(field->text, c.kept) << "typed " << c.typed;
        // Text set by code goes through the same filter.
        field->SetText(c.typed);
        EXPECT_EQ(field->text, c.kept) << "set " << c.typed;
    }
    auto* pin =
        UiInputField(canvas, "Pin", {0, 0}, {600, 100}, "", Type::Pin)->GetComponent<InputField>();
    pin->SetText("+91 98");
    // The text keeps the real digits and the stars exist only in what is displayed, so code
    // reading the field gets the PIN.
    EXPECT_EQ(pin->text, "9198");
    EXPECT_EQ(pin->DisplayText(), "****");
}

TEST_F(UiTest, InputFieldsCountCharactersAgainstTheLimit) {
    SceneObject* canvas = UiCanvas("Canvas");
    auto* field = UiInputField(canvas, "Field", {0, 0}, {600, 100}, "", Type::Standard, 5)
                      ->GetComponent<InputField>();
    // The limit of 5 counts characters and not bytes: the kept text takes 6 bytes, because the
    // accented letter needs two.
    field->TypeText("h\xC3\xA9llo w\xC3\xB6rld");
    EXPECT_EQ(field->text, "h\xC3\xA9llo");
    field->TypeText("x");
    EXPECT_EQ(field->text, "h\xC3\xA9llo");
    // Three backspaces take off "o", "l" and "l". The fourth must remove both bytes of the
    // accented letter, or a broken UTF-8 sequence would stay behind.
    for (int i = 0; i < 3; ++i) field->Backspace();
    EXPECT_EQ(field->text, "h\xC3\xA9");
    field->Backspace();
    EXPECT_EQ(field->text, "h") << "backspace removes a whole character";
    field->SetInteractable(false);
    // A field that is not interactable ignores typing even though it has room for more.
    field->TypeText("ey");
    EXPECT_EQ(field->text, "h");
}

TEST_F(UiTest, APressFocusesAnInputFieldAndLeavingItEndsTheEdit) {
    SceneObject* canvas = UiCanvas("Canvas");
    std::vector<std::string> ended;
    SceneObject* obj =
        UiInputField(canvas, "MobileNumber_input", {0, 0}, {600, 100}, "Mobile number",
                     Type::IntegerNumber, 10, [&](const std::string& t) { ended.push_back(t); });
    auto* field = obj->GetComponent<InputField>();

    EventSystem::TypeText("99");
    EXPECT_EQ(field->text, "") << "text goes only to the selected field";
    Tap({540, 960});
    ASSERT_EQ(EventSystem::FocusedInputField(), field);
    EXPECT_TRUE(field->IsEditing());
    // The x is filtered out before the limit applies, so ten digits remain and the trailing 999
    // finds no room. The backspace then removes the 0.
    EventSystem::TypeText("98765x43210999");
    EventSystem::Backspace();
    EXPECT_EQ(field->text, "987654321");
    EXPECT_TRUE(ended.empty());

    Tap({540, 200});  // on nothing: the selection ends
    EXPECT_EQ(ended, (std::vector<std::string>{"987654321"}));
    EXPECT_FALSE(field->IsEditing());

    // Hiding the field while it is edited ends the edit too.
    Tap({540, 960});
    // Without this, a hidden field would keep the focus and go on receiving text.
    obj->SetActive(false);
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_EQ(EventSystem::FocusedInputField(), nullptr);
}

// Records the order of drag events. The vector belongs to the test and must be set before the
// first event, since the handlers write through the pointer directly.
class DragLog : public SceneComponent, public DragHandler {
    AH_COMPONENT(DragLog)
public:
    std::vector<std::string>* log = nullptr;
    void OnBeginDrag(const PointerEventData&) override { log->push_back("begin"); }
    void OnDrag(const PointerEventData&) override { log->push_back("drag"); }
    void OnEndDrag(const PointerEventData&) override { log->push_back("end"); }
};

class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = UiCanvas("Canvas");
        // A 400 x 400 view centred on the screen, 1000 high content starting at its top.
        obj = UiScrollView(canvas, "List", {0, 0}, {400, 400}, {0, 1000}, false, true);
        view = obj->GetComponent<ScrollView>();
        // With inertia off, the content stays where the drag left it, so positions can be compared
        // exactly.
        view->inertia = false;
        content = view->content->GetComponent<UiRect>();
    }
    void Drag(Vec2 from, Vec2 to) {
        Press(from);
        Move(to);
        Release();
    }
    SceneObject* canvas = nullptr;
    SceneObject* obj = nullptr;
    ScrollView* view = nullptr;
    UiRect* content = nullptr;
};

TEST_F(ScrollTest, DraggingMovesTheContentWithinBounds) {
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, 1) << "starts at the top";
    // The content is 1000 high and the view 400, which leaves 600 to scroll. Moving by 300 takes
    // the normalized position from 1 to 1 - 300 / 600 = 0.5.
    Drag({540, 960}, {560, 1260});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 300);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0) << "horizontal scrolling is off";
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, 0.5f);

    Drag({540, 960}, {540, 2960});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 600)
        << "the content's bottom stops at the view's bottom";
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, 0);
    Drag({540, 1100}, {540, -3000});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0) << "the content's top stops at the view's top";

    // Normalized 1 is the top, so 0.25 means 0.75 * 600 = 450 scrolled.
    view->SetNormalizedPosition({0, 0.25f});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 450);

    // Outside the view nothing is dragged.
    Drag({540, 1400}, {540, 1700});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 450);
}

TEST_F(ScrollTest, AButtonInTheContentClicksUnlessThePressBecomesADrag) {
    int clicks = 0;
    SceneObject* button = CountingButton(view->content.Get(), "Item", {0, -100}, {200, 80}, clicks);
    // Anchored to the top edge of the content, the item's centre sits 100 below the view's top at
    // 1160, at y 1060.
    button->GetComponent<UiRect>()->anchorMin =
        button->GetComponent<UiRect>()->anchorMax = {0.5f, 1};

    Tap({540, 1060});
    EXPECT_EQ(clicks, 1);
    Press({540, 1060});
    Move({540, 1065});  // within the drag threshold
    // Now 20 from the press, which makes it a drag. The content moves the full 20 and not just the
    // part past the threshold.
    Move({540, 1080});
    Release();
    EXPECT_EQ(clicks, 1) << "a drag is not a click";
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 20)
        << "the content follows the finger from the press";

    // Scrolled out of the view, the item cannot be pressed through the view's edge.
    view->SetNormalizedPosition({0, 0});
    // The content has moved up by 600 and the item's centre with it, to 1660, well above the
    // view's top.
    Tap({540, 1060 + 600});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, DragHandlersOnTheViewGetEveryDragEvent) {
    std::vector<std::string> log;
    // Added beside the scroll view on the same object, and the view has to pass its events on
    // while it scrolls. Two moves past the threshold give one begin and two drags.
    obj->AddComponent<DragLog>()->log = &log;
    Press({540, 960});
    Move({540, 1000});
    Move({540, 1100});
    Release();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    EXPECT_FALSE(view->IsDragging());
}

TEST_F(ScrollTest, AFlungContentCoastsAndStopsAtItsBounds) {
    view->inertia = true;
    Press({540, 900});
    // Three quick moves of 40 drag the content 120 and leave 480 of room to coast in.
    for (int i = 1; i <= 3; ++i) Move({540, 900.f + 40 * i});
    Release();
    float atRelease = content->anchoredPosition.y;
    Frame(10);
    float later = content->anchoredPosition.y;
    EXPECT_GT(later, atRelease);
    // Long enough for the fling to die out. The velocity must be exactly zero, and the content may
    // neither pass 600 nor slip back behind its earlier position.
    Frame(300);
    EXPECT_LE(content->anchoredPosition.y, 600);
    EXPECT_EQ(view->Velocity(), (Vec2{0, 0}));
    EXPECT_GE(content->anchoredPosition.y, later);
}

}  // namespace
}  // namespace ah::test
