/*
 * Keeps a running total beside the slots, so an update never sums the whole buffer.
 */
#include "engine/classes/RingBuffer.h"

#include <algorithm>

namespace pondaro {

void RingBuffer::reset(int size) {
    slots_.assign(size_t(std::max(size, 0)), 0.0);
    index_ = 0;
    count_ = 0;
    total_ = 0;
}

double RingBuffer::update(double value) {
    // An empty buffer holds nothing: the value is its own mean.
    if (slots_.empty()) return value;
    // The overwritten slot leaves the total first; unwritten slots hold 0.0. Size 2 fed 4, 6, 8
    // answers 4, 5, 7.
    total_ -= slots_[size_t(index_)];
    slots_[size_t(index_)] = value;
    total_ += value;
    ++index_;
    count_ = std::max(count_, index_);
    if (index_ >= int(slots_.size())) index_ = 0;
    return total_ / count_;
}

double RingBuffer::getPrevious() const {
    if (slots_.empty()) return 0;
    return index_ == 0 ? slots_.back() : slots_[size_t(index_ - 1)];
}

} // namespace pondaro
