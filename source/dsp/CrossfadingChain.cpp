#include "CrossfadingChain.h"
#include "model/BandDesign.h"

namespace
{
bool sameSlot (const FilterSlot& a, const FilterSlot& b) noexcept
{
    const auto sameTerms = [] (const FilterSlot::Terms& x, const FilterSlot::Terms& y)
    { return std::equal (x.begin(), x.end(), y.begin(), [] (double p, double q) { return juce::exactlyEqual (p, q); }); };

    return a.unused == b.unused
        && (a.unused || (a.numSections == b.numSections
                         && std::equal (a.sections.begin(), a.sections.begin() + static_cast<std::ptrdiff_t> (a.numSections), b.sections.begin(), sameTerms)));
}

// The frequencies a tone may have, from the bottom of the audible range up to just below half the rate.
template <typename Visit>
void forEachToneFrequency (double sampleRate, Visit&& visit)
{
    constexpr auto sixthOfAnOctave = 1.122462048309373;
    const auto top = 0.45 * sampleRate;

    for (auto frequency = 20.0; frequency <= top; frequency *= sixthOfAnOctave)
        visit (frequency);
}

// How far below its input a tone may lie in the louder of the two responses, in nepers: what a
// design started from rest rings with has to fall that much further before it is heard. Nothing
// 120 dB below a full-scale input is heard.
double depthInNepers (const FilterSlot& from, const FilterSlot& to, double sampleRate) noexcept
{
    auto quietest = 1.0;

    forEachToneFrequency (sampleRate, [&] (double frequency)
    {
        quietest = juce::jmin (quietest, juce::jmax (std::abs (from.responseAt (frequency, sampleRate)), std::abs (to.responseAt (frequency, sampleRate))));
    });

    return -std::log (juce::jmax (quietest, juce::Decibels::decibelsToGain (-120.0, -200.0)));
}

// How much the change alters the slot's response, as a share of the larger of the two, within an
// octave of a frequency: a slot after it that rings there hears that much of a new input.
double changeNear (const FilterSlot& from, const FilterSlot& to, double frequencyHz, double sampleRate) noexcept
{
    auto largest = 0.0;

    for (const auto octaves : { -1.0, -0.5, 0.0, 0.5, 1.0 })
    {
        const auto frequency = juce::jlimit (20.0, 0.45 * sampleRate, frequencyHz * std::exp2 (octaves));
        const auto a = from.responseAt (frequency, sampleRate), b = to.responseAt (frequency, sampleRate);
        largest = juce::jmax (largest, std::abs (b - a) / juce::jmax (std::abs (a), std::abs (b), 1.0e-12));
    }

    return largest;
}


const FilterSlot outOfTheChain {};

struct Plan
{
    bool keepsMemories = false;
    int warmUpLength = 0, glideLength = 0;
};

// A small move goes on from the playing design's memories, which ring a little as the new design
// takes over: the glide covers its settling. Any other design starts from rest and settles unheard
// first, so its glide need only be click-free. Either glides slowly enough for the bands after it:
// one that rings where the change reaches hears its input change, and follows without ringing if
// the change comes over as many of its time constants as a small move of its own.
Plan planChange (const ChainStages& stages, size_t index, const FilterSlot& incoming, double sampleRate) noexcept
{
    const auto& current = stages.stages[index].playing;
    auto glide = static_cast<double> (juce::jmax (1, CrossfadingChain::fadeLengthAt (sampleRate)));

    const auto consider = [&] (const FilterSlot& later)
    {
        if (! later.unused && changeNear (current, incoming, later.resonanceHz (sampleRate), sampleRate) > CrossfadingChain::reachingChange)
            glide = juce::jmax (glide, CrossfadingChain::settlingTimeConstants * later.ringTimeConstant());
    };

    for (auto next = index + 1; next < stages.size; ++next)
    {
        consider (stages.stages[next].playing);
        consider (stages.stages[next].target());
    }

    Plan plan;
    plan.keepsMemories = ! current.unused && ! incoming.unused && keepsMemoriesAcross (current.band, incoming.band);

    if (plan.keepsMemories)
        glide = juce::jmax (glide, CrossfadingChain::settlingTimeConstants * incoming.ringTimeConstant());
    else if (! incoming.unused)
        plan.warmUpLength = static_cast<int> (std::ceil (incoming.ringTimeConstant() * (CrossfadingChain::warmUpTimeConstants + depthInNepers (current, incoming, sampleRate))));

    plan.glideLength = static_cast<int> (std::ceil (glide));
    return plan;
}

// How the stages line up with the requested bands: the longest run of bands that stay, in order,
// and between two that stay, the old stages and the new bands paired in order as changes, the
// rest of the old ones leaving and the rest of the new ones coming.
struct Alignment
{
    enum class Kind { stays, changes, leaves, comes };

    struct Step
    {
        Kind kind;
        size_t stage = 0, band = 0;
    };

    std::array<Step, maxStages + numHeardBands> steps;
    size_t size = 0;
};

template <typename Same>
Alignment align (size_t numPresent, size_t numWanted, Same&& same) noexcept
{
    std::array<std::array<unsigned char, numHeardBands + 1>, maxStages + 1> longest {};

    for (auto p = numPresent; p-- > 0;)
        for (auto w = numWanted; w-- > 0;)
            longest[p][w] = same (p, w) ? static_cast<unsigned char> (longest[p + 1][w + 1] + 1)
                                        : juce::jmax (longest[p + 1][w], longest[p][w + 1]);

    Alignment alignment;
    std::array<size_t, maxStages> leaving {};
    std::array<size_t, numHeardBands> coming {};
    size_t numLeaving = 0, numComing = 0;

    const auto closeGap = [&]
    {
        for (size_t i = 0; i < numLeaving; ++i)
            alignment.steps[alignment.size++] = { i < numComing ? Alignment::Kind::changes : Alignment::Kind::leaves, leaving[i], i < numComing ? coming[i] : 0 };

        for (auto i = numLeaving; i < numComing; ++i)
            alignment.steps[alignment.size++] = { Alignment::Kind::comes, 0, coming[i] };

        numLeaving = numComing = 0;
    };

    for (size_t p = 0, w = 0; p < numPresent || w < numWanted;)
    {
        if (p < numPresent && w < numWanted && same (p, w) && longest[p][w] == longest[p + 1][w + 1] + 1)
        {
            closeGap();
            alignment.steps[alignment.size++] = { Alignment::Kind::stays, p++, w++ };
        }
        else if (p < numPresent && (w == numWanted || longest[p + 1][w] >= longest[p][w + 1]))
        {
            leaving[numLeaving++] = p++;
        }
        else
        {
            coming[numComing++] = w++;
        }
    }

    closeGap();
    return alignment;
}
} // namespace

int CrossfadingChain::fadeLengthAt (double sampleRate) noexcept
{
    return juce::roundToInt (fadeSeconds * sampleRate);
}

CrossfadingChain::CrossfadingChain()
{
    prepare (2, sampleRate);
}

void CrossfadingChain::prepare (int numChannels, double newSampleRate)
{
    preparedChannels = juce::jmax (0, numChannels);
    sampleRate = newSampleRate;
    chain.prepare (preparedChannels);
    dry.setSize (preparedChannels, dryCapacity);
    piece.assign (static_cast<size_t> (preparedChannels), nullptr);
    reset();
}

void CrossfadingChain::reset() noexcept
{
    chain.reset();
    stages = {};
    switchStep = 0.0;
    heardSinceReset = false;
}

bool CrossfadingChain::isFading() const noexcept
{
    return switchStep != 0.0
        || ! std::all_of (stages.stages.begin(), stages.stages.begin() + static_cast<std::ptrdiff_t> (stages.size), [] (const ChainStage& s) { return s.glide.isSteady(); });
}

int CrossfadingChain::longestChange (const Cascade& playing, const Cascade& requested, double sampleRate)
{
    CrossfadingChain chain;
    chain.prepare (1, sampleRate);
    chain.startAfresh (playing, true);
    chain.takeUp (requested);
    auto longest = 0;

    for (size_t i = 0; i < chain.stages.size; ++i)
    {
        const auto& glide = chain.stages.stages[i].glide;

        if (glide.stage == SlotGlide::Stage::warming)
            longest = juce::jmax (longest, glide.warmUpLeft + glide.length);
        else if (glide.stage == SlotGlide::Stage::gliding)
            longest = juce::jmax (longest, glide.length);
    }

    return longest;
}

void CrossfadingChain::process (float* const* channels, int numChannels, int numSamples,
                                const Cascade& requested, bool requestedEngaged) noexcept
{
    if (heardSinceReset)
    {
        takeUp (requested);
        switchTowards (requestedEngaged);
    }
    else
    {
        startAfresh (requested, requestedEngaged);
    }

    // Channels beyond the prepared ones pass untouched.
    const auto filteredChannels = juce::jmin (numChannels, preparedChannels);

    // A piece ends where a warm-up does, so that each glide starts on its own frame whatever the blocks.
    for (int start = 0; start < numSamples;)
    {
        const auto length = juce::jmin (numSamples - start, dryCapacity, samplesUntilAWarmUpEnds());
        const auto mixesDry = switchStep != 0.0 || switchProgress < 1.0;

        for (int channel = 0; channel < filteredChannels; ++channel)
        {
            piece[static_cast<size_t> (channel)] = channels[channel] + start;

            if (mixesDry)
                dry.copyFrom (channel, 0, piece[static_cast<size_t> (channel)], length);
        }

        chain.process (piece.data(), filteredChannels, length, stages);

        if (mixesDry)
            mixWithDry (piece.data(), filteredChannels, length);

        advanceGlides (length);
        start += length;
    }

    heardSinceReset = heardSinceReset || numSamples > 0;
}

void CrossfadingChain::startAfresh (const Cascade& requested, bool requestedEngaged) noexcept
{
    chain.reset();
    stages = {};

    for (const auto& slot : requested)
        if (! slot.unused)
            stages.stages[stages.size++].playing = slot;

    switchProgress = requestedEngaged ? 1.0 : 0.0;
    switchStep = 0.0;
}

// The whole request is taken up or, while a band it changes glides towards another design, none of it.
void CrossfadingChain::takeUp (const Cascade& requested) noexcept
{
    std::array<const FilterSlot*, numHeardBands> wanted {};
    std::array<size_t, maxStages> present {};
    size_t numWanted = 0, numPresent = 0;

    for (const auto& slot : requested)
        if (! slot.unused)
            wanted[numWanted++] = &slot;

    for (size_t i = 0; i < stages.size; ++i)
        if (! stages.stages[i].target().unused)
            present[numPresent++] = i;

    const auto same = [&] (size_t p, size_t w) { return sameSlot (stages.stages[present[p]].target(), *wanted[w]); };

    // Most blocks ask for what already plays or comes: they pay for no more than the comparison.
    auto unchanged = numPresent == numWanted;

    for (size_t i = 0; unchanged && i < numPresent; ++i)
        unchanged = same (i, i);

    if (unchanged)
        return;

    const auto alignment = align (numPresent, numWanted, same);

    ChainStages next;
    std::array<int, maxStages> sources {};
    std::array<const FilterSlot*, maxStages> beginning {};
    size_t oldStage = 0;

    // Stages already on their way out keep their places among the others.
    const auto keepOldStagesBefore = [&] (size_t end)
    {
        for (; oldStage < end; ++oldStage)
        {
            if (next.size == maxStages)
                return false;

            sources[next.size] = static_cast<int> (oldStage);
            next.stages[next.size++] = stages.stages[oldStage];
        }

        return true;
    };

    for (size_t i = 0; i < alignment.size; ++i)
    {
        const auto& step = alignment.steps[i];
        const auto isNew = step.kind == Alignment::Kind::comes;

        if (! (isNew || keepOldStagesBefore (present[step.stage])) || next.size == maxStages)
            return;

        const auto index = next.size++;
        sources[index] = isNew ? -1 : static_cast<int> (oldStage++);
        auto& stage = next.stages[index];
        stage = isNew ? ChainStage {} : stages.stages[present[step.stage]];

        if (step.kind == Alignment::Kind::stays)
            continue;

        const auto& incoming = step.kind == Alignment::Kind::leaves ? outOfTheChain : *wanted[step.band];

        if (stage.glide.stage == SlotGlide::Stage::gliding)
        {
            if (! (sameSlot (incoming, stage.playing) || sameSlot (incoming, stage.glide.incoming)))
                return;

            stage.glide.step = sameSlot (incoming, stage.playing) ? -std::abs (stage.glide.step) : std::abs (stage.glide.step);
        }
        else if (stage.glide.stage == SlotGlide::Stage::warming && sameSlot (incoming, stage.playing))
        {
            stage.glide = {};
        }
        else
        {
            beginning[index] = &incoming;
        }
    }

    if (! keepOldStagesBefore (stages.size))
        return;

    stages = next;
    std::fill (sources.begin() + static_cast<std::ptrdiff_t> (next.size), sources.end(), -1);
    chain.rearrange (sources);

    // From the last stage back, so that each plans its glide knowing what the stages after it will play.
    for (auto i = stages.size; i-- > 0;)
        if (beginning[i] != nullptr)
            begin (i, *beginning[i]);
}

void CrossfadingChain::begin (size_t index, const FilterSlot& incoming) noexcept
{
    const auto plan = planChange (stages, index, incoming, sampleRate);
    auto& glide = stages.stages[index].glide;
    glide = {};
    glide.incoming = incoming;
    glide.length = plan.glideLength;

    if (plan.keepsMemories)
        chain.carryIntoIncoming (index);
    else
        chain.restartIncoming (index);

    if (plan.warmUpLength > 0)
    {
        glide.stage = SlotGlide::Stage::warming;
        glide.warmUpLeft = plan.warmUpLength;
    }
    else
    {
        startGlide (glide, plan.glideLength);
    }
}

void CrossfadingChain::startGlide (SlotGlide& glide, int length) noexcept
{
    glide.stage = SlotGlide::Stage::gliding;
    glide.progress = 0.0;
    glide.step = 1.0 / juce::jmax (1, length);
}

// A switch that turns back mid-way glides back from where it is.
void CrossfadingChain::switchTowards (bool engaged) noexcept
{
    const auto target = engaged ? 1.0 : 0.0;

    if (juce::exactlyEqual (switchProgress, target))
        switchStep = 0.0;
    else
        switchStep = (engaged ? 1.0 : -1.0) / juce::jmax (1, juce::roundToInt (switchFadeSeconds * sampleRate));
}

int CrossfadingChain::samplesUntilAWarmUpEnds() const noexcept
{
    auto soonest = std::numeric_limits<int>::max();

    for (size_t i = 0; i < stages.size; ++i)
        if (stages.stages[i].glide.stage == SlotGlide::Stage::warming)
            soonest = juce::jmin (soonest, stages.stages[i].glide.warmUpLeft);

    return soonest;
}

void CrossfadingChain::advanceGlides (int numSamples) noexcept
{
    for (size_t i = 0; i < stages.size; ++i)
    {
        auto& stage = stages.stages[i];
        auto& glide = stage.glide;

        if (glide.stage == SlotGlide::Stage::warming)
        {
            glide.warmUpLeft -= numSamples;

            if (glide.warmUpLeft <= 0)
                startGlide (glide, glide.length);
        }
        else if (glide.stage == SlotGlide::Stage::gliding)
        {
            glide.progress = juce::jlimit (0.0, 1.0, glide.progress + glide.step * numSamples);

            if (glide.progress >= 1.0)
            {
                stage.playing = glide.incoming;
                chain.promoteIncoming (i);
                glide = {};
            }
            else if (glide.progress <= 0.0)
            {
                glide = {};
            }
        }
    }

    dropSilentStages();
}

// A stage that plays nothing and glides nowhere leaves the chain; the stages after it move up.
void CrossfadingChain::dropSilentStages() noexcept
{
    std::array<int, maxStages> sources;
    sources.fill (-1);
    size_t kept = 0;

    for (size_t i = 0; i < stages.size; ++i)
    {
        if (stages.stages[i].playing.unused && stages.stages[i].glide.isSteady())
            continue;

        sources[kept] = static_cast<int> (i);
        stages.stages[kept++] = stages.stages[i];
    }

    if (kept == stages.size)
        return;

    for (auto i = kept; i < stages.size; ++i)
        stages.stages[i] = {};

    stages.size = kept;
    chain.rearrange (sources);
}

void CrossfadingChain::mixWithDry (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto share = glideShare (switchProgress + switchStep * (i + 1));

        for (int channel = 0; channel < numChannels; ++channel)
            channels[channel][i] = mixByShare (dry.getSample (channel, i), channels[channel][i], share);
    }

    switchProgress = juce::jlimit (0.0, 1.0, switchProgress + switchStep * numSamples);

    if (juce::exactlyEqual (switchProgress, 0.0) || juce::exactlyEqual (switchProgress, 1.0))
        switchStep = 0.0;
}
