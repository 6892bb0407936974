/*
 * Joins the file timestamp of the job's start time and the process id with the backup suffix.
 */
#include "record_file_name.h"

#include "foundation/file_timestamp.h"
#include "uikit/app.h"

using namespace foundation;

std::wstring RecordFileName(const platform::LocalTime& time, unsigned long processId) {
    return MakeFileTimestamp(time, processId, true) + L"." + kBackupSuffix;
}
