/*
 * Checks that a stamp of a file's size, time and, below kHashedFileLimit, a hash of its bytes
 * later tells whether another program changed the file. TakeFileStamp records the stamp and
 * FileChangedSince compares the file as it now is against it. With a hash the bytes decide, so a
 * new time over the same bytes counts as unchanged; without one, a new time counts as a change.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "documents/FileStamp.h"

namespace basepad {
namespace {

// Truncates and writes raw bytes, so each case starts from known content of known size.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Touch(const std::string& path) {
    // Moves the modification time five seconds on without touching the bytes.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
}

struct StampCase {
    const char* name;
    std::function<void(const std::string& path)> change;
    bool forgetHash;  // stands for a file too big to hash
    bool changed;
};

TEST(FileStampTest, TellsWhatAnotherProgramDidToTheFile) {
    const StampCase cases[] = {
        {"untouched", [](const std::string&) {}, false, false},
        {"untouched_unhashed", [](const std::string&) {}, true, false},
        {"same_size_other_bytes", [](const std::string& p) { Write(p, "LOCUS   pBAD30\n"); }, false, true},
        {"other_size", [](const std::string& p) { Write(p, "LOCUS   pBR322 longer\n"); }, false, true},
        {"emptied", [](const std::string& p) { Write(p, ""); }, false, true},
        {"deleted", [](const std::string& p) { std::filesystem::remove(p); }, false, true},
        {"deleted_unhashed", [](const std::string& p) { std::filesystem::remove(p); }, true, true},
        {"touched_same_bytes", Touch, false, false},
        {"touched_unhashed", Touch, true, true},
        {"rewritten_same_bytes", [](const std::string& p) { Write(p, "LOCUS   pBR322\n"); }, false, false},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ::testing::TempDir() + "/stamp_" + c.name + ".gb";
        Write(path, "LOCUS   pBR322\n");
        std::optional<FileStamp> stamp = TakeFileStamp(path);
        ASSERT_TRUE(stamp);
        // The starting content, "LOCUS   pBR322" and a line break, is 15 bytes.
        EXPECT_EQ(stamp->size, 15u);
        ASSERT_TRUE(stamp->hash);
        // With no hash only size and time are compared, which is why touched_unhashed counts as
        // changed and touched_same_bytes does not.
        if (c.forgetHash) stamp->hash.reset();
        c.change(path);
        EXPECT_EQ(FileChangedSince(path, *stamp), c.changed);
        std::filesystem::remove(path);
    }
}

TEST(FileStampTest, BigFilesGoByTimeAndSize) {
    const std::string path = ::testing::TempDir() + "/stamp_big.seq";
    // One byte over the limit, so no hash is taken.
    Write(path, std::string(kHashedFileLimit + 1, 'A'));
    const std::optional<FileStamp> stamp = TakeFileStamp(path);
    ASSERT_TRUE(stamp);
    EXPECT_FALSE(stamp->hash);
    EXPECT_FALSE(FileChangedSince(path, *stamp));
    Touch(path);
    EXPECT_TRUE(FileChangedSince(path, *stamp));
    std::filesystem::remove(path);
}

TEST(FileStampTest, NoStampForWhatIsNotAFile) {
    EXPECT_FALSE(TakeFileStamp(::testing::TempDir() + "/stamp_missing.gb"));
    // Neither a missing path nor a directory yields a stamp.
    EXPECT_FALSE(TakeFileStamp(::testing::TempDir()));
}

}  // namespace
}  // namespace basepad
