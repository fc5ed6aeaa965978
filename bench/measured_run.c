/* measured_run: runs a command and reports what that command alone used.
 *
 *   measured_run FIGURES_FILE COMMAND [ARG...]
 *
 * Starts COMMAND from this small process rather than from the benchmark's
 * script: a child's peak resident set counts the memory of the process it
 * was started from until the moment it runs its program, so a command
 * started straight from the script could never report less than the
 * script itself holds. Writes to FIGURES_FILE one line,
 *
 *   status=N wall=S user=S system=S maxrss_kb=K
 *
 * and exits with COMMAND's exit status (127 when it could not be run).
 */

#define _DEFAULT_SOURCE /* wait4, which reports the child's own usage */

#include <stdio.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double seconds(struct timeval t) { return (double)t.tv_sec + (double)t.tv_usec / 1e6; }

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: measured_run FIGURES_FILE COMMAND [ARG...]\n");
    return 2;
  }
  const double start = now();
  const pid_t child = fork();
  if (child < 0) {
    perror("measured_run: fork");
    return 127;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    perror("measured_run: exec");
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) {
    perror("measured_run: wait4");
    return 127;
  }
  const double wall = now() - start;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  FILE* figures = fopen(argv[1], "w");
  if (figures == NULL) {
    perror("measured_run: figures file");
    return 127;
  }
  fprintf(figures, "status=%d wall=%.6f user=%.6f system=%.6f maxrss_kb=%ld\n", code, wall,
          seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_maxrss);
  if (fclose(figures) != 0) return 127;
  return code;
}
