// Sending over libticalcs2: open the cable, check the calculator is ready,
// send the variable, close. Progress and cancel go through the library's
// update callbacks, which take no argument, so the transfer under way is
// kept per thread; the global lock keeps it to one transfer at a time.

#include "CableFactory.h"
#include "Codes.h"
#include "TiLink.h"

#include <palvorn/link/Protocols.h>

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>

namespace calclink {

namespace {

// The libraries' error codes, as their error.h numbers them; their public
// headers export only a few.
namespace cable_error {
constexpr int kReadTimeout = 4;
constexpr int kWriteTimeout = 6;
constexpr int kLibusbOpen = 37;
constexpr int kLibusbClaim = 38;
constexpr int kRoot = 42;
constexpr int kTtDev = 43;
constexpr int kPpDev = 44;
constexpr int kUsbFs = 45;
constexpr int kTtyOpen = 46;
}  // namespace cable_error
namespace calc_error {
constexpr int kAbort = 256;
constexpr int kNotReady = 257;
constexpr int kVarRejected = 263;
constexpr int kOutOfMemory = 273;
constexpr int kVarVersion = 285;
// The hand-held's own codes over USB start here; +5 is out of memory, +19
// busy (not at the home screen).
constexpr int kUsbCalcErrors = 300;
constexpr int kUsbOutOfMemory = kUsbCalcErrors + 5;
constexpr int kUsbBusy = kUsbCalcErrors + 19;
constexpr int kUsbCalcErrorsEnd = 350;
}  // namespace calc_error

// The libraries' chatter ("ticables-CRITICAL ...") goes to standard error
// by default; what matters reaches the user as our own message.
void dropLog(const gchar*, GLogLevelFlags, const gchar*, gpointer)
{
}

void initLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* domain : {"ticables", "ticalcs", "tifiles", "ticonv"})
            g_log_set_handler(domain,
                              static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                              dropLog, nullptr);
        ticables_library_init();
        tifiles_library_init();
        ticalcs_library_init();
    });
}

std::mutex& transferLock()
{
    static std::mutex lock;
    return lock;
}

// The transfer the library's callbacks report on.
struct Transfer {
    CalcUpdate update{};
    const ProgressFn* progress = nullptr;
    Progress last;
    bool skipAnswer = false;  // the link-port packet being read is the calculator's skip
    bool skipped = false;     // the calculator skipped the variable
};
thread_local Transfer* g_current = nullptr;

void tell(Transfer& t)
{
    if (*t.progress && !(*t.progress)(t.last))
        t.update.cancel = 1;
}

// The library calls pbar with its counters set: cnt1 of max1 within a
// packet series, cnt2 of max2 when a variable is done.
void onProgress()
{
    if (!g_current)
        return;
    const CalcUpdate& u = g_current->update;
    Progress& p = g_current->last;
    if (u.max2 > 0 && u.cnt2 >= u.max2) {
        p.total = std::max<std::uint32_t>(p.total, 1);
        p.done = p.total;
    } else if (u.max1 > 0) {
        p.total = static_cast<std::uint32_t>(u.max1);
        p.done = static_cast<std::uint32_t>(std::clamp(u.cnt1, 0, u.max1));
    }
    tell(*g_current);
}

// refresh comes every few packets whatever their size: the moment to
// notice a cancel when the transfer is too small for pbar.
void onRefresh()
{
    if (g_current)
        tell(*g_current);
}

void ignore()
{
}

// Over the link port, a calculator may answer the request to send with a
// skip (a program of that name is archived or locked there); the library
// then leaves the variable out and reports success. Its packets tell.

int watchSkip(CalcHandle*, uint32_t, const CalcEventData* event, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (event->retval == 0 && event->type == CALC_EVENT_TYPE_AFTER_RECV_DBUS_PKT_HEADER)
        t->skipAnswer = event->data.dbus_pkt.cmd == dbus::kSkip;
    else if (event->retval == 0 && event->type == CALC_EVENT_TYPE_AFTER_RECV_DBUS_PKT_DATA && t->skipAnswer &&
             event->data.dbus_pkt.length >= 1 && event->data.dbus_pkt.data)
        t->skipped = event->data.dbus_pkt.data[0] == dbus::kSkipSkip;
    return event->retval;
}

struct CableDeleter {
    void operator()(CableHandle* h) const { ticables_handle_del(h); }
};
struct ContentDeleter {
    void operator()(FileContent* c) const { tifiles_content_delete_regular(c); }
};

using ContentPtr = std::unique_ptr<FileContent, ContentDeleter>;

// Reads the file's one program variable into `content`; why it is refused,
// or nullopt.
std::optional<Outcome> readProgram(const std::filesystem::path& file, ContentPtr& content)
{
    const std::string shown = file.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return refused(std::filesystem::exists(file, ec) ? Refusal::NotAFile : Refusal::Missing, shown);
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxProgramFile)
        return refused(Refusal::TooLarge, shown);
    const CalcModel model = tifiles_file_get_model(shown.c_str());
    if (model != CALC_TI83P && model != CALC_TI84P)
        return refused(Refusal::NotProgramFile, shown);
    content.reset(tifiles_content_create_regular(CALC_NONE));
    if (!content)
        return Outcome{Failure::Refused, shown + ": out of memory", {}};
    if (tifiles_file_read_regular(shown.c_str(), content.get()) != 0) {
        // For these models the library frees the content when reading fails.
        content.release();
        return refused(Refusal::NotProgramFile, shown);
    }
    const FileContent& c = *content;
    if (c.stored_checksum != c.checksum)
        return refused(Refusal::Damaged, shown);
    if (c.num_entries != 1 || !c.entries || !c.entries[0])
        return refused(Refusal::VariableCount, shown, c.num_entries);
    if (c.entries[0]->type != kProgram && c.entries[0]->type != kProtectedProgram)
        return refused(Refusal::NoProgram, shown);
    return std::nullopt;
}

Outcome done(Failure failure, std::string message, const std::string& calculator)
{
    return {failure, std::move(message), calculator};
}

}  // namespace

bool available()
{
    return true;
}

std::string unavailableReason()
{
    return {};
}

Outcome failureFor(int code, const std::string& calculator, const std::string& variable, std::uint32_t size,
                   bool listed)
{
    namespace ce = cable_error;
    namespace ca = calc_error;
    FailureDetails details{calculator, variable, size, code};
    switch (code) {
    case ce::kReadTimeout:
    case ce::kWriteTimeout:
        return failed(Failure::NoAnswer, details);
    case ce::kLibusbOpen:
    case ce::kRoot:
    case ce::kTtDev:
    case ce::kPpDev:
    case ce::kUsbFs:
    case ce::kTtyOpen:
        if (listed)
            return failed(Failure::NoPermission, details);
        break;
    case ce::kLibusbClaim:
        return failed(Failure::InUse, details);
    case ca::kAbort:
        return failed(Failure::Cancelled, details);
    case ca::kNotReady:
    case ca::kUsbBusy:
        return failed(Failure::NotReady, details);
    case ca::kOutOfMemory:
    case ca::kUsbOutOfMemory:
        return failed(Failure::OutOfMemory, details);
    case ca::kVarRejected:
    case ca::kVarVersion:
        details.code = 0;
        return failed(Failure::Rejected, details);
    default:
        if (code >= ca::kUsbCalcErrors && code < ca::kUsbCalcErrorsEnd) {
            details.code = code - ca::kUsbCalcErrors;
            return failed(Failure::Rejected, details);
        }
        break;
    }
    return failed(Failure::LinkError, details);
}

Outcome sendProgram(const std::filesystem::path& file, const Options& options, const ProgressFn& progress,
                    const CableFactory& factory)
{
    initLibraries();
    if (const auto conflict = choiceConflict(options))
        return done(Failure::Refused, *conflict, {});
    ContentPtr content;
    if (const std::optional<Outcome> refusal = readProgram(file, content))
        return *refusal;
    const VarEntry& entry = *content->entries[0];
    const std::string variable(entry.name, strnlen(entry.name, sizeof entry.name));

    std::unique_lock lock(transferLock(), std::try_to_lock);
    if (!lock.owns_lock())
        return done(Failure::Busy, "Another transfer to a calculator is under way; wait for it to end.", {});

    Found found = factory(options);
    if (!found.cable)
        return done(found.failure, found.message, {});
    const Cable cable = *found.cable;
    const std::unique_ptr<CableHandle, CableDeleter> cableHandle(cable.handle);

    Transfer transfer;
    transfer.progress = &progress;
    transfer.update.start = ignore;
    transfer.update.stop = ignore;
    transfer.update.label = ignore;
    transfer.update.refresh = onRefresh;
    transfer.update.pbar = onProgress;
    g_current = &transfer;
    struct Leave {
        ~Leave() { g_current = nullptr; }
    } leave;

    CalcHandle* calc = ticalcs_handle_new(static_cast<CalcModel>(cable.calcModel));
    if (!calc)
        return done(Failure::Unsupported, "The " + cable.calculator + " cannot be spoken to.", cable.calculator);
    ticalcs_update_set(calc, &transfer.update);
    ticalcs_calc_set_event_hook(calc, watchSkip);
    ticalcs_calc_set_event_user_pointer(calc, &transfer);
    // Each step starts with a report, which also takes a cancel asked meanwhile.
    const auto cancelled = [&transfer] {
        tell(transfer);
        return transfer.update.cancel != 0;
    };
    int code = cancelled() ? calc_error::kAbort : ticalcs_cable_attach(calc, cable.handle);
    if (code == 0) {
        code = cancelled() ? calc_error::kAbort : ticalcs_calc_isready(calc);
        if (code == 0) {
            transfer.update.cnt1 = transfer.update.max1 = 0;
            transfer.update.cnt2 = transfer.update.max2 = 0;
            code = cancelled() ? calc_error::kAbort : ticalcs_calc_send_var(calc, MODE_NORMAL, content.get());
        }
    }
    ticalcs_cable_detach(calc);
    ticalcs_handle_del(calc);
    if (code != 0)
        return failureFor(code, cable.calculator, variable, entry.size, cable.listed);
    if (transfer.skipped)
        return failed(Failure::Rejected, {cable.calculator, variable, entry.size, 0});
    return sent(file.filename().string(), cable.calculator);
}

Outcome sendProgram(const std::filesystem::path& file, const Options& options, const ProgressFn& progress)
{
    return sendProgram(file, options, progress, systemCable);
}

}  // namespace calclink
