#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/MainLoop.h"

namespace platform {

// Keeps a data folder's wall clock from running backwards from one run to the next. What the
// game saves is stamped with the wall clock, and a virtual clock would otherwise start at the
// same instant every run, behind what the run before saved. The record ("clock.json" in the
// storage folder) holds an instant the runs on the folder have not passed yet: a run keeps it
// ahead of its clock while it runs (so a killed run leaves it ahead too) and writes its last
// instant when it ends. A virtual clock starts from it, so the same folder and script give the
// same frames.
class ClockRecord : public LoopSource {
public:
    static const std::string FILE;
    // How far ahead of the clock the record is kept while a run goes on.
    static constexpr int64_t AHEAD_MS = 60000;

    // The instant a run on the storage folder starts at: the record's, or `fallbackMs` when
    // there is none or it is earlier. A record that cannot be used is named in `error` (with
    // why), and the fallback is used.
    static int64_t resumeAt(int64_t fallbackMs, std::string* error = nullptr);

    // Keeps the record ahead of `clock`, checked every turn of `loop`; written at once.
    ClockRecord(MainLoop& loop, std::shared_ptr<Clock> clock);
    // Writes the clock's instant now (a run that ends).
    ~ClockRecord() override;
    ClockRecord(const ClockRecord&) = delete;
    ClockRecord& operator=(const ClockRecord&) = delete;

    bool pump() override;

private:
    void write(int64_t ms);

    std::shared_ptr<Clock> clock_;
    int64_t promised_ = 0;
};

} // namespace platform
