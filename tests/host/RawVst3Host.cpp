/*
 * Loads a VST3 module from disk and drives one instance of it the way a host does, noting the
 * calls the plug-in makes back. Plugin makes its calls under HostGate, a lock that knows its
 * owning thread and the name of the call under way; Handler takes the plug-in's callbacks, asks
 * the same gate for admission and stores a Callback for each. Parameter changes wait in
 * pendingChanges until the next process block carries them to the processor. RunLoop serves the
 * file descriptors and timers a Linux editor registers. Teardown follows a fixed order, with
 * terminate ahead of forgetPlugin.
 */
#include "tests/host/RawVst3Host.h"
#include "engine/MathConstants.h"

#include <public.sdk/source/common/memorystream.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rawhost
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// ---------------------------------------------------------------------------
HostGate::Call::Call (HostGate& g, const char* callName)
    : gate (g), name (callName), previous (g.current.load()), locked (false)
{
    // A thread already inside a call must not lock the mutex again, because it would wait for
    // itself. It only counts one level deeper.
    if (gate.insideCallOnThisThread())
    {
        ++gate.depth;
    }
    else
    {
        gate.mutex.lock();
        // Marks this Call as the one that took the mutex. Nested Calls keep locked false, so their
        // destructors never unlock it.
        locked = true;
        gate.owner.store (std::this_thread::get_id());
        gate.depth = 1;
    }
    // The innermost call gives its name. During restoreState the name goes from "loading a preset"
    // to "IComponent::setState" and back, because each destructor puts back what it found.
    gate.current.store (name);
}

HostGate::Call::~Call()
{
    // A call that takes this long waited on something: worth a line.
    const auto took = std::chrono::steady_clock::now() - started;
    if (took > std::chrono::milliseconds (500))
        std::fprintf (stderr, "raw host: %s took %lld ms\n", name,
                      static_cast<long long> (std::chrono::duration_cast<std::chrono::milliseconds> (took).count()));
    // The old name goes back while the gate is still held; after the unlock this store could
    // overwrite the name set by the next owner.
    gate.current.store (previous);
    // A nested call (inside another, or inside the host's answer to a
    // callback) leaves the gate to the one that took it.
    if (--gate.depth == 0 && locked)
    {
        // The owner is cleared before the unlock. The other way round, this thread could wipe the
        // id of a thread that had just taken the gate.
        gate.owner.store (std::thread::id{});
        gate.mutex.unlock();
    }
}

// Lets a callback through the gate with a bounded wait instead of a plain lock. If the host thread
// holds the gate in a call that itself waits for the calling thread, a plain lock would never
// return; here patience runs out and the answer is wouldHang. Only admitted takes the mutex, so
// only that result may be followed by release().
HostGate::Admission HostGate::admit()
{
    if (insideCallOnThisThread())
        return Admission::reentered;
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (! mutex.try_lock())
    {
        // The clock is read after a failed try, so even a patience of zero gets one attempt at the
        // lock.
        if (std::chrono::steady_clock::now() >= giveUp)
            return Admission::wouldHang;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    owner.store (std::this_thread::get_id());
    depth = 1;
    // Calls the host makes while answering nest under this name and put it back when they end.
    current.store ("the host's answer to a callback");
    return Admission::admitted;
}

// Undoes a successful admit() and must run on the same thread, as the mutex belongs to it. The
// fields are reset before the unlock so that the next owner's values are not overwritten.
void HostGate::release()
{
    current.store (nullptr);
    depth = 0;
    owner.store (std::thread::id{});
    mutex.unlock();
}

std::string HostGate::currentCall() const
{
    // With no call under way the pointer is null, which cannot be made into a std::string, so it
    // becomes an empty one.
    const char* name = current.load();
    return name != nullptr ? name : "";
}

// ---------------------------------------------------------------------------
tresult PLUGIN_API ParamQueue::getPoint (int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;
    sampleOffset = points[static_cast<size_t> (index)].first;
    value = points[static_cast<size_t> (index)].second;
    return kResultOk;
}

// Points stay in the order they are added and are not sorted by offset. The index reported is the
// count before the append: the first point gets 0, the second 1.
tresult PLUGIN_API ParamQueue::addPoint (int32 sampleOffset, ParamValue value, int32& index)
{
    index = getPointCount();
    points.emplace_back (sampleOffset, value);
    return kResultOk;
}

tresult PLUGIN_API ParamQueue::queryInterface (const TUID iid, void** obj)
{
    // The pointer is handed out without adding a reference.
    if (FUnknownPrivate::iidEqual (iid, IParamValueQueue::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *obj = static_cast<IParamValueQueue*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

IParamValueQueue* PLUGIN_API ParamChanges::getParameterData (int32 index)
{
    if (index < 0 || index >= getParameterCount())
        return nullptr;
    return queues[static_cast<size_t> (index)].get();
}

// Keeps one queue per parameter. A second change to the same id finds the existing queue and
// returns its index; a new id gets a queue at the end. The list owns the queues, so the returned
// pointer lasts only as long as this object does.
IParamValueQueue* PLUGIN_API ParamChanges::addParameterData (const ParamID& id, int32& index)
{
    for (size_t i = 0; i < queues.size(); ++i)
        if (queues[i]->getParameterId() == id)
        {
            index = static_cast<int32> (i);
            return queues[i].get();
        }
    index = getParameterCount();
    queues.push_back (std::make_unique<ParamQueue> (id));
    return queues.back().get();
}

tresult PLUGIN_API ParamChanges::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, IParameterChanges::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *obj = static_cast<IParameterChanges*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// Queues a change at offset 0, the start of the block. Two changes to one id before a block become
// two points in the same queue, in the order made. The index serves both calls in turn, first for
// the queue and then for the point, and is dropped.
void ParamChanges::add (ParamID id, ParamValue value)
{
    int32 index = 0;
    addParameterData (id, index)->addPoint (0, value, index);
}

// ---------------------------------------------------------------------------
tresult PLUGIN_API RunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;
    // A handler may be registered for several descriptors, one entry each; unregisterEventHandler
    // then removes them all at once.
    handlers.emplace_back (handler, fd);
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    handlers.erase (std::remove_if (handlers.begin(), handlers.end(),
                                    [handler] (const auto& entry) { return entry.first == handler; }),
                    handlers.end());
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    // A timer with no interval would be due on each pass of pump(), which would then never sleep.
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;
    const auto interval = std::chrono::milliseconds (milliseconds);
    // The first tick comes one full interval after registration, not at once.
    timers.push_back ({ handler, interval, std::chrono::steady_clock::now() + interval });
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    timers.erase (std::remove_if (timers.begin(), timers.end(),
                                  [handler] (const Timer& timer) { return timer.handler == handler; }),
                  timers.end());
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *obj = static_cast<Linux::IRunLoop*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// Runs the plug-in's events on the calling thread until the duration is over. Each pass sleeps in
// poll until a descriptor is ready, the next timer is due or the deadline comes. With pump (10 ms)
// and a timer due in 4 ms, the first poll waits about 4 ms, the timer fires, and the passes go on
// to the deadline.
void RunLoop::pump (std::chrono::milliseconds duration)
{
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + duration;
    // The test stands at the end, so a duration of zero still serves what is ready now.
    do
    {
        auto wake = deadline;
        for (const auto& timer : timers)
            wake = std::min (wake, timer.due);
        // The cast drops fractions of a millisecond, so a pass may wake slightly early and go
        // round again. A timer already overdue gives a negative wait, which is raised to 0 below
        // because poll takes a negative timeout as no time limit.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds> (wake - clock::now());

        // The descriptors are copied for this pass, since the callbacks below may change the list
        // of handlers.
        std::vector<pollfd> watched;
        for (const auto& entry : handlers)
            watched.push_back ({ entry.second, POLLIN, 0 });
        ::poll (watched.data(), watched.size(), static_cast<int> (std::max<long long> (0, wait.count())));

        // A callback may unregister handlers: each is looked up again.
        for (const auto& ready : watched)
        {
            // A hang-up or an error counts as ready too, so that the handler hears of a closed
            // connection.
            if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            const auto entry =
                std::find_if (handlers.begin(), handlers.end(), [&] (const auto& e) { return e.second == ready.fd; });
            if (entry != handlers.end())
                entry->first->onFDIsSet (ready.fd);
        }
        const auto now = clock::now();
        // Counted by index with the size read anew each time, because onTimer may register or
        // unregister timers and so invalidate iterators.
        for (size_t i = 0; i < timers.size(); ++i)
            if (timers[i].due <= now)
            {
                // The next due time is set before the callback, after which this slot may hold
                // another timer or none. It counts from now, so ticks missed during a long
                // callback are not made up.
                timers[i].due = now + timers[i].interval;
                timers[i].handler->onTimer();
            }
    } while (clock::now() < deadline);
}

// ---------------------------------------------------------------------------
void Handler::forgetPlugin()
{
    // Callbacks hold this lock from start to end, so taking it waits out one in progress. Those
    // that come later find plugin null and are only recorded.
    const std::lock_guard<std::mutex> owner (ownerLock);
    plugin = nullptr;
}

// Notes one callback and asks the gate to admit it. The caller must hold ownerLock, which keeps
// plugin valid here and until the caller has finished with it. True means the gate is now held and
// the caller must release it; false means it was reentered, would have hung or had no instance,
// and there is nothing to release.
bool Handler::record (Callback call)
{
    call.afterDetach = detached.load();
    if (plugin == nullptr)
    {
        // With no instance there is no gate to ask, so the entry carries this text in place of a
        // call name.
        call.duringCall = "(the instance was gone)";
        const std::lock_guard<std::mutex> lock (callsLock);
        recorded.push_back (std::move (call));
        return false;
    }
    call.onHostThread = std::this_thread::get_id() == plugin->hostThread();
    // Read before admit(), which on success replaces the name with its own. The record should show
    // what the host was doing when the callback came in.
    call.duringCall = plugin->gate().currentCall();
    call.admission = plugin->gate().admit();
    const bool admitted = call.admission == HostGate::Admission::admitted;
    {
        // The list has a lock of its own, so calls() can read it while a callback is still waiting
        // at the gate under ownerLock.
        const std::lock_guard<std::mutex> lock (callsLock);
        recorded.push_back (std::move (call));
    }
    return admitted;
}

// The single-step callbacks below share this shape: record, release the gate if it was admitted,
// and return a fixed answer. How the admission went shows in the record, not in the result the
// plug-in gets.
tresult PLUGIN_API Handler::beginEdit (ParamID id)
{
    const std::lock_guard<std::mutex> owner (ownerLock);
    if (record ({ "beginEdit", 0, id }))
        plugin->gate().release();
    return kResultOk;
}

tresult PLUGIN_API Handler::performEdit (ParamID id, ParamValue valueNormalized)
{
    const std::lock_guard<std::mutex> owner (ownerLock);
    if (record ({ "performEdit", 0, id, valueNormalized }))
        plugin->gate().release();
    return kResultOk;
}

tresult PLUGIN_API Handler::endEdit (ParamID id)
{
    const std::lock_guard<std::mutex> owner (ownerLock);
    if (record ({ "endEdit", 0, id }))
        plugin->gate().release();
    return kResultOk;
}

// Only an admitted call is acted on. One made from inside a host call on the same thread comes
// back as reentered, is recorded, and leads to no reading of values or restart.
tresult PLUGIN_API Handler::restartComponent (int32 flags)
{
    const std::lock_guard<std::mutex> owner (ownerLock);
    if (! record ({ "restartComponent", flags }))
        return kResultOk;
    // A word that set out before the host took its handler back may land
    // after the instance is gone: there is nothing left to read again.
    if (plugin->isTerminated())
    {
        plugin->gate().release();
        return kResultOk;
    }
    // As a host does: read the values again and send the processor what
    // moved; a new latency takes the processor down and up again.
    if ((flags & kParamValuesChanged) != 0)
        plugin->reconcileShadow();
    // The gate is still held here, so the Calls inside deactivate and activate nest in it and
    // other threads stay out for the whole restart.
    if ((flags & kLatencyChanged) != 0)
        plugin->restartProcessing();
    plugin->gate().release();
    return kResultOk;
}

tresult PLUGIN_API Handler::setDirty (TBool)
{
    const std::lock_guard<std::mutex> owner (ownerLock);
    if (record ({ "setDirty" }))
        plugin->gate().release();
    return kResultOk;
}

tresult PLUGIN_API Handler::requestOpenEditor (FIDString)
{
    const std::lock_guard<std::mutex> owner (ownerLock);
    if (record ({ "requestOpenEditor" }))
        plugin->gate().release();
    // No editor is opened on request, and the plug-in is told so.
    return kResultFalse;
}

tresult PLUGIN_API Handler::startGroupEdit()
{
    const std::lock_guard<std::mutex> owner (ownerLock);
    if (record ({ "startGroupEdit" }))
        plugin->gate().release();
    return kResultOk;
}

tresult PLUGIN_API Handler::finishGroupEdit()
{
    const std::lock_guard<std::mutex> owner (ownerLock);
    if (record ({ "finishGroupEdit" }))
        plugin->gate().release();
    return kResultOk;
}

tresult PLUGIN_API Handler::resizeView (IPlugView*, ViewRect* newSize)
{
    const std::lock_guard<std::mutex> owner (ownerLock);
    if (record ({ "resizeView" }))
        plugin->gate().release();
    // A size is accepted without resizing the host's window; only a null pointer is refused.
    return newSize != nullptr ? kResultTrue : kInvalidArgument;
}

namespace
{
// The host's menu for one parameter, counted by reference: it comes counted
// once for the plug-in, which releases it when done. Every call is told to
// the handler.
class HostContextMenu : public IContextMenu, public IContextMenuTarget
{
public:
    explicit HostContextMenu (Handler& owner) : handler (owner)
    {
        // The menu may outlive the call that made it, so it holds a reference on the handler,
        // given back in release().
        handler.addRef();
        for (const auto* name : { "Show automation", "Learn MIDI" })
        {
            // The item starts zeroed, which also ends the name after the copied characters.
            // Widening one char at a time is enough for these ASCII names.
            IContextMenuItem item{};
            for (int i = 0; name[i] != 0; ++i)
                item.name[i] = static_cast<char16> (name[i]);
            // Tags count from 1: the first item gets 1, the second 2.
            item.tag = static_cast<int32> (items.size()) + 1;
            items.push_back (item);
        }
    }

    int32 PLUGIN_API getItemCount() override { return static_cast<int32> (items.size()); }
    tresult PLUGIN_API getItem (int32 index, Item& item, IContextMenuTarget** target) override
    {
        if (index < 0 || index >= getItemCount())
            return kInvalidArgument;
        item = items[static_cast<size_t> (index)];
        // The menu is the target of each of its items, so choosing one ends up in executeMenuItem
        // below.
        if (target != nullptr)
            *target = this;
        return kResultOk;
    }
    tresult PLUGIN_API addItem (const Item&, IContextMenuTarget*) override { return kNotImplemented; }
    tresult PLUGIN_API removeItem (const Item&, IContextMenuTarget*) override { return kNotImplemented; }
    // Shows nothing and returns at once; the position asked for is kept in the record so that it
    // can be compared with the click.
    tresult PLUGIN_API popup (UCoord x, UCoord y) override
    {
        Callback call{ "IContextMenu::popup" };
        call.x = x;
        call.y = y;
        handler.recordMenuCall (call);
        return kResultOk;
    }
    tresult PLUGIN_API executeMenuItem (int32) override { return kResultOk; }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        // Both bases derive from FUnknown, so each interface needs its own cast to get the right
        // pointer. FUnknown is answered through IContextMenu.
        if (FUnknownPrivate::iidEqual (iid, IContextMenu::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            *obj = static_cast<IContextMenu*> (this);
        else if (FUnknownPrivate::iidEqual (iid, IContextMenuTarget::iid))
            *obj = static_cast<IContextMenuTarget*> (this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override
    {
        // The count is copied because the object may be deleted before the return.
        const auto left = --references;
        if (left == 0)
        {
            // The release is recorded first, while the menu's reference still keeps the handler
            // alive; handler.release() could be the last one.
            handler.recordMenuCall ({ "IContextMenu::released" });
            handler.release();
            delete this;
        }
        return left;
    }

private:
    // Private, so that outside code cannot delete the menu directly; it goes through release().
    virtual ~HostContextMenu() = default;
    Handler& handler;
    std::atomic<uint32> references{ 1 };
    std::vector<IContextMenuItem> items;
};
} // namespace

// The request is recorded whether or not a menu is offered, with kNoParamId when the plug-in names
// no parameter. A menu is returned with its single reference already belonging to the caller.
IContextMenu* PLUGIN_API Handler::createContextMenu (IPlugView*, const ParamID* paramId)
{
    Callback call{ "createContextMenu" };
    call.id = paramId != nullptr ? *paramId : kNoParamId;
    recordMenuCall (call);
    return menuOffer.load() == MenuOffer::twoItems ? new HostContextMenu (*this) : nullptr;
}

// Takes ownerLock itself, so it must not be called with that lock held: a std::mutex cannot be
// locked twice by one thread.
void Handler::recordMenuCall (Callback call)
{
    const std::lock_guard<std::mutex> owner (ownerLock);
    if (record (std::move (call)))
        plugin->gate().release();
}

// Answers for the several host roles this object plays. IComponentHandler3 is denied when
// menuOffer is notOffered, which looks to the plug-in like a host without context menus. The run
// loop is a separate object inside Plugin, so it is available only while the instance is known.
tresult PLUGIN_API Handler::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, IComponentHandler::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        *obj = static_cast<IComponentHandler*> (this);
    else if (FUnknownPrivate::iidEqual (iid, IComponentHandler2::iid))
        *obj = static_cast<IComponentHandler2*> (this);
    else if (FUnknownPrivate::iidEqual (iid, IComponentHandler3::iid) && menuOffer.load() != MenuOffer::notOffered)
        *obj = static_cast<IComponentHandler3*> (this);
    else if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid))
        *obj = static_cast<IPlugFrame*> (this);
    else if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid) && plugin != nullptr)
        *obj = static_cast<Linux::IRunLoop*> (&plugin->loop());
    else
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The interface handed out is a reference of its own (the run loop
    // counts none).
    if (! FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
        addRef();
    return kResultOk;
}

// Returns a copy, so the caller can go through it without holding the lock while callbacks keep
// coming in.
std::vector<Callback> Handler::calls() const
{
    const std::lock_guard<std::mutex> lock (callsLock);
    return recorded;
}

// Waits until the recorded calls satisfy the predicate. It is tested before the clock, so a zero
// timeout still gets one look and calls that came during the last wait still count.
bool Handler::waitFor (const std::function<bool (const std::vector<Callback>&)>& predicate,
                       std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        if (predicate (calls()))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // With an editor open its events have to be served while waiting, or a callback that
        // depends on them would never come.
        if (plugin != nullptr && plugin->loop().hasHandlers())
            plugin->loop().pump (std::chrono::milliseconds (10));
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

namespace
{
// Asks an object for another interface. A result that isn't null carries a reference the caller
// must release; a null object or a refusal gives null.
template <typename Interface>
Interface* queryFrom (FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}

std::string utf8Of (const String128 text)
{
    std::string result;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        result += text[i] < 128 ? static_cast<char> (text[i]) : '?';
    return result;
}
} // namespace

// ---------------------------------------------------------------------------
Module& Module::get()
{
    // Loaded on first use and shared by the instances in this process.
    static Module module;
    return module;
}

Module::Module()
{
    // The environment variable overrides the path compiled in; an empty one counts as unset.
    const char* bundle = std::getenv ("GRISH_TEST_VST3_BUNDLE");
    const std::string path = std::string (bundle != nullptr && *bundle != 0 ? bundle : GRISH_VST3_BUNDLE) +
                             "/Contents/x86_64-linux/Tolvane Grish.so";
    // RTLD_NOW resolves the module's functions at once, so a missing one shows up here as a load
    // error rather than in the middle of a later call. RTLD_LOCAL keeps its symbols out of later
    // lookups by other libraries.
    library = ::dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        loadError = "cannot load " + path + ": " + ::dlerror();
        return;
    }
    using EntryProc = bool (*) (void*);
    using FactoryProc = IPluginFactory* (*)();
    auto entry = reinterpret_cast<EntryProc> (::dlsym (library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<FactoryProc> (::dlsym (library, "GetPluginFactory"));
    // The order matters: ModuleEntry runs only after both symbols have been found.
    if (entry == nullptr || getFactory == nullptr || ! entry (library))
    {
        loadError = path + " does not start as a VST3 module";
        return;
    }
    pluginFactory = getFactory();
    if (pluginFactory == nullptr)
    {
        loadError = path + " gives no factory";
        return;
    }
    hostApplication = new HostApplication();
    // The third factory interface is optional. Where it exists, the host context is set before an
    // instance is created.
    if (auto* factory3 = queryFrom<IPluginFactory3> (pluginFactory))
    {
        factory3->setHostContext (hostApplication);
        factory3->release();
    }
}

Module::~Module()
{
    // The factory's code lives in the module, so its reference is given back before ModuleExit
    // runs.
    if (pluginFactory != nullptr)
        pluginFactory->release();
    if (hostApplication != nullptr)
        hostApplication->release();
    if (library != nullptr)
        if (auto exit = reinterpret_cast<bool (*)()> (::dlsym (library, "ModuleExit")))
            exit();
    // The module stays mapped until the process ends, as hosts keep theirs:
    // the framework's threads may still be winding down.
}

// ---------------------------------------------------------------------------

Plugin::Plugin()
{
    // Builds the instance in the order a host uses. An early return leaves the later pointers
    // null, and terminate() copes with that by testing each one.
    auto& module = Module::get();
    if (! module.isLoaded())
        return;
    auto* factory = module.factory();
    auto* hostApplication = module.context();

    // Takes the first class in the audio effect category and stops as soon as an instance exists.
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info{};
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory->createInstance (info.cid, IComponent::iid, reinterpret_cast<void**> (&component));
    }
    if (component == nullptr)
        return;
    {
        HostGate::Call call (hostGate, "IComponent::initialize");
        component->initialize (hostApplication);
    }
    processor = queryFrom<IAudioProcessor> (component);

    TUID controllerId;
    // The controller is created as a class of its own. Without one, or without an audio processor,
    // setup stops here.
    if (component->getControllerClassId (controllerId) == kResultTrue)
        factory->createInstance (controllerId, IEditController::iid, reinterpret_cast<void**> (&controller));
    if (controller == nullptr || processor == nullptr)
        return;
    {
        HostGate::Call call (hostGate, "IEditController::initialize");
        controller->initialize (hostApplication);
    }
    {
        HostGate::Call call (hostGate, "setComponentHandler");
        controller->setComponentHandler (callbacks);
    }
    componentPoint = queryFrom<IConnectionPoint> (component);
    controllerPoint = queryFrom<IConnectionPoint> (controller);
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        HostGate::Call call (hostGate, "IConnectionPoint::connect");
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }
    // Has to come before the values are read below, so that shadow starts from the processor's
    // real state and not from the controller's defaults.
    syncControllerFromComponent();

    {
        HostGate::Call call (hostGate, "getParameterInfo");
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            ParameterInfo info{};
            controller->getParameterInfo (i, info);
            parameterInfos.push_back (info);
            shadow[info.id] = controller->getParamNormalized (info.id);
            if ((info.flags & ParameterInfo::kIsProgramChange) != 0)
            {
                programId = info.id;
                // stepCount counts the steps between values, one fewer than the values themselves:
                // 7 steps make 8 programs.
                programs = info.stepCount + 1;
            }
        }
    }

    {
        HostGate::Call call (hostGate, "setBusArrangements");
        SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
        processor->setBusArrangements (&in, 1, &out, 1);
        // maxBlock is a promise to the processor about the largest block; process() cuts its
        // sample count to keep it. The setup is given while the processor is still inactive.
        ProcessSetup setup{ kRealtime, kSample32, maxBlock, rate };
        processor->setupProcessing (setup);
    }
    for (auto& buffer : buffers)
        buffer.assign (maxBlock, 0.0f);
    activate();
}

Plugin::~Plugin()
{
    // Terminates first, while callbacks can still be answered, and then cuts the handler's link to
    // this object. The handler is counted by reference and may live on if the plug-in still holds
    // it.
    terminate();
    callbacks->forgetPlugin();
    callbacks->release();
}

void Plugin::syncControllerFromComponent()
{
    MemoryStream state;
    HostGate::Call call (hostGate, "setComponentState");
    if (component->getState (&state) != kResultOk)
        return;
    // Writing left the position at the end of the stream; without going back to the start the
    // controller would find nothing to read.
    state.seek (0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState (&state);
}

void Plugin::activate()
{
    if (active)
        return;
    HostGate::Call call (hostGate, "setActive");
    // The component is made active before processing starts, and deactivate() goes through the two
    // in reverse.
    component->setActive (true);
    processor->setProcessing (true);
    active = true;
}

void Plugin::deactivate()
{
    if (! active)
        return;
    HostGate::Call call (hostGate, "setActive");
    processor->setProcessing (false);
    component->setActive (false);
    active = false;
}

void Plugin::restartProcessing()
{
    // An instance that was not active is left active by this, since only the first step is
    // skipped.
    deactivate();
    activate();
}

void Plugin::process (int samples)
{
    // The buffers hold maxBlock samples, so a larger request is cut to that.
    samples = std::min (samples, maxBlock);
    for (int i = 0; i < samples; ++i)
    {
        // The time comes from the running sample position, so the 220 Hz and 330 Hz tones carry on
        // without a jump from one block to the next.
        const auto t = static_cast<double> (samplePosition + i) / rate;
        buffers[0][static_cast<size_t> (i)] = static_cast<float> (0.3 * std::sin (twoPi * 220.0 * t));
        buffers[1][static_cast<size_t> (i)] = static_cast<float> (0.3 * std::sin (twoPi * 330.0 * t));
    }
    samplePosition += samples;

    ParamChanges input, output;
    {
        const std::lock_guard<std::mutex> lock (shadowLock);
        // Takes all waiting changes in one move and leaves an empty list behind. Changes made
        // while this block runs go into the next one, and the lock is not held during the
        // plug-in's process call.
        std::swap (input, pendingChanges);
    }
    // Input and output use separate buffers, so the processor does not work in place.
    float* ins[2] = { buffers[0].data(), buffers[1].data() };
    float* outs[2] = { buffers[2].data(), buffers[3].data() };
    AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = 2;
    inBus.channelBuffers32 = ins;
    outBus.channelBuffers32 = outs;
    ProcessContext context{};
    context.sampleRate = rate;
    context.projectTimeSamples = samplePosition;
    context.state = ProcessContext::kPlaying;

    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = samples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &input;
    data.outputParameterChanges = &output;
    data.processContext = &context;
    HostGate::Call call (hostGate, "process");
    processor->process (data);
}

// Reaches both halves of the plug-in: the controller at once, the processor with the next block.
// Updating shadow as well keeps reconcileShadow from sending the same value a second time.
void Plugin::setParameter (ParamID id, ParamValue normalised)
{
    HostGate::Call call (hostGate, "setParamNormalized");
    controller->setParamNormalized (id, normalised);
    const std::lock_guard<std::mutex> lock (shadowLock);
    shadow[id] = normalised;
    pendingChanges.add (id, normalised);
}

void Plugin::selectProgram (int program)
{
    // Spreads the programs over 0 to 1: number 3 of 8 gives 3 / 7, about 0.429. With one program
    // or none the value is 0, which avoids a division by zero.
    const auto value = programs > 1 ? static_cast<ParamValue> (program) / (programs - 1) : 0.0;
    {
        const std::lock_guard<std::mutex> lock (shadowLock);
        pendingChanges.add (programId, value);
    }
    HostGate::Call call (hostGate, "setParamNormalized (program)");
    controller->setParamNormalized (programId, value);
}

void Plugin::restoreState (const std::vector<char>& state)
{
    // The outer Call holds the gate across both steps, so a callback from another thread cannot be
    // admitted while the processor has the new state and the controller still has the old one.
    HostGate::Call whole (hostGate, "loading a preset");
    {
        MemoryStream stream (const_cast<char*> (state.data()), static_cast<TSize> (state.size()));
        HostGate::Call call (hostGate, "IComponent::setState");
        component->setState (&stream);
    }
    // A new stream over the same bytes, because setState has moved the position of the first.
    MemoryStream stream (const_cast<char*> (state.data()), static_cast<TSize> (state.size()));
    HostGate::Call call (hostGate, "setComponentState");
    controller->setComponentState (&stream);
}

std::vector<char> Plugin::componentState()
{
    MemoryStream stream;
    HostGate::Call call (hostGate, "IComponent::getState");
    component->getState (&stream);
    const auto* bytes = stream.getData();
    // The bytes are copied out because the stream and its memory end with this function.
    return std::vector<char> (bytes, bytes + stream.getSize());
}

ParamValue Plugin::controllerValue (ParamID id)
{
    HostGate::Call call (hostGate, "getParamNormalized");
    return controller->getParamNormalized (id);
}

int32 Plugin::latency()
{
    HostGate::Call call (hostGate, "getLatencySamples");
    return static_cast<int32> (processor->getLatencySamples());
}

void Plugin::reconcileShadow()
{
    // What a host does on kParamValuesChanged: every value the controller now
    // holds that differs from the host's own idea of it goes to the processor.
    for (const auto& info : parameterInfos)
    {
        // The controller is read before shadowLock is taken, so the lock is never held during a
        // call into the plug-in. The comparison is exact: the smallest difference is sent.
        const auto value = controllerValue (info.id);
        const std::lock_guard<std::mutex> lock (shadowLock);
        if (shadow[info.id] != value)
        {
            shadow[info.id] = value;
            pendingChanges.add (info.id, value);
        }
    }
}

// Compares against the title as utf8Of gives it, so a title with other characters must be looked
// up with question marks in their place. If titles repeat, the first one wins.
ParamID Plugin::idOf (const std::string& title) const
{
    for (const auto& info : parameterInfos)
        if (utf8Of (info.title) == title)
            return info.id;
    return kNoParamId;
}

// Searches the state as plain text instead of parsing it, and expects the value after the id. For
// id="gain" value="0.5" it returns 0.5. NaN means not found, which no real value can be mistaken
// for.
double Plugin::savedValue (const std::vector<char>& state, const std::string& paramId)
{
    const std::string text (state.begin(), state.end());
    const auto at = text.find ("id=\"" + paramId + "\"");
    if (at == std::string::npos)
        return std::nan ("");
    const auto valueAt = text.find ("value=\"", at);
    if (valueAt == std::string::npos)
        return std::nan ("");
    // Skips the 7 characters of value=" to reach the number; atof stops at the closing quote.
    return std::atof (text.c_str() + valueAt + 7);
}

namespace
{
// Xlib's default handler ends the process on any protocol error; a host's
// toolkit installs its own, and so does this one (the editor's own requests
// meet errors on a bare server with no window manager).
int ignoreXError (Display*, XErrorEvent*)
{
    // Xlib ignores the returned value; coming back at all is what keeps the process alive.
    return 0;
}
} // namespace

// False can mean no display, no view or a refused attach. In the last two cases the window exists
// already, and closeEditor() clears away whatever was made.
bool Plugin::openEditor()
{
    XSetErrorHandler (ignoreXError);
    auto* x = XOpenDisplay (nullptr);
    if (x == nullptr)
        return false;
    display = x;
    window = XCreateSimpleWindow (x, DefaultRootWindow (x), 0, 0, 1400, 900, 0, 0, 0);
    XMapWindow (x, window);
    // Requests wait in a buffer on this connection. They must reach the server before the plug-in
    // uses the window id, which it may do over a connection of its own.
    XFlush (x);
    {
        HostGate::Call call (hostGate, "createView");
        view = controller->createView (ViewType::kEditor);
    }
    if (view == nullptr)
        return false;
    HostGate::Call call (hostGate, "IPlugView::attached");
    // The frame is set before attaching because the view can ask it for the run loop, which it may
    // need while it attaches.
    view->setFrame (callbacks);
    return view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID) == kResultOk;
}

bool Plugin::rightClickEditor (int x, int y)
{
    auto* x11 = static_cast<Display*> (display);
    if (x11 == nullptr)
        return false;
    // The editor's own window, which the plug-in put inside the host's.
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Fails when the host window has no child, that is, when the editor has not put its window in
    // yet.
    if (XQueryTree (x11, window, &root, &parent, &children, &count) == 0 || count == 0)
        return false;
    // The id is copied so that the list from Xlib can be freed at once.
    const auto editorWindow = children[0];
    XFree (children);
    for (const int type : { ButtonPress, ButtonRelease })
    {
        XEvent event{};
        auto& button = event.xbutton;
        button.type = type;
        button.display = x11;
        button.window = editorWindow;
        button.root = root;
        button.x = x;
        button.y = y;
        button.button = Button3;
        // X reports the buttons as they were just before the event: none for the press, button 3
        // already down for the release.
        button.state = type == ButtonRelease ? Button3Mask : 0;
        button.same_screen = True;
        button.time = CurrentTime;
        XSendEvent (x11, editorWindow, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XFlush (x11);
    // True says the events were sent, not that they were handled. The editor acts on them only
    // once its events are served, for instance by the run loop's pump().
    return true;
}

void Plugin::closeEditor()
{
    if (view != nullptr)
    {
        {
            // The frame stays in place through removed(), so the view can still reach the run loop
            // to take its handlers off. Only then is it cleared.
            HostGate::Call call (hostGate, "IPlugView::removed");
            view->removed();
            view->setFrame (nullptr);
        }
        view->release();
        view = nullptr;
    }
    // Tested apart from the view, since openEditor can fail after the window was made. Both
    // pointers end up null, so a second call does nothing.
    if (display != nullptr)
    {
        auto* x = static_cast<Display*> (display);
        XDestroyWindow (x, window);
        XCloseDisplay (x);
        display = nullptr;
    }
}

void Plugin::terminate()
{
    if (terminated || component == nullptr)
        return;
    // Set before the teardown starts, so that a restartComponent arriving from here on finds
    // isTerminated() true and leaves the instance alone. It also makes a second call return early.
    terminated = true;
    // The view comes from the controller, so it goes before the controller does.
    closeEditor();
    if (processor != nullptr)
        deactivate();
    if (controller != nullptr)
    {
        HostGate::Call call (hostGate, "setComponentHandler (none)");
        controller->setComponentHandler (nullptr);
        // From here on, callbacks are recorded with afterDetach set, which shows the ones that
        // came after the handler was taken back.
        callbacks->detach();
    }
    {
        HostGate::Call call (hostGate, "terminate");
        // The two halves are disconnected while both still work, ahead of their terminate calls.
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        if (controller != nullptr)
            controller->terminate();
        component->terminate();
    }
    // Gives back the references from createInstance and queryFrom, after terminate and with the
    // component last. Pointers that setup never filled are skipped.
    for (FUnknown* object : { static_cast<FUnknown*> (componentPoint), static_cast<FUnknown*> (controllerPoint),
                              static_cast<FUnknown*> (processor), static_cast<FUnknown*> (controller),
                              static_cast<FUnknown*> (component) })
        if (object != nullptr)
            object->release();
    componentPoint = controllerPoint = nullptr;
    processor = nullptr;
    controller = nullptr;
    component = nullptr;
}
} // namespace rawhost
