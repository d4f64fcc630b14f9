// The LV2 binary driven directly, as a host without the framework's hosting
// drives it: what it answers to a host's patch:Get, and in which atom types.

#include "tests/host/HostHelpers.h"

#include <gtest/gtest.h>

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Hands out the numbers that stand for URIs, for the plug-in and the test alike. Both use the same
// table, so an id found in the plug-in's output can be compared with one the test asks for.
struct UridMap
{
    std::map<std::string, LV2_URID> ids;

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& ids = static_cast<UridMap*> (handle)->ids;
        // Ids start at 1 because LV2 keeps 0 for "no URID". A URI seen before keeps its id, since
        // emplace leaves an existing entry alone: the first URI gets 1, the second 2, and asking
        // for the first again gives 1.
        return ids.emplace (uri, static_cast<LV2_URID> (ids.size() + 1)).first->second;
    }
    LV2_URID operator() (const char* uri) { return map (this, uri); }
};

// One instance of the bundle's binary with its ports connected, run a block
// at a time with whatever events the test puts into its input.
class RawLv2Instance
{
public:
    static constexpr uint32_t blockSize = 512;

    // Each step that fails returns early with the handle still null, which isReady() reports and
    // the destructor copes with.
    RawLv2Instance()
    {
        const auto bundle = lv2BundleUnderTest();
        library = dlopen (bundle.getChildFile ("libTolvane Grish.so").getFullPathName().toRawUTF8(), RTLD_NOW);
        if (library == nullptr)
            return;
        auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
        // The plug-in's list ends with a null descriptor, so the loop leaves either the matching
        // descriptor or null behind.
        for (uint32_t i = 0; entry != nullptr && (descriptor = entry (i)) != nullptr; ++i)
            if (std::string (descriptor->URI) == GRISH_LV2_URI)
                break;
        if (descriptor == nullptr)
            return;

        // Only the first entry is filled; the second stays all zero and ends the list.
        options[0] = { LV2_OPTIONS_INSTANCE,  0,        urids (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                       urids (LV2_ATOM__Int), &maxBlock };
        const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };
        // LV2 requires the bundle path to end with the separator.
        const auto path = bundle.getFullPathName() + "/";
        handle = descriptor->instantiate (descriptor, 48000.0, path.toRawUTF8(), features);
        if (handle == nullptr)
            return;
        // Ports are connected by index before activation, and the buffers are members, so the
        // addresses stay valid for every later run.
        for (uint32_t port = 0; port < 4; ++port)
            descriptor->connect_port (handle, port, audio[port].data());
        descriptor->connect_port (handle, 4, input.data());
        descriptor->connect_port (handle, 5, output.data());
        descriptor->connect_port (handle, 6, &latency);
        descriptor->connect_port (handle, 7, &freeWheeling);
        descriptor->connect_port (handle, 8, &enabled);
        if (descriptor->activate != nullptr)
            descriptor->activate (handle);
        lv2_atom_forge_init (&forge, &map);
    }

    ~RawLv2Instance()
    {
        if (handle != nullptr)
        {
            if (descriptor->deactivate != nullptr)
                descriptor->deactivate (handle);
            // Cleanup runs code in the library, so it has to come before dlclose.
            descriptor->cleanup (handle);
        }
        if (library != nullptr)
            dlclose (library);
    }

    bool isReady() const { return handle != nullptr; }

    // Runs one block; with `askForValues`, a patch:Get goes in first. Returns
    // every patch:Set the plug-in sent, by property URI: the value's atom
    // type and the value as a float.
    std::map<std::string, std::pair<LV2_URID, float>> run (bool askForValues)
    {
        // Every run starts writing at the front of the input again, so a request from an earlier
        // block is not sent twice.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (input.data()), input.size() * sizeof (uint64_t));
        LV2_Atom_Forge_Frame sequenceFrame;
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
        if (askForValues)
        {
            // In a sequence each event needs its time stamp before its body; 0 is the first frame
            // of the block.
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame objectFrame;
            lv2_atom_forge_object (&forge, &objectFrame, 0, urids (LV2_PATCH__Get));
            lv2_atom_forge_pop (&forge, &objectFrame);
        }
        // Frames close in reverse order of opening, the object before the sequence around it.
        lv2_atom_forge_pop (&forge, &sequenceFrame);

        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (output.data());
        // Before the run the output atom tells the plug-in how much room it has: 4096 * 8 bytes
        // less the 8-byte atom header, 32760. This is set again each time because the plug-in
        // overwrites the header with its own sequence.
        out->atom.type = urids (LV2_ATOM__Chunk);
        out->atom.size = static_cast<uint32_t> (output.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
        descriptor->run (handle, blockSize);

        std::map<std::string, std::pair<LV2_URID, float>> sent;
        // Built after the run, so that URIs the plug-in mapped during it are included.
        std::map<LV2_URID, std::string> uriOf;
        for (const auto& [uri, id] : urids.ids)
            uriOf[id] = uri;
        LV2_ATOM_SEQUENCE_FOREACH (out, event)
        {
            if (event->body.type != urids (LV2_ATOM__Object))
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->body.otype != urids (LV2_PATCH__Set))
                continue;
            // The lookup leaves a pointer untouched when its key is absent, so null marks a
            // missing one.
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, urids (LV2_PATCH__property), &property, urids (LV2_PATCH__value), &value, 0);
            if (property == nullptr || value == nullptr || property->type != urids (LV2_ATOM__URID))
                continue;
            const auto id = reinterpret_cast<const LV2_Atom_URID*> (property)->body;
            // Stays -1 for a value that is neither float nor boolean; its atom type is still
            // returned.
            float number = -1.0f;
            if (value->type == urids (LV2_ATOM__Float))
                number = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            else if (value->type == urids (LV2_ATOM__Bool))
                number = reinterpret_cast<const LV2_Atom_Bool*> (value)->body != 0 ? 1.0f : 0.0f;
            // If a property is sent twice in one block, the last value wins.
            sent[uriOf[id]] = { value->type, number };
        }
        return sent;
    }

    // Declared before the map that takes its address, and public so the test can turn type URIs
    // into the same ids.
    UridMap urids;

private:
    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    // This and the features below hold addresses of other members, so an instance must not be
    // copied or moved.
    LV2_URID_Map map{ &urids, &UridMap::map };
    int32_t maxBlock = static_cast<int32_t> (blockSize);
    LV2_Options_Option options[2] = {};
    LV2_Feature mapFeature{ LV2_URID__map, &map };
    LV2_Feature optionsFeature{ LV2_OPTIONS__options, options };
    LV2_Feature boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<float> audio[4] = { std::vector<float> (blockSize), std::vector<float> (blockSize),
                                    std::vector<float> (blockSize), std::vector<float> (blockSize) };
    // 64-bit elements give the buffers the 8-byte alignment atoms need.
    std::vector<uint64_t> input = std::vector<uint64_t> (1024), output = std::vector<uint64_t> (4096);
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    LV2_Atom_Forge forge{};
};
} // namespace

// A host that asks with patch:Get (Ardour does when its controls open) hears
// every parameter's value at once, switches as booleans.
TEST (Lv2Patch, GetIsAnsweredWithEveryValueInItsType)
{
    RawLv2Instance plugin;
    ASSERT_TRUE (plugin.isReady()) << lv2BundleUnderTest().getFullPathName();
    // What the first block sends is dropped, so the next one shows whether the plug-in is quiet
    // when nothing changes.
    plugin.run (false);
    EXPECT_TRUE (plugin.run (false).empty()) << "nothing changed, nothing sent";

    const auto sent = plugin.run (true);
    EXPECT_EQ (sent.size(), 57u);
    const auto uri = [] (const char* id) { return std::string (GRISH_LV2_URI) + ":" + id; };
    const struct
    {
        const char* id;
        const char* type;
        // Values are in the parameter's own units, not 0 to 1: 25 for an amount, 20000 for a
        // frequency. A choice is sent as a float too.
        float value;
    } expected[] = { { "noiseOn", LV2_ATOM__Bool, 1.0f },     { "noisePost", LV2_ATOM__Bool, 0.0f },
                     { "bypass", LV2_ATOM__Bool, 0.0f },      { "noiseAmt", LV2_ATOM__Float, 25.0f },
                     { "eqHigh", LV2_ATOM__Float, 20000.0f }, { "disType", LV2_ATOM__Float, 0.0f } };
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        const auto found = sent.find (uri (e.id));
        ASSERT_NE (found, sent.end());
        EXPECT_EQ (found->second.first, plugin.urids (e.type));
        EXPECT_FLOAT_EQ (found->second.second, e.value);
    }
    EXPECT_TRUE (plugin.run (false).empty()) << "answered once";
}
