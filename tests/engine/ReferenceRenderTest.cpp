// The engine's output against renders of the pinned engine
// (tools/engine-reference.sh makes them and says which). The front of the
// chain, where every decision is taken, must match to the bit; everything
// behind DIGITAL may round differently within 1e-5.
#include "tests/engine/reference/ReferenceScenarios.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
const std::string referenceDir = GRISH_REFERENCE_DIR;
constexpr float nearTolerance = 1e-5f;

std::map<std::string, std::string> storedHashes()
{
    std::map<std::string, std::string> hashes;
    std::ifstream in (referenceDir + "/exact-hashes.txt");
    std::string name, hash;
    while (in >> name >> hash)
        hashes[name] = hash;
    return hashes;
}

std::vector<float> storedRender (const std::string& name)
{
    std::ifstream in (referenceDir + "/" + name + ".f32", std::ios::binary | std::ios::ate);
    if (! in)
        return {};
    std::vector<float> samples (static_cast<size_t> (in.tellg()) / sizeof (float));
    in.seekg (0);
    in.read (reinterpret_cast<char*> (samples.data()), static_cast<std::streamsize> (samples.size() * sizeof (float)));
    return samples;
}

std::string hex (std::uint64_t value)
{
    std::ostringstream out;
    out << std::hex;
    out.width (16);
    out.fill ('0');
    out << value;
    return out.str();
}
} // namespace

TEST (ReferenceRender, FrontOfTheChainMatchesToTheBit)
{
#if ! GRISH_REFERENCE_SAME_COMPILER
    // The hashes come from the compiler the plug-in ships with; another one
    // (the checked builds use clang) rounds some of this arithmetic
    // differently in the last bit, which says nothing about a change here.
    GTEST_SKIP() << "the stored hashes are of the shipping compiler's build";
#endif
    const auto hashes = storedHashes();
    int checked = 0;
    for (const auto& scenario : referenceScenarios())
    {
        if (! scenario.exact)
            continue;
        const auto stored = hashes.find (scenario.name);
        ASSERT_NE (stored, hashes.end()) << scenario.name;
        EXPECT_EQ (hex (hashSamples (renderScenario (scenario))), stored->second) << scenario.name;
        ++checked;
    }
    EXPECT_GT (checked, 0);
}

TEST (ReferenceRender, WholeChainStaysWithinTolerance)
{
    for (const auto& scenario : referenceScenarios())
    {
        if (scenario.exact)
            continue;
        const auto stored = storedRender (scenario.name);
        const auto now = renderScenario (scenario);
        ASSERT_EQ (now.size(), stored.size()) << scenario.name;

        float largest = 0.0f;
        size_t where = 0;
        for (size_t i = 0; i < now.size(); ++i)
        {
            const float d = std::isnan (now[i]) ? INFINITY : std::abs (now[i] - stored[i]);
            if (d > largest)
            {
                largest = d;
                where = i;
            }
        }
        EXPECT_LE (largest, nearTolerance) << scenario.name << " frame " << where / 2;
    }
}
