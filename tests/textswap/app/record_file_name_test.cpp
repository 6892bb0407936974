// The name of a replace job's backup record file.
#include <gtest/gtest.h>

#include "record_file_name.h"

namespace {

TEST(RecordFileName, TimeOfTheStartAndTheProcessId) {
    platform::LocalTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 5;
    t.hour = 14;
    t.minute = 7;
    t.second = 9;
    EXPECT_EQ(RecordFileName(t, 0x1a2b), L"260305_140709_1a2b.qvbak");
    t.year = 3026;  // each millennium counts from its own base
    EXPECT_EQ(RecordFileName(t, 0x1a2b), L"260305_140709_1a2b.qvbak");
}

}  // namespace
