#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Restores a component state on a fresh instance through the raw VST3 interfaces, as Ardour loads
// a preset: IComponent::setState, then IEditController::setComponentState, while the host holds a
// lock that its own restartComponent takes again. Prints the calls the plug-in made to the host
// inside the restore and after it, and the parameter values the host reads as soon as it returns.
namespace RestoreCheck
{
// Throws HostError when the plug-in calls restartComponent inside the restore: such a host waits
// for ever there.
void run (const juce::File& moduleBinary, const juce::MemoryBlock& componentState, std::ostream& out);
} // namespace RestoreCheck
