#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

// A failure the user can act on: main prints it as one line and exits non-zero.
class HostError : public std::runtime_error
{
public:
    explicit HostError (const juce::String& message)
        : std::runtime_error (message.toStdString())
    {
    }
};

// A command line that cannot be run at all.
class UsageError : public HostError
{
public:
    using HostError::HostError;
};
