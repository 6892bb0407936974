// The name of a replace job's backup record file: the local time of the job's start and the
// program's process id, "yymmdd_hhmmss_<hex>.qvbak" (260305_140709_1a2b.qvbak). Any thread.
#pragma once

#include <string>

#include "platform/clock.h"

std::wstring RecordFileName(const platform::LocalTime& time, unsigned long processId);
