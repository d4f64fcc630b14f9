/* Preloaded into Audacity by tools/test-audacity.sh (LD_PRELOAD); built there
 * with cc, standard C and libdl only, so no LV2 or lilv headers are needed.
 *
 * Audacity 3.2.4 offers the block-length options (bufs:minBlockLength,
 * maxBlockLength, nominalBlockLength) as atom:Int with a size of 8 bytes: it
 * passes its size_t fields. An atom:Int is 4 bytes, and the plug-in's LV2
 * entry point, reading the maximum block length strictly, refuses to
 * instantiate without one. This library
 *
 *   - always writes, to the file GRISH_SHIM_LOG names, how Audacity offered
 *     those options to the plug-in GRISH_SHIM_URI names, whether the
 *     instance was made, and every lilv_state_restore (how a host hands a
 *     preset's state to a plug-in), so the script can say what happened;
 *   - with GRISH_SHIM_FIX=1, offers the plug-in those options as 4-byte
 *     Ints (the low half of Audacity's little-endian size_t: the same value),
 *     as a plug-in that accepts Audacity's sizes would read them, so the
 *     rest of the check can run before the plug-in is mended.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct
{
    const char* URI;
    void* data;
} Feature;

typedef struct
{
    int context;
    uint32_t subject;
    uint32_t key;
    uint32_t size;
    uint32_t type;
    const void* value;
} Option;

typedef struct
{
    void* handle;
    uint32_t (*map) (void*, const char*);
} UridMap;

/* lilv's own declarations, which Debian ships only in liblilv-dev. */
const void* lilv_plugin_get_uri (const void* plugin);
const char* lilv_node_as_uri (const void* node);

#define URID_MAP "http://lv2plug.in/ns/ext/urid#map"
#define OPTIONS "http://lv2plug.in/ns/ext/options#options"
#define ATOM_INT "http://lv2plug.in/ns/ext/atom#Int"

static const char* const blockLengths[] = {
    "http://lv2plug.in/ns/ext/buf-size#minBlockLength",
    "http://lv2plug.in/ns/ext/buf-size#maxBlockLength",
    "http://lv2plug.in/ns/ext/buf-size#nominalBlockLength",
};

static void note (const char* line)
{
    const char* path = getenv ("GRISH_SHIM_LOG");
    FILE* log = path ? fopen (path, "a") : NULL;
    if (log)
    {
        fputs (line, log);
        fclose (log);
    }
}

static const char* blockLengthName (const UridMap* map, uint32_t key)
{
    for (size_t i = 0; i < sizeof blockLengths / sizeof blockLengths[0]; ++i)
        if (map->map (map->handle, blockLengths[i]) == key)
            return strrchr (blockLengths[i], '#') + 1;
    return NULL;
}

void* lilv_plugin_instantiate (const void* plugin, double rate, const Feature* const* features)
{
    void* (*instantiate) (const void*, double, const Feature* const*) =
        (void* (*)(const void*, double, const Feature* const*))dlsym (RTLD_NEXT, "lilv_plugin_instantiate");
    const char* ours = getenv ("GRISH_SHIM_URI");
    const char* uri = lilv_node_as_uri (lilv_plugin_get_uri (plugin));
    if (! ours || ! uri || strcmp (uri, ours) != 0)
        return instantiate (plugin, rate, features);

    const UridMap* map = NULL;
    size_t count = 0, optionsAt = (size_t)-1;
    for (; features && features[count]; ++count)
    {
        if (strcmp (features[count]->URI, URID_MAP) == 0)
            map = features[count]->data;
        else if (strcmp (features[count]->URI, OPTIONS) == 0)
            optionsAt = count;
    }
    const Feature* const* given = features;
    char line[256];
    if (map && optionsAt != (size_t)-1)
    {
        const uint32_t intType = map->map (map->handle, ATOM_INT);
        const Option* options = features[optionsAt]->data;
        size_t n = 0;
        while (options[n].key != 0)
            ++n;
        /* Both copies live as long as the process: an instance may keep them. */
        Option* copy = calloc (n + 1, sizeof *copy);
        Feature* optionsFeature = malloc (sizeof *optionsFeature);
        const Feature** list = calloc (count + 1, sizeof *list);
        if (! copy || ! optionsFeature || ! list)
            return instantiate (plugin, rate, features);
        memcpy (copy, options, n * sizeof *copy);
        const int fix = getenv ("GRISH_SHIM_FIX") && strcmp (getenv ("GRISH_SHIM_FIX"), "1") == 0;
        for (size_t i = 0; i < n; ++i)
        {
            const char* name = blockLengthName (map, copy[i].key);
            if (! name)
                continue;
            snprintf (line, sizeof line, "OPTION\t%s\t%s\t%u\t%s\n", name, copy[i].type == intType ? "Int" : "other",
                      copy[i].size, fix && copy[i].type == intType && copy[i].size == 8 ? "given as 4" : "as offered");
            note (line);
            if (fix && copy[i].type == intType && copy[i].size == 8)
                copy[i].size = 4;
        }
        optionsFeature->URI = features[optionsAt]->URI;
        optionsFeature->data = copy;
        for (size_t i = 0; i < count; ++i)
            list[i] = i == optionsAt ? optionsFeature : features[i];
        given = list;
    }
    void* instance = instantiate (plugin, rate, given);
    snprintf (line, sizeof line, "INSTANTIATE\t%.0f\t%s\n", rate, instance ? "ok" : "refused");
    note (line);
    return instance;
}

void lilv_state_restore (const void* state, void* instance, void* setValue, void* userData, uint32_t flags,
                         const Feature* const* features)
{
    void (*restore) (const void*, void*, void*, void*, uint32_t, const Feature* const*) =
        (void (*) (const void*, void*, void*, void*, uint32_t, const Feature* const*))dlsym (RTLD_NEXT,
                                                                                             "lilv_state_restore");
    note (instance ? "STATE-RESTORE\tinstance\n" : "STATE-RESTORE\tports only\n");
    restore (state, instance, setValue, userData, flags, features);
}
