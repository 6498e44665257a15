// The engines' common driving: the queue of steps, what the caller is asked
// to do for the step in front, the time left for an awaited answer, and the
// end of the send.

#include <palvorn/link/Engine.h>

#include <algorithm>

namespace calclink {

namespace {

// A device that answers a read with nothing again and again is not
// answering; a few zero-length transfers in a row are the protocol's own.
constexpr int kMaxEmptyReads = 16;

}  // namespace

void Engine::start(Variable variable)
{
    variable_ = std::move(variable);
    ops_.clear();
    input_.clear();
    taken_ = 0;
    outcome_ = {};
    progress_ = {0, static_cast<std::uint32_t>(variable_.data.size())};
    request_ = {};
    request_.kind = Request::Kind::Wait;  // not Finished while planning
    awaiting_ = false;
    if (variable_.name.empty() || variable_.name.size() > 8 || variable_.data.empty() ||
        variable_.data.size() > 0xFFFF) {
        fail(Failure::Rejected);
        return;
    }
    plan(variable_);
    advance();
}

void Engine::completed()
{
    if (done() || request_.kind == Request::Kind::Read)
        return;
    const Op op = std::move(ops_.front());
    ops_.pop_front();
    progress_.done = std::min(progress_.total, progress_.done + op.progress);
    advance();
}

void Engine::received(std::span<const std::uint8_t> bytes, std::uint32_t elapsedMs)
{
    if (done() || request_.kind != Request::Kind::Read)
        return;
    if (bytes.empty() && ++emptyReads_ > kMaxEmptyReads) {
        fail(Failure::NoAnswer);
        return;
    }
    if (!bytes.empty())
        emptyReads_ = 0;
    input_.insert(input_.end(), bytes.begin(), bytes.end());
    budgetMs_ -= std::min(budgetMs_, elapsedMs);
    advance();
}

void Engine::timedOut()
{
    if (!done())
        fail(Failure::NoAnswer);
}

void Engine::ioFailed(Failure failure, int code)
{
    if (!done())
        fail(failure, code);
}

void Engine::cancel()
{
    if (!done())
        fail(Failure::Cancelled);
}

std::span<const std::uint8_t> Engine::input() const
{
    return std::span<const std::uint8_t>(input_).subspan(taken_);
}

void Engine::take(std::size_t n)
{
    taken_ += n;
    if (taken_ == input_.size()) {
        input_.clear();
        taken_ = 0;
    }
}

void Engine::fail(Failure failure, int code)
{
    finish(failed(failure,
                  {settings_.calculator, variable_.name, static_cast<std::uint32_t>(variable_.data.size()), code}));
}

void Engine::finish(Outcome outcome)
{
    outcome_ = std::move(outcome);
    outcome_.calculator = settings_.calculator;
    ops_.clear();
    request_ = {};
}

// Runs the steps that need nothing of the caller (reads whose answer is
// already in, productions) until one does, or the queue is empty: sent.
void Engine::advance()
{
    while (!done()) {
        if (ops_.empty()) {
            finish({Failure::None, {}, {}});
            return;
        }
        Op& op = ops_.front();
        switch (op.kind) {
        case Op::Kind::Write:
            request_ = {Request::Kind::Write, op.bytes, 0, 0};
            return;
        case Op::Kind::Wait:
            request_ = {Request::Kind::Wait, {}, 0, op.arg};
            return;
        case Op::Kind::Reset:
            request_ = {Request::Kind::ResetCable, {}, 0, 0};
            return;
        case Op::Kind::Produce: {
            const Op produced = std::move(op);
            ops_.pop_front();
            produce(produced);
            continue;
        }
        case Op::Kind::Read: {
            if (!awaiting_) {
                awaiting_ = true;
                budgetMs_ = settings_.timeoutMs;
                emptyReads_ = 0;
            }
            const Op read = std::move(op);
            ops_.pop_front();
            if (parse(read.what, read.arg) == Parsed::NeedMore) {
                if (done())
                    return;
                if (budgetMs_ == 0) {
                    fail(Failure::NoAnswer);
                    return;
                }
                ops_.push_front(read);
                request_ = {Request::Kind::Read, {}, readSize(), budgetMs_};
                return;
            }
            awaiting_ = false;
            continue;
        }
        }
    }
}

}  // namespace calclink
