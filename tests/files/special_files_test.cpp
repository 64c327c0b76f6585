// Paths that are no regular file, and files larger than the reader allows: the read refuses
// them at once and says why, and the settings file, read the same way, stays as it is. Each
// read runs in a child process with a deadline, since the faults these tests guard against are
// a read that waits for ever (a pipe without a writer) and one that ends the process (an
// endless device).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "common/cancellation.h"
#include "common/charset.h"
#include "common/settings/settings_file.h"
#include "platform/files/posix_file_system.h"
#include "support/scratch_folder.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

class SpecialFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
        fs::create_symlink(path("pipe"), path("link-to-pipe"));
        fs::create_symlink("/dev/zero", path("link-to-zero"));
        fs::create_directory(path("folder"));
    }
    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }

    // The child's exit code, or nothing when it did not end by itself within the deadline
    // (or crashed).
    static std::optional<int> inChild(const std::function<int()>& work) {
        const pid_t child = fork();
        if (child == 0) {
            alarm(30);  // turns a read that never ends into a failure of the test
            _exit(work());
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status))
            return std::nullopt;
        return WEXITSTATUS(status);
    }

    testing::ScratchFolder folder_;
    PosixFileSystem files_;
};

TEST_F(SpecialFiles, AreRefusedWithoutWaitingOrReading) {
    const std::string paths[] = {path("pipe"),         path("link-to-pipe"), "/dev/zero",
                                 path("link-to-zero"), "/dev/null",          path("folder")};
    for (const std::string& special : paths) {
        const std::optional<int> refusal = inChild([&] {
            return static_cast<int>(files_.readRegularFile(special, 1 << 20, nullptr).refusal);
        });
        EXPECT_EQ(refusal, static_cast<int>(FileBytes::Refusal::NotRegularFile)) << special;
    }
    EXPECT_EQ(files_.readRegularFile(path("missing"), 1 << 20, nullptr).refusal,
              FileBytes::Refusal::Unreadable);
}

TEST_F(SpecialFiles, FileLargerThanTheLimitIsRefusedWithItsSize) {
    std::ofstream(path("table.txt"), std::ios::binary) << std::string(1000, 'x');
    fs::create_symlink(path("table.txt"), path("link-to-table"));
    struct Case {
        const char* name;
        std::string file;
        std::uint64_t limit;
        FileBytes::Refusal refusal;
    };
    const Case cases[] = {
        {"one byte over", path("table.txt"), 999, FileBytes::Refusal::TooLarge},
        {"at the limit", path("table.txt"), 1000, FileBytes::Refusal::None},
        {"through a link", path("link-to-table"), 1000, FileBytes::Refusal::None},
    };
    for (const Case& c : cases) {
        const FileBytes read = files_.readRegularFile(c.file, c.limit, nullptr);
        EXPECT_EQ(read.refusal, c.refusal) << c.name;
        EXPECT_EQ(read.size, 1000u) << c.name;
        EXPECT_EQ(read.bytes, c.refusal == FileBytes::Refusal::None
                                  ? std::optional<std::string>(std::string(1000, 'x'))
                                  : std::nullopt)
            << c.name;
    }
    std::ofstream{path("empty.txt"), std::ios::binary}.close();  // made empty
    EXPECT_EQ(files_.readFile(path("empty.txt"), 0), "");

    Cancellation cancelled;
    cancelled.cancel();
    EXPECT_EQ(files_.readRegularFile(path("table.txt"), 1000, &cancelled).refusal,
              FileBytes::Refusal::Cancelled);
}

// A pipe or an endless device where the settings file belongs: the skin reads as unset, and
// the close does not replace what is there.
TEST_F(SpecialFiles, SettingsFileThatIsNoRegularFileIsNeitherReadNorReplaced) {
    for (const std::string name : {"pipe", "link-to-zero"}) {
        const std::optional<int> outcome = inChild([&] {
            SettingsFile settings(files_, path(name));
            const bool readAsUnset = settings.read(gbk("设置"), gbk("颜色")).empty();
            const bool written = settings.write(gbk("设置"), gbk("颜色"), "2");
            return readAsUnset && !written ? 0 : 1;
        });
        EXPECT_EQ(outcome, 0) << name;
    }
    EXPECT_TRUE(fs::is_fifo(path("pipe")));
    EXPECT_TRUE(fs::is_symlink(path("link-to-zero")));
}

}  // namespace
}  // namespace kestrum
