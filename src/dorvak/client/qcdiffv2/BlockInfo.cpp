#include "dorvak/client/qcdiffv2/BlockInfo.h"

#include "dorvak/client/qcdiffv2/Hash.h"

namespace dorvak {

void BlockInfo::setBlockInfo(size_t first, size_t last) {
    first_ = first;
    last_ = last;
    strong_.reset();
}

bool BlockInfo::checkFewBytes(std::string_view buffer, size_t offset, size_t end) const {
    if (offset >= buffer.size() || end >= buffer.size()) return false;
    return buf_[first_] == buffer[offset] && buf_[last_] == buffer[end];
}

uint32_t BlockInfo::getStrongCheckSum() const {
    if (!strong_) strong_ = Hash::JSHash(buf_, first_, length());
    return *strong_;
}

} // namespace dorvak
