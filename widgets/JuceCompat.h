#pragma once

// The one place that knows which JUCE major version we build against. The
// code targets JUCE 8's font API and builds unchanged on JUCE 7.
#include <juce_graphics/juce_graphics.h>

namespace compat
{
// A font of the given typeface (nullptr for the framework's default) and height.
inline juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height)
{
#if JUCE_MAJOR_VERSION >= 8
    auto options = juce::FontOptions{}.withHeight (height);
    return juce::Font (typeface != nullptr ? options.withTypeface (typeface) : options);
#else
    auto font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    return font.withHeight (height);
#endif
}

// The width of a text in a font, in pixels.
inline float stringWidth (const juce::Font& font, const juce::String& text)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::GlyphArrangement::getStringWidth (font, text);
#else
    return font.getStringWidthFloat (text);
#endif
}
} // namespace compat
