#pragma once
// The receive ring: a fixed-size byte ring between one producer (the socket's read loop) and one
// consumer (the main thread cutting frames). No lock is taken: the producer publishes its write
// position with a release store after writing the bytes, the consumer its read position after
// reading them, and each loads the other's position with acquire.
//
// The ring holds at most capacity - 1 bytes: it is empty when both positions are equal and full
// when the write position is one behind the read position. Producer operations: Enque,
// Add2Queue. Consumer operations: Getque, GetQueueDate and the peeks. The counts may be read by
// either side; the other side can only make them more favourable meanwhile.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace net {

class cirularqueue {
  public:
    // The size of the socket's ring.
    static constexpr int kSocketRingSize = 2048 * 1024;

    // A ring of size bytes of storage (at least 2), both positions 0.
    explicit cirularqueue(int size);
    cirularqueue(const cirularqueue&) = delete;
    cirularqueue& operator=(const cirularqueue&) = delete;

    [[nodiscard]] int MaxSize() const { return maxSize_; }
    [[nodiscard]] bool IsFull() const { return GetFreeDateNum() == 0; }
    [[nodiscard]] bool IsEmpty() const { return GetUseDateNum() == 0; }
    // Stored bytes.
    [[nodiscard]] int GetUseDateNum() const;
    // Bytes that can still be added: MaxSize - 1 - stored.
    [[nodiscard]] int GetFreeDateNum() const { return maxSize_ - 1 - GetUseDateNum(); }

    // Producer: stores x; false when full.
    bool Enque(std::uint8_t x);
    // Producer: stores rdate[offset .. offset + size) until all are in or the ring is full, and
    // returns how many were stored. The range is cut to what rdate holds; a negative offset or
    // size stores nothing.
    int Add2Queue(std::span<const std::uint8_t> rdate, int offset, int size);

    // Consumer: takes the oldest byte; 0 from an empty ring.
    [[nodiscard]] std::uint8_t Getque();
    // Consumer: moves the oldest leng bytes into rdate[0 .. leng); false, taking nothing, when
    // fewer are stored or rdate is shorter than leng.
    bool GetQueueDate(std::span<std::uint8_t> rdate, int leng);
    // Consumer: the byte at storage position index mod MaxSize, not consumed.
    [[nodiscard]] std::uint8_t PreGetque(int index) const;
    // Consumer: as GetQueueDate, but copies without consuming.
    [[nodiscard]] bool PreGetQueueDate(std::span<std::uint8_t> rdate, int leng) const;
    // Consumer: drops the oldest leng bytes; false, dropping nothing, when fewer are stored.
    bool Skip(int leng);

    // The read and write positions, for tests of wrapping.
    [[nodiscard]] int front() const { return front_.load(std::memory_order_acquire); }
    [[nodiscard]] int rear() const { return rear_.load(std::memory_order_acquire); }

  private:
    void CopyOut(int from, std::uint8_t* out, int n) const;

    std::unique_ptr<std::uint8_t[]> data_;
    int maxSize_;
    std::atomic<int> front_{0};  // written by the consumer only
    std::atomic<int> rear_{0};   // written by the producer only
};

}  // namespace net
