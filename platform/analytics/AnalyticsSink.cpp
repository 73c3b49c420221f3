/*
 * Maps a progression status to its fixed text.
 */
#include "platform/analytics/AnalyticsSink.h"

namespace platform {

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Start";
}

}  // namespace platform
