// Whether a running installation may still be cancelled. The user's cancel (from the window's
// thread) and the worker's commit (when the backups are about to go, after which nothing can be
// rolled back) race for it; whichever comes first wins, so a cancel that came too late is known
// at once and the installation simply finishes.
#pragma once
#include <atomic>

class CancelGate {
public:
    // The user's side: true when the run will stop and roll back.
    bool Cancel() { return Settle(kCancelled); }
    // The worker's side, at the last moment a rollback is possible: true when it goes on.
    bool Commit() { return Settle(kCommitted); }
    bool Cancelled() const { return m_state.load() == kCancelled; }

private:
    enum State { kOpen, kCancelled, kCommitted };
    bool Settle(int wanted)
    {
        int state = kOpen;
        return m_state.compare_exchange_strong(state, wanted) || state == wanted;
    }
    std::atomic<int> m_state{kOpen};
};
