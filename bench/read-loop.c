/* The bare job of reading dates, for comparison: lists DIRECTORY, then opens
 * each of its files relative to the directory, reads its first 64 KB and
 * closes it, nothing else. Two ways to read in parallel, for what they could
 * gain: with -t THREADS the files are shared out among that many threads,
 * each taking the next file not yet taken; with -a AHEAD one thread keeps
 * the next AHEAD files open, each asked with posix_fadvise(WILLNEED) for its
 * first 64 KB, so that the kernel reads them while one is read. With -h
 * the loop also makes the two calls kadrix-cli makes beside these three,
 * fstat and the read-ahead hint, for what they cost on their own.
 *
 * Usage: read-loop [-t THREADS | -a AHEAD | -h] DIRECTORY */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kHead = 64 * 1024, kMaxThreads = 64 };

static int directory_fd;
static char **names;
static size_t count;
static atomic_size_t next_file;
static atomic_size_t failures;
static int with_stat_and_hint;

static void *read_files(void *unused)
{
    (void)unused;
    char *buffer = malloc(kHead);
    if (!buffer) {
        perror("malloc");
        exit(2);
    }
    for (size_t i; (i = atomic_fetch_add(&next_file, 1)) < count;) {
        int fd = openat(directory_fd, names[i], O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && with_stat_and_hint) {
            struct stat st;
            if (fstat(fd, &st) != 0) atomic_fetch_add(&failures, 1);
            posix_fadvise(fd, 0, kHead, POSIX_FADV_WILLNEED);
        }
        if (fd < 0 || read(fd, buffer, kHead) < 0) atomic_fetch_add(&failures, 1);
        if (fd >= 0) close(fd);
    }
    free(buffer);
    return NULL;
}

static void read_files_ahead(size_t ahead)
{
    static char buffer[kHead];
    int *fds = malloc(count * sizeof *fds);
    if (!fds) {
        perror("malloc");
        exit(2);
    }
    size_t opened = 0;
    for (size_t i = 0; i < count; ++i) {
        for (; opened < count && opened <= i + ahead; ++opened) {
            fds[opened] = openat(directory_fd, names[opened], O_RDONLY | O_CLOEXEC);
            if (fds[opened] >= 0) posix_fadvise(fds[opened], 0, kHead, POSIX_FADV_WILLNEED);
        }
        if (fds[i] < 0 || read(fds[i], buffer, kHead) < 0) atomic_fetch_add(&failures, 1);
        if (fds[i] >= 0) close(fds[i]);
    }
    free(fds);
}

int main(int argc, char *argv[])
{
    int threads = 1;
    int ahead = 0;
    int opt;
    while ((opt = getopt(argc, argv, "t:a:h")) != -1) {
        if (opt == 'h' && (with_stat_and_hint = 1)) continue;
        if (opt == 't' && (threads = atoi(optarg)) >= 1 && threads <= kMaxThreads) continue;
        if (opt == 'a' && (ahead = atoi(optarg)) >= 1) continue;
        optind = argc;  /* a usage error */
        break;
    }
    if (optind + 1 != argc) {
        fprintf(stderr, "usage: read-loop [-t THREADS | -a AHEAD | -h] DIRECTORY\n");
        return 2;
    }
    directory_fd = open(argv[optind], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = directory_fd < 0 ? NULL : fdopendir(dup(directory_fd));
    if (!dir) {
        perror(argv[optind]);
        return 2;
    }
    size_t size = 0;
    for (struct dirent *d; (d = readdir(dir)) != NULL;) {
        if (d->d_type != DT_REG) continue;
        if (count == size) {
            size = size ? size * 2 : 1024;
            names = realloc(names, size * sizeof *names);
            if (!names) {
                perror("realloc");
                return 2;
            }
        }
        names[count++] = strdup(d->d_name);
    }
    closedir(dir);

    if (ahead > 0) {
        read_files_ahead((size_t)ahead);
    } else {
        pthread_t workers[kMaxThreads];
        for (int t = 1; t < threads; ++t) pthread_create(&workers[t], NULL, read_files, NULL);
        read_files(NULL);
        for (int t = 1; t < threads; ++t) pthread_join(workers[t], NULL);
    }
    if (failures) fprintf(stderr, "read-loop: %zu files not read\n", (size_t)failures);
    return failures ? 1 : 0;
}
