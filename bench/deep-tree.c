/* Trees deeper than any path the system takes, made, checked and removed
 * through directory descriptors, with a few of them open at any time.
 *
 *   deep-tree make DIR LEVELS LENGTH   DIR and a chain of LEVELS directories
 *                                      below it, each named with LENGTH 'd's
 *                                      and holding one empty file, a.jpg
 *   deep-tree count DIR NAME           down the chain: prints how many levels
 *                                      there are and how many hold NAME
 *   deep-tree remove DIR               DIR and everything below it
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void fail(const char *what) {
    perror(what);
    exit(1);
}

static int open_below(int parent, const char *name) {
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) fail(name);
    return fd;
}

static void make(const char *top, long levels, int length) {
    char name[256];
    if (length < 1 || length > 255) {
        fprintf(stderr, "deep-tree: a name has 1 to 255 bytes\n");
        exit(2);
    }
    memset(name, 'd', (size_t)length);
    name[length] = '\0';
    if (mkdir(top, 0755) != 0) fail(top);
    int fd = open_below(AT_FDCWD, top);
    for (long level = 0; level < levels; ++level) {
        if (mkdirat(fd, name, 0755) != 0) fail("mkdirat");
        const int below = open_below(fd, name);
        close(fd);
        fd = below;
        const int file = openat(fd, "a.jpg", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0) fail("a.jpg");
        close(file);
    }
    close(fd);
}

/* Calls visit for every entry but the dots; returns how many there were. */
static long each_entry(int fd, void (*visit)(int fd, const struct dirent *entry, void *context), void *context) {
    const int readFd = dup(fd);
    if (readFd < 0) fail("dup");
    DIR *dir = fdopendir(readFd);
    if (dir == NULL) fail("fdopendir");
    long count = 0;
    const struct dirent *entry;
    while ((entry = readdir(dir)) != NULL) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        ++count;
        visit(fd, entry, context);
    }
    closedir(dir);
    return count;
}

static int is_directory(int fd, const struct dirent *entry) {
    struct stat st;
    if (entry->d_type != DT_UNKNOWN) return entry->d_type == DT_DIR;
    return fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

struct level {
    const char *wanted;
    int found;
    char subdirectory[256];
    int subdirectories;
};

static void look(int fd, const struct dirent *entry, void *context) {
    struct level *level = context;
    if (strcmp(entry->d_name, level->wanted) == 0) level->found = 1;
    if (is_directory(fd, entry)) {
        snprintf(level->subdirectory, sizeof level->subdirectory, "%s", entry->d_name);
        ++level->subdirectories;
    }
}

static void count(const char *top, const char *wanted) {
    long levels = 0;
    long holding = 0;
    int fd = open_below(AT_FDCWD, top);
    for (;;) {
        struct level level = {wanted, 0, "", 0};
        each_entry(fd, look, &level);
        if (levels > 0 && level.found) ++holding;
        if (level.subdirectories != 1) break;
        const int below = open_below(fd, level.subdirectory);
        close(fd);
        fd = below;
        ++levels;
    }
    close(fd);
    printf("%ld %ld\n", levels, holding);
}

/* The removal empties one directory at a time and moves its subdirectories
 * up into the top under fresh names, so that it never goes deeper than one
 * level below the top. */
struct removal {
    int top;
    char **queue;
    size_t queued;
    size_t room;
    unsigned long fresh;
};

static void push(struct removal *removal, const char *name) {
    if (removal->queued == removal->room) {
        removal->room = removal->room == 0 ? 16 : 2 * removal->room;
        removal->queue = realloc(removal->queue, removal->room * sizeof *removal->queue);
        if (removal->queue == NULL) fail("realloc");
    }
    removal->queue[removal->queued] = strdup(name);
    if (removal->queue[removal->queued] == NULL) fail("strdup");
    ++removal->queued;
}

static void clear(int fd, const struct dirent *entry, void *context) {
    struct removal *removal = context;
    if (!is_directory(fd, entry)) {
        if (unlinkat(fd, entry->d_name, 0) != 0) fail(entry->d_name);
    } else if (fd == removal->top) {
        push(removal, entry->d_name);
    } else {
        char name[32];
        for (;;) {
            snprintf(name, sizeof name, "#deep-tree-%lu", removal->fresh++);
            if (renameat2(fd, entry->d_name, removal->top, name, RENAME_NOREPLACE) == 0) break;
            if (errno != EEXIST) fail("renameat2");
        }
        push(removal, name);
    }
}

static void remove_tree(const char *top) {
    struct removal removal = {open_below(AT_FDCWD, top), NULL, 0, 0, 0};
    each_entry(removal.top, clear, &removal);
    while (removal.queued > 0) {
        char *name = removal.queue[--removal.queued];
        const int fd = open_below(removal.top, name);
        each_entry(fd, clear, &removal);
        close(fd);
        if (unlinkat(removal.top, name, AT_REMOVEDIR) != 0) fail(name);
        free(name);
    }
    free(removal.queue);
    close(removal.top);
    if (rmdir(top) != 0) fail(top);
}

int main(int argc, char **argv) {
    if (argc == 5 && strcmp(argv[1], "make") == 0) {
        make(argv[2], atol(argv[3]), atoi(argv[4]));
    } else if (argc == 4 && strcmp(argv[1], "count") == 0) {
        count(argv[2], argv[3]);
    } else if (argc == 3 && strcmp(argv[1], "remove") == 0) {
        remove_tree(argv[2]);
    } else {
        fprintf(stderr, "usage: deep-tree make DIR LEVELS LENGTH | count DIR NAME | remove DIR\n");
        return 2;
    }
    return 0;
}
