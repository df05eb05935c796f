/* The bare job, for comparison: renames every *.jpg file of DIRECTORY (and, with
 * -r, of its subdirectories, depth first) to PREFIX%05d.jpg with
 * renameat2(RENAME_NOREPLACE), numbering from 1 in each directory. The names of a
 * directory are read completely before its first rename, as any renumbering tool
 * must, so that renamed files are not met again; nothing is sorted or checked.
 *
 * Usage: renameat2-loop [-r] DIRECTORY PREFIX */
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

static int has_jpg_extension(const char *name)
{
    const char *dot = strrchr(name, '.');
    return dot && strcasecmp(dot, ".jpg") == 0;
}

static int renumber(int parent, const char *path, const char *prefix, int recurse)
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

    char target[512];
    const char *name = files.bytes;
    for (size_t i = 0; i < files.count; ++i, name += strlen(name) + 1) {
        snprintf(target, sizeof target, "%s%05zu.jpg", prefix, i + 1);
        if (renameat2(fd, name, fd, target, RENAME_NOREPLACE) != 0) {
            perror(name);
            failures++;
        }
    }
    name = subdirectories.bytes;
    for (size_t i = 0; i < subdirectories.count; ++i, name += strlen(name) + 1)
        failures += renumber(fd, name, prefix, recurse);
    free(files.bytes);
    free(subdirectories.bytes);
    close(fd);
    return failures;
}

int main(int argc, char **argv)
{
    int recurse = argc > 1 && strcmp(argv[1], "-r") == 0;
    if (argc != 3 + recurse) {
        fprintf(stderr, "usage: %s [-r] DIRECTORY PREFIX\n", argv[0]);
        return 2;
    }
    return renumber(AT_FDCWD, argv[1 + recurse], argv[2 + recurse], recurse) ? 1 : 0;
}
