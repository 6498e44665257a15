// The link engines as the page's Send sees them: link.js, an ES module whose
// default export makes the module. The page owns the USB device and does
// what the engine asks; the engine owns the protocol and the words.
//
// link.identify(vendorId, productId, productName, release)
//     -> null (no TI calculator or cable) | {protocol: 0..2 or -1 when the
//        calculator takes no enemies, calculator: "TI-84 Plus"}
// const s = new link.Sender(protocol, calculator, timeoutMs);   s.delete() frees it
// s.start(Uint8Array file, shownFile) -> "" or why the file is refused
//     (the file's variable is taken out of NAME.8XP's bytes, then sent)
// s.next() -> {kind: "write"|"read"|"wait"|"reset"|"finished",
//              bytes (write: Uint8Array, may be empty), maxBytes (read),
//              ms (read: at most this long; wait: this long)}
// s.completed()  s.received(Uint8Array, elapsedMs)  s.timedOut()
// s.ioFailed(failure, code)  s.cancel()  s.done()
// s.progress() -> {done, total}
// s.outcome() -> {failure: "None" | "NoAnswer" | ..., message, calculator};
//     the message of a send that went through is "Sent NAME.8XP to the ..."
// link.failedMessage(failure, calculator): the words of a failure met
//     before the engine could start (no device, not opened, in use)
// link.unsupportedMessage(calculator): a calculator that takes no enemies

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <palvorn/link/Protocols.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using emscripten::val;

namespace {

using calclink::Failure;

constexpr std::array<std::pair<Failure, const char*>, 14> kFailureNames{{
    {Failure::None, "None"},
    {Failure::Refused, "Refused"},
    {Failure::Unavailable, "Unavailable"},
    {Failure::Busy, "Busy"},
    {Failure::NoCalculator, "NoCalculator"},
    {Failure::NoPermission, "NoPermission"},
    {Failure::InUse, "InUse"},
    {Failure::Unsupported, "Unsupported"},
    {Failure::NoAnswer, "NoAnswer"},
    {Failure::NotReady, "NotReady"},
    {Failure::OutOfMemory, "OutOfMemory"},
    {Failure::Rejected, "Rejected"},
    {Failure::Cancelled, "Cancelled"},
    {Failure::LinkError, "LinkError"},
}};

std::string failureName(Failure failure)
{
    for (const auto& [f, name] : kFailureNames)
        if (f == failure)
            return name;
    return "LinkError";
}

// An unknown name is a broken link, not silently "None".
Failure failureNamed(const std::string& name)
{
    for (const auto& [f, n] : kFailureNames)
        if (name == n)
            return f;
    return Failure::LinkError;
}

std::vector<std::uint8_t> bytesFrom(const val& array)
{
    return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
}

// A copy the page may keep: a view would change as the module's memory grows.
val bytesOut(const std::vector<std::uint8_t>& bytes)
{
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

val identify(int vendorId, int productId, const std::string& name, int release)
{
    const auto found =
        calclink::identifyUsbDevice(static_cast<std::uint16_t>(vendorId), static_cast<std::uint16_t>(productId), name,
                                    static_cast<std::uint16_t>(release));
    if (!found)
        return val::null();
    val out = val::object();
    out.set("protocol", found->protocol ? static_cast<int>(*found->protocol) : -1);
    out.set("calculator", found->calculator);
    return out;
}

// One send of one program file over one engine.
class Sender {
public:
    // Throws for a protocol outside 0..2: the page asked for what identify never gives.
    Sender(int protocol, const std::string& calculator, unsigned timeoutMs)
    {
        if (protocol < 0 || protocol > static_cast<int>(calclink::Protocol::SilverLink))
            throw std::invalid_argument("no such protocol");
        calculator_ = calculator;
        engine_ = calclink::makeEngine(static_cast<calclink::Protocol>(protocol), {calculator, timeoutMs});
    }

    std::string start(const val& file, const std::string& shownFile)
    {
        const std::vector<std::uint8_t> bytes = bytesFrom(file);
        calclink::ProgramRead read = calclink::readProgramFile(bytes, shownFile);
        if (!read.variable)
            return read.refusal.message;
        shownFile_ = shownFile;
        engine_->start(std::move(*read.variable));
        return {};
    }

    val next() const
    {
        using Kind = calclink::Request::Kind;
        static constexpr const char* kKinds[] = {"write", "read", "wait", "reset", "finished"};
        const calclink::Request& r = engine_->next();
        val out = val::object();
        out.set("kind", std::string(kKinds[static_cast<int>(r.kind)]));
        if (r.kind == Kind::Write)
            out.set("bytes", bytesOut(r.bytes));
        out.set("maxBytes", r.maxBytes);
        out.set("ms", r.ms);
        return out;
    }

    void completed() { engine_->completed(); }
    void received(const val& bytes, unsigned elapsedMs) { engine_->received(bytesFrom(bytes), elapsedMs); }
    void timedOut() { engine_->timedOut(); }
    void ioFailed(const std::string& failure, int code) { engine_->ioFailed(failureNamed(failure), code); }
    void cancel() { engine_->cancel(); }
    bool done() const { return engine_->done(); }

    val progress() const
    {
        val out = val::object();
        out.set("done", engine_->progress().done);
        out.set("total", engine_->progress().total);
        return out;
    }

    val outcome() const
    {
        calclink::Outcome o = engine_->outcome();
        if (o.failure == Failure::None)
            o = calclink::sent(shownFile_, calculator_);
        val out = val::object();
        out.set("failure", failureName(o.failure));
        out.set("message", o.message);
        out.set("calculator", o.calculator);
        return out;
    }

private:
    std::unique_ptr<calclink::Engine> engine_;
    std::string calculator_;
    std::string shownFile_;
};

std::string failedMessage(const std::string& failure, const std::string& calculator)
{
    return calclink::failed(failureNamed(failure), {calculator, {}, 0, 0}).message;
}

std::string unsupportedMessage(const std::string& calculator)
{
    return calclink::unsupported(calculator, false).message;
}

}  // namespace

EMSCRIPTEN_BINDINGS(palvorn_link)
{
    using namespace emscripten;
    class_<Sender>("Sender")
        .constructor<int, const std::string&, unsigned>()
        .function("start", &Sender::start)
        .function("next", &Sender::next)
        .function("completed", &Sender::completed)
        .function("received", &Sender::received)
        .function("timedOut", &Sender::timedOut)
        .function("ioFailed", &Sender::ioFailed)
        .function("cancel", &Sender::cancel)
        .function("done", &Sender::done)
        .function("progress", &Sender::progress)
        .function("outcome", &Sender::outcome);
    function("identify", &identify);
    function("failedMessage", &failedMessage);
    function("unsupportedMessage", &unsupportedMessage);
}
