#pragma once
#include <vector>

namespace pondaro {

// A fixed number of number slots; update() answers the mean of the slots written so far (all
// of them once the buffer has filled).
class RingBuffer {
public:
    explicit RingBuffer(int size = 0) { reset(size); }
    void reset(int size);
    double update(double value);
    double getPrevious() const;
    int size() const { return int(slots_.size()); }
    int count() const { return count_; }

private:
    std::vector<double> slots_;
    int index_ = 0;
    int count_ = 0;
    double total_ = 0;
};

} // namespace pondaro
