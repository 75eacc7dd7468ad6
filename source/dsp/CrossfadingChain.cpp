#include "CrossfadingChain.h"
#include "BandDesign.h"

namespace
{
// -120 dB: nothing this far below a full-scale input is heard.
constexpr double inaudible = 1.0e-6;

// What a stage does with the design it is asked to end at: nothing when it ends there already; turns
// back, or warms up no more, when asked for what it plays; begins anew when steady or warming up
// alone; or, gliding towards another design or carried by another stage's glide, cannot take it yet.
bool settleRequest (ChainStages& next, size_t index, const FilterSlot& target, bool& begins) noexcept
{
    auto& stage = next.stages[index];
    auto& glide = stage.glide;

    if (sameDesign (target, stage.target()))
        return true;

    switch (glide.stage)
    {
        case SlotGlide::Stage::steady:
            begins = true;
            return true;

        case SlotGlide::Stage::warming:
            if (sameDesign (target, stage.playing))
            {
                const auto last = index + glide.span;

                for (auto inner = index; inner <= last; ++inner)
                    next.stages[inner].glide = {};

                return true;
            }

            begins = glide.span == 0;
            return begins;

        case SlotGlide::Stage::gliding:
            if (glide.span > 0 || ! (sameDesign (target, stage.playing) || sameDesign (target, glide.incoming)))
                return false;

            glide.progress.direction = sameDesign (target, stage.playing) ? -1 : 1;
            return true;

        case SlotGlide::Stage::carried:
            return false;
    }

    return false;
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
    engageGlide = { 0, juce::jmax (1, juce::roundToInt (engageFadeSeconds * sampleRate)), 0 };
    toneGrid = {};

    for (auto frequency = static_cast<double> (BandRange::frequencyHz.lowest); frequency <= 0.45 * sampleRate && toneGrid.size < maxToneFrequencies; frequency *= std::exp2 (1.0 / 6.0))
    {
        toneGrid.frequencies[toneGrid.size] = frequency;
        toneGrid.points[toneGrid.size++] = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / sampleRate);
    }

    piece.assign (static_cast<size_t> (preparedChannels), nullptr);
    reset();
}

void CrossfadingChain::reset() noexcept
{
    chain.reset();
    stages = {};
    engageGlide.direction = 0;
    heardSinceReset = false;
}

bool CrossfadingChain::isFading() const noexcept
{
    return engageGlide.direction != 0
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
            longest = juce::jmax (longest, glide.warmUpLeft + glide.progress.length);
        else if (glide.stage == SlotGlide::Stage::gliding)
            longest = juce::jmax (longest, glide.progress.length - glide.progress.position);
    }

    return longest;
}

void CrossfadingChain::process (float* const* channels, int numChannels, int numSamples,
                                const Cascade& requested, bool requestedEngaged) noexcept
{
    if (heardSinceReset)
    {
        takeUp (requested);
        glideTowardsEngaged (requestedEngaged);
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
        const auto mixesDry = engageGlide.direction != 0 || engageGlide.position < engageGlide.length;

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

    engageGlide = { requestedEngaged ? engageGlide.length : 0, engageGlide.length, 0 };
}

// The whole request is taken up or, while a band it changes glides towards another design, none of it.
void CrossfadingChain::takeUp (const Cascade& requested) noexcept
{
    if (! lineUpStages (stages, requested, lineUp))
        return;

    auto& next = lineUp.next;
    const auto& targets = lineUp.targets;
    const auto& sources = lineUp.sources;
    std::array<bool, maxStages> begins {};

    for (size_t i = 0; i < next.size; ++i)
        if (! settleRequest (next, i, targets[i], begins[i]))
            return;

    const auto firstBeginning = static_cast<size_t> (std::find (begins.begin(), begins.end(), true) - begins.begin());

    if (firstBeginning == begins.size())
    {
        stages = next;
        chain.rearrange (sources);
        return;
    }

    measureResponses (firstBeginning);

    std::array<std::pair<size_t, size_t>, maxStages> spans {};
    size_t numSpans = 0;

    for (size_t first = 0; first < next.size; ++first)
    {
        if (! begins[first])
            continue;

        auto last = lastReached (next, first);

        for (auto inner = first + 1; inner <= last; ++inner)
        {
            if (begins[inner])
                last = juce::jmax (last, lastReached (next, inner));
            else if (! next.stages[inner].glide.isSteady())
                return;
        }

        spans[numSpans++] = { first, last };
        first = last;
    }

    stages = next;
    chain.rearrange (sources);

    for (size_t i = 0; i < numSpans; ++i)
        begin (spans[i].first, spans[i].second, targets);
}

// A small move of a stage alone goes on from the playing design's memories, which ring a little as
// the new design takes over, and glides at once over their settling. Any other change runs the new
// designs from rest, and the stages it carries from a copy of their memories, unheard until every
// one has settled on its new input: then the output glides over in a short, click-free fade.
void CrossfadingChain::begin (size_t first, size_t last, const std::array<FilterSlot, maxStages>& targets) noexcept
{
    const auto shortest = juce::jmax (1, fadeLengthAt (sampleRate));
    auto smallMoveAlone = false;

    for (auto index = first; index <= last; ++index)
    {
        auto& stage = stages.stages[index];
        const auto& target = targets[index];
        const auto stays = sameDesign (target, stage.playing);
        const auto smallMove = ! stays && ! stage.playing.unused && ! target.unused && keepsMemoriesAcross (stage.playing.band, target.band);
        smallMoveAlone = smallMove && first == last;

        if (stays || smallMove)
            chain.carryIntoIncoming (index);
        else
            chain.restartIncoming (index);

        stage.glide = {};
        stage.glide.stage = SlotGlide::Stage::carried;
        stage.glide.incoming = target;
    }

    auto& glide = stages.stages[first].glide;
    glide.span = last - first;
    glide.progress.length = shortest;
    const auto warmUp = smallMoveAlone ? 0.0 : warmUpOf (first, last, targets);

    if (smallMoveAlone)
    {
        startGlide (glide, juce::jmax (shortest, static_cast<int> (std::ceil (settlingTimeConstants * glide.incoming.ringTimeConstant()))));
    }
    else if (warmUp > 0.0)
    {
        glide.stage = SlotGlide::Stage::warming;
        glide.warmUpLeft = static_cast<int> (std::ceil (warmUp));
    }
    else
    {
        startGlide (glide, shortest);
    }
}

// Each stage of the span settles over its design's time constants until what it rings with lies below
// the quietest tone it lets through; the stages after it in the span raise that ringing by their gain
// where it rings, so it falls that much further first.
double CrossfadingChain::warmUpOf (size_t first, size_t last, const std::array<FilterSlot, maxStages>& targets) noexcept
{
    auto warmUp = 0.0;

    for (auto index = first; index <= last; ++index)
    {
        const auto& target = targets[index];

        if (target.unused)
            continue;

        const auto ringsAt = resonances[index].second.frequencyHz;
        auto raised = 0.0;

        for (auto later = index + 1; later <= last; ++later)
            raised += std::log (juce::jmax (1.0, std::abs (targets[later].responseAt (ringsAt, sampleRate))));

        const auto stays = sameDesign (target, stages.stages[index].playing);
        warmUp = juce::jmax (warmUp, target.ringTimeConstant() * (warmUpTimeConstants + depthInNepers (index, stays) + raised));
    }

    return warmUp;
}

void CrossfadingChain::startGlide (SlotGlide& glide, int length) noexcept
{
    glide.stage = SlotGlide::Stage::gliding;
    glide.progress = { 0, juce::jmax (1, length), 1 };
}

// Only the stages from the first that changes on take part in planning the glides; their responses
// across the tones are worked out when first needed, as most stages ring too briefly to matter.
void CrossfadingChain::measureResponses (size_t first) noexcept
{
    for (auto stage = first; stage < lineUp.next.size; ++stage)
    {
        resonances[stage] = { resonanceOf (lineUp.next.stages[stage].playing), resonanceOf (lineUp.targets[stage]) };
        measured[stage] = false;
    }
}

void CrossfadingChain::measureAcrossTones (size_t stage) noexcept
{
    if (measured[stage])
        return;

    for (size_t i = 0; i < toneGrid.size; ++i)
    {
        const auto from = lineUp.next.stages[stage].playing.responseAt (toneGrid.points[i]);
        const auto to = lineUp.targets[stage].responseAt (toneGrid.points[i]);
        auto& tone = toneResponses[stage][i];
        tone.playingGain = std::abs (from);
        tone.targetGain = std::abs (to);
        tone.change = std::abs (to - from) / juce::jmax (tone.playingGain, tone.targetGain, inaudible);
    }

    measured[stage] = true;
}

CrossfadingChain::Resonance CrossfadingChain::resonanceOf (const FilterSlot& design) const noexcept
{
    if (design.unused)
        return {};

    const auto frequency = juce::jmax (toneGrid.frequencies.front(), design.resonanceHz (sampleRate));
    return { frequency, sampleRate / (juce::MathConstants<double>::pi * juce::jmax (1.0, design.ringTimeConstant())),
             std::abs (design.responseAt (frequency, sampleRate)), settlingTimeConstants * design.ringTimeConstant() };
}

// How far below its input a tone may lie in the louder of the old and new responses, in nepers:
// what a design started from rest, or a band given a new input, rings with has to fall that much
// further before it is heard. Nothing 120 dB below a full-scale input is heard.
double CrossfadingChain::depthInNepers (size_t stage, bool stays) noexcept
{
    measureAcrossTones (stage);
    auto quietest = 1.0;

    for (size_t i = 0; i < toneGrid.size; ++i)
        quietest = juce::jmin (quietest, juce::jmax (toneResponses[stage][i].targetGain, stays ? 0.0 : toneResponses[stage][i].playingGain));

    return -std::log (juce::jmax (quietest, inaudible));
}

// The last stage the change of this one sets ringing, or itself.
size_t CrossfadingChain::lastReached (const ChainStages& next, size_t index) noexcept
{
    auto last = index;

    for (auto later = index + 1; later < next.size; ++later)
        if (stirs (index, later, false) || stirs (index, later, true))
            last = later;

    return last;
}

// A change heard over a short glide spreads from each tone it alters to the frequencies around; a
// band after it that rings longer than the glide picks up what falls within its resonance, which it
// plays louder than the tone by as much as its response there stands above the tone's. Whether that
// comes to more than a small share of the tone, at any tone. Each band is judged as a stereo one on
// a centred signal, which carries a band on another channel than the change along though nothing
// reaches it; but a band placed elsewhere moves its response to another part of the signal, which
// its response alone does not tell, so it reaches every band after it that rings long.
bool CrossfadingChain::stirs (size_t stage, size_t laterStage, bool laterTarget) noexcept
{
    const auto& later = laterTarget ? resonances[laterStage].second : resonances[laterStage].first;

    if (! (later.ringLength > fadeLengthAt (sampleRate)))
        return false;

    if (const auto& from = lineUp.next.stages[stage].playing, & to = lineUp.targets[stage];
        ! from.unused && ! to.unused && from.placement != to.placement)
        return true;

    measureAcrossTones (stage);
    measureAcrossTones (laterStage);

    const auto glideSeconds = fadeSeconds;

    for (size_t i = 0; i < toneGrid.size; ++i)
    {
        const auto change = toneResponses[stage][i].change;
        const auto offset = std::abs (toneGrid.frequencies[i] - later.frequencyHz);
        const auto cycles = offset * glideSeconds;
        const auto spread = cycles <= 1.5 ? 1.0 : 1.0 / (juce::MathConstants<double>::pi * cycles * (cycles * cycles - 1.0));
        const auto caught = later.bandwidthHz / (later.bandwidthHz + 2.0 * offset);
        const auto& laterTone = toneResponses[laterStage][i];
        const auto louder = later.gainAtResonance / juce::jmax (laterTarget ? laterTone.targetGain : laterTone.playingGain, inaudible);

        if (change * spread * caught * louder > reachingChange)
            return true;
    }

    return false;
}

// A glide turned back mid-way goes back from where it is.
void CrossfadingChain::glideTowardsEngaged (bool engaged) noexcept
{
    const auto there = engageGlide.position == (engaged ? engageGlide.length : 0);
    engageGlide.direction = there ? 0 : (engaged ? 1 : -1);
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
    for (size_t first = 0; first < stages.size; ++first)
    {
        auto& glide = stages.stages[first].glide;
        const auto last = first + glide.span;

        if (glide.stage == SlotGlide::Stage::warming)
        {
            glide.warmUpLeft -= numSamples;

            if (glide.warmUpLeft <= 0)
                startGlide (glide, glide.progress.length);
        }
        else if (glide.stage == SlotGlide::Stage::gliding)
        {
            glide.progress.advance (numSamples);
            const auto arrived = glide.progress.hasArrived();

            if (arrived || glide.progress.hasReturned())
            {
                for (auto index = first; index <= last; ++index)
                {
                    auto& stage = stages.stages[index];

                    if (arrived)
                    {
                        stage.playing = stage.glide.incoming;
                        chain.promoteIncoming (index);
                    }

                    stage.glide = {};
                }
            }
        }

        first = last;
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
    std::array<double, 64> shares;

    for (int start = 0; start < numSamples; start += static_cast<int> (shares.size()))
    {
        const auto length = juce::jmin (static_cast<int> (shares.size()), numSamples - start);
        engageGlide.sharesAt (start, length, shares.data());

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < length; ++i)
                channels[channel][start + i] = mixByShare (dry.getSample (channel, start + i), channels[channel][start + i], shares[static_cast<size_t> (i)]);
    }

    engageGlide.advance (numSamples);

    if (engageGlide.hasArrived() || engageGlide.hasReturned())
        engageGlide.direction = 0;
}
