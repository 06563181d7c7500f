/*
 * Forks worker processes, sends them job numbers over pipes and gathers their framed results in
 * one poll loop in the parent. RunAll gives each idle slot a job through Spawn and Assign;
 * WorkerLoop runs it in the child and writes one frame, which ReadResults assembles and decodes. A
 * result, a death and a time-out all end in Finish, which stores the encoded result, counts it and
 * frees the slot. The jobs themselves never travel, since a worker has them from the fork.
 */
#include "tools/corpus/worker_pool.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <string_view>

#include "tools/corpus/process_usage.h"
#include "tools/corpus/uninherited_bytes.h"

// Present when the program is linked with the leak sanitizer (also part of the address sanitizer).
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer's interface, by its own name
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace rux {

namespace {

using TClock = std::chrono::steady_clock;

// What a worker's standard error may add to one result: a sanitizer's report fits well.
constexpr std::size_t kMaxDiagnostics = std::size_t{64} * 1024;
// A larger length is taken as a broken frame: ReadResults then kills the worker and reports a
// crash instead of waiting for that many bytes.
constexpr std::uint32_t kMaxFrame = 16 * 1024 * 1024;

// A pipe may take only a part of the data, so the loop goes on from where the last write stopped.
// In the parent a worker that is gone shows as false here, because RunAll ignores SIGPIPE.
bool WriteAll(int Fd, const void* Data, std::size_t Size) {
    const char* p = static_cast<const char*>(Data);
    while (Size > 0) {
        const ssize_t n = ::write(Fd, p, Size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        Size -= static_cast<std::size_t>(n);
    }
    return true;
}

// False at the end of the stream or on an error before Size bytes were read.
bool ReadAll(int Fd, void* Data, std::size_t Size) {
    char* p = static_cast<char*>(Data);
    while (Size > 0) {
        const ssize_t n = ::read(Fd, p, Size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        Size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The -1 makes a second call do nothing, and poll skips a negative descriptor.
void CloseFd(int& Fd) {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
}

// --- The result as it travels from a worker to the parent, and as the parent keeps it until all jobs are
// done: a length, then the fields in order. ---------------------------------------------------------

class TFrameWriter {
public:
    // Numbers go as raw bytes in the machine's own layout: both ends are the same program, one
    // forked from the other.
    void Int(std::int64_t V) { FBytes.append(reinterpret_cast<const char*>(&V), sizeof V); }
    void Real(double V) { FBytes.append(reinterpret_cast<const char*>(&V), sizeof V); }
    void Text(const std::string& S) {
        Int(static_cast<std::int64_t>(S.size()));
        FBytes += S;
    }
    // The length counts the payload without itself: a single Int gives a frame of 12 bytes whose
    // length says 8.
    std::string Frame() const {
        const auto size = static_cast<std::uint32_t>(FBytes.size());
        std::string frame(reinterpret_cast<const char*>(&size), sizeof size);
        return frame + FBytes;
    }

private:
    std::string FBytes;
};

// Reads from bytes it does not own. FPos never passes the end, so the subtractions for what is
// left cannot wrap around.
class TFrameReader {
public:
    explicit TFrameReader(std::string_view Bytes) : FBytes(Bytes) {}
    bool Int(std::int64_t& V) { return Take(&V, sizeof V); }
    bool Real(double& V) { return Take(&V, sizeof V); }
    bool Text(std::string& S) {
        std::int64_t size = 0;
        // The size is compared with what is left instead of being added to FPos, where a huge one
        // could overflow the sum.
        if (!Int(size) || size < 0 || static_cast<std::size_t>(size) > FBytes.size() - FPos) return false;
        S.assign(FBytes.substr(FPos, static_cast<std::size_t>(size)));
        FPos += static_cast<std::size_t>(size);
        return true;
    }

private:
    bool Take(void* V, std::size_t Size) {
        if (FBytes.size() - FPos < Size) return false;
        // Copied rather than read through a cast pointer: after a text of 3 bytes the next number
        // lies at an unaligned place.
        std::memcpy(V, FBytes.data() + FPos, Size);
        FPos += Size;
        return true;
    }
    std::string_view FBytes;
    std::size_t FPos = 0;
};

// The fields carry no names or tags, so DecodeResult must read them in exactly this order. A new
// field has to be added to both at the same place.
std::string EncodeResult(const TCorpusResult& R) {
    TFrameWriter w;
    w.Int(static_cast<std::int64_t>(R.Outcome));
    w.Text(R.ErrorFile);
    w.Int(R.ErrorLine);
    w.Text(R.Message);
    w.Int(R.ParsedLines);
    w.Int(R.FileLines);
    w.Int(R.Issues);
    w.Real(R.WallSeconds);
    w.Real(R.CpuSeconds);
    w.Int(R.PeakRssKiB);
    w.Int(R.Units);
    w.Int(R.UnitsFound);
    w.Int(R.UnitLines);
    w.Int(static_cast<std::int64_t>(R.Digest));
    w.Text(R.FindingsFile);
    w.Int(static_cast<std::int64_t>(R.Findings.size()));
    for (const TCodeFindings& f : R.Findings) {
        w.Text(f.Code);
        w.Int(f.Count);
        w.Text(f.Example);
    }
    w.Text(R.Diagnostics);
    w.Int(R.OwnPeakRssKiB);
    return w.Frame();
}

// On false R may be partly filled, and ReadResults then drops it.
bool DecodeResult(std::string_view Payload, TCorpusResult& R) {
    TFrameReader r(Payload);
    std::int64_t outcome = 0;
    if (!r.Int(outcome) || outcome < 0 || outcome >= kCorpusOutcomeCount) return false;
    R.Outcome = static_cast<TCorpusOutcome>(outcome);
    std::int64_t digest = 0, codes = 0;
    if (!(r.Text(R.ErrorFile) && r.Int(R.ErrorLine) && r.Text(R.Message) && r.Int(R.ParsedLines) &&
          r.Int(R.FileLines) && r.Int(R.Issues) && r.Real(R.WallSeconds) && r.Real(R.CpuSeconds) &&
          r.Int(R.PeakRssKiB) && r.Int(R.Units) && r.Int(R.UnitsFound) && r.Int(R.UnitLines) &&
          r.Int(digest) && r.Text(R.FindingsFile) && r.Int(codes)))
        return false;
    // The digest travelled as a signed number; the cast back gives the same 64 bits, also for
    // values beyond the signed range.
    R.Digest = static_cast<std::uint64_t>(digest);
    // Each code takes at least its three fields' sizes: a count beyond the frame is a broken frame.
    if (codes < 0 || static_cast<std::size_t>(codes) > Payload.size() / (3 * sizeof(std::int64_t)))
        return false;
    // The check above bounds this allocation: a payload of 240 bytes admits at most 10 codes, at
    // 24 bytes each.
    R.Findings.resize(static_cast<std::size_t>(codes));
    for (TCodeFindings& f : R.Findings)
        if (!r.Text(f.Code) || !r.Int(f.Count) || !r.Text(f.Example)) return false;
    return r.Text(R.Diagnostics) && r.Int(R.OwnPeakRssKiB);
}

// A result that waits in the parent, encoded, where the workers forked later do not inherit it: a job's
// peak memory is then its own, not what the parent gathered from the jobs before it.
std::size_t Keep(TUninheritedBytes& Store, const TCorpusResult& R) {
    return Store.Add(EncodeResult(R));
}

// Number is what Keep returned. The store holds the whole frame, so its length is skipped before
// decoding.
TCorpusResult Kept(const TUninheritedBytes& Store, std::size_t Number) {
    TCorpusResult r;
    DecodeResult(Store.View(Number).substr(sizeof(std::uint32_t)), r);
    return r;
}

// What a sanitizer writes when it finds an error; a leak found by the check after a job is a leak.
bool HoldsSanitizerReport(const std::string& Diagnostics) {
    static constexpr std::string_view kMarkers[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                                    "runtime error: ", "WARNING: ThreadSanitizer",
                                                    "ERROR: ThreadSanitizer"};
    for (const std::string_view marker : kMarkers)
        if (Diagnostics.find(marker) != std::string::npos) return true;
    return false;
}

// --- The worker's side -------------------------------------------------------------------------------

// One job with its figures: an exception of the job function is its failure, and a job function that
// measured a part of its work only (the engine run) keeps its times.
TCorpusResult RunOneJob(const TCorpusJob& Job, const TJobFunction& Run, bool LeakCheck) {
    TCorpusResult result;
    ResetPeakRss();
    const auto start = TClock::now();
    const double cpuStart = ProcessCpuSeconds();
    try {
        Run(Job, result);
    } catch (const std::exception& e) {
        // What Run filled in before it threw stays in the result; only the outcome and the message
        // are replaced.
        result.Outcome = TCorpusOutcome::Failed;
        result.Message = std::string("the corpus runner failed: ") + e.what();
    } catch (...) {
        result.Outcome = TCorpusOutcome::Failed;
        result.Message = "the corpus runner failed";
    }
    // Zero means that the job function set no time, and the whole call is measured instead. Wall
    // and processor time are decided separately.
    if (result.WallSeconds == 0)
        result.WallSeconds = std::chrono::duration<double>(TClock::now() - start).count();
    if (result.CpuSeconds == 0) result.CpuSeconds = ProcessCpuSeconds() - cpuStart;
    // Checked after both times are taken, so that the search for leaks does not count in them. A
    // leak replaces whatever outcome the job had.
    if (LeakCheck && __lsan_do_recoverable_leak_check() != 0) {
        result.Outcome = TCorpusOutcome::Leak;
        result.Message = "the run left memory behind";
    }
    result.PeakRssKiB = PeakRssKiB();
    return result;
}

// Answers each job number with one frame. The normal end is the parent closing its end of JobsIn.
// It leaves through _exit only, so that neither destructors nor output buffers copied from the
// parent run or are flushed a second time.
[[noreturn]] void WorkerLoop(const std::vector<TCorpusJob>& Jobs, const TJobFunction& Run,
                             const TWorkerPoolOptions& Options, int JobsIn, int ResultsOut) {
    // Without the leak sanitizer the weak function has a null address and must not be called.
    const bool leakCheck = Options.LeakCheckPerJob && __lsan_do_recoverable_leak_check != nullptr;
    for (;;) {
        std::uint32_t index = 0;
        if (!ReadAll(JobsIn, &index, sizeof index) || index >= Jobs.size()) ::_exit(0);
        const std::string frame = EncodeResult(RunOneJob(Jobs[index], Run, leakCheck));
        // The frame goes out only after the job is over, so what the job wrote straight to
        // standard error is already in its pipe when Finish drains it.
        if (!WriteAll(ResultsOut, frame.data(), frame.size())) ::_exit(0);
    }
}

// --- The parent's side -------------------------------------------------------------------------------

struct TSlot {
    // -1 means that the slot has no worker, and RunAll forks one before it assigns a job.
    pid_t Pid = -1;
    int ToWorker = -1;
    int FromWorker = -1;
    int ErrFromWorker = -1;
    // The index of the running job, or -1 while the slot is idle. RunAll polls only slots with a
    // job and gives new jobs only to those without.
    std::ptrdiff_t Job = -1;
    TClock::time_point Deadline;
    // The bytes of the current result read so far, its length included; it may take several polls
    // to fill.
    std::string Frame;
    std::string Diagnostics;
    bool DiagnosticsCut = false;
};

// Serves one RunAll. It keeps references to its arguments, which must outlive it, and has at least
// one slot even when Workers is 0 or negative.
class TPool {
public:
    TPool(const std::vector<TCorpusJob>& Jobs, const TJobFunction& Run, const TWorkerPoolOptions& Options,
          const TResultSink& OnResult)
        : FJobs(Jobs), FRun(Run), FOptions(Options), FOnResult(OnResult),
          FSlots(static_cast<std::size_t>(std::max(1, Options.Workers))), FKeptOf(Jobs.size(), kNoResult) {}

    std::vector<TCorpusResult> RunAll();

private:
    bool Spawn(std::size_t SlotIndex);
    void StopWorker(TSlot& Slot);
    bool Assign(TSlot& Slot, std::size_t Job);
    void DrainDiagnostics(TSlot& Slot);
    void ReadResults(TSlot& Slot);
    void WorkerDied(TSlot& Slot);
    void TimedOut(TSlot& Slot);
    void Finish(TSlot& Slot, TCorpusResult Result);

    const std::vector<TCorpusJob>& FJobs;
    const TJobFunction& FRun;
    const TWorkerPoolOptions& FOptions;
    const TResultSink& FOnResult;
    std::vector<TSlot> FSlots;
    // The finished jobs' results (Keep).
    static constexpr std::size_t kNoResult = ~std::size_t{0};
    TUninheritedBytes FKept;
    // For each job its number in FKept, needed because jobs finish in another order than they are
    // returned.
    std::vector<std::size_t> FKeptOf;
    std::size_t FDone = 0;
};

// On failure it closes every pipe it opened and returns false with the slot untouched, still
// without a worker.
bool TPool::Spawn(std::size_t SlotIndex) {
    TSlot& slot = FSlots[SlotIndex];
    int jobs[2], results[2], errors[2];
    if (::pipe(jobs) != 0) return false;
    if (::pipe(results) != 0) {
        ::close(jobs[0]);
        ::close(jobs[1]);
        return false;
    }
    if (::pipe(errors) != 0) {
        for (int fd : {jobs[0], jobs[1], results[0], results[1]})
            ::close(fd);
        return false;
    }
    const pid_t parent = ::getpid();
#if defined(__GLIBC__)
    // The heap's free memory would count in the worker's resident memory as long as the worker lives.
    ::malloc_trim(0);
#endif
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {jobs[0], jobs[1], results[0], results[1], errors[0], errors[1]})
            ::close(fd);
        return false;
    }
    if (pid == 0) {
        // The worker: it dies with its parent, and holds no end of another worker's pipes, so that
        // those see their end of stream when their own worker goes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Had the parent ended before the prctl call, no death signal would come any more; the
        // changed parent process tells the worker so.
        if (::getppid() != parent) ::_exit(0);
        for (TSlot& other : FSlots)
            for (int fd : {other.ToWorker, other.FromWorker, other.ErrFromWorker})
                if (fd >= 0) ::close(fd);
        ::close(jobs[1]);
        ::close(results[0]);
        ::close(errors[0]);
        ::dup2(errors[1], STDERR_FILENO);
        ::close(errors[1]);
        ::signal(SIGPIPE, SIG_DFL);
        if (FOptions.FirstCpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            // With FirstCpu 4 the third slot, index 2, runs on processor 6, and so does each
            // worker that later replaces it.
            CPU_SET(FOptions.FirstCpu + static_cast<int>(SlotIndex), &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        // Never returns, so the lines below run in the parent only.
        WorkerLoop(FJobs, FRun, FOptions, jobs[0], results[1]);
    }
    ::close(jobs[0]);
    ::close(results[1]);
    ::close(errors[1]);
    // The parent's copies of the worker's ends are closed by now: with results[1] still open here,
    // the worker's death would bring no end of stream.
    slot.Pid = pid;
    slot.ToWorker = jobs[1];
    slot.FromWorker = results[0];
    // Both reading ends become non-blocking, so that the parent can read each until it is empty
    // without holding up the other slots.
    slot.ErrFromWorker = errors[0];
    ::fcntl(slot.ErrFromWorker, F_SETFL, ::fcntl(slot.ErrFromWorker, F_GETFL) | O_NONBLOCK);
    ::fcntl(slot.FromWorker, F_SETFL, ::fcntl(slot.FromWorker, F_GETFL) | O_NONBLOCK);
    slot.Frame.clear();
    slot.Diagnostics.clear();
    slot.DiagnosticsCut = false;
    return true;
}

// Closing ToWorker must come before the wait: an idle worker ends only when it meets the end of
// that stream, and waiting first would hang. Without a worker there is nothing to wait for, so a
// second call changes nothing.
void TPool::StopWorker(TSlot& Slot) {
    CloseFd(Slot.ToWorker);
    if (Slot.Pid > 0) {
        int status = 0;
        while (::waitpid(Slot.Pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    Slot.Pid = -1;
    CloseFd(Slot.FromWorker);
    CloseFd(Slot.ErrFromWorker);
}

// Starts the job's time bound and drops diagnostics gathered before it. False means that the
// number could not be written, usually because the worker has ended; RunAll then takes the job
// back from the slot.
bool TPool::Assign(TSlot& Slot, std::size_t Job) {
    const auto index = static_cast<std::uint32_t>(Job);
    Slot.Job = static_cast<std::ptrdiff_t>(Job);
    Slot.Frame.clear();
    Slot.Diagnostics.clear();
    Slot.DiagnosticsCut = false;
    Slot.Deadline = TClock::now() + std::chrono::duration_cast<TClock::duration>(
                                        std::chrono::duration<double>(FOptions.TimeoutSeconds));
    return WriteAll(Slot.ToWorker, &index, sizeof index);
}

// Reads until the pipe is empty or at its end. It goes on reading past the limit and drops the
// excess, because a worker facing a full pipe would block in its write and run into the time-out.
void TPool::DrainDiagnostics(TSlot& Slot) {
    if (Slot.ErrFromWorker < 0) return;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(Slot.ErrFromWorker, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) CloseFd(Slot.ErrFromWorker);
        if (n <= 0) return;
        // With 60000 bytes kept and 8192 just read, room is 5536: that many are added and the cut
        // is noted.
        const std::size_t room = kMaxDiagnostics - std::min(kMaxDiagnostics, Slot.Diagnostics.size());
        Slot.Diagnostics.append(buffer, std::min(room, static_cast<std::size_t>(n)));
        if (static_cast<std::size_t>(n) > room) Slot.DiagnosticsCut = true;
    }
}

// The one way a job ends, whatever its outcome. Slot.Job must still name the job; afterwards the
// slot is idle.
void TPool::Finish(TSlot& Slot, TCorpusResult Result) {
    DrainDiagnostics(Slot);
    Result.Diagnostics = std::move(Slot.Diagnostics);
    if (Slot.DiagnosticsCut) Result.Diagnostics += "\n[cut]\n";
    Slot.Diagnostics.clear();
    Slot.DiagnosticsCut = false;
    // A leak's report holds a marker too, so that outcome is left alone. Any other, a crash or a
    // time-out included, gives way to the sanitizer's finding.
    if (Result.Outcome != TCorpusOutcome::Leak && HoldsSanitizerReport(Result.Diagnostics))
        Result.Outcome = TCorpusOutcome::Sanitizer;
    const auto job = static_cast<std::size_t>(Slot.Job);
    Slot.Job = -1;
    // Its buffer goes too: a large result's would stay in the parent, and in every worker forked later.
    std::string().swap(Slot.Frame);
    // A worker that runs one job only measures that job's own peak.
    if (FOptions.FreshWorkerPerJob && Result.PeakRssKiB > 0) Result.OwnPeakRssKiB = Result.PeakRssKiB;
    FKeptOf[job] = Keep(FKept, Result);
    // RunAll loops until this reaches the number of jobs, so each job must pass here exactly once.
    ++FDone;
    if (FOnResult) FOnResult(job, Result);
}

// A frame may arrive in pieces: what is there is added to Slot.Frame, and an unfinished frame
// waits for the next poll.
void TPool::ReadResults(TSlot& Slot) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(Slot.FromWorker, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Zero is the end of the stream: no process holds the writing end any more.
        if (n <= 0) {
            WorkerDied(Slot);
            return;
        }
        Slot.Frame.append(buffer, static_cast<std::size_t>(n));
    }
    if (Slot.Frame.size() < sizeof(std::uint32_t)) return;
    std::uint32_t size = 0;
    std::memcpy(&size, Slot.Frame.data(), sizeof size);
    // The kill must precede WorkerDied, which waits for the process: this worker may still be
    // alive, waiting for its next job.
    if (size > kMaxFrame) {
        ::kill(Slot.Pid, SIGKILL);
        WorkerDied(Slot);
        return;
    }
    // Nothing can follow a whole frame, since the worker writes the next one only after it gets
    // another job number.
    if (Slot.Frame.size() < sizeof size + size) return;
    TCorpusResult result;
    if (!DecodeResult(std::string_view(Slot.Frame).substr(sizeof size, size), result)) {
        ::kill(Slot.Pid, SIGKILL);
        WorkerDied(Slot);
        return;
    }
    Finish(Slot, std::move(result));
    // The worker is idle now and ends by itself; the slot's next job makes RunAll fork a new one.
    if (FOptions.FreshWorkerPerJob) StopWorker(Slot);
}

// The worker must have ended or been killed, or the wait would block the whole pool. Waiting comes
// first because the status gives the message.
void TPool::WorkerDied(TSlot& Slot) {
    int status = 0;
    while (::waitpid(Slot.Pid, &status, 0) < 0 && errno == EINTR) {
    }
    Slot.Pid = -1;
    // Everything the worker wrote is in the pipe now; its end of stream follows.
    if (Slot.ErrFromWorker >= 0)
        ::fcntl(Slot.ErrFromWorker, F_SETFL, ::fcntl(Slot.ErrFromWorker, F_GETFL) & ~O_NONBLOCK);
    DrainDiagnostics(Slot);
    // A worker that ended between two jobs has no result to report.
    if (Slot.Job >= 0) {
        TCorpusResult result;
        result.Outcome = TCorpusOutcome::Crash;
        if (WIFSIGNALED(status))
            result.Message = "the worker died of signal " + std::to_string(WTERMSIG(status)) + " (" +
                             strsignal(WTERMSIG(status)) + ")";
        else if (WIFEXITED(status))
            result.Message = "the worker ended with exit code " + std::to_string(WEXITSTATUS(status));
        else
            result.Message = "the worker ended";
        Finish(Slot, std::move(result));
    }
    CloseFd(Slot.ToWorker);
    CloseFd(Slot.FromWorker);
    CloseFd(Slot.ErrFromWorker);
}

void TPool::TimedOut(TSlot& Slot) {
    ::kill(Slot.Pid, SIGKILL);
    int status = 0;
    while (::waitpid(Slot.Pid, &status, 0) < 0 && errno == EINTR) {
    }
    Slot.Pid = -1;
    // The pipe is still non-blocking here, so this takes what the killed worker left and does not
    // wait for more.
    DrainDiagnostics(Slot);
    TCorpusResult result;
    result.Outcome = TCorpusOutcome::Timeout;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", FOptions.TimeoutSeconds);
    result.Message = std::string("no result within ") + seconds + " s";
    // The bound itself, not a measured time: the default gives 30.
    result.WallSeconds = FOptions.TimeoutSeconds;
    Finish(Slot, std::move(result));
    CloseFd(Slot.ToWorker);
    CloseFd(Slot.FromWorker);
    CloseFd(Slot.ErrFromWorker);
}

// Each pass gives jobs to the idle slots, waits for output or the nearest deadline, reads what
// came, and then ends the jobs that are overdue.
std::vector<TCorpusResult> TPool::RunAll() {
    // A worker that dies while the parent writes to it must not end the parent.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);

    std::size_t next = 0;
    while (FDone < FJobs.size()) {
        for (std::size_t i = 0; i < FSlots.size() && next < FJobs.size(); ++i) {
            TSlot& slot = FSlots[i];
            if (slot.Job >= 0) continue;
            // A worker may have ended between two jobs; one more try with a new one.
            bool assigned = false;
            // If the first write fails, the old worker is removed and the second attempt forks a
            // fresh one. A failed fork is not tried again for this job.
            for (int attempt = 0; attempt < 2 && !assigned; ++attempt) {
                if (slot.Pid < 0 && !Spawn(i)) break;
                assigned = Assign(slot, next);
                if (!assigned) {
                    slot.Job = -1;
                    ::kill(slot.Pid, SIGKILL);
                    StopWorker(slot);
                }
            }
            if (!assigned) {
                // The slot has no worker here; it only lends its Job field, from which Finish
                // learns whose result this is.
                slot.Job = static_cast<std::ptrdiff_t>(next);
                TCorpusResult result;
                result.Outcome = TCorpusOutcome::Crash;
                result.Message = "no worker could be started";
                Finish(slot, std::move(result));
            }
            ++next;
        }

        std::vector<pollfd> fds;
        std::vector<std::size_t> owners;
        auto wait = std::chrono::milliseconds::max();
        const auto now = TClock::now();
        for (std::size_t i = 0; i < FSlots.size(); ++i) {
            TSlot& slot = FSlots[i];
            if (slot.Job < 0) continue;
            fds.push_back({slot.FromWorker, POLLIN, 0});
            owners.push_back(i);
            fds.push_back({slot.ErrFromWorker, POLLIN, 0});
            owners.push_back(i);
            // Rounded up: with 0.4 ms left, rounding down would give 0 and make the loop spin
            // until the deadline.
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(slot.Deadline - now));
        }
        // Happens when no worker could be started for the jobs just handed out. Polling nothing
        // would sleep a full minute.
        if (fds.empty()) continue;
        // An overdue deadline gives a negative wait, which poll would take as no limit at all; it
        // becomes 0.
        const int timeout = static_cast<int>(std::clamp<std::int64_t>(wait.count(), 0, 60000));
        const int ready = ::poll(fds.data(), fds.size(), timeout);
        // After an interrupted poll all revents are still 0, so the pass only checks the
        // deadlines.
        if (ready < 0 && errno != EINTR) break;
        for (std::size_t k = 0; k < fds.size(); ++k) {
            TSlot& slot = FSlots[owners[k]];
            // An earlier entry of this pass may have ended the slot's job and closed its
            // descriptors. A slot's result comes before its standard error, which Finish has then
            // drained already.
            if (slot.Job < 0 || fds[k].revents == 0) continue;
            if (fds[k].fd == slot.ErrFromWorker)
                DrainDiagnostics(slot);
            else
                ReadResults(slot);
        }
        // The clock is read again after the results are taken in, so a job whose result was just
        // read is not reported as a time-out.
        const auto after = TClock::now();
        for (TSlot& slot : FSlots)
            if (slot.Job >= 0 && after >= slot.Deadline) TimedOut(slot);
    }

    for (TSlot& slot : FSlots)
        StopWorker(slot);
    ::sigaction(SIGPIPE, &previous, nullptr);
    std::vector<TCorpusResult> results(FJobs.size());
    // Puts the results back into the order of Jobs. A job without a kept result, possible after a
    // poll error, gets a default one.
    for (std::size_t i = 0; i < results.size(); ++i)
        if (FKeptOf[i] != kNoResult) results[i] = Kept(FKept, FKeptOf[i]);
    return results;
}

} // namespace

std::vector<TCorpusResult> RunInWorkers(const std::vector<TCorpusJob>& Jobs, const TJobFunction& Run,
                                        const TWorkerPoolOptions& Options, const TResultSink& OnResult) {
    if (Jobs.empty()) return {};
    TPool pool(Jobs, Run, Options, OnResult);
    return pool.RunAll();
}

// Results must belong to Jobs, index by index. The vector is empty while the measurement runs and
// is filled again before this returns or throws.
void MeasureOwnPeaks(const std::vector<TCorpusJob>& Jobs, const TJobFunction& Run, TWorkerPoolOptions Options,
                     std::vector<TCorpusResult>& Results) {
    std::vector<TCorpusJob> again;
    std::vector<std::size_t> from;
    for (std::size_t i = 0; i < Jobs.size() && i < Results.size(); ++i) {
        const TCorpusOutcome o = Results[i].Outcome;
        // A crash or a time-out has no complete run to measure, and a peak of 0 or more is already
        // the job's own, as Finish sets it for fresh workers.
        if (o == TCorpusOutcome::Crash || o == TCorpusOutcome::Timeout || Results[i].OwnPeakRssKiB >= 0)
            continue;
        again.push_back(Jobs[i]);
        // Leads back from the second run to the first: if jobs 0 and 2 run again, measured[1]
        // belongs to Results[2].
        from.push_back(i);
    }
    Options.FreshWorkerPerJob = true;
    Options.LeakCheckPerJob = false;
    // The results wait where the workers of the measurement do not inherit them (Keep).
    TUninheritedBytes store;
    for (const TCorpusResult& r : Results)
        Keep(store, r);
    // The swap gives the vector's memory back, where clear would keep its capacity for the workers
    // to inherit.
    std::vector<TCorpusResult>().swap(Results);
    const auto restore = [&] {
        Results.clear();
        for (std::size_t i = 0; i < store.Count(); ++i)
            Results.push_back(Kept(store, i));
    };
    std::vector<TCorpusResult> measured;
    try {
        measured = RunInWorkers(again, Run, Options);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // A second run that ended differently did other work, so its peak is not taken over.
    for (std::size_t k = 0; k < measured.size(); ++k)
        if (measured[k].Outcome == Results[from[k]].Outcome)
            Results[from[k]].OwnPeakRssKiB = measured[k].OwnPeakRssKiB;
}

std::vector<TCorpusResult> RunInProcess(const std::vector<TCorpusJob>& Jobs, const TJobFunction& Run,
                                        const TResultSink& OnResult) {
    std::vector<TCorpusResult> results;
    results.reserve(Jobs.size());
    for (std::size_t i = 0; i < Jobs.size(); ++i) {
        // Finish has no part here: the job's standard error stays that of this process, and no
        // text is searched for sanitizer reports.
        results.push_back(RunOneJob(Jobs[i], Run, false));
        if (OnResult) OnResult(i, results.back());
    }
    return results;
}

} // namespace rux
