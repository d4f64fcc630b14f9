/*
 * Keeps one overlay component over the control that holds keyboard focus. Desktop focus changes,
 * key presses, mouse presses and movements of the followed control lead to update(), which picks
 * the target, places the ring and sets its visibility. keyboardInUse links the two input paths:
 * keyUsed() sets it and mouseDown() clears it. The destructor undoes each registration, since the
 * window and its controls may outlive the ring.
 */
#include "widgets/TolvaFocusRing.h"

#include "widgets/TolvaLookAndFeel.h"

#include <algorithm>

TolvaFocusRing::TolvaFocusRing (juce::Component& windowToWatch) : window (windowToWatch)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);
    setAlwaysOnTop (true);
    window.addChildComponent (this);
    // Every press inside the window ends keyboard use, whichever control gets it.
    window.addMouseListener (this, true);
    window.addKeyListener (&keys);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

TolvaFocusRing::~TolvaFocusRing()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    window.removeKeyListener (&keys);
    // The entries are safe pointers, so a control deleted before the ring reads as null and is
    // skipped.
    for (auto& control : watched)
        if (control != nullptr)
            control->removeKeyListener (&keys);
    window.removeMouseListener (this);
    follow (nullptr);
}

void TolvaFocusRing::watch (juce::Component& control)
{
    control.addKeyListener (&keys);
    watched.emplace_back (&control);
}

bool TolvaFocusRing::keyUsed (const juce::KeyPress& key, juce::Component* origin)
{
    // Set before the Tab branch, so that the update() at the end of moveFocus() already shows the
    // ring.
    keyboardInUse = true;
    // Tab reaches the window's own listener after the focused control has
    // passed it on.
    if (origin == &window && key.getKeyCode() == juce::KeyPress::tabKey &&
        ! (key.getModifiers().isCommandDown() || key.getModifiers().isAltDown()))
    {
        moveFocus (! key.getModifiers().isShiftDown());
        return true;
    }
    update();
    // Reporting the key as unused lets the other listeners and the control itself still act on it.
    return false;
}

void TolvaFocusRing::moveFocus (bool forwards)
{
    // The focus order without what readers do not see either (the sliders'
    // text boxes, which the mouse edits).
    auto order = juce::KeyboardFocusTraverser().getAllComponents (&window);
    order.erase (std::remove_if (order.begin(), order.end(), [] (auto* c) { return ! c->isAccessible(); }),
                 order.end());
    if (order.empty())
        return;

    // From a text box being edited, the move starts at its slider.
    auto* from = juce::Component::getCurrentlyFocusedComponent();
    // Ends with null when no ancestor is in the order; the search below then finds nothing and the
    // move starts at the front or, backwards, at the back.
    while (from != nullptr && std::find (order.begin(), order.end(), from) == order.end())
        from = from->getParentComponent();

    const auto current = std::find (order.begin(), order.end(), from);
    juce::Component* next = nullptr;
    if (current == order.end())
        next = forwards ? order.front() : order.back();
    else if (forwards)
        next = std::next (current) == order.end() ? order.front() : *std::next (current);
    else
        next = current == order.begin() ? order.back() : *std::prev (current);
    next->grabKeyboardFocus();
    update();
}

void TolvaFocusRing::mouseDown (const juce::MouseEvent&)
{
    keyboardInUse = false;
    update();
}

void TolvaFocusRing::update()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool inWindow = focused != nullptr && focused != &window && window.isParentOf (focused);
    follow (inWindow ? focused : nullptr);

    const bool show = keyboardInUse && target != nullptr && target->isShowing();
    if (show)
    {
        // The target may be nested, so its bounds are converted to window coordinates first. A 40
        // x 40 control at (10, 10) gets a 48 x 48 ring at (6, 6).
        setBounds (window.getLocalArea (target, target->getLocalBounds()).expanded (margin));
        toFront (false);
    }
    if (show != isVisible())
        setVisible (show);
}

void TolvaFocusRing::follow (juce::Component* newTarget)
{
    if (target == newTarget)
        return;
    if (target != nullptr)
        target->removeComponentListener (this);
    target = newTarget;
    if (target != nullptr)
        target->addComponentListener (this);
}

void TolvaFocusRing::paint (juce::Graphics& g)
{
    // Half the stroke lies on each side of the path, so a 1.25 px inset keeps the 2.5 px accent
    // line inside the bounds.
    const auto ring = getLocalBounds().toFloat().reduced (thickness / 2.0f);
    // A dark edge keeps the ring readable over the accent-coloured controls.
    g.setColour (juce::Colour (Palette::background));
    g.drawRoundedRectangle (ring, 5.0f, thickness + 2.0f);
    g.setColour (TolvaLookAndFeel::accent);
    g.drawRoundedRectangle (ring, 5.0f, thickness);
}
