#pragma once
#include <memory>
#include <string>

namespace pondaro {

// What a promotion asks of the meta game: the experiments' variants, its saved seen and accepted
// times, and the statistics. PromoManager passes one in; the defaults know no experiment (every
// variant 0), keep no record and count nothing.
class PromoLinks {
public:
    // One promotion's saved record; the times are the texts it keeps.
    class Record {
    public:
        virtual ~Record() = default;
        virtual std::string lastSeenTime() const = 0;
        virtual void setLastSeenTime(const std::string& v) = 0;
        virtual std::string lastAcceptedTime() const = 0;
        virtual void setLastAcceptedTime(const std::string& v) = 0;
    };

    virtual ~PromoLinks() = default;
    virtual int variant(const std::string& /*experiment*/) const { return 0; }
    // The record of the promotion of that key, made when missing; none without a profile.
    virtual std::shared_ptr<Record> record(const std::string& /*key*/) { return nullptr; }
    // A statistic of the promotion: the counter, kingdom and phylum of the stats.
    virtual void count(const std::string& /*counter*/, const std::string& /*kingdom*/,
                       const std::string& /*phylum*/) const {}
};

} // namespace pondaro
