#pragma once
// What a long-running peer keeps of what it saw: the latest records that fit a byte budget, the newest
// always, counted from the first one ever added so that a reader can follow along.
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace Peers {

inline constexpr std::size_t RecordWindowBytes = std::size_t{16} << 20;

template <class T>
class RecordWindow {
public:
    explicit RecordWindow(std::size_t maxBytes = RecordWindowBytes) : maxBytes_(maxBytes) {}

    // `bytes`: about what the record holds.
    void Add(T record, std::size_t bytes) {
        records_.emplace_back(std::move(record), bytes);
        bytes_ += bytes;
        ++added_;
        while (records_.size() > 1 && bytes_ > maxBytes_) {
            bytes_ -= records_.front().second;
            records_.pop_front();
        }
    }
    // The records from the `next`-th on (counting every one ever added) still kept; sets `next` past
    // the last one added.
    std::vector<T> From(std::size_t& next) const {
        const std::size_t first = added_ - records_.size();
        std::vector<T> out;
        for (std::size_t i = std::max(next, first); i < added_; ++i) out.push_back(records_[i - first].first);
        next = added_;
        return out;
    }
    std::vector<T> All() const {
        std::size_t from = 0;
        return From(from);
    }
    std::size_t Added() const { return added_; }

private:
    std::deque<std::pair<T, std::size_t>> records_;
    std::size_t maxBytes_, bytes_ = 0, added_ = 0;
};

}  // namespace Peers
