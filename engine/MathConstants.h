#pragma once

// π and 2π, for every file that needs them. Each file keeps the precision it
// always computed in (a float sine of a float angle, a double filter design):
// the same values in the other type would move the sound.
inline constexpr double pi = 3.14159265358979323846;
inline constexpr double twoPi = 2.0 * pi;
inline constexpr float piFloat = static_cast<float> (pi);
inline constexpr float halfPiFloat = static_cast<float> (pi / 2.0);
inline constexpr float twoPiFloat = static_cast<float> (twoPi);
