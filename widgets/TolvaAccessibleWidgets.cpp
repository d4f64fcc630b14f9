/*
 * Accessibility handlers here translate a screen reader's questions and commands into calls on the
 * live widgets. Nothing is cached: names, selection, values and levels are read from the widget or
 * callback at each query, so the handlers hold references that must stay valid as long as they do.
 * Changes go back through the widgets' own entry points, a selector's choose() or a slider change
 * wrapped in one drag, so they take the same path as other input. Level displays accept no
 * changes.
 */
#include "widgets/TolvaAccessibleWidgets.h"

#include "widgets/TolvaLedStackSelector.h"
#include "widgets/TolvaSlider.h"

namespace
{
// The processor reports silence as -100 dB.
constexpr float silenceDb = -100.0f;

// The press action captures the selector by reference and the row number by value, so the selector
// has to outlive this handler.
class SelectorRowHandler : public juce::AccessibilityHandler
{
public:
    SelectorRowHandler (juce::Component& row, TolvaLedStackSelector& owner, int rowIndex)
        : juce::AccessibilityHandler (row, juce::AccessibilityRole::radioButton,
                                      juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                                              [&owner, rowIndex]
                                                                              { owner.choose (rowIndex); }))
        , selector (owner)
        , index (rowIndex)
    {
    }

    juce::String getTitle() const override { return selector.getItems()[index]; }
    juce::String getHelp() const override { return selector.getTooltip(); }

    juce::AccessibleState getCurrentState() const override
    {
        // Checkable is set on unselected rows too, so that a reader can announce them as "not
        // checked" instead of as plain items.
        auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return selector.getSelected() == index ? state.withChecked() : state;
    }

private:
    TolvaLedStackSelector& selector;
    const int index;
};

class ChoiceValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit ChoiceValue (TolvaLedStackSelector& owner) : selector (owner) {}

    bool isReadOnly() const override { return false; }
    juce::String getCurrentValueAsString() const override { return selector.getItems()[selector.getSelected()]; }

    void setValueAsString (const juce::String& name) override
    {
        // The match ignores case and surrounding spaces, so " tape " selects "Tape". An unknown
        // name gives -1 and leaves the selection alone.
        const int row = selector.getItems().indexOf (name.trim(), true);
        if (row >= 0)
            selector.choose (row);
    }

private:
    TolvaLedStackSelector& selector;
};

class SliderValue : public juce::AccessibilityValueInterface
{
public:
    explicit SliderValue (TolvaSlider& owner) : slider (owner) {}

    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return slider.getValue(); }

    // Text input also ends here after the slider has parsed it, so both forms of setting make
    // exactly one gesture.
    void setValue (double newValue) override { setInOneGesture (slider, newValue); }

    // The slider's own text, with its unit: "-6.0 dB".
    juce::String getCurrentValueAsString() const override { return slider.getTextFromValue (slider.getValue()); }

    void setValueAsString (const juce::String& text) override { setValue (slider.getValueFromText (text)); }

    AccessibleValueRange getRange() const override
    {
        // An interval of 0 means a continuous slider, which has no step to report; a hundredth of
        // the span stands in, so -60 to 12 gives steps of 0.72.
        const double interval = slider.getInterval();
        return { { slider.getMinimum(), slider.getMaximum() },
                 interval > 0.0 ? interval : (slider.getMaximum() - slider.getMinimum()) / 100.0 };
    }

private:
    TolvaSlider& slider;
};

// A control whose help is its hover tip, as the framework's own handlers do.
class TippedHandler : public juce::AccessibilityHandler
{
public:
    // Control must be both a component and a tooltip client: the same object goes to the base
    // class as the component and is kept as the source of the help text.
    template <typename Control>
    TippedHandler (Control& control, juce::AccessibilityRole controlRole, Interfaces controlInterfaces)
        : juce::AccessibilityHandler (control, controlRole, {}, std::move (controlInterfaces)), tips (control)
    {
    }

    juce::String getHelp() const override { return tips.getTooltip(); }

private:
    juce::SettableTooltipClient& tips;
};

// The setters are deliberately empty because the interface requires them even for a read-only
// value.
class LevelValue : public juce::AccessibilityValueInterface
{
public:
    LevelValue (std::function<float()> levelToRead, juce::Range<float> scale)
        : level (std::move (levelToRead)), range (scale)
    {
    }

    bool isReadOnly() const override { return true; }
    // Only the number is clipped to the scale; the text is not. On a scale of -60 to 0, a level of
    // -72 gives the number -60 but the text "-72.0 dB".
    double getCurrentValue() const override { return static_cast<double> (range.clipValue (level())); }
    void setValue (double) override {}
    juce::String getCurrentValueAsString() const override { return levelText (level()); }
    void setValueAsString (const juce::String&) override {}

    AccessibleValueRange getRange() const override
    {
        // The 0.1 step matches the one decimal that levelText prints.
        return { { static_cast<double> (range.getStart()), static_cast<double> (range.getEnd()) }, 0.1 };
    }

private:
    std::function<float()> level;
    juce::Range<float> range;
};
} // namespace

TolvaSelectorRow::TolvaSelectorRow (TolvaLedStackSelector& owner, int rowIndex) : selector (owner), index (rowIndex)
{
    // The selector under it takes the clicks and paints the row.
    setInterceptsMouseClicks (false, false);
    // Rows stay out of keyboard traversal; a reader reaches them through their accessibility
    // handlers instead.
    setWantsKeyboardFocus (false);
}

std::unique_ptr<juce::AccessibilityHandler> TolvaSelectorRow::createAccessibilityHandler()
{
    return std::make_unique<SelectorRowHandler> (*this, selector, index);
}

std::unique_ptr<juce::AccessibilityHandler> makeSliderHandler (TolvaSlider& slider)
{
    // The handler owns the value interface, which in turn only refers to the slider.
    return std::make_unique<TippedHandler> (
        slider, juce::AccessibilityRole::slider,
        juce::AccessibilityHandler::Interfaces{ std::make_unique<SliderValue> (slider) });
}

std::unique_ptr<juce::AccessibilityHandler> makeSelectorHandler (TolvaLedStackSelector& selector)
{
    return std::make_unique<TippedHandler> (
        selector, juce::AccessibilityRole::group,
        juce::AccessibilityHandler::Interfaces{ std::make_unique<ChoiceValue> (selector) });
}

void setInOneGesture (juce::Slider& slider, double value)
{
    // The drag notification is what the slider's attachment turns into the
    // parameter's begin and end of a change gesture.
    const juce::Slider::ScopedDragNotification gesture (slider);
    // The notification must be synchronous: listeners then hear the value while the drag is still
    // open. An asynchronous one would arrive after the guard's destructor had ended the gesture.
    slider.setValue (value, juce::sendNotificationSync);
}

juce::String levelText (float levelDb)
{
    // The comparison includes the floor itself, so -100 and anything below read as "-inf dB",
    // while -12.46 is rounded to "-12.5 dB".
    if (levelDb <= silenceDb)
        return "-inf dB";
    return juce::String (levelDb, 1) + " dB";
}

// The callback is kept and called at every query, so whatever it captures must live as long as the
// handler. A number and a text asked for one after the other may come from different levels.
std::unique_ptr<juce::AccessibilityHandler> makeLevelReadout (juce::Component& display, std::function<float()> levelDb,
                                                              juce::Range<float> range)
{
    // A meter is a progress bar to the platform's accessibility layer (the
    // usual mapping of a meter); no value events are sent, so a reader is not
    // flooded at the refresh rate and reads the level when asked.
    return std::make_unique<juce::AccessibilityHandler> (
        display, juce::AccessibilityRole::progressBar, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{ std::make_unique<LevelValue> (std::move (levelDb), range) });
}
