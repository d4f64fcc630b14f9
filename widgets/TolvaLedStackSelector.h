#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class TolvaSelectorRow;

// A vertical list of choices, one LED and name per row, for picking the
// value of a choice parameter. The mouse selects on release; with keyboard
// focus the arrow keys (and Home/End) move the choice; a right-click asks for
// the parameter's menu. A screen reader sees the rows as radio buttons
// (widgets/TolvaAccessibleWidgets.cpp).
class TolvaLedStackSelector : public juce::Component, public juce::SettableTooltipClient
{
public:
    TolvaLedStackSelector();
    ~TolvaLedStackSelector() override;

    // Called with the clicked row, also when it was already selected.
    std::function<void (int)> onChange;
    // Called with true before and false after a change from a click, the
    // keyboard or a screen reader, so that the owner can make it one change
    // gesture (hosts record automation by touch and undo by gesture).
    std::function<void (bool starting)> onGesture;
    // A right-click at this point of the selector; it selects nothing.
    std::function<void (juce::Point<int>)> onContextMenu;

    static constexpr float textHeight = 13.0f;

    void setItems (const juce::StringArray& newItems);
    void setSelected (int index);
    int getSelected() const { return selected; }
    const juce::StringArray& getItems() const { return items; }

    // Selects a row as the keyboard and screen readers do: only a different
    // row counts, and it reports through onChange inside onGesture.
    void choose (int row);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The row a click at local y selects: rows are at least 1 px tall, and
    // clicks above or below the list pick the first or last row.
    int rowAt (int y) const;

private:
    juce::StringArray items;
    int selected = 0;
    std::vector<std::unique_ptr<TolvaSelectorRow>> rows; // what a screen reader sees of each row
};
