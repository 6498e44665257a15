#pragma once
// Sending one program variable to a calculator as bytes in and bytes out:
// the link protocols without a cable library, threads or clocks of their
// own, so the same code drives a USB device natively and from a web page.
// The caller asks next() what to do, does it, and reports back:
//
//   engine.start(variable);
//   while (!engine.done()) {
//       const Request& r = engine.next();
//       Write: one bulk transfer out of r.bytes (it may be empty), then completed()
//       Read: one bulk transfer in of up to r.maxBytes, giving up after r.ms;
//             received(bytes, ms it took) or timedOut()
//       Wait: r.ms, then completed()
//       ResetCable: clear the halt of both bulk pipes (and reset the device
//             where the platform can), then completed()
//   }
//   engine.outcome();
//
// A platform transfer that fails is reported with ioFailed; cancel() ends the
// transfer at once. Every answer the calculator owes must come within the
// caller's timeout, so a silent calculator ends the send one timeout later.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include <palvorn/link/Outcome.h>

namespace calclink {

// One variable to send, as a program file holds it.
struct Variable {
    std::string name;       // the name on the calculator, at most 8 bytes, "SLIME"
    std::uint8_t type = 0;  // 0x05 program, 0x06 protected program
    std::uint8_t version = 0;
    bool archived = false;
    std::vector<std::uint8_t> data;  // the variable's bytes: a program's length word and body
};

struct Request {
    enum class Kind { Write, Read, Wait, ResetCable, Finished };
    Kind kind = Kind::Finished;
    std::vector<std::uint8_t> bytes;  // Write
    std::uint32_t maxBytes = 0;       // Read
    std::uint32_t ms = 0;             // Read: at most this long; Wait: this long
};

struct EngineSettings {
    std::string calculator;          // its name in messages, "TI-84 Plus"
    std::uint32_t timeoutMs = 1500;  // the longest wait for any one answer
};

class Engine {
public:
    virtual ~Engine() = default;

    // Begins sending `variable`; a variable no calculator of this protocol
    // takes ends the send at once (Rejected).
    void start(Variable variable);
    // What the caller must do now; Finished once done().
    const Request& next() const { return request_; }
    // The write, wait or reset asked for is over.
    void completed();
    // The read asked for brought `bytes` (none: a zero-length transfer)
    // after `elapsedMs`.
    void received(std::span<const std::uint8_t> bytes, std::uint32_t elapsedMs);
    // The read asked for brought nothing within its time.
    void timedOut();
    // The platform could not do what was asked: the device is gone
    // (NoCalculator), may not be opened (NoPermission), is held (InUse) or
    // the transfer broke (LinkError, with the platform's `code`).
    void ioFailed(Failure failure, int code = 0);
    // Ends the send now, as Cancelled; nothing more is asked of the caller.
    void cancel();

    bool done() const { return request_.kind == Request::Kind::Finished; }
    // Meaningful once done(): sent (Failure::None with an empty message) or why not.
    const Outcome& outcome() const { return outcome_; }
    // The variable's bytes written so far, of all of them.
    Progress progress() const { return progress_; }

protected:
    explicit Engine(EngineSettings settings) : settings_(std::move(settings)) {}

    // One step of the protocol. Write: bytes (progress: how many of the
    // variable's bytes they carry). Read: an answer parsed by parse(what,
    // arg). Produce: produce(op) decides more steps when reached.
    struct Op {
        enum class Kind { Write, Read, Wait, Reset, Produce } kind = Kind::Write;
        int what = 0;
        std::uint32_t arg = 0;
        std::vector<std::uint8_t> bytes;
        std::uint32_t progress = 0;
    };
    enum class Parsed { NeedMore, Done };

    // The steps of sending `variable`, queued by start().
    virtual void plan(const Variable& variable) = 0;
    // Takes one answer from the front of input(); NeedMore when it is not
    // all there. May queue steps in front and fail().
    virtual Parsed parse(int what, std::uint32_t arg) = 0;
    virtual void produce(const Op& op) = 0;
    // The largest read the protocol asks for at a time.
    virtual std::uint32_t readSize() const = 0;

    std::deque<Op>& ops() { return ops_; }
    // Received bytes not yet taken, and taking n of them.
    std::span<const std::uint8_t> input() const;
    void take(std::size_t n);
    void fail(Failure failure, int code = 0);
    const Variable& variable() const { return variable_; }

private:
    void advance();
    void finish(Outcome outcome);

    EngineSettings settings_;
    Variable variable_;
    std::deque<Op> ops_;
    Request request_;
    Outcome outcome_;
    Progress progress_;
    std::vector<std::uint8_t> input_;
    std::size_t taken_ = 0;
    bool awaiting_ = false;       // an answer is awaited: reads share its time
    std::uint32_t budgetMs_ = 0;  // what is left of the timeout for it
    int emptyReads_ = 0;          // zero-length transfers in a row while awaiting it
};

}  // namespace calclink
