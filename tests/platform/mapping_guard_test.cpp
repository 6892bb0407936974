// A file shortened while it is mapped must not end the process: the bytes past its new end
// read as zeros and the mapping says it was cut short. Faults that no mapping of ours explains
// still end the process.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/mapping.h"
#include "temp_folder.h"

namespace {

std::string Bytes(std::size_t size) {
    std::string bytes(size, 'x');
    for (std::size_t i = 0; i < size; i += 97) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

void Write(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Every byte of the mapping, read the way a reader reads it.
std::string ReadAll(const platform::MappedFile& m) { return std::string(m.data(), m.size()); }

class MappingGuard : public ::testing::Test {
protected:
    void TearDown() override { platform::SetMappingSlackForTests(0, 0); }
    TempFolder dir;
    const long page = ::sysconf(_SC_PAGESIZE);
};

TEST_F(MappingGuard, BytesPastTheEndReadAsZerosAndTheMappingIsCutShort) {
    const std::string path = (dir.path() / "log.txt").string();
    struct Case {
        const char* name;
        std::size_t size;   // bytes the file holds
        std::size_t extra;  // bytes mapped past them
        bool cutShort;
    };
    const auto p = static_cast<std::size_t>(page);
    const Case cases[] = {
        {"as it is", 2 * p, 0, false},
        {"2 bytes more, across a page", 2 * p, 2, true},
        {"2 bytes more, inside the last page", 2 * p - 10, 2, true},
        {"pages more", 3 * p, 5 * p, true},
    };
    for (const Case& c : cases) {
        const std::string bytes = Bytes(c.size);
        Write(path, bytes);
        platform::SetMappingSlackForTests(c.extra, 1);
        platform::MappedFile m;
        ASSERT_TRUE(m.Open(platform::WidePath(path))) << c.name;
        ASSERT_EQ(m.size(), c.size + c.extra) << c.name;
        EXPECT_EQ(ReadAll(m), bytes + std::string(c.extra, '\0')) << c.name;
        EXPECT_EQ(m.CutShort(), c.cutShort) << c.name;
    }
}

TEST_F(MappingGuard, TruncatedAfterOpeningAndGrownAfterOpening) {
    const std::string path = (dir.path() / "log.txt").string();
    const auto p = static_cast<std::size_t>(page);
    const std::string bytes = Bytes(4 * p);
    Write(path, bytes);
    platform::MappedFile shortened;
    ASSERT_TRUE(shortened.Open(platform::WidePath(path)));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(p + 5)), 0);
    EXPECT_EQ(ReadAll(shortened), bytes.substr(0, p + 5) + std::string(3 * p - 5, '\0'));
    EXPECT_TRUE(shortened.CutShort());
    // The same range mapped again after the close is a plain mapping again.
    shortened.Close();
    Write(path, bytes);
    platform::MappedFile grown;
    ASSERT_TRUE(grown.Open(platform::WidePath(path)));
    Write(path, bytes + bytes);
    EXPECT_EQ(ReadAll(grown), bytes);
    EXPECT_FALSE(grown.CutShort());
}

TEST_F(MappingGuard, FaultOutsideOurMappingsStillEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = (dir.path() / "other.txt").string();
    Write(path, Bytes(static_cast<std::size_t>(2 * page)));
    platform::MappedFile ours;  // the guard is in place
    ASSERT_TRUE(ours.Open(platform::WidePath(path)));
    EXPECT_DEATH(
        {
            const int fd = ::open(path.c_str(), O_RDONLY);
            auto* bytes = static_cast<volatile const char*>(
                ::mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ, MAP_PRIVATE, fd, 0));
            if (::ftruncate(::open(path.c_str(), O_WRONLY), 0) != 0) std::_Exit(0);
            std::_Exit(bytes[page] == 0 ? 0 : 0);
        },
        "");
}

}  // namespace
