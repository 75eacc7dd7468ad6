/*
 * Turns the host tool's arguments into a HostCommandLine: the bundle path first, then an ordered
 * list of steps. Each step carries a copy of the settings in force when its option was read. A
 * Parser walks the arguments once, with a shared position that the option handlers advance as they
 * consume values. Setting options change the running settings without adding a step, while
 * --change-at and --bypass-at queue timed changes that the next --render takes over. Every bad
 * value throws a UsageError naming its option.
 */
#include "HostCommandLine.h"

#include "HostError.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace
{
// Only text made of digits, signs, a point and exponent letters, with at least one digit, counts
// as a number, because getDoubleValue alone would read 'abc' as 0. The value must then lie in
// [minimum, maximum], both ends included. For example, ' 2.5 ' trims to 2.5 and passes a 0 to 3600
// range.
double parseNumber (const juce::String& option, const juce::String& text, double minimum, double maximum)
{
    const auto trimmed = text.trim();
    const auto isNumber = trimmed.isNotEmpty()
                       && trimmed.containsOnly ("0123456789.-+eE")
                       && trimmed.containsAnyOf ("0123456789");
    const auto value = trimmed.getDoubleValue();

    if (! isNumber || value < minimum || value > maximum)
        throw UsageError (option + " needs a number from " + juce::String (minimum) + " to " + juce::String (maximum)
                          + ", not '" + text + "'");

    return value;
}

// The range is checked on the double first, so the later cast to int cannot overflow. '3.0' is
// accepted as 3, while '2.5' fails the floor test.
int parseWholeNumber (const juce::String& option, const juce::String& text, int minimum, int maximum)
{
    const auto value = parseNumber (option, text, minimum, maximum);

    if (! juce::exactlyEqual (value, std::floor (value)))
        throw UsageError (option + " needs a whole number, not '" + text + "'");

    return static_cast<int> (value);
}

// Takes a comma-separated list, each size from 0 to 1 << 20 (1048576). Zeros are allowed one by
// one, but at least one size must be above 0. '0,512' gives {0, 512}, while '0', '0,0' or an empty
// value throw, since none_of over no sizes is true.
std::vector<int> parseBlockSizes (const juce::String& text)
{
    std::vector<int> sizes;

    for (const auto& item : juce::StringArray::fromTokens (text, ",", {}))
        sizes.push_back (parseWholeNumber ("--block", item, 0, 1 << 20));

    if (std::none_of (sizes.begin(), sizes.end(), [] (int size) { return size > 0; }))
        throw UsageError ("--block needs at least one size above 0 (0 sends an empty block between others, as in 0,512)");

    return sizes;
}

// Names match exactly and are case-sensitive. The wavFile kind cannot be chosen here, only through
// --input.
SignalSpec::Kind parseSignalKind (const juce::String& text)
{
    static const std::map<juce::String, SignalSpec::Kind> kinds {
        { "sine", SignalSpec::Kind::sine },
        { "noise", SignalSpec::Kind::noise },
        { "pink", SignalSpec::Kind::pink },
        { "silence", SignalSpec::Kind::silence },
    };

    const auto found = kinds.find (text);

    if (found == kinds.end())
        throw UsageError ("--signal is sine, noise, pink or silence, not '" + text + "'");

    return found->second;
}

// Each coordinate may lie from -100000 to 100000 here. Whether a start point falls inside the
// editor is checked only when the step runs, in EditorInput's pointInEditor.
juce::Point<int> parsePoint (const juce::String& option, const juce::String& text)
{
    const auto coordinates = juce::StringArray::fromTokens (text, ",", {});

    if (coordinates.size() != 2)
        throw UsageError (option + " needs a point in the editor as X,Y, not '" + text + "'");

    return { parseWholeNumber (option, coordinates[0], -100000, 100000), parseWholeNumber (option, coordinates[1], -100000, 100000) };
}

// Splits on a lowercase x, each side from 1 to 16384: '800x600' gives 800 by 600, while '800X600'
// is one token and is refused.
juce::Point<int> parseSize (const juce::String& option, const juce::String& text)
{
    const auto sides = juce::StringArray::fromTokens (text, "x", {});

    if (sides.size() != 2)
        throw UsageError (option + " needs a size as WIDTHxHEIGHT, not '" + text + "'");

    return { parseWholeNumber (option, sides[0], 1, 16384), parseWholeNumber (option, sides[1], 1, 16384) };
}

// Zero is refused because it would turn nothing. The sign picks the direction, below 0 turning the
// wheel down.
int parseNotches (const juce::String& option, const juce::String& text)
{
    const auto notches = parseWholeNumber (option, text, -100, 100);

    if (notches == 0)
        throw UsageError (option + " needs a number of notches other than 0 (below 0 turns the wheel down)");

    return notches;
}

// Only the exact, lowercase words are accepted.
bool parseSwitch (const juce::String& option, const juce::String& text)
{
    if (text == "on")
        return true;

    if (text == "off")
        return false;

    throw UsageError (option + " is on or off, not '" + text + "'");
}

// Holds the state the option handlers share: the index of the argument being read, the settings
// that new steps copy, and the timed changes waiting for a render. Each instance is meant for one
// call of run.
class Parser
{
public:
    explicit Parser (const juce::StringArray& argumentsToParse) : arguments (argumentsToParse) {}

    HostCommandLine run()
    {
        HostCommandLine commandLine;

        // Help wins wherever it appears, before the bundle or any option is checked, so '--help'
        // after a bad option still sets helpRequested.
        if (arguments.contains ("--help") || arguments.contains ("-h"))
        {
            commandLine.helpRequested = true;
            return commandLine;
        }

        // A leading dash means an option came first, and that is reported as a missing bundle
        // path, as is an empty argument list.
        if (arguments.isEmpty() || arguments[0].startsWith ("-"))
            throw UsageError ("the first argument is the path of a .vst3 or .lv2 bundle (see --help)");

        commandLine.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[0]);

        // The loop owns position. Handlers called from it move position onto each value they
        // consume, and ++position then steps past it to the next option.
        for (position = 1; position < arguments.size(); ++position)
        {
            // --xvfb is a flag for the whole run, not a step: it can appear anywhere, copies no
            // settings and gets no label.
            if (arguments[position] == "--xvfb")
                commandLine.ownDisplay = true;
            else
                handle (arguments[position], commandLine.steps);
        }

        // Settings alone do nothing, so a command line with only settings or --xvfb is refused.
        if (commandLine.steps.empty())
            throw UsageError ("nothing to do: give --list, --render, a state option or an editor step (see --help)");

        // Changes queued after the last --render would belong to no render, so they are an error
        // rather than being dropped.
        if (! pendingChanges.empty())
            throw UsageError ("--change-at and --bypass-at take effect in a --render, and none follows them");

        return commandLine;
    }

private:
    // Consumes the argument after the current one by moving position onto it, so the loop skips it
    // afterwards. It throws when the option is last. An empty argument is returned as it is.
    juce::String nextValue (const juce::String& option)
    {
        if (position + 1 >= arguments.size())
            throw UsageError (option + " needs a value");

        return arguments[++position];
    }

    // Relative paths resolve against the working directory at parse time, not when the step runs.
    juce::File nextFile (const juce::String& option)
    {
        const auto path = nextValue (option);

        if (path.isEmpty())
            throw UsageError (option + " needs a file name");

        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // The step copies the settings current when its option is read, which is how settings apply
    // only to the steps after them. The reference returned points into the vector and holds only
    // until the next emplace_back.
    HostStep& addStep (std::vector<HostStep>& steps, HostStep::Kind kind)
    {
        auto& step = steps.emplace_back();
        step.kind = kind;
        step.settings = settings;
        return step;
    }

    // Labels a new step with the exact words that made it, from the option through its last
    // consumed value, without the leading '--'. '--click 400,200' gives the label 'click 400,200',
    // which appears in error and notice lines. Options that add no step get no label.
    void handle (const juce::String& option, std::vector<HostStep>& steps)
    {
        // The start is saved before handleOption moves position past the values.
        const auto firstArgument = position;
        const auto stepsBefore = steps.size();
        handleOption (option, steps);

        if (steps.size() > stepsBefore)
        {
            juce::StringArray written;
            written.addArray (arguments, firstArgument, position - firstArgument + 1);
            // substring (2) drops the '--' of the option, which is always the first word.
            steps.back().label = written.joinIntoString (" ").substring (2);
        }
    }

    void handleOption (const juce::String& option, std::vector<HostStep>& steps)
    {
        using Kind = HostStep::Kind;
        // An alias into the running settings, so the signal options below change what later steps
        // copy.
        auto& signal = settings.signal;

        // Each branch compares the whole option, so their order does not matter. An option taking
        // values reads them in the order they are written on the command line.
        if (option == "--list")                      addStep (steps, Kind::list);
        else if (option == "--load-state")           addStep (steps, Kind::loadState).file = nextFile (option);
        else if (option == "--save-state")           addStep (steps, Kind::saveState).file = nextFile (option);
        else if (option == "--load-component-state") addStep (steps, Kind::loadComponentState).file = nextFile (option);
        else if (option == "--save-component-state") addStep (steps, Kind::saveComponentState).file = nextFile (option);
        else if (option == "--load-preset")          addStep (steps, Kind::loadPreset).file = nextFile (option);
        else if (option == "--save-preset")          addStep (steps, Kind::savePreset).file = nextFile (option);
        else if (option == "--check-restore")        addStep (steps, Kind::checkRestore).file = nextFile (option);
        else if (option == "--bypass")               addStep (steps, Kind::bypass).bypassOn = parseSwitch (option, nextValue (option));
        else if (option == "--render")
        {
            auto& step = addStep (steps, Kind::render);
            step.file = nextFile (option);
            // The render takes every change queued since the previous render and leaves the queue
            // empty, so each timed change belongs only to the next --render.
            step.changes = std::exchange (pendingChanges, {});
        }
        else if (option == "--change-at")
        {
            const auto seconds = parseNumber (option, nextValue (option), 0.0, 3600.0);
            // The time is read before the file, matching the written order --change-at S FILE. The
            // switch is unused for a state change and is set to false.
            pendingChanges.push_back ({ TimedChange::Kind::componentState, seconds, nextFile (option), false });
        }
        else if (option == "--bypass-at")
        {
            const auto seconds = parseNumber (option, nextValue (option), 0.0, 3600.0);
            // A bypass change carries no file. Its switch is parsed now, so a bad value fails
            // while parsing rather than during the render.
            pendingChanges.push_back ({ TimedChange::Kind::bypass, seconds, {}, parseSwitch (option, nextValue (option)) });
        }
        else if (option == "--screenshot")           addStep (steps, Kind::screenshot).file = nextFile (option);
        else if (option == "--spectrum")             addStep (steps, Kind::spectrum).file = nextFile (option);
        else if (option == "--open-editor")          addStep (steps, Kind::openEditor);
        else if (option == "--close-editor")         addStep (steps, Kind::closeEditor);
        else if (option == "--keep-open")            addStep (steps, Kind::keepOpen).seconds = parseNumber (option, nextValue (option), 0.0, 3600.0);
        else if (option == "--click")                addStep (steps, Kind::click).point = parsePoint (option, nextValue (option));
        else if (option == "--right-click")          addStep (steps, Kind::rightClick).point = parsePoint (option, nextValue (option));
        else if (option == "--middle-click")         addStep (steps, Kind::middleClick).point = parsePoint (option, nextValue (option));
        else if (option == "--double-click")         addStep (steps, Kind::doubleClick).point = parsePoint (option, nextValue (option));
        else if (option == "--key")                  addStep (steps, Kind::key).keys = nextValue (option);
        else if (option == "--drag")
        {
            // Start and end are read in order. Only the start is checked against the editor's
            // bounds when the step runs.
            auto& step = addStep (steps, Kind::drag);
            step.point = parsePoint (option, nextValue (option));
            step.endPoint = parsePoint (option, nextValue (option));
        }
        else if (option == "--wheel")
        {
            // The point comes first and the notch count second, as in --wheel X,Y N.
            auto& step = addStep (steps, Kind::wheel);
            step.point = parsePoint (option, nextValue (option));
            step.wheelNotches = parseNotches (option, nextValue (option));
        }
        else if (option == "--input")
        {
            // Makes the WAV file the source for the steps that follow. A later --signal replaces
            // it, and the other way round.
            signal.kind = SignalSpec::Kind::wavFile;
            signal.wavFile = nextFile (option);
        }
        else if (option == "--signal")    signal.kind = parseSignalKind (nextValue (option));
        else if (option == "--frequency") signal.frequencyHz = parseNumber (option, nextValue (option), 0.001, 1.0e6);
        else if (option == "--level")     signal.levelDb = parseNumber (option, nextValue (option), -300.0, 20.0);
        else if (option == "--seconds")   signal.seconds = parseNumber (option, nextValue (option), 0.0, 3600.0);
        else if (option == "--channels")  signal.channels = parseWholeNumber (option, nextValue (option), 1, 8);
        else if (option == "--input-channels") settings.inputChannels = parseWholeNumber (option, nextValue (option), 1, 8);
        else if (option == "--rate")      settings.sampleRate = parseNumber (option, nextValue (option), 1000.0, 1.0e6);
        else if (option == "--block")     settings.blockSizes = parseBlockSizes (nextValue (option));
        else if (option == "--wait")      settings.editorSeconds = parseNumber (option, nextValue (option), 0.0, 600.0);
        else if (option == "--editor-size") settings.editorSize = parseSize (option, nextValue (option));
        else throw UsageError ("unknown option '" + option + "' (see --help)");
    }

    // A reference, not a copy: the Parser must not outlive the array it was given, which parse
    // ensures by using a temporary.
    const juce::StringArray& arguments;
    // Index 0 is the bundle path. run sets the position again when its loop starts.
    int position = 1;
    StepSettings settings;
    // Filled by --change-at and --bypass-at and emptied by each --render. It must be empty when
    // run ends.
    std::vector<TimedChange> pendingChanges;
};
} // namespace

// The steps that EditorInput::give carries out through X. A key step counts too, though it needs
// no point.
bool HostStep::isEditorInput() const
{
    return kind == Kind::click || kind == Kind::rightClick || kind == Kind::middleClick || kind == Kind::doubleClick || kind == Kind::drag
        || kind == Kind::wheel || kind == Kind::key;
}

// Every step that acts on the plug-in reports. --list and the three save steps only read, and
// --check-restore works on a fresh instance, so these are left out.
bool HostStep::reportsNotices() const
{
    return kind != Kind::list && kind != Kind::saveState && kind != Kind::saveComponentState && kind != Kind::savePreset
        && kind != Kind::checkRestore;
}

// True when any step needs an editor window: input steps, --screenshot, --spectrum, --open-editor
// and --keep-open. --close-editor is not among them, since it only closes a window opened earlier.
bool HostCommandLine::needsWindow() const
{
    return std::any_of (steps.begin(), steps.end(), [] (const HostStep& step)
                        {
                            using Kind = HostStep::Kind;
                            return step.isEditorInput() || step.kind == Kind::screenshot || step.kind == Kind::spectrum || step.kind == Kind::openEditor
                                || step.kind == Kind::keepOpen;
                        });
}

// The Parser is a temporary, so its reference to the arguments never outlives this call.
HostCommandLine HostCommandLine::parse (const juce::StringArray& arguments)
{
    return Parser (arguments).run();
}

// The text printed for --help. Its option names are the strings that handleOption compares
// against, plus --xvfb, which run handles itself.
juce::String HostCommandLine::usage()
{
    return R"(usage: qavohost <bundle.vst3 | bundle.lv2> [option...]

Loads the VST3 or LV2 bundle as a host does and runs the steps below in the order given,
all on one instance. Settings apply to the steps that follow them. The preset steps and
--check-restore are VST3's alone; an LV2's component state is the plug-in's own state
string, and its bypass parameter is the plug-in's enabled port.

Steps:
  --list                        print the factory classes, parameters, programs, buses,
                                accepted layouts, latency and tail that a host sees
  --render FILE.wav             process the source at the current rate and block sizes
                                and write the result as a 32-bit float WAV
  --bypass on|off               set the plug-in's bypass parameter
  --save-state FILE             save the state a host stores in its project
  --load-state FILE             restore a state written by --save-state
  --save-component-state FILE   save the raw bytes of the component's state
  --load-component-state FILE   hand raw bytes to the component as its state, as a
                                project chunk (the plug-in's own state bytes will do)
  --save-preset FILE            save the state as a VST3 preset file (.vstpreset), the
                                component's and the controller's state in one, as DAWs
                                keep presets
  --load-preset FILE            load a VST3 preset file
  --check-restore FILE          hand FILE, a component state, to a fresh instance made
                                through the raw VST3 interfaces as Ardour loads a
                                preset: IComponent::setState, then the controller's
                                setComponentState, while holding a lock that the host's
                                restartComponent takes again; prints the parameter
                                values read as soon as it returns and the calls the
                                plug-in made to the host inside the restore and after
                                it; fails when it calls restartComponent inside, where
                                such a host waits for ever
  --change-at S FILE            during the next --render, hand FILE to the component as
                                --load-component-state does when the render reaches S
                                seconds of the source (the block is split there);
                                repeatable
  --bypass-at S on|off          during the next --render, set the plug-in's bypass
                                parameter as --bypass does when the render reaches S
                                seconds of the source (the block is split there);
                                repeatable; the last one holds after the render

Editor steps:
  --open-editor                 open the editor in a window and keep it open for the
                                steps that follow, playing the source through the
                                plug-in in real time while it is open (if one is set)
  --close-editor                close it again (the end of the run closes it too)
  --keep-open S                 keep the editor open for S seconds, playing the source;
                                with none open, open one first
  --screenshot FILE.png         write a PNG of the editor's window after --wait seconds;
                                with none open, open one for the capture alone
  --spectrum FILE.csv           write what the editor's spectra show after --wait seconds,
                                one line per pixel column of the plot after a header:
                                frequency_hz,input_db,output_db, a field left empty where
                                that spectrum is not shown; with none open, open one
  --click X,Y                   press and release the left button at X,Y of the editor
  --right-click X,Y             the same with the right button
  --middle-click X,Y            the same with the middle button
  --double-click X,Y            two quick left clicks at X,Y
  --drag X,Y X,Y                press at the first point, move to the second, release
  --wheel X,Y N                 turn the wheel N notches at once over X,Y (N < 0: down)
  --key KEYS                    type a key into the window that holds the input focus:
                                an X key name (Return, space, Tab, a, F1), with ctrl+,
                                shift+ or alt+ in front for a chord (ctrl+s)
  These go through the X server as a real mouse and keyboard do, on the open editor;
  they open it when none is open. X,Y counts from the editor's top-left corner.

  A pop-up menu the plug-in opens takes these keys while the plug-in holds the keyboard
  for it: an item under the pointer starts highlighted, else none is and the first Down
  highlights the first item; Down and Up move the highlight past separators and lines
  that cannot be chosen, wrapping at the ends, Return chooses the highlighted item and
  Escape closes the menu. A --click on an item inside the editor's
  bounds chooses it too.

Settings:
  --input FILE.wav              source: a WAV file (processed at its own rate unless --rate)
  --signal KIND                 source: a generated sine, noise (white), pink or silence
  --frequency HZ                sine frequency (1000)
  --level DBFS                  peak level (-12)
  --seconds S                   generated length (1)
  --channels N                  generated channels (2); the buses take the source's count
  --input-channels N            the input bus takes N channels, the first N of the source;
                                the output bus keeps the source's count
  --rate HZ                     sample rate (48000, or the WAV file's); a new rate
                                prepares the plug-in again
  --block N[,N...]              block sizes, used in turn (512); 0 sends an empty block
  --wait S                      how long the editor runs before a capture (1.5)
  --editor-size WxH             the size editors open at, as a user resizes them (the
                                plug-in's own size)

  --xvfb                        open the editor on an Xvfb server of its own even when
                                DISPLAY is set, where no other window can cover it

After each step that acts on the plug-in (all but --list, --check-restore and the --save
steps) a line tells how many times the plug-in asked the host to save its state meanwhile
(VST3's setDirty, sent on an edit the host's parameters do not show):
  click 400,200: 1 state change notice

While an editor is open, the window around it holds the keyboard as a DAW's does: it
takes the X input focus when it opens and keeps it until something else takes it. A
second line after each step tells how many key presses reached that window (the host's
shortcuts) and how many reached the plug-in's windows instead:
  key space: host window got 1 key, the plug-in 0

When an editor closes, a line tells how long it was open and the share of one core
that the message thread, which runs the host's and the plug-in's window, timers and
drawing, used meanwhile, read from that thread's own CPU clock:
  editor open 12.0 s: message thread 13.5 % of a core

With no DISPLAY set, editor steps start their own Xvfb server.)";
}
