// The plug-in never calls into the host while the host is inside a call into
// the plug-in: such calls wait until the host's call has returned. Driven by
// a host of our own (RawVst3Host.h) whose gate turns a call back from inside
// a host call, or one that would wait for ever, into a failure.
#include "tests/host/RawVst3Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace rawhost;
using namespace std::chrono_literals;
using Steinberg::Vst::kLatencyChanged;
using Steinberg::Vst::kParamValuesChanged;

namespace
{
constexpr int telephone = 14; // the factory program; it sets Width to 0

std::string describe (const Callback& call)
{
    std::ostringstream text;
    text << call.what;
    if (call.what == "restartComponent")
        text << " (flags 0x" << std::hex << call.flags << std::dec << ")";
    switch (call.admission)
    {
        case HostGate::Admission::reentered:
            text << " from inside the host's call " << call.duringCall;
            break;
        case HostGate::Admission::wouldHang:
            text << " waited " << HostGate::patience.count() << " s on the host's call " << call.duringCall;
            break;
        case HostGate::Admission::admitted:
            break;
    }
    if (call.afterDetach)
        text << " after the host took its handler back";
    return text.str();
}

// Every call the plug-in made reached the host outside the host's own calls
// and never had to wait for ever. (The editor's frame may be asked to resize
// from inside the host's attached(): the frame is the editor's to size.)
void expectEveryCallOutsideTheHostsCalls (const std::vector<Callback>& calls)
{
    for (const auto& call : calls)
    {
        const bool resizeOnAttach = call.what == "resizeView" && call.duringCall == "IPlugView::attached";
        if (call.admission != HostGate::Admission::admitted && ! resizeOnAttach)
            ADD_FAILURE() << describe (call);
        if (call.afterDetach)
            ADD_FAILURE() << describe (call);
    }
}

auto restartWith (int flags)
{
    return [flags] (const std::vector<Callback>& calls)
    {
        for (const auto& call : calls)
            if (call.what == "restartComponent" && (call.flags & flags) == flags)
                return true;
        return false;
    };
}

std::vector<double> controllerValues (Plugin& plugin)
{
    std::vector<double> values;
    for (const auto& info : plugin.parameters())
        values.push_back (plugin.controllerValue (info.id));
    return values;
}

void play (Plugin& plugin, int blocks)
{
    for (int i = 0; i < blocks; ++i)
        plugin.process (Plugin::maxBlock);
}

#define ASSERT_LOADED(plugin)                                                                                          \
    ASSERT_TRUE (Module::get().isLoaded()) << Module::get().error();                                                   \
    ASSERT_TRUE (plugin.isValid())
} // namespace

// The host picks a program from its preset menu, through the program
// parameter: the controller holds the program's values as the call returns,
// and the host is told to read them again only after it has returned.
TEST (HostReentry, AProgramChangeTellsTheHostAfterItsCallReturns)
{
    Plugin plugin;
    ASSERT_LOADED (plugin);
    play (plugin, 4);
    const auto width = plugin.idOf ("Width");
    const auto before = plugin.controllerValue (width);

    plugin.selectProgram (telephone);
    const auto rightAfter = controllerValues (plugin);
    EXPECT_TRUE (plugin.handler().waitFor (restartWith (kParamValuesChanged), 2s))
        << "the host is never told to read the values again";
    play (plugin, 4);

    expectEveryCallOutsideTheHostsCalls (plugin.handler().calls());
    EXPECT_NE (plugin.controllerValue (width), before);
    EXPECT_EQ (rightAfter, controllerValues (plugin)) << "the values read at once are the program's";
    EXPECT_EQ (Plugin::savedValue (plugin.componentState(), "width"), 0.0);
}

// A host edit made after the program change has returned but before the
// plug-in's word that the values moved arrives stays: the host, reading the
// values again, finds its own edit there.
TEST (HostReentry, AHostEditRightAfterAProgramChangeStays)
{
    Plugin plugin;
    ASSERT_LOADED (plugin);
    play (plugin, 4);
    const auto amount = plugin.idOf ("Distort Amount");
    {
        // The host is busy on its own thread for the whole time (as it is
        // under its lock), so the plug-in's word can only come after both.
        HostGate::Call busy (plugin.gate(), "the host's preset menu");
        plugin.selectProgram (telephone);
        plugin.setParameter (amount, 0.123);
    }
    EXPECT_TRUE (plugin.handler().waitFor (restartWith (kParamValuesChanged), 2s));
    play (plugin, 4);

    expectEveryCallOutsideTheHostsCalls (plugin.handler().calls());
    EXPECT_NEAR (plugin.controllerValue (amount), 0.123, 1e-6);
    const auto state = plugin.componentState();
    EXPECT_NEAR (Plugin::savedValue (state, "disAmt"), 12.3, 1e-3) << "the host's edit was reverted";
    EXPECT_EQ (Plugin::savedValue (state, "width"), 0.0) << "the program's own values went";
}

// A preset the host saved itself comes back through the component's state
// and the controller's setComponentState, under one host lock.
TEST (HostReentry, AStateRestoreTellsTheHostAfterItsCallReturns)
{
    Plugin plugin;
    ASSERT_LOADED (plugin);
    const auto amount = plugin.idOf ("Distort Amount");
    plugin.setParameter (amount, 0.8);
    play (plugin, 4);
    const auto saved = plugin.componentState();
    plugin.setParameter (amount, 0.2);
    play (plugin, 4);

    plugin.restoreState (saved);
    EXPECT_NEAR (plugin.controllerValue (amount), 0.8, 1e-6) << "the controller holds the preset as the call returns";
    EXPECT_TRUE (plugin.handler().waitFor (restartWith (kParamValuesChanged), 2s));
    play (plugin, 4);

    expectEveryCallOutsideTheHostsCalls (plugin.handler().calls());
    EXPECT_NEAR (Plugin::savedValue (plugin.componentState(), "disAmt"), 80.0, 1e-3);
}

// Every parameter set from the host, HQ among them: HQ moves the latency,
// which the host hears of after its call, and the host's restart of the
// processor that follows is a call like any other.
TEST (HostReentry, EveryParameterFromTheHostAndHqsLatency)
{
    Plugin plugin;
    ASSERT_LOADED (plugin);
    const auto hq = plugin.idOf ("Distort HQ");
    ASSERT_NE (hq, Steinberg::Vst::kNoParamId);
    int step = 0;
    for (const auto& info : plugin.parameters())
    {
        if (info.id == plugin.programParameter() || info.id == hq ||
            (info.flags & Steinberg::Vst::ParameterInfo::kIsReadOnly) != 0)
            continue;
        plugin.setParameter (info.id, std::fmod (0.37 * ++step, 1.0));
        plugin.process (64);
    }
    play (plugin, 4);
    plugin.setParameter (hq, 1.0);
    play (plugin, 4);
    EXPECT_TRUE (plugin.handler().waitFor (restartWith (kLatencyChanged), 2s))
        << "the host never hears of HQ's latency";
    EXPECT_EQ (plugin.latency(), 24);
    plugin.setParameter (hq, 0.0);
    play (plugin, 4);
    EXPECT_TRUE (plugin.handler().waitFor (
        [] (const auto& calls)
        {
            int latencyChanges = 0;
            for (const auto& call : calls)
                latencyChanges += call.what == "restartComponent" && (call.flags & kLatencyChanged) != 0;
            return latencyChanges >= 2;
        },
        2s));
    EXPECT_EQ (plugin.latency(), 0);
    expectEveryCallOutsideTheHostsCalls (plugin.handler().calls());
}

// With the editor open the framework serves its messages from the host's
// run loop, on the host's own thread: there, too, the plug-in waits until
// the host's call has returned, and its word arrives on the host's thread.
TEST (HostReentry, WithTheEditorOpenWhileAudioRuns)
{
    Plugin plugin;
    ASSERT_LOADED (plugin);
    EXPECT_TRUE (plugin.handler().waitFor (restartWith (kParamValuesChanged), 2s)) << "the setup's own word";
    const auto callsBeforeTheEditor = plugin.handler().calls().size();
    if (! plugin.openEditor())
        GTEST_SKIP() << "no display to open the editor on";
    const auto amount = plugin.idOf ("Distort Amount");
    for (int round = 0; round < 40; ++round)
    {
        plugin.serve (5ms);
        play (plugin, 2);
        if (round % 10 == 3)
            plugin.selectProgram ((round / 10) * 5 % plugin.programCount());
        if (round % 10 == 6)
            plugin.setParameter (amount, 0.05 * round / 2);
    }
    const auto amountSet = plugin.controllerValue (amount);
    EXPECT_TRUE (plugin.handler().waitFor (restartWith (kParamValuesChanged), 2s));
    plugin.serve (100ms);
    plugin.closeEditor();

    const auto calls = plugin.handler().calls();
    expectEveryCallOutsideTheHostsCalls (calls);
    for (auto call = calls.begin() + static_cast<long> (callsBeforeTheEditor); call != calls.end(); ++call)
        if (call->what == "restartComponent")
            EXPECT_TRUE (call->onHostThread) << describe (*call) << " arrived on another thread than the host's";
    EXPECT_NEAR (plugin.controllerValue (amount), amountSet, 1e-6);
}

// A host that takes its handler back and tears the instance down right after
// a program change hears nothing more from it, and the teardown does not
// wait on a word still on its way.
TEST (HostReentry, NothingReachesAHostThatTookItsHandlerBack)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        auto plugin = std::make_unique<Plugin>();
        ASSERT_LOADED ((*plugin));
        play (*plugin, 2);
        plugin->selectProgram (telephone);
        plugin->terminate();
        std::this_thread::sleep_for (100ms);
        expectEveryCallOutsideTheHostsCalls (plugin->handler().calls());
    }
}

// A right-click on a control asks the host for its menu for that parameter
// and shows it at the mouse; the menu handed over is released once. A host
// that offers menus but has none for the parameter gets no crash (the
// framework's wrapper used to call into the missing menu): the plug-in
// shows its own. A host without menus is never asked.
TEST (HostContextMenu, ARightClickShowsTheHostsMenuForTheParameter)
{
    // MAGNITUDE's knob at the editor's default size.
    constexpr int knobX = 958, knobY = 45;
    for (const auto offer :
         { Handler::MenuOffer::twoItems, Handler::MenuOffer::noMenu, Handler::MenuOffer::notOffered })
    {
        Plugin plugin;
        ASSERT_LOADED (plugin);
        plugin.handler().menuOffer = offer;
        EXPECT_TRUE (plugin.handler().waitFor (restartWith (kParamValuesChanged), 2s)) << "the setup's own word";
        if (! plugin.openEditor())
            GTEST_SKIP() << "no display to open the editor on";
        plugin.serve (100ms);
        ASSERT_TRUE (plugin.rightClickEditor (knobX, knobY));
        auto asked = [] (const std::vector<Callback>& calls)
        {
            return std::any_of (calls.begin(), calls.end(),
                                [] (const Callback& call) { return call.what == "createContextMenu"; });
        };
        const bool wasAsked = plugin.handler().waitFor (asked, 2s);
        plugin.serve (200ms);
        const auto calls = plugin.handler().calls();
        expectEveryCallOutsideTheHostsCalls (calls);
        auto count = [&] (const char* what) {
            return std::count_if (calls.begin(), calls.end(), [&] (const Callback& call) { return call.what == what; });
        };
        if (offer == Handler::MenuOffer::notOffered)
        {
            EXPECT_FALSE (wasAsked);
            plugin.closeEditor();
            continue;
        }
        ASSERT_TRUE (wasAsked) << "the right-click never asked the host";
        const auto request = std::find_if (calls.begin(), calls.end(),
                                           [] (const Callback& call) { return call.what == "createContextMenu"; });
        EXPECT_EQ (request->id, plugin.idOf ("Magnitude"));
        if (offer == Handler::MenuOffer::twoItems)
        {
            ASSERT_EQ (count ("IContextMenu::popup"), 1);
            const auto shown = std::find_if (calls.begin(), calls.end(),
                                             [] (const Callback& call) { return call.what == "IContextMenu::popup"; });
            EXPECT_EQ (shown->x, knobX);
            EXPECT_EQ (shown->y, knobY);
            EXPECT_EQ (count ("IContextMenu::released"), 1) << "the menu is let go";
        }
        else
            EXPECT_EQ (count ("IContextMenu::popup"), 0);
        plugin.closeEditor();
    }
}
