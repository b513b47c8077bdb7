#pragma once

#include <cstdint>
#include <string>

namespace vantrel {

// A numbered place that a running process holds: the lowest number N from 0 whose lock file
// "<folder><stem>-N.lock" no other process holds. The lock goes with the process, also when it
// ends abruptly, so a number is never held by a program that no longer runs. Index() is -1 when
// no place could be taken (the folder cannot be written, or every number is held).
class TInstanceSlot {
public:
    TInstanceSlot(const std::string& folder, const std::string& stem, int limit = 64);
    ~TInstanceSlot();
    TInstanceSlot(const TInstanceSlot&) = delete;
    TInstanceSlot& operator=(const TInstanceSlot&) = delete;

    int Index() const { return index_; }

private:
    std::intptr_t lock_ = -1;  // the system's handle of the held lock file; -1 for none
    int index_ = -1;
};

}  // namespace vantrel
