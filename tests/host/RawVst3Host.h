#pragma once

// A small VST3 host of our own, written straight against the VST3 interfaces
// (no framework in this process), for the one thing a host test built on the
// framework's hosting cannot see: whether the plug-in calls back into the host
// while the host is still inside a call into the plug-in.
//
// Real hosts hold locks around their calls into a plug-in, and take the same
// locks in their callbacks (one does so around loading a preset, and again in
// restartComponent). A plug-in that calls restartComponent from inside such a
// call freezes that host for good. Here every call into the plug-in goes
// through a gate; the component handler and the editor's frame check the gate
// with a thread check and a timed try-lock, so a call back from inside a host
// call, or one that would have to wait on a host call that never ends, fails
// the test instead of hanging it.

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstcontextmenu.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rawhost
{
using Steinberg::int32;
using Steinberg::tresult;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

// Serialises the host's calls into the plug-in, as a host's lock does, and
// knows which thread is inside one.
class HostGate
{
public:
    // How long a callback from another thread may wait for a host call to end
    // before it counts as one that would wait for ever.
    static constexpr std::chrono::seconds patience{ 3 };

    enum class Admission
    {
        admitted,  // no host call was running, or it ended in time
        reentered, // called on the thread that is inside a host call
        wouldHang  // a host call on another thread did not end in time
    };

    // Host side: one call into the plug-in.
    class Call
    {
    public:
        Call (HostGate& gate, const char* name);
        ~Call();
        Call (const Call&) = delete;
        Call& operator= (const Call&) = delete;

    private:
        HostGate& gate;
        const char* name;
        const char* previous;
        bool locked;
        std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    };

    // Callback side: admits the callback (then holds the gate until release)
    // or says why not.
    Admission admit();
    void release();

    // Which host call the gate is in, for messages.
    std::string currentCall() const;
    bool insideCallOnThisThread() const { return owner.load() == std::this_thread::get_id(); }

private:
    // A plain mutex polled with try_lock for the timed wait: the sanitizers
    // see it (not every timed lock call is known to them).
    std::mutex mutex;
    std::atomic<std::thread::id> owner{};
    std::atomic<const char*> current{ nullptr };
    int depth = 0; // nested host calls on the owning thread
};

// One call the plug-in made into the host.
struct Callback
{
    std::string what;       // "restartComponent", "performEdit", ...
    int32 flags = 0;        // restartComponent's flags
    ParamID id = 0;         // the parameter of an edit
    ParamValue value = 0.0; // performEdit's value
    int32 x = 0, y = 0;     // where a menu was asked to show
    HostGate::Admission admission = HostGate::Admission::admitted;
    std::string duringCall;    // the host call it came inside or waited on
    bool onHostThread = false; // arrived on the thread that drives the host
    bool afterDetach = false;  // arrived after the host took its handler back
};

// A parameter's changes for one block, as the plug-in's processor reads them.
class ParamQueue : public Steinberg::Vst::IParamValueQueue
{
public:
    explicit ParamQueue (ParamID paramId) : id (paramId) { points.reserve (8); }
    ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return static_cast<int32> (points.size()); }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& value) override;
    tresult PLUGIN_API addPoint (int32 sampleOffset, ParamValue value, int32& index) override;
    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    ParamID id;
    std::vector<std::pair<int32, ParamValue>> points;
};

class ParamChanges : public Steinberg::Vst::IParameterChanges
{
public:
    int32 PLUGIN_API getParameterCount() override { return static_cast<int32> (queues.size()); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const ParamID& id, int32& index) override;
    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    void add (ParamID id, ParamValue value);
    void clear() { queues.clear(); }
    bool empty() const { return queues.empty(); }

private:
    std::vector<std::unique_ptr<ParamQueue>> queues;
};

// The Linux run loop a host hands a plug-in's editor through its frame: file
// descriptors to watch and timers, served by pump() on the host's thread.
class RunLoop : public Steinberg::Linux::IRunLoop
{
public:
    tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                             Steinberg::Linux::FileDescriptor fd) override;
    tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                      Steinberg::Linux::TimerInterval milliseconds) override;
    tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;
    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Serves what is due for about this long.
    void pump (std::chrono::milliseconds duration);
    bool hasHandlers() const { return ! handlers.empty(); }

private:
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };
    std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> handlers;
    std::vector<Timer> timers;
};

class Plugin;

// The host's side of one instance: its component handler and its editor's
// frame. Every call is recorded; each checks the gate first. Counted by
// reference, as a host's handler is: a call the plug-in set out with before
// the host took the handler back may still arrive, after the instance is
// gone, and finds it here (recorded, answered, acted on no more).
class Handler : public Steinberg::Vst::IComponentHandler,
                public Steinberg::Vst::IComponentHandler2,
                public Steinberg::Vst::IComponentHandler3,
                public Steinberg::IPlugFrame
{
public:
    explicit Handler (Plugin& owner) : plugin (&owner) {}

    // What the host offers for a parameter's right-click menu: nothing (no
    // IComponentHandler3), no menu when asked, or a menu of two items.
    enum class MenuOffer
    {
        notOffered,
        noMenu,
        twoItems
    };
    std::atomic<MenuOffer> menuOffer{ MenuOffer::notOffered };
    Steinberg::Vst::IContextMenu* PLUGIN_API createContextMenu (Steinberg::IPlugView* view,
                                                                const ParamID* paramId) override;
    // A call the host's menu received (recorded as the handler's).
    void recordMenuCall (Callback call);

    tresult PLUGIN_API beginEdit (ParamID id) override;
    tresult PLUGIN_API performEdit (ParamID id, ParamValue valueNormalized) override;
    tresult PLUGIN_API endEdit (ParamID id) override;
    tresult PLUGIN_API restartComponent (int32 flags) override;
    tresult PLUGIN_API setDirty (Steinberg::TBool state) override;
    tresult PLUGIN_API requestOpenEditor (Steinberg::FIDString name) override;
    tresult PLUGIN_API startGroupEdit() override;
    tresult PLUGIN_API finishGroupEdit() override;
    tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override
    {
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    std::vector<Callback> calls() const;
    // Waits (serving the run loop, if one is attached) until `predicate`
    // holds for the calls so far, or the time is up.
    bool waitFor (const std::function<bool (const std::vector<Callback>&)>& predicate,
                  std::chrono::milliseconds timeout);
    void detach() { detached = true; }
    // The instance is gone: later calls are recorded only.
    void forgetPlugin();

private:
    virtual ~Handler() = default;

    // Records the call; true when the host may act on it (it was admitted,
    // and then holds the gate). Called with ownerLock held.
    bool record (Callback call);

    std::atomic<Steinberg::uint32> references{ 1 };
    std::mutex ownerLock; // held through each call, so the instance is not torn down under one
    Plugin* plugin;
    mutable std::mutex callsLock;
    std::vector<Callback> recorded;
    std::atomic<bool> detached{ false };
};

// The shared object a VST3 bundle holds, loaded once for the process.
class Module
{
public:
    static Module& get();
    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    // One host context for every instance, as a host has one: the factory
    // keeps the one it was given until it is given another.
    Steinberg::Vst::HostApplication* context() const { return hostApplication; }
    bool isLoaded() const { return pluginFactory != nullptr; }
    std::string error() const { return loadError; }
    ~Module();

private:
    Module();
    void* library = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    Steinberg::Vst::HostApplication* hostApplication = nullptr;
    std::string loadError;
};

// One instance of the plug-in, set up as a DAW sets one up (component and
// controller apart, connected, the controller synchronised from the
// component's state), with the reactions of a real host to what the plug-in
// tells it: on restartComponent it reconciles its parameter shadow with the
// controller and sends what moved to the processor; on a latency change it
// deactivates and activates the processor.
class Plugin
{
public:
    static constexpr int maxBlock = 512;
    static constexpr double rate = 48000.0;

    Plugin();
    ~Plugin();
    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    bool isValid() const { return component != nullptr && controller != nullptr && processor != nullptr; }
    bool isTerminated() const { return terminated; }

    // Host calls, each through the gate.
    void activate();
    void deactivate();
    void process (int samples);
    // A host edit: the controller and the next block hear of it.
    void setParameter (ParamID id, ParamValue normalised);
    // The host's preset menu for a factory program: the program parameter,
    // the next block hears of it; the host's parameter shadow is not touched.
    void selectProgram (int program);
    // A preset the host saved itself: the component's state back, then the
    // controller synchronised from it.
    void restoreState (const std::vector<char>& state);
    std::vector<char> componentState();
    ParamValue controllerValue (ParamID id);
    int32 latency();

    // Parameters by title.
    ParamID idOf (const std::string& title) const;
    ParamID programParameter() const { return programId; }
    int programCount() const { return programs; }
    const std::vector<Steinberg::Vst::ParameterInfo>& parameters() const { return parameterInfos; }
    // The plain value the component saved for `paramId` (the framework's XML), or NaN.
    static double savedValue (const std::vector<char>& state, const std::string& paramId);

    // The editor in a window of its own, served by the run loop.
    bool openEditor();
    // A click of the right button at a point of the editor, as the X server
    // delivers it to the editor's window.
    bool rightClickEditor (int x, int y);
    void closeEditor();
    void serve (std::chrono::milliseconds duration) { runLoop.pump (duration); }

    // Tears the instance down as a host does, handler first.
    void terminate();

    HostGate& gate() { return hostGate; }
    Handler& handler() { return *callbacks; }
    RunLoop& loop() { return runLoop; }
    std::thread::id hostThread() const { return hostThreadId; }

    // The host's reactions (called by the handler, admitted through the gate).
    void reconcileShadow();
    void restartProcessing();

private:
    void syncControllerFromComponent();

    HostGate hostGate;
    Handler* callbacks = new Handler (*this); // counted by reference, released last
    RunLoop runLoop;
    std::thread::id hostThreadId = std::this_thread::get_id();

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::IPlugView* view = nullptr;
    unsigned long window = 0;
    void* display = nullptr;
    bool active = false;
    std::atomic<bool> terminated{ false };

    std::vector<Steinberg::Vst::ParameterInfo> parameterInfos;
    ParamID programId = Steinberg::Vst::kNoParamId;
    int programs = 0;

    std::mutex shadowLock;
    std::map<ParamID, ParamValue> shadow; // what the host believes each value is
    ParamChanges pendingChanges;          // under shadowLock

    std::vector<float> buffers[4];
    int64_t samplePosition = 0;
};
} // namespace rawhost
