#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The keyboard's place in a window: a ring in the accent colour around the
// control that has keyboard focus, shown while the keyboard is in use (from
// the first key until the next mouse press). It also moves the focus on Tab
// and Shift+Tab through the window's controls in their focus order, wrapping
// at the ends, so the keyboard never leaves the window by accident.
//
// It lives as a child of the window's content (always on top, taking no
// clicks); the window's controls are registered with watch() so their keys
// count as keyboard use.
class TolvaFocusRing : public juce::Component, private juce::FocusChangeListener, private juce::ComponentListener
{
public:
    static constexpr float thickness = 2.5f; // readable at the smallest editor size
    static constexpr int margin = 4;         // the ring lies this far outside the control

    explicit TolvaFocusRing (juce::Component& window);
    ~TolvaFocusRing() override;

    void watch (juce::Component& control);

    // The control the ring is drawn around, or nullptr while it is hidden.
    juce::Component* getTarget() const { return isVisible() ? target.getComponent() : nullptr; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    // Hears the keys of the window and of the watched controls.
    struct Keys : juce::KeyListener
    {
        explicit Keys (TolvaFocusRing& owner) : ring (owner) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
        {
            return ring.keyUsed (key, origin);
        }
        TolvaFocusRing& ring;
    };

    bool keyUsed (const juce::KeyPress&, juce::Component* origin);
    void globalFocusChanged (juce::Component*) override { update(); }
    void componentMovedOrResized (juce::Component&, bool, bool) override { update(); }
    void componentVisibilityChanged (juce::Component&) override { update(); }

    void moveFocus (bool forwards);
    void update();
    void follow (juce::Component* newTarget);

    juce::Component& window;
    Keys keys{ *this };
    std::vector<juce::Component::SafePointer<juce::Component>> watched;
    juce::Component::SafePointer<juce::Component> target;
    bool keyboardInUse = false;
};
