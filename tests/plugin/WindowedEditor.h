#pragma once

#include "editor/TolvanGrishEditor.h"
#include "tests/plugin/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The editor in a window on the desktop, as a host shows it: the framework
// builds accessibility handlers only for components inside a window. Tips
// start in English whatever an earlier test left in the settings file.
struct WindowedEditor : ProcessorFixture
{
    WindowedEditor (int width = TolvanGrishEditor::defaultWidth, int height = TolvanGrishEditor::defaultHeight)
    {
        TolvaTooltips::saveLanguage (TipLanguage::english);
        editor = std::make_unique<TolvanGrishEditor> (processor);
        editor->setSize (width, height);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (10, 10);
        window.setVisible (true);
    }

    ~WindowedEditor() { window.clearContentComponent(); }

    juce::AccessibilityHandler& root() { return *editor->getAccessibilityHandler(); }

    // Every handler a reader can reach, depth first.
    std::vector<juce::AccessibilityHandler*> tree()
    {
        std::vector<juce::AccessibilityHandler*> all;
        std::function<void (juce::AccessibilityHandler&)> walk = [&] (juce::AccessibilityHandler& handler)
        {
            for (auto* child : handler.getChildren())
            {
                all.push_back (child);
                walk (*child);
            }
        };
        walk (root());
        return all;
    }

    juce::AccessibilityHandler* find (const juce::String& title)
    {
        for (auto* handler : tree())
            if (handler->getTitle() == title)
                return handler;
        return nullptr;
    }

    juce::Component& control (const juce::String& title)
    {
        auto* handler = find (title);
        EXPECT_NE (handler, nullptr) << title;
        return handler != nullptr ? handler->getComponent() : *editor;
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }
    float plain (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    // A key as the window gets it from the system; true when something used it.
    bool press (int keyCode, juce::ModifierKeys modifiers = {})
    {
        return editor->getPeer()->handleKeyPress (juce::KeyPress (keyCode, modifiers, 0));
    }

    juce::String focusedTitle()
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr ? focused->getTitle() : "(nothing)";
    }

    // The mouse as the window gets it from the system: `buttons` held (none
    // for a move or a release) with `modifiers`, at a point of the editor.
    void mouse (juce::Point<float> inEditor, juce::ModifierKeys buttons, juce::ModifierKeys modifiers = {})
    {
        auto* peer = editor->getPeer();
        const auto where = peer->getComponent().getLocalPoint (editor.get(), inEditor);
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        mouseTime += 10;
        // The framework reads the keys held from what the system said last.
        const auto held = buttons.withFlags (modifiers.getRawFlags());
        juce::ModifierKeys::currentModifiers = held;
        peer->handleMouseEvent (source, where, held, 0.0f, 0.0f, mouseTime);
        juce::ModifierKeys::currentModifiers = {};
    }

    // A click long after the last one (never part of a double-click).
    void click (juce::Point<float> inEditor, juce::ModifierKeys modifiers = {},
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        mouseTime += 1000;
        mouse (inEditor, button, modifiers);
        mouse (inEditor, {}, modifiers);
    }

    void doubleClick (juce::Point<float> inEditor)
    {
        click (inEditor);
        mouse (inEditor, juce::ModifierKeys::leftButtonModifier);
        mouse (inEditor, {});
    }

    void rightClick (juce::Point<float> inEditor) { click (inEditor, {}, juce::ModifierKeys::rightButtonModifier); }

    // A drag by `distance`, then the release; `modifiers` held throughout.
    void drag (juce::Point<float> from, juce::Point<float> distance, juce::ModifierKeys modifiers = {}, int steps = 10)
    {
        mouseTime += 1000;
        mouse (from, juce::ModifierKeys::leftButtonModifier, modifiers);
        for (int i = 1; i <= steps; ++i)
            mouse (from + distance * (static_cast<float> (i) / static_cast<float> (steps)),
                   juce::ModifierKeys::leftButtonModifier, modifiers);
        mouse (from + distance, {}, modifiers);
    }

    // The middle of a control, in the editor.
    juce::Point<float> centreOf (const juce::Component& control)
    {
        return editor->getLocalArea (&control, control.getLocalBounds()).toFloat().getCentre();
    }

    juce::int64 mouseTime = juce::Time::currentTimeMillis();

    std::unique_ptr<TolvanGrishEditor> editor;
    juce::DocumentWindow window{ "Tolvane Grish", juce::Colours::black, 0 };
};

// One parameter's changes as the host sees them: '[' a gesture starts, 'v' a
// value, ']' the gesture ends.
struct HostRecord : juce::AudioProcessorParameter::Listener
{
    explicit HostRecord (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostRecord() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { events += 'v'; }
    void parameterGestureChanged (int, bool starting) override { events += starting ? '[' : ']'; }
    std::string take() { return std::exchange (events, {}); }

    juce::AudioProcessorParameter& parameter;
    std::string events;
};
