#include "cli/convert_all.h"

#include <deque>
#include <filesystem>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cli/batch_report.h"
#include "cli/interrupt_guard.h"
#include "cli/ordered_jobs.h"
#include "cli/progress_line.h"
#include "cli/tally.h"
#include "cli/transcript.h"
#include "conversion/describe.h"
#include "conversion/output_name.h"
#include "engine/utf8_path.h"

namespace tembrix {

namespace {

namespace fs = std::filesystem;

struct DiskJob {
    std::string path;
    std::string folder;
    Transcript transcript; // what it says, when disks are converted side by side
    DiskOutcome outcome;
};

// The name a disk is known by: its folder's, or its image's without the extension.
std::string DiskName(const std::string& path, bool isFolder) {
    fs::path absolute = fs::absolute(PathOf(path)).lexically_normal();
    if (!absolute.has_filename()) absolute = absolute.parent_path();
    return TextOf(isFolder ? absolute.filename() : absolute.stem());
}

// The disks in order, each with the folder its songs go to: `folder` itself
// for one disk, a folder of its own in it for each of several.
std::deque<DiskJob> PlanDisks(const ConvertAllOptions& options) {
    std::deque<DiskJob> jobs;
    std::vector<std::string> names;
    for (const std::string& path : options.disks) {
        std::error_code ec;
        const bool isFolder = fs::is_directory(PathOf(path), ec);
        DiskJob& job = jobs.emplace_back();
        job.path = path;
        names.push_back(SafeFolderName(DiskName(path, isFolder)));
    }
    names = UniqueFolderNames(std::move(names));
    for (std::size_t i = 0; i < jobs.size(); ++i)
        jobs[i].folder = jobs.size() == 1 ? options.folder : JoinPath(options.folder, names[i]);
    return jobs;
}

bool Read(const DiskJob& job) {
    return job.outcome.rows.empty() || job.outcome.rows.front().slot;
}

// A disk that was read has a summary line; one that was not has said why.
std::string DiskSummary(const DiskJob& job, bool dryRun) {
    if (!Read(job)) return fmt::format("{}: not started, interrupted", job.folder);
    return fmt::format("{}: {}{}", job.folder, TallyText(TallyOf(job.outcome.rows), dryRun),
                       job.outcome.interrupted ? ", interrupted" : "");
}

std::string Plural(std::size_t count, const char* one) {
    return fmt::format("{} {}{}", count, one, count == 1 ? "" : "s");
}

} // namespace

int ConvertAll(CliContext& context, const ConvertAllOptions& options) {
    std::deque<DiskJob> jobs = PlanDisks(options);
    const bool several = jobs.size() > 1;
    const unsigned threads = several ? options.jobs : 1;

    ClearInterrupt();
    const InterruptGuard interrupts;
    OrderedJobs run(jobs.size(), threads, [&](std::size_t i) {
        DiskJob& job = jobs[i];
        std::unique_ptr<ProgressObserver> own;
        if (context.progressFor)
            own = context.progressFor(i);
        else if (threads > 1)
            own = std::make_unique<NoProgress>();
        ProgressObserver& watcher = own ? *own : context.progress;
        CliContext said = several ? context.For(job.transcript.Out(), job.transcript.Err(), watcher)
                                  : context.For(context.out, context.err, watcher);
        job.outcome = ConvertDiskInto(said, job.path, job.folder, options.batch);
    });

    ProgressLine progress(context.err, several && context.ShowsProgress());
    Tally total;
    std::size_t unread = 0, unstarted = 0;
    bool interrupted = false, unusable = false;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        progress.Show(fmt::format("[{}/{}] {}", i + 1, jobs.size(), jobs[i].path));
        run.Wait(i);
        progress.Clear();
        const DiskJob& job = jobs[i];
        job.transcript.PlayBack(context.out, context.err);
        total += TallyOf(job.outcome.rows);
        interrupted = interrupted || job.outcome.interrupted;
        unusable = unusable || job.outcome.status == kExitUnusable;
        if (!Read(job)) (job.outcome.interrupted ? unstarted : unread) += 1;
        if (!context.Quiet() && (Read(job) || job.outcome.interrupted))
            context.out << DiskSummary(job, options.batch.dryRun) << '\n';
    }
    if (several && !context.Quiet())
        context.out << fmt::format("total of {}{}: {}{}\n", Plural(jobs.size(), "disk"),
                                   unread > 0 ? fmt::format(" ({} not read)", unread) : "",
                                   TallyText(total, options.batch.dryRun), interrupted ? ", interrupted" : "");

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
        if (total.skipped > 0 || unstarted == 0)
            left.push_back(Plural(static_cast<std::size_t>(total.skipped), "song"));
        if (unstarted > 0) left.push_back(Plural(unstarted, "disk"));
        context.Error(fmt::format("interrupted: {} not converted; the same command again finishes the job",
                                  fmt::join(left, " and ")));
        return InterruptedExitStatus();
    }
    if (unusable) return kExitUnusable;
    return total.failed > 0 || !reported ? kExitFailed : kExitOk;
}

} // namespace tembrix
