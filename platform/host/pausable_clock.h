// A clock that can stand still: the readings of a running clock less the time it has stood
// still. The desktop's and the web page's timer units run on one, so that a pause (the window
// or the page without the focus) holds every wait of the game where it was.
#pragma once

namespace platform {

// Time is the running clock's: nanoseconds on the desktop, milliseconds on the web page.
template <typename Time> class PausableClock {
  public:
    // The reading for the running clock's reading now; it stays put while the clock is stopped.
    Time Read(Time now) const { return (stopped_ ? stoppedAt_ : now) - stoppedFor_; }

    // Stops the clock where it is; a second stop changes nothing.
    void Stop(Time now) {
        if (stopped_) return;
        stoppedAt_ = now;
        stopped_ = true;
    }

    // Lets it run on from where it stood; the time it stood still is left out from now on.
    void Run(Time now) {
        if (!stopped_) return;
        stoppedFor_ += now - stoppedAt_;
        stopped_ = false;
    }

  private:
    bool stopped_ = false;
    Time stoppedAt_{};  // the running clock when this one stopped
    Time stoppedFor_{}; // how long it has stood still, all stops together
};

} // namespace platform
