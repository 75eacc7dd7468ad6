/*
 * Loads a VST3 module directly, builds one connected component and controller pair, and restores a
 * component state on it by calling the component's setState and then the controller's
 * setComponentState. RecordingHandler sorts what the plug-in calls on the host by thread: calls on
 * the thread that called holdLock count as inside, and all others count as after. run holds,
 * restores and releases, prints the parameter values, waits briefly for later calls, and ends the
 * instance. It then throws if any call inside the restore was restartComponent.
 */
#include "RestoreCheck.h"

#include "HostError.h"
#include "MessageLoop.h"
#include "PluginModule.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
using Steinberg::kResultOk;
using Steinberg::tresult;
namespace Vst = Steinberg::Vst;

// The SDK's interfaces have no virtual destructor; this one is never deleted through them.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

// The host's side of the controller. A call made on the thread that holds the host's lock, inside
// the restore, is one the host cannot take; one from elsewhere, or later, waits for the lock.
class RecordingHandler : public Vst::IComponentHandler
{
public:
    // Only IComponentHandler and FUnknown are answered. Any other interface gets a null object and
    // kNoInterface.
    tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** object) override
    {
        const auto known = Steinberg::FUnknownPrivate::iidEqual (interfaceId, Vst::IComponentHandler::iid)
                        || Steinberg::FUnknownPrivate::iidEqual (interfaceId, Steinberg::FUnknown::iid);
        *object = known ? this : nullptr;
        return known ? kResultOk : Steinberg::kNoInterface;
    }

    // It outlives the controller, so reference counts do not apply.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    // Both counts are constant, so release never deletes the handler. It lives on run's stack,
    // outside the instance's scope.
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API beginEdit (Vst::ParamID id) override { return record ("beginEdit " + juce::String (id)); }
    tresult PLUGIN_API endEdit (Vst::ParamID id) override { return record ("endEdit " + juce::String (id)); }

    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        return record ("performEdit " + juce::String (id) + " " + juce::String (value));
    }

    tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override
    {
        return record ("restartComponent 0x" + juce::String::toHexString (flags));
    }

    // Clears both lists so that only this restore's calls are recorded. It must be called on the
    // thread that then performs the restore.
    void holdLock()
    {
        const std::scoped_lock lock (mutex);
        lockHolder = std::this_thread::get_id();
        inside.clear();
        after.clear();
    }

    void releaseLock()
    {
        const std::scoped_lock lock (mutex);
        // A default thread id matches no running thread, so from here on every call is filed as
        // after.
        lockHolder = {};
    }

    juce::StringArray callsInside() const { return read (inside); }
    juce::StringArray callsAfter() const { return read (after); }

private:
    // Every call is accepted with kResultOk, so the plug-in sees a host that takes it. The mutex
    // guards against calls arriving from the plug-in's own threads.
    tresult record (const juce::String& call)
    {
        const std::scoped_lock lock (mutex);
        (std::this_thread::get_id() == lockHolder ? inside : after).add (call);
        return kResultOk;
    }

    juce::StringArray read (const juce::StringArray& calls) const
    {
        const std::scoped_lock lock (mutex);
        // Returns a copy taken under the lock, because other threads may still be adding calls.
        return calls;
    }

    mutable std::mutex mutex;
    std::thread::id lockHolder;
    juce::StringArray inside, after;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

template <typename Interface>
Steinberg::IPtr<Interface> createInstance (Steinberg::IPluginFactory& factory, const Steinberg::TUID classId)
{
    Interface* object = nullptr;

    // On failure an empty pointer comes back, so createComponent can go on to the next class.
    if (factory.createInstance (classId, Interface::iid, reinterpret_cast<void**> (&object)) != kResultOk)
        return {};

    // owned adopts the reference that createInstance returned without adding another.
    return Steinberg::owned (object);
}

Steinberg::IPtr<Vst::IComponent> createComponent (Steinberg::IPluginFactory& factory)
{
    // Takes the first class in the audio effect category whose instance can be made. If there is
    // none, it throws.
    for (Steinberg::int32 index = 0; index < factory.countClasses(); ++index)
        if (Steinberg::PClassInfo info; factory.getClassInfo (index, &info) == kResultOk
                                        && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            if (auto component = createInstance<Vst::IComponent> (factory, info.cid))
                return component;

    throw HostError ("the module's factory makes no audio component");
}

Steinberg::IPtr<Vst::IEditController> createController (Steinberg::IPluginFactory& factory, Vst::IComponent& component)
{
    // The controller must be a class of its own named by the component. A plug-in that names none,
    // or whose named class cannot be made, ends the check.
    if (Steinberg::TUID classId {}; component.getControllerClassId (classId) == kResultOk)
        if (auto controller = createInstance<Vst::IEditController> (factory, classId))
            return controller;

    throw HostError ("the plug-in names no edit controller of its own");
}

// One instance set up as Ardour sets it up: both parts initialised, connected to each other and
// the controller talking to the host's handler.
class RawInstance
{
public:
    RawInstance (Steinberg::IPluginFactory& factory, RecordingHandler& handler)
        : component (createComponent (factory)), controller (createController (factory, *component))
    {
        // Both parts are initialised with the same HostApplication before they are linked.
        component->initialize (host);
        controller->initialize (host);

        controller->setComponentHandler (&handler);
        // Either query may give null. Then the parts are not connected, and the destructor skips
        // the disconnect.
        componentPoint = Steinberg::FUnknownPtr<Vst::IConnectionPoint> (component);
        controllerPoint = Steinberg::FUnknownPtr<Vst::IConnectionPoint> (controller);

        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
    }

    // Undoes the constructor in reverse: disconnects, detaches the handler, then terminates the
    // controller before the component.
    ~RawInstance()
    {
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }

        controller->setComponentHandler (nullptr);
        controller->terminate();
        component->terminate();
    }

    // Declared first, so the host object is built before the component and controller and released
    // after them.
    Steinberg::IPtr<Vst::HostApplication> host = Steinberg::owned (new Vst::HostApplication());
    Steinberg::IPtr<Vst::IComponent> component;
    Steinberg::IPtr<Vst::IEditController> controller;
    Steinberg::IPtr<Vst::IConnectionPoint> componentPoint, controllerPoint;

    JUCE_DECLARE_NON_COPYABLE (RawInstance)
};

// Ardour's order, both from one stream of the state's bytes.
void restore (RawInstance& instance, const juce::MemoryBlock& state)
{
    // The stream needs a writable buffer, so the caller's const state is copied. bytes is declared
    // before stream, so it is destroyed after it.
    juce::MemoryBlock bytes (state);
    auto stream = Steinberg::owned (new Steinberg::MemoryStream (bytes.getData(), static_cast<Steinberg::TSize> (bytes.getSize())));

    instance.component->setState (stream);
    // Rewinds so the controller reads the same bytes from their start that the component has just
    // consumed.
    stream->seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
    instance.controller->setComponentState (stream);
}

juce::String titleOf (const Vst::ParameterInfo& info)
{
    // VST3 keeps titles as UTF-16, so the title array is read as UTF-16 text.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title)));
}

void writeParameters (Vst::IEditController& controller, std::ostream& out)
{
    // A parameter whose info cannot be read is skipped and not reported.
    for (Steinberg::int32 index = 0; index < controller.getParameterCount(); ++index)
        if (Vst::ParameterInfo info {}; controller.getParameterInfo (index, info) == kResultOk)
            out << "parameter " << titleOf (info) << " after the restore: " << controller.getParamNormalized (info.id) << '\n';
}

juce::String describe (const juce::StringArray& calls)
{
    return calls.isEmpty() ? "none" : calls.joinIntoString (", ");
}

// What the plug-in tells the host from its own message thread reaches it soon after.
juce::StringArray awaitCallsAfter (const RecordingHandler& handler)
{
    // 40 slices of 50 ms allow up to 2 seconds, and the wait stops at the end of the first slice
    // in which any call has arrived.
    constexpr auto slices = 40;

    for (int slice = 0; slice < slices && handler.callsAfter().isEmpty(); ++slice)
        MessageLoop::runFor (0.05);

    return handler.callsAfter();
}
} // namespace

void RestoreCheck::run (const juce::File& moduleBinary, const juce::MemoryBlock& componentState, std::ostream& out)
{
    RecordingHandler handler;
    PluginModule module (moduleBinary);
    // factory is declared after module, so it is released before the module is destroyed.
    auto factory = Steinberg::owned (&module.factory());

    juce::StringArray inside;

    {
        // The inner scope destroys the instance, which disconnects and terminates it, before the
        // check below can throw.
        RawInstance instance (*factory, handler);
        handler.holdLock();
        restore (instance, componentState);
        handler.releaseLock();
        // Copied out while the handler still holds this restore's calls, for the check after the
        // scope.
        inside = handler.callsInside();
        writeParameters (*instance.controller, out);
        out << "calls inside the restore: " << describe (inside) << '\n';
        // endl flushes the report before a possible throw.
        out << "calls after the restore: " << describe (awaitCallsAfter (handler)) << std::endl;
    }

    // A restartComponent call with any flags counts.
    if (std::any_of (inside.begin(), inside.end(), [] (const juce::String& call) { return call.startsWith ("restartComponent"); }))
        throw HostError ("the plug-in calls restartComponent inside setComponentState, where a host that holds its lock, "
                         "as Ardour 7.3 does while it loads a preset, waits for ever");
}
