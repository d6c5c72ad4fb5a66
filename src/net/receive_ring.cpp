/*
 * Moves bytes through circular storage by advancing two positions modulo its size. Bytes are
 * copied in at rear_ and out at front_, and the position moves only after the copy. A copy that
 * reaches the end of the storage continues at its start.
 */
#include "net/receive_ring.h"

#include <algorithm>
#include <cstring>

namespace net {

// One slot always stays unused, so 2 is the smallest size that can hold a byte.
cirularqueue::cirularqueue(int size)
    : data_(new std::uint8_t[std::max(size, 2)]()), maxSize_(std::max(size, 2)) {}

int cirularqueue::GetUseDateNum() const {
    const int f = front_.load(std::memory_order_acquire);
    const int r = rear_.load(std::memory_order_acquire);
    // With size 8, front 6 and rear 2, the data has wrapped: 2 - 6 + 8 = 4 bytes.
    return r >= f ? r - f : r - f + maxSize_;
}

bool cirularqueue::Enque(std::uint8_t x) {
    return Add2Queue(std::span(&x, 1), 0, 1) == 1;
}

int cirularqueue::Add2Queue(std::span<const std::uint8_t> rdate, int offset, int size) {
    if (offset < 0 || size <= 0 || static_cast<std::size_t>(offset) >= rdate.size()) return 0;
    size = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(size), rdate.size() - offset));
    const int f = front_.load(std::memory_order_acquire);
    const int r = rear_.load(std::memory_order_relaxed);
    const int used = r >= f ? r - f : r - f + maxSize_;
    // Filling the last slot would make rear_ equal front_, which means empty.
    const int n = std::min(size, maxSize_ - 1 - used);
    if (n <= 0) return 0;
    // With size 8, rear 6 and n 4, two bytes go to positions 6 and 7 and two to 0 and 1.
    const int first = std::min(n, maxSize_ - r);
    std::memcpy(data_.get() + r, rdate.data() + offset, static_cast<std::size_t>(first));
    if (n > first)
        std::memcpy(data_.get(), rdate.data() + offset + first, static_cast<std::size_t>(n - first));
    rear_.store((r + n) % maxSize_, std::memory_order_release);
    return n;
}

void cirularqueue::CopyOut(int from, std::uint8_t* out, int n) const {
    if (n <= 0) return;
    const int first = std::min(n, maxSize_ - from);
    std::memcpy(out, data_.get() + from, static_cast<std::size_t>(first));
    if (n > first) std::memcpy(out + first, data_.get(), static_cast<std::size_t>(n - first));
}

std::uint8_t cirularqueue::Getque() {
    // Stays 0 if nothing is stored, so only IsEmpty tells that from a stored zero.
    std::uint8_t x = 0;
    GetQueueDate(std::span(&x, 1), 1);
    return x;
}

bool cirularqueue::PreGetQueueDate(std::span<std::uint8_t> rdate, int leng) const {
    if (leng < 0 || static_cast<std::size_t>(leng) > rdate.size() || GetUseDateNum() < leng) return false;
    CopyOut(front_.load(std::memory_order_relaxed), rdate.data(), leng);
    return true;
}

bool cirularqueue::GetQueueDate(std::span<std::uint8_t> rdate, int leng) {
    if (!PreGetQueueDate(rdate, leng)) return false;
    return Skip(leng);
}

bool cirularqueue::Skip(int leng) {
    if (leng < 0 || GetUseDateNum() < leng) return false;
    const int f = front_.load(std::memory_order_relaxed);
    front_.store((f + leng) % maxSize_, std::memory_order_release);
    return true;
}

std::uint8_t cirularqueue::PreGetque(int index) const {
    // % keeps the sign in C++, hence the second step: with size 8, index -1 becomes 7.
    const int i = ((index % maxSize_) + maxSize_) % maxSize_;
    return data_[i];
}

}  // namespace net
