/*
 * Puts the outcome of one conversion into words on the error stream and into an exit status.
 * Damage and warnings are only said; an error or an interruption changes the status.
 */
#include "cli/conversion_words.h"

#include <fmt/format.h>

#include "cli/interrupt_guard.h"
#include "conversion/describe.h"

namespace tembrix {

int ExitStatusOf(const Error& error) {
    // A failed write gives 1; any other kind, such as a destination that already exists, gives 3.
    return error.kind == ErrorKind::WriteFailed ? kExitFailed : kExitUnusable;
}

std::string CliMessage(const Error& error) {
    if (error.kind == ErrorKind::DestinationExists || error.kind == ErrorKind::DestinationDiffers)
        return fmt::format("{}; --force replaces it", Describe(error));
    return Describe(error);
}

int ReportConversion(const CliContext& context, const ConversionResult& result) {
    if (!result) {
        context.Error(CliMessage(result.error()));
        return ExitStatusOf(result.error());
    }
    // Said before the test for cancellation, so that an interrupted conversion still reports the
    // damage found up to then.
    if (const std::string damage = DescribeDamage(*result); !damage.empty()) context.Warning(damage);
    for (const std::string& warning : result->warnings) context.Warning(warning);
    if (result->cancelled) {
        // Stopped while the song was still being read: nothing was written.
        context.Error(result->destination.empty() ? std::string("interrupted: nothing was written")
                                                  : fmt::format("interrupted: {} is incomplete", result->destination));
        return InterruptedExitStatus();
    }
    return kExitOk;
}

} // namespace tembrix
