// Renders the reference scenarios, or long renders for a comparison by hand.
// Built against the current engine by CMake and against a pinned earlier
// engine by tools/engine-reference.sh, which is how the stored references
// come about.
//   engine_reference_render write DIR         exact hashes and near renders into DIR
//   engine_reference_render long NAME SECONDS FILE
//                                             one scenario for SECONDS, raw float32
//   engine_reference_render diff FILE FILE    largest difference of two raw renders
#include "tests/engine/reference/ReferenceScenarios.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
bool writeRaw (const std::string& path, const std::vector<float>& samples)
{
    std::ofstream out (path, std::ios::binary);
    out.write (reinterpret_cast<const char*> (samples.data()),
               static_cast<std::streamsize> (samples.size() * sizeof (float)));
    return static_cast<bool> (out);
}

std::vector<float> readRaw (const std::string& path)
{
    std::ifstream in (path, std::ios::binary | std::ios::ate);
    const auto bytes = static_cast<size_t> (in.tellg());
    std::vector<float> samples (bytes / sizeof (float));
    in.seekg (0);
    in.read (reinterpret_cast<char*> (samples.data()), static_cast<std::streamsize> (samples.size() * sizeof (float)));
    return samples;
}

int writeAll (const std::string& dir)
{
    std::FILE* hashes = std::fopen ((dir + "/exact-hashes.txt").c_str(), "w");
    if (hashes == nullptr)
        return 1;
    for (const auto& scenario : referenceScenarios())
    {
        const auto samples = renderScenario (scenario);
        if (scenario.exact)
            std::fprintf (hashes, "%s %016" PRIx64 "\n", scenario.name.c_str(), hashSamples (samples));
        else if (! writeRaw (dir + "/" + scenario.name + ".f32", samples))
            return 1;
    }
    return std::fclose (hashes) == 0 ? 0 : 1;
}

int renderLong (const std::string& name, double seconds, const std::string& path)
{
    for (const auto& scenario : referenceScenarios())
        if (scenario.name == name)
            return writeRaw (path, renderScenarioFor (scenario, static_cast<int> (seconds * scenario.sampleRate))) ? 0
                                                                                                                   : 1;
    std::fprintf (stderr, "no scenario %s\n", name.c_str());
    return 1;
}

int compare (const std::string& pathA, const std::string& pathB)
{
    const auto a = readRaw (pathA), b = readRaw (pathB);
    if (a.size() != b.size() || a.empty())
    {
        std::fprintf (stderr, "lengths differ: %zu and %zu samples\n", a.size(), b.size());
        return 1;
    }
    double largest = 0.0, peak = 0.0;
    size_t where = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const double d = std::abs (static_cast<double> (a[i]) - b[i]);
        peak = std::max (peak, static_cast<double> (std::abs (a[i])));
        if (d > largest)
        {
            largest = d;
            where = i;
        }
    }
    std::printf ("%zu samples, peak %.4f, largest difference %.3g at frame %zu (%s)\n", a.size(), peak, largest,
                 where / 2, where % 2 == 0 ? "left" : "right");
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 3)
        return writeAll (argv[2]);
    if (mode == "long" && argc == 5)
        return renderLong (argv[2], std::atof (argv[3]), argv[4]);
    if (mode == "diff" && argc == 4)
        return compare (argv[2], argv[3]);
    std::fprintf (stderr, "usage: %s write DIR | long NAME SECONDS FILE | diff FILE FILE\n", argv[0]);
    return 2;
}
