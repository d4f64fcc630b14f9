/*
 * Shows a column of equal rows and turns clicks and keys into a selected index. The row height is
 * the component's height divided by the number of items, rounded down, and painting, hit testing
 * and the accessible row components each derive it the same way, so they must change together. A
 * user's change runs as onGesture(true), setSelected, onChange, onGesture(false). setSelected
 * alone calls no callback, so an owner can show a value with it without reporting a change.
 */
#include "widgets/TolvaLedStackSelector.h"

#include "widgets/JuceCompat.h"
#include "widgets/TolvaAccessibleWidgets.h"
#include "widgets/TolvaLookAndFeel.h"

TolvaLedStackSelector::TolvaLedStackSelector()
{
    // Reachable with Tab, but a click leaves the keyboard focus where it was
    // (with the host, or on the control the keyboard last used).
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    // For a reader, its rows are its children.
    setFocusContainerType (FocusContainerType::focusContainer);
}

TolvaLedStackSelector::~TolvaLedStackSelector() = default;

void TolvaLedStackSelector::setItems (const juce::StringArray& newItems)
{
    items = newItems;
    // Deleting a row component also takes it out of this parent, so no stale children remain.
    rows.clear();
    for (int i = 0; i < items.size(); ++i)
    {
        rows.push_back (std::make_unique<TolvaSelectorRow> (*this, i));
        addAndMakeVisible (*rows.back());
    }
    // New items do not change the selector's own size, so the framework would not lay out the new
    // rows by itself.
    resized();
    repaint();
}

void TolvaLedStackSelector::resized()
{
    const int n = static_cast<int> (rows.size());
    // The remainder stays empty at the bottom: 3 rows in 100 px are 33 px each, with 1 px left
    // over.
    const int rowHeight = n > 0 ? getHeight() / n : 0;
    for (int i = 0; i < n; ++i)
        rows[static_cast<size_t> (i)]->setBounds (0, i * rowHeight, getWidth(), rowHeight);
}

void TolvaLedStackSelector::choose (int row)
{
    if (items.isEmpty())
        return;
    // Limiting before comparing makes Up on the first row harmless: -1 becomes 0, equals the
    // selection and opens no gesture.
    row = juce::jlimit (0, items.size() - 1, row);
    if (row == selected)
        return;
    if (onGesture)
        onGesture (true);
    // Stored before the callback runs, so getSelected() already gives the new row inside onChange.
    setSelected (row);
    if (onChange)
        onChange (row);
    if (onGesture)
        onGesture (false);
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

bool TolvaLedStackSelector::keyPressed (const juce::KeyPress& key)
{
    // Space is left alone: hosts start and stop their transport with it.
    if (items.isEmpty() || key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
        choose (selected - 1);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
        choose (selected + 1);
    else if (code == juce::KeyPress::homeKey)
        choose (0);
    else if (code == juce::KeyPress::endKey)
        choose (items.size() - 1);
    else
        return false;
    // Also reached when the choice is already at its end, so the arrow key is not passed on to a
    // parent.
    return true;
}

void TolvaLedStackSelector::setSelected (int index)
{
    if (index == selected)
        return;
    selected = index;
    repaint();
}

int TolvaLedStackSelector::rowAt (int y) const
{
    // Needs at least one item, since it divides by the count; mouseUp checks that first.
    const int n = items.size();
    const int rowHeight = std::max (getHeight() / n, 1);
    // With 4 rows in 100 px, y = 60 gives row 2, y = 130 gives 5 and is limited to 3.
    return juce::jlimit (0, n - 1, y / rowHeight);
}

void TolvaLedStackSelector::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && onContextMenu != nullptr)
        onContextMenu (e.getPosition());
}

void TolvaLedStackSelector::mouseUp (const juce::MouseEvent& e)
{
    if (items.isEmpty() || e.mods.isPopupMenu())
        return;
    // The release point decides, so a press can still be dragged to another row.
    const int row = rowAt (e.y);
    if (onGesture)
        onGesture (true);
    setSelected (row);
    if (onChange)
        onChange (row);
    if (onGesture)
        onGesture (false);
}

void TolvaLedStackSelector::paint (juce::Graphics& g)
{
    const int n = items.size();
    if (n == 0)
        return;
    const int rowHeight = getHeight() / n;
    const float rh = static_cast<float> (rowHeight);
    const int w = getWidth();
    const int s = std::min (w, rowHeight);

    auto font = TolvaLookAndFeel::regularFontFor (*this, textHeight);
    const float textWidth = static_cast<float> (std::max (w - s - 4, 0));
    // Each pass can only shrink the font, so all rows end up sharing the size that the most
    // demanding item needs.
    for (const auto& item : items)
        font = TolvaLookAndFeel::fitted (font, item, textWidth);
    g.setFont (font);
    for (int i = 0; i < n; ++i)
    {
        const int y = i * rowHeight;
        const bool isSelected = i == selected;
        g.setColour (isSelected ? TolvaLookAndFeel::accent : juce::Colour (Palette::textDim).withAlpha (0.4f));
        // In a 100 px wide selector with 20 px rows, s is 20 and the lamp is 8 px across, 6 px in
        // from the left and from the row's top.
        g.fillEllipse (0.3f * rh, static_cast<float> (y) + 0.3f * rh,
                       std::max (static_cast<float> (s) - 0.6f * rh, 0.0f), std::max (0.4f * rh, 0.0f));

        g.setColour (juce::Colour (isSelected ? Palette::text : Palette::textDim));
        g.drawText (items[i], juce::Rectangle<int> (s + 2, y, std::max (w - s - 4, 0), std::max (rowHeight, 0)),
                    juce::Justification::centredLeft, false);
    }
}

std::unique_ptr<juce::AccessibilityHandler> TolvaLedStackSelector::createAccessibilityHandler()
{
    return makeSelectorHandler (*this);
}
