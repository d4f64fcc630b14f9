// grish-alias-report: DISTORT's aliasing with HQ off and on, as docs/DEVELOPING.md
// shows it. Prints the table of inharmonic energy (dB against the
// harmonics, 20 Hz - 16 kHz) for every type, amount 50 / 100 %, at each rate,
// and writes a plotted spectrum of the 5407 Hz Fold case (HQ off and on) as
// an SVG picture.
// Usage: grish-alias-report [picture.svg]
//        grish-alias-report --picture-only picture.svg   (the manual's figure, no tables)
#include "tests/engine/AliasAnalysis.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const char* const typeNames[] = { "Tube", "Tape", "Diode", "Fold" };

struct Tone
{
    double hz;
    float dbfs, inputGainDb;
    const char* label;
};
const Tone tones[] = { { 1013.0, -6.0f, 0.0f, "1013 Hz at -6 dBFS" },
                       { 3217.0, -6.0f, 0.0f, "3217 Hz at -6 dBFS" },
                       { 5407.0, -6.0f, 0.0f, "5407 Hz at -6 dBFS" },
                       { 3217.0, -1.0f, 6.0f, "3217 Hz at -1 dBFS, input +6 dB" } };

double measure (double rate, const Tone& tone, int type, float amount, bool highQuality)
{
    const AliasAnalysis::Case c{ rate, tone.hz, tone.dbfs, tone.inputGainDb, type, amount, highQuality };
    return AliasAnalysis::inharmonicDb (AliasAnalysis::render (c), rate, tone.hz);
}

void printTable (double rate)
{
    std::printf ("\n%.1f kHz: HQ off -> on, dB at amounts 50 %% / 100 %%\n\n", rate / 1000.0);
    std::printf ("| tone | Tube | Tape | Diode | Fold |\n|---|---|---|---|---|\n");
    for (const auto& tone : tones)
    {
        std::printf ("| %s |", tone.label);
        for (int type = 0; type < 4; ++type)
            std::printf (" %.0f / %.0f -> %.0f / %.0f |", measure (rate, tone, type, 50.0f, false),
                         measure (rate, tone, type, 100.0f, false), measure (rate, tone, type, 50.0f, true),
                         measure (rate, tone, type, 100.0f, true));
        std::printf ("\n");
    }
}

// The spectrum in dB (peak at 0) on a log-free frequency axis up to half the
// rate, HQ off in grey and on in the accent colour.
void writePicture (const std::string& path)
{
    constexpr double rate = 48000.0;
    const Tone tone{ 5407.0, -6.0f, 0.0f, "" };
    const double width = 900.0, height = 360.0, left = 60.0, bottom = 40.0, top = 20.0;
    const double floorDb = -140.0;
    std::ofstream svg (path);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" font-family=\"monospace\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#1b1b1f\"/>\n";
    auto x = [&] (double hz) { return left + (width - left - 20.0) * hz / (rate / 2.0); };
    auto y = [&] (double db) { return top + (height - top - bottom) * (db / floorDb); };
    for (int db = 0; db >= static_cast<int> (floorDb); db -= 20)
        svg << "<line x1=\"" << left << "\" x2=\"" << width - 20 << "\" y1=\"" << y (db) << "\" y2=\"" << y (db)
            << "\" stroke=\"#333\"/><text x=\"8\" y=\"" << y (db) + 4 << "\" fill=\"#999\">" << db << " dB</text>\n";
    for (int khz = 0; khz <= 24; khz += 4)
        svg << "<text x=\"" << x (khz * 1000.0) - 10 << "\" y=\"" << height - 18 << "\" fill=\"#999\">" << khz
            << " kHz</text>\n";
    for (const bool highQuality : { false, true })
    {
        const AliasAnalysis::Case c{ rate, tone.hz, tone.dbfs, tone.inputGainDb, 3, 100.0f, highQuality };
        const auto power = AliasAnalysis::spectrum (AliasAnalysis::render (c), rate);
        double peak = 1e-300;
        for (const double p : power)
            peak = std::max (peak, p);
        svg << "<polyline fill=\"none\" stroke-width=\"1\" stroke=\"" << (highQuality ? "#ffa66b" : "#8a8a8a")
            << "\" points=\"";
        // One point per pixel column: the loudest bin in it.
        const size_t columns = static_cast<size_t> (width - left - 20.0);
        for (size_t column = 0; column < columns; ++column)
        {
            const size_t from = column * power.size() / columns, to = (column + 1) * power.size() / columns;
            double loudest = 0.0;
            for (size_t k = from; k < to; ++k)
                loudest = std::max (loudest, power[k]);
            const double db = std::max (floorDb, 10.0 * std::log10 (loudest / peak + 1e-300));
            svg << left + static_cast<double> (column) << "," << y (db) << " ";
        }
        svg << "\"/>\n";
    }
    svg << "<text x=\"" << left + 10 << "\" y=\"" << top + 14
        << "\" fill=\"#ddd\">DISTORT Fold 100 %, 5407 Hz at -6 dBFS, 48 kHz</text>\n"
        << "<text x=\"" << left + 10 << "\" y=\"" << top + 30 << "\" fill=\"#8a8a8a\">HQ off</text>\n"
        << "<text x=\"" << left + 80 << "\" y=\"" << top + 30 << "\" fill=\"#ffa66b\">HQ on</text>\n"
        << "</svg>\n";
}
} // namespace

int main (int argc, char** argv)
{
    const bool pictureOnly = argc > 2 && std::string (argv[1]) == "--picture-only";
    if (! pictureOnly)
        for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
            printTable (rate);
    if (argc > 1)
        writePicture (argv[pictureOnly ? 2 : 1]);
    return 0;
}
