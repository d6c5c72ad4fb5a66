/*
 * Runs one framed TCP connection: bytes read from the socket are cut into frames, checked and
 * handed to a frame handler, while replies pass through a queue that is written one entry at a
 * time. Start begins a read loop that re-arms itself; Send and CloseAfterLinger change the state
 * and leave it to Pump to decide what happens next. Both directions share open_, which Finish
 * clears before it reports the close. Pending operations hold shared_from_this, so the object
 * outlives them.
 */
#include "connection.h"

#include <fmt/core.h>

#include "house.h"

namespace standin {

namespace {
constexpr std::chrono::duration<double> kLinger{1.0};
}

Connection::Connection(asio::ip::tcp::socket socket, House& house, std::string server)
    : socket_(std::move(socket)), house_(house), server_(std::move(server)), timer_(socket_.get_executor()) {
    asio::error_code ec;
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
}

// The object must already be owned by a shared_ptr, since Read calls shared_from_this. Both
// handlers are in place before the first read.
void Connection::Start(FrameHandler onFrame, CloseHandler onClosed) {
    onFrame_ = std::move(onFrame);
    onClosed_ = std::move(onClosed);
    Read();
}

void Connection::Read() {
    socket_.async_read_some(
        asio::buffer(readBuffer_), [self = shared_from_this()](asio::error_code ec, std::size_t n) {
            if (ec) {
                self->Finish();
                return;
            }
            self->cutter_.Append(std::span(self->readBuffer_.data(), n));
            // One read can hold several frames or part of one. open_ is tested again each round
            // because the frame handler may call Drop.
            while (self->open_) {
                auto frame = self->cutter_.Next();
                if (!frame) break;
                if (CheckByte(frame->head, self->house_.Deploy().checkConstant) != frame->head.check) {
                    fmt::print(stderr, "{}: frame {}/{} has a wrong check byte; closing\n", self->server_,
                               frame->head.main, frame->head.sub);
                    self->Drop();
                    return;
                }
                // Counted before the handler runs: with dropAfter 3 the third frame cuts the
                // connection and is not handled. Muted frames count too.
                ++self->received_;
                const Control& knobs = self->house_.Knobs();
                if (knobs.dropAfter > 0 && self->received_ >= knobs.dropAfter &&
                    (knobs.dropServer == "any" || knobs.dropServer == self->server_)) {
                    fmt::print(stderr, "{}: dropping the connection after {} frames, at {}/{}\n",
                               self->server_, self->received_, frame->head.main, frame->head.sub);
                    self->Drop();
                    return;
                }
                if (!knobs.mute.empty() && (knobs.mute == "any" || knobs.mute == self->server_)) {
                    if (knobs.muteHalfHeader && !self->halfHeaderSent_) {
                        self->halfHeaderSent_ = true;
                        // Pushed straight onto the queue, so it skips the reply delay and uses up
                        // no frame number.
                        self->queue_.push_back({std::chrono::steady_clock::now(),
                                                std::vector<std::uint8_t>(kHeadSize / 2, 0xFF)});
                        self->Pump();
                    }
                    continue;  // taken and never answered
                }
                if (!self->closing_ && self->onFrame_) self->onFrame_(*frame);
            }
            if (self->cutter_.Bad()) {
                fmt::print(stderr, "{}: the stream holds a bad header; closing\n", self->server_);
                self->Drop();
                return;
            }
            if (self->open_) self->Read();
        });
}

void Connection::Send(std::uint16_t main, std::uint16_t sub, std::vector<std::uint8_t> body) {
    if (!open_ || closing_) return;
    // Refused before order_ moves, so an overlong reply leaves no gap in the frame numbers.
    if (body.size() > kMaxBody) {
        fmt::print(stderr, "{}: reply {}/{} of {} bytes is too long; not sent\n", server_, main, sub,
                   body.size());
        return;
    }
    Header h;
    h.size = static_cast<std::uint16_t>(body.size());
    h.order = order_;
    order_ = static_cast<std::uint16_t>((order_ + 1) % kOrderWrap);
    h.main = main;
    h.sub = sub;
    h.uid = uid_;
    h.token = token_;
    h.check = CheckByte(h, house_.Deploy().checkConstant);
    // The header is encoded now, so a later SetIdentity does not alter queued frames. Pump looks
    // only at the front: a reply queued without delay behind one held for 500 ms waits for it,
    // which keeps the order.
    queue_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(house_.Knobs().delayMs),
                      Encode(h, body)});
    Pump();
}

void Connection::Pump() {
    // One write or one timer wait at a time: asio allows no overlapping writes on a socket, and
    // timer_ serves both the delay and the linger.
    if (writing_ || waiting_ || !open_) return;
    if (queue_.empty()) {
        if (closing_) {
            waiting_ = true;
            timer_.expires_after(house_.Scaled(kLinger));
            timer_.async_wait([self = shared_from_this()](asio::error_code) {
                self->waiting_ = false;
                self->Drop();
            });
        }
        return;
    }
    if (queue_.front().due > std::chrono::steady_clock::now()) {
        waiting_ = true;
        timer_.expires_at(queue_.front().due);
        timer_.async_wait([self = shared_from_this()](asio::error_code) {
            self->waiting_ = false;
            self->Pump();
        });
        return;
    }
    writing_ = true;
    asio::async_write(socket_, asio::buffer(queue_.front().bytes),
                      [self = shared_from_this()](asio::error_code ec, std::size_t) {
                          self->writing_ = false;
                          // A connection cut while the write was finishing has emptied its queue.
                          if (ec || !self->open_) {
                              self->Finish();
                              return;
                          }
                          self->queue_.pop_front();
                          self->Pump();
                      });
}

void Connection::CloseAfterLinger() {
    if (!open_ || closing_) return;
    closing_ = true;
    Pump();
}

void Connection::Drop() {
    if (!open_) return;
    asio::error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
    timer_.cancel();
    Finish();
}

void Connection::Finish() {
    if (!open_) return;
    // Cleared first, so the close handler runs once even if it calls Drop or a cancelled read or
    // write reports later.
    open_ = false;
    queue_.clear();
    asio::error_code ec;
    socket_.close(ec);
    if (auto closed = std::move(onClosed_)) closed();
    onFrame_ = nullptr;
}

}  // namespace standin
