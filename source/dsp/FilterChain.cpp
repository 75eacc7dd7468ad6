#include "FilterChain.h"

namespace
{
// Passes its input unchanged: the section a band leaves a lane it does not act on to.
constexpr FilterSlot::Terms identity { 1.0, 0.0, 0.0, 0.0, 0.0 };

bool isMidSide (juce::int32 placement) noexcept { return placement == Band::Mid || placement == Band::Side; }

// Left or mid in lane 0, right or side in lane 1; lanes beyond hold further channels, as stereo.
bool actsOnLane (juce::int32 placement, size_t lane) noexcept
{
    switch (placement)
    {
        case Band::Left:
        case Band::Mid:   return lane != 1;
        case Band::Right:
        case Band::Side:  return lane != 0;
        default:          return true;
    }
}
} // namespace

FilterChain::FilterChain()
{
    prepare (2);
}

void FilterChain::prepare (int numChannels)
{
    preparedChannels = juce::jmax (0, numChannels);
    groups.assign (static_cast<size_t> ((preparedChannels + lanesPerGroup - 1) / lanesPerGroup), ChannelGroup {});
}

void FilterChain::reset() noexcept
{
    std::fill (groups.begin(), groups.end(), ChannelGroup {});
}

void FilterChain::restartSlot (size_t slot) noexcept
{
    for (auto& group : groups)
        std::fill_n (group.begin() + static_cast<std::ptrdiff_t> (slot * maxSectionsPerBand), maxSectionsPerBand, SectionMemory {});
}

void FilterChain::restartIncoming (size_t stage) noexcept
{
    restartSlot (incomingMemories / maxSectionsPerBand + stage);
}

void FilterChain::carryIntoIncoming (size_t stage) noexcept
{
    const auto playing = static_cast<std::ptrdiff_t> (stage * maxSectionsPerBand);

    for (auto& group : groups)
        std::copy_n (group.begin() + playing, maxSectionsPerBand, group.begin() + playing + static_cast<std::ptrdiff_t> (incomingMemories));
}

void FilterChain::promoteIncoming (size_t stage) noexcept
{
    const auto playing = static_cast<std::ptrdiff_t> (stage * maxSectionsPerBand);

    for (auto& group : groups)
        std::copy_n (group.begin() + playing + static_cast<std::ptrdiff_t> (incomingMemories), maxSectionsPerBand, group.begin() + playing);
}

void FilterChain::rearrange (const std::array<int, maxStages>& sources) noexcept
{
    for (auto& group : groups)
    {
        const auto before = group;

        for (size_t stage = 0; stage < maxStages; ++stage)
        {
            for (const auto bank : { size_t { 0 }, incomingMemories })
            {
                const auto to = group.begin() + static_cast<std::ptrdiff_t> (bank + stage * maxSectionsPerBand);

                if (sources[stage] < 0)
                    std::fill_n (to, maxSectionsPerBand, SectionMemory {});
                else
                    std::copy_n (before.begin() + static_cast<std::ptrdiff_t> (bank + static_cast<size_t> (sources[stage]) * maxSectionsPerBand), maxSectionsPerBand, to);
            }
        }
    }
}

void FilterChain::process (float* const* channels, int numChannels, int numSamples, const Cascade& cascade) noexcept
{
    clearIdleMemories (cascade.size(), [&] (size_t slot) -> const FilterSlot& { return cascade[slot]; });
    play (channels, numChannels, numSamples, cascade);
}

void FilterChain::process (float* const* channels, int numChannels, int numSamples, const ChainStages& stages) noexcept
{
    clearIdleMemories (stages.size, [&] (size_t stage) -> const FilterSlot& { return stages.stages[stage].playing; });
    play (channels, numChannels, numSamples, stages);
}

void FilterChain::run (float* const* channels, int numChannels, int numSamples, const LiveSections& firstGroup,
                       const LiveSections& otherGroups) noexcept
{
    // A non-finite sample spoils the memories it passes through; they restart from zero right
    // after its run of bad samples, so what follows comes out finite. Clean blocks run in one piece.
    for (int start = 0; start < numSamples;)
    {
        const auto bad = findNonFinite (channels, numChannels, start, numSamples);
        const auto end = findEndOfBadRun (channels, numChannels, bad, numSamples);
        processRange (channels, numChannels, start, end - start, firstGroup, otherGroups);

        if (bad < numSamples)
            for (auto& group : groups)
                clearSpoiltMemories (group);

        start = end;
    }
}

FilterChain::LiveSections FilterChain::findLiveSections (const Cascade& cascade, bool placing) noexcept
{
    LiveSections live;

    for (size_t slot = 0; slot < cascade.size(); ++slot)
        addSections (live, cascade[slot], slot * maxSectionsPerBand, placing);

    live.steps[0].end = live.size;
    live.numSteps = 1;
    return live;
}

// Steady stages next to each other run as one step, so a chain with no glide under way runs as a cascade does.
FilterChain::LiveSections FilterChain::findLiveSections (const ChainStages& stages, bool placing) noexcept
{
    LiveSections live;
    Step run;

    for (size_t first = 0; first < stages.size; ++first)
    {
        const auto& glide = stages.stages[first].glide;

        if (glide.isSteady())
        {
            addSections (live, stages.stages[first].playing, first * maxSectionsPerBand, placing);
            run.end = live.size;
            continue;
        }

        if (run.end > run.begin)
            live.steps[live.numSteps++] = run;

        const auto last = juce::jmin (first + glide.span, stages.size - 1);
        Step gliding;
        gliding.begin = live.size;

        for (auto stage = first; stage <= last; ++stage)
            addSections (live, stages.stages[stage].playing, stage * maxSectionsPerBand, placing);

        gliding.end = gliding.sideBegin = live.size;

        for (auto stage = first; stage <= last; ++stage)
            addSections (live, stages.stages[stage].glide.incoming, incomingMemories + stage * maxSectionsPerBand, placing);

        gliding.sideEnd = live.size;
        gliding.hasSide = true;
        gliding.heard = glide.stage == SlotGlide::Stage::gliding;
        gliding.progress = glide.progress;
        live.steps[live.numSteps++] = gliding;

        first = last;
        run = {};
        run.begin = run.end = live.size;
    }

    if (run.end > run.begin)
        live.steps[live.numSteps++] = run;

    return live;
}

void FilterChain::addSections (LiveSections& live, const FilterSlot& slot, size_t firstMemory, bool placing) noexcept
{
    if (slot.unused)
        return;

    const auto placement = placing ? slot.placement : Band::Stereo;
    live.placesBands = live.placesBands || placement != Band::Stereo;

    for (size_t i = 0; i < slot.numSections; ++i)
    {
        std::array<Lanes, identity.size()> terms;

        for (size_t term = 0; term < terms.size(); ++term)
        {
            alignas (sizeof (Lanes)) std::array<double, static_cast<size_t> (lanesPerGroup)> lanes;

            for (size_t lane = 0; lane < lanes.size(); ++lane)
                lanes[lane] = actsOnLane (placement, lane) ? slot.sections[i][term] : identity[term];

            terms[term] = Lanes::fromRawArray (lanes.data());
        }

        live.sections[live.size++] = { terms[0], terms[1], terms[2], terms[3], terms[4], firstMemory + i, isMidSide (placement) };
    }
}

// x - x is +0 for every finite x and NaN otherwise, so a pass of subtractions and ORs, which the
// compiler turns into vector instructions, tells whether a stretch holds a non-finite sample. The
// stretches are short, so finding a bad sample costs a scan up to it and no further.
int FilterChain::findNonFinite (const float* const* channels, int numChannels, int start, int end) noexcept
{
    constexpr int stretchLength = 64;

    for (int from = start; from < end; from += stretchLength)
    {
        const auto to = juce::jmin (end, from + stretchLength);
        auto first = to;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = channels[channel];
            juce::uint32 spoilt = 0;

            for (int i = from; i < to; ++i)
            {
                const auto difference = samples[i] - samples[i];
                juce::uint32 bits;
                std::memcpy (&bits, &difference, sizeof (bits));
                spoilt |= bits;
            }

            for (int i = from; spoilt != 0 && i < first; ++i)
                if (! std::isfinite (samples[i]))
                    first = i;
        }

        if (first < to)
            return first;
    }

    return end;
}

// The first frame from `start` on whose samples are all finite.
int FilterChain::findEndOfBadRun (const float* const* channels, int numChannels, int start, int end) noexcept
{
    for (int i = start; i < end; ++i)
    {
        auto allFinite = true;

        for (int channel = 0; channel < numChannels; ++channel)
            allFinite = allFinite && std::isfinite (channels[channel][i]);

        if (allFinite)
            return i;
    }

    return end;
}

void FilterChain::processRange (float* const* channels, int numChannels, int start, int numSamples,
                                const LiveSections& firstGroup, const LiveSections& otherGroups) noexcept
{
    // Unused lanes stay at zero, so their memories stay at zero too.
    alignas (sizeof (Lanes)) std::array<double, static_cast<size_t> (framesPerChunk * lanesPerGroup)> interleaved {};

    for (int first = 0; first < numChannels; first += lanesPerGroup)
    {
        auto& group = groups[static_cast<size_t> (first / lanesPerGroup)];
        const auto groupChannels = juce::jmin (lanesPerGroup, numChannels - first);
        const auto& live = first == 0 ? firstGroup : otherGroups;

        for (int chunkStart = start; chunkStart < start + numSamples; chunkStart += framesPerChunk)
        {
            const auto numFrames = juce::jmin (framesPerChunk, start + numSamples - chunkStart);

            for (int channel = 0; channel < groupChannels; ++channel)
                for (int frame = 0; frame < numFrames; ++frame)
                    interleaved[static_cast<size_t> (frame * lanesPerGroup + channel)] = channels[first + channel][chunkStart + frame];

            runChunk (group, interleaved.data(), numFrames, chunkStart, live);

            for (int channel = 0; channel < groupChannels; ++channel)
                for (int frame = 0; frame < numFrames; ++frame)
                    channels[first + channel][chunkStart + frame] = static_cast<float> (interleaved[static_cast<size_t> (frame * lanesPerGroup + channel)]);
        }
    }
}

void FilterChain::runChunk (ChannelGroup& group, double* interleaved, int numFrames, int firstFrame, const LiveSections& live) noexcept
{
    alignas (sizeof (Lanes)) std::array<double, static_cast<size_t> (framesPerChunk * lanesPerGroup)> side;
    const auto* sections = live.sections.data();

    for (size_t i = 0; i < live.numSteps; ++i)
    {
        const auto& step = live.steps[i];

        if (step.hasSide)
        {
            std::copy_n (interleaved, numFrames * lanesPerGroup, side.data());
            runSections (group, side.data(), numFrames, sections + step.sideBegin, sections + step.sideEnd);
        }

        runSections (group, interleaved, numFrames, sections + step.begin, sections + step.end);

        if (step.heard)
            mixSide (interleaved, side.data(), numFrames, firstFrame, step);
    }
}

// Each run of sections in one domain converts the pair into it once, so that a chain of stereo bands
// never converts at all.
void FilterChain::runSections (ChannelGroup& group, double* interleaved, int numFrames, const LiveSection* sections, const LiveSection* end) noexcept
{
    while (sections != end)
    {
        const auto midSide = sections->midSide;
        const auto* runEnd = std::find_if (sections, end, [midSide] (const LiveSection& section) { return section.midSide != midSide; });

        if (midSide)
            toMidSide (interleaved, numFrames);

        runPasses (group, interleaved, numFrames, sections, runEnd);

        if (midSide)
            toLeftRight (interleaved, numFrames);

        sections = runEnd;
    }
}

// Mid is (L + R) / 2 and side (L - R) / 2; L = R gives its samples exactly as mid and a side of
// zero, and back again.
void FilterChain::toMidSide (double* interleaved, int numFrames) noexcept
{
    for (auto* pair = interleaved; pair < interleaved + numFrames * lanesPerGroup; pair += lanesPerGroup)
    {
        const auto left = pair[0], right = pair[1];
        pair[0] = (left + right) * 0.5;
        pair[1] = (left - right) * 0.5;
    }
}

void FilterChain::toLeftRight (double* interleaved, int numFrames) noexcept
{
    for (auto* pair = interleaved; pair < interleaved + numFrames * lanesPerGroup; pair += lanesPerGroup)
    {
        const auto mid = pair[0], side = pair[1];
        pair[0] = mid + side;
        pair[1] = mid - side;
    }
}

// A few sections at a time over the whole chunk rather than one frame through every section: a
// frame through 32 sections is one long chain of dependent steps, which the processor cannot overlap
// with the next frame's, while a pass over a few keeps their memories in registers and lets frames
// overlap. Each section still sees the same samples in the same order, so the output is the same.
void FilterChain::runPasses (ChannelGroup& group, double* interleaved, int numFrames, const LiveSection* sections, const LiveSection* end) noexcept
{
    for (; end - sections >= sectionsPerPass; sections += sectionsPerPass)
        runPass<sectionsPerPass> (group, interleaved, numFrames, sections);

    static_assert (sectionsPerPass == 4, "the passes below take the three sections left at most");

    switch (end - sections)
    {
        case 3: runPass<3> (group, interleaved, numFrames, sections); break;
        case 2: runPass<2> (group, interleaved, numFrames, sections); break;
        case 1: runPass<1> (group, interleaved, numFrames, sections); break;
        default: break;
    }
}

void FilterChain::mixSide (double* interleaved, const double* side, int numFrames, int firstFrame, const Step& step) noexcept
{
    std::array<double, framesPerChunk> shares;
    step.progress.sharesAt (firstFrame, numFrames, shares.data());

    for (int frame = 0; frame < numFrames; ++frame)
    {
        for (int lane = 0; lane < lanesPerGroup; ++lane)
        {
            auto& sample = interleaved[frame * lanesPerGroup + lane];
            sample = mixByShare (sample, side[frame * lanesPerGroup + lane], shares[static_cast<size_t> (frame)]);
        }
    }
}

template <size_t numSections>
void FilterChain::runPass (ChannelGroup& group, double* interleaved, int numFrames, const LiveSection* sections) noexcept
{
    std::array<Lanes, numSections> s1, s2;

    for (size_t i = 0; i < numSections; ++i)
    {
        s1[i] = group[sections[i].memory].s1;
        s2[i] = group[sections[i].memory].s2;
    }

    for (int frame = 0; frame < numFrames; ++frame)
    {
        auto* samples = interleaved + frame * lanesPerGroup;
        auto x = Lanes::fromRawArray (samples);

        for (size_t i = 0; i < numSections; ++i)
        {
            const auto& section = sections[i];
            const auto y = section.b0 * x + s1[i];
            s1[i] = section.b1 * x - section.a1 * y + s2[i];
            s2[i] = section.b2 * x - section.a2 * y;
            x = y;
        }

        x.copyToRawArray (samples);
    }

    for (size_t i = 0; i < numSections; ++i)
    {
        group[sections[i].memory].s1 = s1[i];
        group[sections[i].memory].s2 = s2[i];
    }
}

// Only the lanes that went bad restart: the other channels carry on as if nothing happened.
void FilterChain::clearSpoiltMemories (ChannelGroup& group) noexcept
{
    for (auto& memory : group)
    {
        for (size_t lane = 0; lane < static_cast<size_t> (lanesPerGroup); ++lane)
        {
            if (! (std::isfinite (memory.s1.get (lane)) && std::isfinite (memory.s2.get (lane))))
            {
                memory.s1.set (lane, 0.0);
                memory.s2.set (lane, 0.0);
            }
        }
    }
}
