/* floor_pages: the least a run that writes kalipto's pages can cost.
 *
 *   floor_pages PAGES_DIR OUT_DIR
 *
 * Lists the regular files of PAGES_DIR (the folder of a kalipto run) with
 * their sizes, then creates in OUT_DIR (made if missing) a file of the same
 * name and size for each, with one open, one write and one close, as plainly
 * as a program can. Only that second part is timed; its wall, user and
 * system seconds are printed on one line:
 *
 *   files=N bytes=B wall=S user=S system=S
 */

#define _POSIX_C_SOURCE 200809L

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct page {
  char* name;
  size_t size;
};

static double seconds(struct timeval t) { return (double)t.tv_sec + (double)t.tv_usec / 1e6; }

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* The regular files of |dir|, in directory order. Exits on failure. */
static struct page* listPages(const char* dir, size_t* count) {
  DIR* d = opendir(dir);
  if (d == NULL) {
    fprintf(stderr, "floor_pages: cannot list %s: %s\n", dir, strerror(errno));
    exit(1);
  }
  size_t capacity = 1024;
  struct page* pages = malloc(capacity * sizeof *pages);
  *count = 0;
  struct dirent* entry;
  while (pages != NULL && (entry = readdir(d)) != NULL) {
    struct stat info;
    if (fstatat(dirfd(d), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
      continue;
    if (*count == capacity) {
      capacity *= 2;
      pages = realloc(pages, capacity * sizeof *pages);
      if (pages == NULL) break;
    }
    pages[*count].name = strdup(entry->d_name);
    pages[*count].size = (size_t)info.st_size;
    ++*count;
  }
  closedir(d);
  if (pages == NULL) {
    fprintf(stderr, "floor_pages: out of memory\n");
    exit(1);
  }
  return pages;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: floor_pages PAGES_DIR OUT_DIR\n");
    return 2;
  }
  size_t count;
  struct page* pages = listPages(argv[1], &count);
  size_t largest = 1;
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    if (pages[i].size > largest) largest = pages[i].size;
    total += pages[i].size;
  }
  char* bytes = malloc(largest);
  if (bytes == NULL) return 1;
  memset(bytes, 'x', largest);
  if (mkdir(argv[2], 0777) != 0 && errno != EEXIST) {
    fprintf(stderr, "floor_pages: cannot create %s: %s\n", argv[2], strerror(errno));
    return 1;
  }
  int out = open(argv[2], O_RDONLY | O_DIRECTORY);
  if (out < 0) return 1;

  struct rusage before, after;
  getrusage(RUSAGE_SELF, &before);
  const double start = now();
  for (size_t i = 0; i < count; ++i) {
    int fd = openat(out, pages[i].name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || write(fd, bytes, pages[i].size) != (ssize_t)pages[i].size || close(fd) != 0) {
      fprintf(stderr, "floor_pages: cannot write %s/%s\n", argv[2], pages[i].name);
      return 1;
    }
  }
  const double wall = now() - start;
  getrusage(RUSAGE_SELF, &after);

  printf("files=%zu bytes=%zu wall=%.6f user=%.6f system=%.6f\n", count, total, wall,
         seconds(after.ru_utime) - seconds(before.ru_utime),
         seconds(after.ru_stime) - seconds(before.ru_stime));
  return 0;
}
