#include "textswap/write_failures.h"

namespace textswap {

using platform::FailureCause;

const wchar_t* WriteFailureText(FailureCause cause) {
    switch (cause) {
        case FailureCause::kNoRoom: return kNoRoomUnchanged;
        case FailureCause::kNoDescriptor: return kTooManyOpenFilesUnchanged;
        case FailureCause::kNoPermission: return kNoWritePermissionUnchanged;
        default: return kNotWrittenUnchanged;
    }
}

const wchar_t* BackupFailureText(FailureCause cause) {
    return cause == FailureCause::kNoRoom ? kNoRoomForBackupUnchanged : kBackupFailedUnchanged;
}

const wchar_t* ReplaceFailureText(FailureCause cause) {
    // Across file systems the rename copies, and can run out of room or descriptors.
    if (cause == FailureCause::kNoRoom || cause == FailureCause::kNoDescriptor) return WriteFailureText(cause);
    return kNotReplacedUnchanged;
}

}  // namespace textswap
