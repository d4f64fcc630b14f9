#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A vertical list of choices, one LED and name per row, for picking the
// value of a choice parameter. Selection happens on mouse release.
class TolvaLedStackSelector : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Called with the clicked row, also when it was already selected.
    std::function<void (int)> onChange;

    void setItems (const juce::StringArray& newItems);
    void setSelected (int index);
    int getSelected() const { return selected; }
    const juce::StringArray& getItems() const { return items; }

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The row a click at local y selects: rows are at least 1 px tall, and
    // clicks above or below the list pick the first or last row.
    int rowAt (int y) const;

private:
    juce::StringArray items;
    int selected = 0;
};
