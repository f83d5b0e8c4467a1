#pragma once
#include <string>

// Date and time texts of the host, both local time and the same in every
// locale. The default date-time text is "YYYY-MM-DD HH:MM:SS"; the short date
// (the sheet's date) is day.month.year with a four-digit year, "05.03.2024".
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::string DateTimeText() = 0;
    virtual std::string ShortDateText() = 0;
    // Milliseconds since an arbitrary start; used for waits and file-age checks.
    virtual long long MonotonicMs() = 0;
    // Pauses the calling thread (the one GUI thread) for a while.
    virtual void SleepMs(int ms) = 0;
};
