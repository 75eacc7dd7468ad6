#include "CascadeExchange.h"

CascadeExchange::CascadeExchange()
    : current (new CascadeRequest())
{
}

CascadeExchange::~CascadeExchange()
{
    deleteRetired();
    delete pending.load();
    delete current;
}

void CascadeExchange::publish (const CascadeRequest& request)
{
    deleteRetired();

    // A request that the audio thread never picked up was never used, so it can go now.
    delete pending.exchange (new CascadeRequest (request), std::memory_order_acq_rel);
}

const CascadeRequest& CascadeExchange::acquire() noexcept
{
    // With no room to hand the old request back, keep it and pick up the new one next block.
    if (pending.load (std::memory_order_relaxed) == nullptr || retiredFifo.getFreeSpace() == 0)
        return *current;

    if (auto* latest = pending.exchange (nullptr, std::memory_order_acq_rel))
    {
        retiredFifo.write (1).forEach ([this] (int index) { retired[static_cast<size_t> (index)] = current; });
        current = latest;
    }

    return *current;
}

void CascadeExchange::deleteRetired()
{
    const auto scope = retiredFifo.read (retiredFifo.getNumReady());
    scope.forEach ([this] (int index) { delete retired[static_cast<size_t> (index)]; });
}
