#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "Cli.h"
#include "InProcessRun.h"
#include "InterferedFileSystem.h"
#include "PosixJournalStore.h"
#include "TempTree.h"
#include "Utf8Length.h"

// Runs and undos where the system's identities of one file disagree: on an
// overlay whose lower layer lies on another file system (directories report
// the overlay's device and inode, files their layer's, a copied-up file its
// lower inode) and through bind mounts; and on file systems made on an image
// file, with and without births. Mounting needs the right to; where it is
// refused, or the file system cannot be made here, the tests skip.

namespace {

using Result = CliResult;

class Mounted : public testing::Test {
protected:
    void TearDown() override {
        for (auto at = mounts.rbegin(); at != mounts.rend(); ++at) umount2(at->c_str(), MNT_DETACH);
    }

    // False when the system refuses it; the test then skips.
    bool Mount(const char* source, const std::string& target, const char* type, const std::string& options,
               unsigned long flags = 0) {
        if (mount(source, target.c_str(), type, flags, options.empty() ? nullptr : options.c_str()) != 0) return false;
        mounts.push_back(target);
        return true;
    }

    Result Run(const std::vector<std::string>& args) {
        CliPlatform platform{fs, asToday, clock, {kPosixPathRules, Utf8Length, nullptr}, {}, &journals};
        return RunCliInProcess(platform, args);
    }

    TempTree tree;
    InterferedFileSystem fs;
    const EarlierJournalsAsToday asToday;
    FixedClock clock;
    PosixJournalStore journals{tree.Path("journals")};
    std::vector<std::string> mounts;
};

// The lower layer on a tmpfs of its own, the upper on the tree's file system.
class Overlay : public Mounted {
protected:
    void SetUp() override {
        for (const char* directory : {"lower", "upper", "work", "merged"}) tree.Directory(directory);
        if (!Mount("kadrix-lower", tree.Path("lower"), "tmpfs", "size=1m")) GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    void MountOverlay() {
        const std::string options = "lowerdir=" + tree.Path("lower") + ",upperdir=" + tree.Path("upper") +
                                    ",workdir=" + tree.Path("work");
        if (!Mount("kadrix-overlay", tree.Path("merged"), "overlay", options)) {
            GTEST_SKIP() << "cannot mount an overlay here";
        }
    }
};

TEST_F(Overlay, TheRunKnowsItsOwnLogAndJournalEntersEveryDirectoryAndIsUndone) {
    // Directories of the lower layer only, of the upper only and of both;
    // the log lies in the lower layer and is copied up when it is opened.
    for (const char* directory : {"lower/top", "lower/top/low", "lower/top/both", "upper/top", "upper/top/both",
                                  "upper/top/up"}) {
        tree.Directory(directory);
    }
    for (const char* file : {"lower/top/a.jpg", "lower/top/zz.jpg", "lower/top/low/b.jpg", "lower/top/both/c.jpg",
                             "upper/top/both/d.jpg", "upper/top/up/e.jpg"}) {
        tree.File(file, file);
    }
    MountOverlay();
    if (IsSkipped()) return;
    const std::string top = tree.Path("merged/top");
    const std::string journal = top + "/yy.jpg";

    Result r = Run({"-r", "-N", "x", "--log=" + top + "/zz.jpg", "--journal=" + journal, top});

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("'zz.jpg' to 'x00002.jpg' in '" + top + "': The run's own log file\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("'yy.jpg' to 'x00001.jpg' in '" + top + "': The run's own journal\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(tree.Names("merged/top"),
              (std::vector<std::string>{"both", "low", "up", "x00000.jpg", "yy.jpg", "zz.jpg"}));
    EXPECT_EQ(tree.Names("merged/top/low"), std::vector<std::string>{"x00000.jpg"});
    EXPECT_EQ(tree.Names("merged/top/both"), (std::vector<std::string>{"x00000.jpg", "x00001.jpg"}));
    EXPECT_EQ(tree.Names("merged/top/up"), std::vector<std::string>{"x00000.jpg"});
    EXPECT_EQ(r.err.find("Directory gone or replaced"), std::string::npos) << r.err;

    r = Run({"--undo=" + journal});

    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(tree.Names("merged/top"), (std::vector<std::string>{"a.jpg", "both", "low", "up", "yy.jpg", "zz.jpg"}));
    EXPECT_EQ(tree.Names("merged/top/low"), std::vector<std::string>{"b.jpg"});
    EXPECT_EQ(tree.Names("merged/top/both"), (std::vector<std::string>{"c.jpg", "d.jpg"}));
    EXPECT_EQ(tree.Names("merged/top/up"), std::vector<std::string>{"e.jpg"});
    EXPECT_EQ(tree.Read("merged/top/both/c.jpg"), "lower/top/both/c.jpg");
}

// Where a directory's d_ino and st_ino differ, an exchanged one is still told.
// Without redirect_dir an overlay renames only directories of its upper layer.
TEST_F(Overlay, ASubdirectoryExchangedAfterTheListingIsNotEntered) {
    for (const char* directory : {"lower/top", "lower/top/low", "upper/top", "upper/top/up", "upper/outside"}) {
        tree.Directory(directory);
    }
    for (const char* file : {"lower/top/low/b.jpg", "upper/top/up/e.jpg", "upper/outside/c.jpg"}) tree.File(file, file);
    MountOverlay();
    if (IsSkipped()) return;
    const std::string top = tree.Path("merged/top");
    fs.beforeOpenSubdirectory = [&](const std::string& path) {
        if (path != top + "/up") return;
        ASSERT_EQ(renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, tree.Path("merged/outside").c_str(), RENAME_EXCHANGE), 0)
            << std::strerror(errno);
    };

    const Result r = Run({"-r", "-N", "x", top});

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(tree.Names("merged/top/up"), std::vector<std::string>{"c.jpg"});
    EXPECT_EQ(tree.Names("merged/outside"), std::vector<std::string>{"e.jpg"});
    EXPECT_EQ(tree.Names("merged/top/low"), std::vector<std::string>{"x00000.jpg"});
    EXPECT_EQ(r.err, "kadrix-cli: could not rename 'c.jpg' to 'x00000.jpg' in '" + top +
                         "/up': Directory gone or replaced\nSCAN COMPLETED!\n");
}

// The top reached by its own path, its log and journal through a bind mount of it.
TEST_F(Mounted, TheRunKnowsItsOwnLogAndJournalThroughABindMount) {
    tree.Directory("top");
    tree.File("top/a.jpg");
    tree.Directory("bound");
    if (!Mount(tree.Path("top").c_str(), tree.Path("bound"), nullptr, "", MS_BIND)) {
        GTEST_SKIP() << "cannot bind-mount here";
    }
    const std::string top = tree.Path("top");

    const Result r =
        Run({"-N", "x", "--log=" + tree.Path("bound/zz.jpg"), "--journal=" + tree.Path("bound/yy.jpg"), top});

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(tree.Names("top"), (std::vector<std::string>{"x00000.jpg", "yy.jpg", "zz.jpg"}));
    EXPECT_NE(r.err.find("The run's own log file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("The run's own journal"), std::string::npos) << r.err;
}

// A directory mounted inside the tree is not the one the listing gave there.
TEST_F(Mounted, ADirectoryMountedInTheTreeIsNotEntered) {
    tree.Directory("top");
    tree.Directory("top/inner");
    tree.Directory("elsewhere");
    tree.File("elsewhere/b.jpg", "not ours");
    if (!Mount(tree.Path("elsewhere").c_str(), tree.Path("top/inner"), nullptr, "", MS_BIND)) {
        GTEST_SKIP() << "cannot bind-mount here";
    }

    const Result r = Run({"-r", "-N", "x", tree.Path("top")});

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(tree.Names("elsewhere"), std::vector<std::string>{"b.jpg"});
    EXPECT_EQ(r.err, "kadrix-cli: could not rename 'b.jpg' to 'x00000.jpg' in '" + tree.Path("top/inner") +
                         "': Directory gone or replaced\nSCAN COMPLETED!\n");
}

// A journal directory on a file system mounted read-only, and one on a file
// system that is full: the run renames nothing, leaves no journal there and
// exits 1; --no-journal renames.
TEST_F(Mounted, AJournalDirectoryReadOnlyOrFullRenamesNothing) {
    tree.Directory("top");
    for (const char* directory : {"read-only", "full"}) tree.Directory(directory);
    if (!Mount("kadrix-read-only", tree.Path("read-only"), "tmpfs", "size=64k", MS_RDONLY) ||
        !Mount("kadrix-full", tree.Path("full"), "tmpfs", "size=64k")) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    tree.Directory("full/journal");
    {
        const int filler = open(tree.Path("full/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_NE(filler, -1) << std::strerror(errno);
        const std::string block(4096, 'f');
        while (write(filler, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        close(filler);
    }
    const std::string top = tree.Path("top");
    for (const char* where : {"read-only/journal", "full/journal"}) {
        SCOPED_TRACE(where);
        tree.File("top/a.jpg", "a");
        PosixJournalStore store(tree.Path(where));
        CliPlatform platform{fs, asToday, clock, {kPosixPathRules, Utf8Length, nullptr}, {}, &store};

        Result r = RunCliInProcess(platform, {"-N", "x", top});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("konnte nicht angelegt werden."), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\nkadrix-cli: nothing was renamed; '--no-journal' renames without a journal"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(tree.Names("top"), std::vector<std::string>{"a.jpg"});
        EXPECT_TRUE(store.Names().empty());

        r = RunCliInProcess(platform, {"-N", "x", "--no-journal", top});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(tree.Names("top"), std::vector<std::string>{"x00000.jpg"});
        ASSERT_EQ(std::remove(tree.Path("top/x00000.jpg").c_str()), 0);
    }
}

// A file system made on an image file in the tree, loop-mounted at "mnt".
struct ImageKind {
    const char* name;
    const char* make;  // the command that makes it on the image, which follows
    const char* size;
    bool reusesInodes;  // a freed inode is handed out again at once
};

void PrintTo(const ImageKind& kind, std::ostream* out) { *out << kind.name; }

class FreedInode : public Mounted, public testing::WithParamInterface<ImageKind> {
protected:
    void SetUp() override {
        tree.Directory("mnt");
        const ImageKind& kind = GetParam();
        if (kind.make == nullptr) {
            if (!Mount("kadrix-tmpfs", tree.Path("mnt"), "tmpfs", "size=4m")) GTEST_SKIP() << "cannot mount a tmpfs here";
            return;
        }
        const std::string image = tree.Path("image");
        const std::string quiet = " >/dev/null 2>&1";
        if (std::system(("truncate -s " + std::string(kind.size) + " '" + image + "'" + quiet).c_str()) != 0 ||
            std::system((std::string(kind.make) + " '" + image + "'" + quiet).c_str()) != 0) {
            GTEST_SKIP() << "cannot make " << kind.name << " here (" << kind.make << ")";
        }
        if (std::system(("mount -o loop '" + image + "' '" + tree.Path("mnt") + "'" + quiet).c_str()) != 0) {
            GTEST_SKIP() << "cannot loop-mount " << kind.name << " here";
        }
        mounts.push_back(tree.Path("mnt"));
    }
};

// The run's file is deleted after the run, and another of the same size and
// last write takes its name, under the freed inode where the file system
// hands it out again: the undo leaves it, and gives the other file back.
TEST_P(FreedInode, AFileThatTookAFreedInodeIsNotRenamedBack) {
    const std::string top = tree.Path("mnt/top");
    tree.Directory("mnt/top");
    tree.File("mnt/top/a.jpg", "aaaa");
    tree.File("mnt/top/b.jpg", "bbbb");
    const std::string journal = tree.Path("journal");
    Result r = Run({"-N", "x", "--journal=" + journal, top});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(tree.Names("mnt/top"), (std::vector<std::string>{"x00000.jpg", "x00001.jpg"}));

    const std::string renamed = top + "/x00000.jpg";
    struct stat old;
    ASSERT_EQ(stat(renamed.c_str(), &old), 0);
    ASSERT_EQ(unlink(renamed.c_str()), 0);
    // New files beside the tree until one is given the freed inode; each is
    // kept, so that none frees it again.
    bool reused = false;
    for (int i = 0; i < 64 && !reused; ++i) {
        const std::string spare = tree.Path("mnt/spare" + std::to_string(i));
        tree.File("mnt/spare" + std::to_string(i), "cccc");
        struct stat st;
        ASSERT_EQ(stat(spare.c_str(), &st), 0);
        reused = st.st_ino == old.st_ino;
        if (reused || i == 63) {
            ASSERT_EQ(rename(spare.c_str(), renamed.c_str()), 0);
        }
    }
    if (GetParam().reusesInodes) {
        ASSERT_TRUE(reused) << "the freed inode was not handed out again";
    }
    RecordProperty("freedInodeTaken", reused ? "yes" : "no");
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, renamed.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

    r = Run({"--undo=" + journal});

    EXPECT_EQ(tree.Names("mnt/top"), (std::vector<std::string>{"b.jpg", "x00000.jpg"})) << r.out;
    EXPECT_EQ(tree.Read("mnt/top/x00000.jpg"), "cccc");
    EXPECT_EQ(tree.Read("mnt/top/b.jpg"), "bbbb");
    EXPECT_NE(r.out.find("\t0001 - LEFT:  x00000.jpg -> a.jpg (another file now)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\t0002 - UNDONE:  x00001.jpg -> b.jpg"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, FreedInode,
    testing::Values(ImageKind{"ext4", "mkfs.ext4 -q -F -I 256", "16M", true},
                    ImageKind{"ext4 without births", "mkfs.ext4 -q -F -I 128", "16M", true},
                    ImageKind{"xfs", "mkfs.xfs -q -f", "300M", false},
                    ImageKind{"btrfs", "mkfs.btrfs -q -f", "128M", false}, ImageKind{"tmpfs", nullptr, "", false}),
    [](const testing::TestParamInfo<ImageKind>& info) {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c) name.push_back(*c == ' ' ? '_' : *c);
        return name;
    });

}  // namespace
