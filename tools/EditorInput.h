#pragma once

#include "EditorWindow.h"
#include "HostCommandLine.h"

// The editor steps that act as a user's mouse and keyboard, done through the X server on an open
// editor's window.
namespace EditorInput
{
// Throws HostError when a step's point lies outside the editor or a key has no X name.
void give (const HostStep& step, const EditorWindow& window);
} // namespace EditorInput
