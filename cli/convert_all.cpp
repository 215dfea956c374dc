/*
 * Converts one or several disk images in a run and reports on them in the order given, even when
 * they are converted side by side. Each disk gets a job holding its target, its transcript and its
 * outcome; a worker fills the job, and the main thread waits for it, plays back the transcript and
 * adds up the tally. After the last disk come the total, the optional report file and the exit
 * status. A report path that cannot be used ends the run before any disk is planned.
 */
#include "cli/convert_all.h"

#include <deque>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cli/batch_report.h"
#include "cli/interrupt_guard.h"
#include "cli/ordered_jobs.h"
#include "cli/progress_line.h"
#include "cli/transcript.h"
#include "conversion/describe.h"
#include "conversion/disk_batch.h"
#include "conversion/native_platform.h"

namespace tembrix {

namespace {

struct DiskJob {
    DiskTarget target;
    Transcript transcript; // what it says, when disks are converted side by side
    DiskOutcome outcome;
};

// The disks in order, each with the folder its songs go to: `folder` itself
// for one disk, a folder of its own in it for each of several. Each is kept
// from harm by the songs of every other.
std::deque<DiskJob> PlanDisks(const ConvertAllOptions& options) {
    std::deque<DiskJob> jobs;
    const std::vector<std::string> names = DiskFolderNames(NativePlatform(), options.disks);
    std::vector<std::vector<FileIdentity>> files;
    // Gathered for every disk before the loop below, because each target needs the files of disks
    // that come later in the list too.
    for (const std::string& path : options.disks) files.push_back(DiskFilesAt(NativePlatform(), path));
    for (std::size_t i = 0; i < options.disks.size(); ++i) {
        DiskTarget& target = jobs.emplace_back().target;
        target.path = options.disks[i];
        target.folderOfItsOwn = options.disks.size() > 1;
        target.folder = target.folderOfItsOwn ? PathInFolder(options.folder, names[i]) : options.folder;
        for (std::size_t other = 0; other < options.disks.size(); ++other)
            if (other != i) target.otherDisks.emplace_back(options.disks[other], files[other]);
    }
    return jobs;
}

// A first row without a slot stands for a disk that gave no songs to list. No rows at all counts
// as read, so an empty disk still gets its summary.
bool Read(const DiskJob& job) {
    return job.outcome.rows.empty() || job.outcome.rows.front().slot;
}

// A disk that was read has a summary line; one that was not has said why.
std::string DiskSummary(const DiskJob& job, bool dryRun) {
    if (!Read(job)) return fmt::format("{}: not started, interrupted", job.target.folder);
    return fmt::format("{}: {}{}", job.target.folder,
                       DescribeTally(job.outcome.tally, dryRun ? "to convert" : "converted"),
                       job.outcome.interrupted ? ", interrupted" : "");
}

} // namespace

int ConvertAll(CliContext& context, const ConvertAllOptions& options) {
    // A dry run passes no folder, as it will not make one that the report could wait for.
    if (!options.report.empty())
        if (const Expected<void> reportable =
                CheckBatchReport(options.report, options.disks, options.batch.dryRun ? "" : options.folder);
            !reportable) {
            context.Error(Describe(reportable.error()));
            return kExitUnusable;
        }
    std::deque<DiskJob> jobs = PlanDisks(options);
    const bool several = jobs.size() > 1;
    const unsigned threads = several ? options.jobs : 1;

    ClearInterrupt();
    const InterruptGuard interrupts;
    // A job touches only its own element of jobs, which no longer grows, so the workers need no
    // lock among themselves for it. The main thread reads an element only after waiting for it.
    OrderedJobs run(jobs.size(), threads, [&](std::size_t i) {
        DiskJob& job = jobs[i];
        std::unique_ptr<ProgressObserver> own;
        // An observer made for this disk comes first. Without one, parallel jobs get a silent
        // observer, so that they do not all call the shared one from different threads; a single
        // thread may use it.
        if (context.progressFor)
            own = context.progressFor(i);
        else if (threads > 1)
            own = std::make_unique<NoProgress>();
        ProgressObserver& watcher = own ? *own : context.progress;
        // With several disks the text is buffered even on one thread, so that it comes out below
        // in order and clear of the progress line.
        CliContext said = several ? context.For(job.transcript.Out(), job.transcript.Err(), watcher)
                                  : context.For(context.out, context.err, watcher);
        job.outcome = ConvertDiskInto(said, job.target, options.batch);
    });

    ProgressLine progress(context.err, several && context.ShowsProgress());
    BatchTally total;
    std::size_t unread = 0, unstarted = 0;
    bool interrupted = false, unusable = false;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        progress.Show(fmt::format("[{}/{}] {}", i + 1, jobs.size(), jobs[i].target.path));
        run.Wait(i);
        // Cleared before the transcript is played back, or its first line would run into the
        // progress text.
        progress.Clear();
        const DiskJob& job = jobs[i];
        job.transcript.PlayBack(context.out, context.err);
        total += job.outcome.tally;
        interrupted = interrupted || job.outcome.interrupted;
        unusable = unusable || job.outcome.status == kExitUnusable;
        // An unread disk counts as not started when the run was interrupted, and otherwise as one
        // that could not be read. Only the first kind gets a summary line, since the second has
        // already given its error.
        if (!Read(job)) (job.outcome.interrupted ? unstarted : unread) += 1;
        if (!context.Quiet() && (Read(job) || job.outcome.interrupted))
            context.out << DiskSummary(job, options.batch.dryRun) << '\n';
    }
    if (several && !context.Quiet())
        context.out << fmt::format("total of {}{}: {}{}\n", DescribeCount(jobs.size(), "disk"),
                                   unread > 0 ? fmt::format(" ({} not read)", unread) : "",
                                   DescribeTally(total, options.batch.dryRun ? "to convert" : "converted"),
                                   interrupted ? ", interrupted" : "");

    // A report that fails does not return at once: an interruption or an unusable disk still
    // decides the exit status ahead of it.
    bool reported = true;
    if (!options.report.empty()) {
        std::vector<SongRow> rows;
        for (const DiskJob& job : jobs) rows.insert(rows.end(), job.outcome.rows.begin(), job.outcome.rows.end());
        if (const Expected<void> written = WriteBatchReport(options.report, rows, options.disks, context.stop);
            !written) {
            context.Error(Describe(written.error()));
            reported = false;
        }
    }
    if (interrupted) {
        std::vector<std::string> left;
        // Songs are left out only when none were skipped and whole disks remain, so the list is
        // never empty: 0 skipped and 2 disks unstarted names just the disks, 5 and 1 names both.
        if (total.skipped > 0 || unstarted == 0)
            left.push_back(DescribeCount(static_cast<std::size_t>(total.skipped), "song"));
        if (unstarted > 0) left.push_back(DescribeCount(unstarted, "disk"));
        context.Error(fmt::format("interrupted: {} not converted; the same command again finishes the job",
                                  fmt::join(left, " and ")));
        return InterruptedExitStatus();
    }
    // One unusable disk is enough, even if the others converted, and it outranks failed songs.
    if (unusable) return kExitUnusable;
    // Songs counted as kept make the run fail just as failed ones do.
    return total.failed > 0 || total.kept > 0 || !reported ? kExitFailed : kExitOk;
}

} // namespace tembrix
