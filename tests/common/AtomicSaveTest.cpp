/*
 * Checks SaveFileAtomically against real files in a fresh temporary folder for each test. A save
 * either leaves the whole new bytes in the target, or returns a reason and keeps the target as it
 * was, and it never leaves a temporary file beside the target. After each call the test reads the
 * target back with ReadAll and scans the folder with Leftovers. The second test covers a check
 * callback that sees the bytes read back, the keeping of the old file's permissions, and saving
 * through a symbolic link.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/AtomicSave.h"

namespace basepad {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names in `folder` that start like the temporary files of a save to `name`.
std::vector<std::string> Leftovers(const fs::path& folder, const std::string& name) {
    std::vector<std::string> found;
    // Given an error code, a folder that does not exist ends the loop at once instead of throwing,
    // so the missing-folder case finds no leftovers.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().starts_with(name + ".")) found.push_back(entry.path().string());
    return found;
}

class AtomicSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the folder unique to each run and each test;
        // removing it first clears whatever an interrupted run left behind.
        dir_ = fs::temp_directory_path() /
               ("basepad-atomic-save-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The locked folder of the first test has no write bit; giving the owner every right back
        // lets remove_all delete what is inside it.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

// The target afterwards holds the new bytes on success and its old state on
// failure, and nothing half-written stays in the folder.
TEST_F(AtomicSaveTest, WritesWholeOrLeavesTheTargetAsItWas) {
    // Starts with a CR LF and adds 100000 more bytes, so the exact comparison below shows the
    // bytes are written whole and unchanged.
    const std::string bytes = "LOCUS new\r\n" + std::string(100000, 'A');
    fs::create_directories(dir_ / "folder.dna");
    fs::create_directories(dir_ / "locked");
    std::ofstream(dir_ / "old.dna", std::ios::binary) << "old bytes";
    std::ofstream(dir_ / "locked" / "kept.dna", std::ios::binary) << "kept";
    // Read and search only, so creating a file inside the folder must fail for an ordinary user.
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Permissions do not stop root; a folder of the kernel's does.
    const bool rootIgnoresPermissions = ::access((dir_ / "locked").c_str(), W_OK) == 0;
    // For root the target moves to a path under /sys/kernel, where the test still expects
    // Permission denied and no file afterwards.
    const fs::path locked = rootIgnoresPermissions ? fs::path("/sys/kernel/basepad-test.dna") : dir_ / "locked" / "kept.dna";

    struct Case {
        const char* what;
        fs::path target;
        const char* reason;     // empty for a save that succeeds
        const char* contentAfter;  // nullptr: the target is not a file afterwards
    };
    const Case cases[] = {
        {"a new file", dir_ / "new.dna", "", nullptr},
        {"an existing file replaced", dir_ / "old.dna", "", nullptr},
        {"a target that is a folder", dir_ / "folder.dna", "Is a directory", nullptr},
        {"an unwritable folder", locked, "Permission denied", rootIgnoresPermissions ? nullptr : "kept"},
        {"a missing folder", dir_ / "missing" / "x.dna", "No such file or directory", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto failure = SaveFileAtomically(c.target.string(), bytes);
        // An empty reason marks a save that must succeed; contentAfter is not looked at in that
        // branch.
        if (*c.reason == '\0') {
            EXPECT_FALSE(failure) << *failure;
            EXPECT_EQ(ReadAll(c.target), bytes);
        } else {
            ASSERT_TRUE(failure);
            EXPECT_EQ(*failure, c.reason);
            EXPECT_EQ(SaveFailureMessage(c.target.string(), *failure),
                      "Cannot write the file: " + c.target.string() + ": " + c.reason);
            if (c.contentAfter) {
                EXPECT_EQ(ReadAll(c.target), c.contentAfter);
            } else if (c.target.filename() != "folder.dna") {
                EXPECT_FALSE(fs::exists(c.target));
            }
        }
        // For the missing-folder case the parent does not exist, so Leftovers finds nothing there.
        EXPECT_TRUE(Leftovers(c.target.parent_path(), c.target.filename().string()).empty());
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.dna"));
}

// The replaced file keeps its permissions, and a link to it stays a link; a
// check that refuses the copy read back keeps the old file.
TEST_F(AtomicSaveTest, ReplacesInPlaceOfTheOldFileOnly) {
    const fs::path path = dir_ / "x.txt";
    std::ofstream(path, std::ios::binary) << "old";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string seen;
    // This check callback records the bytes it is given and rejects them, so the save must fail
    // after the copy is written.
    const auto refuse = [&](std::string_view back) {
        seen = back;
        return false;
    };
    const auto refused = SaveFileAtomically(path.string(), "new", refuse);
    ASSERT_TRUE(refused);
    // The callback saw the new bytes from the written copy, while the target still holds the old
    // ones.
    EXPECT_EQ(seen, "new");
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_TRUE(Leftovers(dir_, "x.txt").empty());

    EXPECT_FALSE(SaveFileAtomically(path.string(), "new", [](std::string_view) { return true; }));
    EXPECT_EQ(ReadAll(path), "new");
    // Masking with perms::all compares only the permission bits; the replacement keeps owner read
    // and write plus group read.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const fs::path link = dir_ / "link.txt";
    fs::create_symlink(path, link);
    // Saving through the symbolic link leaves the link a link and puts the new bytes in the file
    // it points to.
    EXPECT_FALSE(SaveFileAtomically(link.string(), "through the link"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(path), "through the link");
}

}  // namespace
}  // namespace basepad
