/* floor_pages: the least a run that reads kalipto's headers and writes its
 * pages can cost.
 *
 *   floor_pages PAGES_DIR OUT_DIR [HEADER...]
 *
 * Lists the regular files of PAGES_DIR (the folder of a kalipto run) with
 * their sizes, then reads each HEADER whole into memory (one open, fstat,
 * read and close each) and creates in OUT_DIR (made if missing) a file of
 * the same name and size as each page, with one open, one write and one
 * close, as plainly as a program can. Only the reads and creates are timed;
 * their wall, user and system seconds are printed on one line:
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

/* Reads the file |path| whole into |*buffer|, of |*capacity| bytes, which
 * grows as needed. Exits on failure. */
static void readWhole(const char* path, char** buffer, size_t* capacity) {
  int fd = open(path, O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    fprintf(stderr, "floor_pages: cannot read %s: %s\n", path, strerror(errno));
    exit(1);
  }
  size_t size = (size_t)info.st_size;
  if (size + 1 > *capacity) {
    *capacity = size + 1;
    *buffer = realloc(*buffer, *capacity);
    if (*buffer == NULL) exit(1);
  }
  if (read(fd, *buffer, size + 1) != (ssize_t)size || close(fd) != 0) {
    fprintf(stderr, "floor_pages: cannot read %s\n", path);
    exit(1);
  }
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: floor_pages PAGES_DIR OUT_DIR [HEADER...]\n");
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
  char* input = NULL;
  size_t inputCapacity = 0;
  for (int i = 3; i < argc; ++i) readWhole(argv[i], &input, &inputCapacity);
  for (size_t i = 0; i < count; ++i) {
    int fd = openat(out, pages[i].name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || write(fd, bytes, pages[i].size) != (ssize_t)pages[i].size || close(fd) != 0) {
      fprintf(stderr, "floor_pages: cannot write %s/%s\n", argv[2], pages[i].name);
      return 1;
    }
  }
  const double wall = now() - start;
  getrusage(RUSAGE_SELF, &after);

  free(input);
  printf("files=%zu bytes=%zu wall=%.6f user=%.6f system=%.6f\n", count, total, wall,
         seconds(after.ru_utime) - seconds(before.ru_utime),
         seconds(after.ru_stime) - seconds(before.ru_stime));
  return 0;
}
