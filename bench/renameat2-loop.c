/* The bare job, for comparison: renames every *.jpg file of DIRECTORY (and, with
 * -r, of its subdirectories, depth first) to PREFIX%05d.jpg with
 * renameat2(RENAME_NOREPLACE), numbering from 1 in each directory. The names of a
 * directory are read completely before its first rename, as any renumbering tool
 * must, so that renamed files are not met again; nothing is checked.
 *
 * With -s the files are renamed in the order of their names, as kadrix-cli
 * must rename them by default (the order Windows lists a folder in), in place
 * of the order the file system lists them in. On ext4, which lists by a hash
 * of the name, that order alone costs time in the kernel; on tmpfs it does not.
 *
 * Usage: renameat2-loop [-r] [-s] DIRECTORY PREFIX */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct names {
    char *bytes;
    size_t used, size;
    size_t count;
};

static void add(struct names *list, const char *name)
{
    size_t length = strlen(name) + 1;
    if (list->used + length > list->size) {
        list->size = (list->size + length) * 2;
        list->bytes = realloc(list->bytes, list->size);
        if (!list->bytes) {
            perror("realloc");
            exit(2);
        }
    }
    memcpy(list->bytes + list->used, name, length);
    list->used += length;
    list->count++;
}

static int by_name(const void *a, const void *b)
{
    return strcmp(*(char *const *)a, *(char *const *)b);
}

static int has_jpg_extension(const char *name)
{
    const char *dot = strrchr(name, '.');
    return dot && strcasecmp(dot, ".jpg") == 0;
}

static int renumber(int parent, const char *path, const char *prefix, int recurse, int sorted)
{
    int failures = 0;
    int fd = openat(parent, path, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        perror(path);
        return 1;
    }
    DIR *dir = fdopendir(dup(fd));
    struct names files = {0}, subdirectories = {0};
    for (struct dirent *entry; (entry = readdir(dir)) != NULL;) {
        if (entry->d_type == DT_DIR) {
            if (recurse && strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                add(&subdirectories, entry->d_name);
        } else if (has_jpg_extension(entry->d_name)) {
            add(&files, entry->d_name);
        }
    }
    closedir(dir);

    const char *name = files.bytes;
    const char **order = NULL;  /* only with -s, so that the bare loop stays as it was */
    if (sorted) {
        order = malloc((files.count + 1) * sizeof *order);
        if (!order) {
            perror("malloc");
            exit(2);
        }
        for (size_t i = 0; i < files.count; ++i, name += strlen(name) + 1) order[i] = name;
        qsort(order, files.count, sizeof *order, by_name);
        name = files.bytes;
    }

    char target[512];
    for (size_t i = 0; i < files.count; ++i, name += strlen(name) + 1) {
        snprintf(target, sizeof target, "%s%05zu.jpg", prefix, i + 1);
        if (renameat2(fd, order ? order[i] : name, fd, target, RENAME_NOREPLACE) != 0) {
            perror(name);
            failures++;
        }
    }
    name = subdirectories.bytes;
    for (size_t i = 0; i < subdirectories.count; ++i, name += strlen(name) + 1)
        failures += renumber(fd, name, prefix, recurse, sorted);
    free(order);
    free(files.bytes);
    free(subdirectories.bytes);
    close(fd);
    return failures;
}

int main(int argc, char **argv)
{
    int recurse = 0, sorted = 0, first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        if (strcmp(argv[first], "-r") == 0) {
            recurse = 1;
        } else if (strcmp(argv[first], "-s") == 0) {
            sorted = 1;
        } else {
            break;
        }
    }
    if (argc != first + 2) {
        fprintf(stderr, "usage: %s [-r] [-s] DIRECTORY PREFIX\n", argv[0]);
        return 2;
    }
    return renumber(AT_FDCWD, argv[first], argv[first + 1], recurse, sorted) ? 1 : 0;
}
