/* Preloaded into the program under test (LD_PRELOAD): the wall clock stands still at the second
   given in TB_FROZEN_WALL_CLOCK (seconds since 1970, UTC), while every other clock runs on, so
   the program sleeps and paces itself as a player's copy does and only the time of day (the
   stars, the mines, the seconds of a game) stays fixed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

static time_t frozenSecond(void) {
  const char* text = getenv("TB_FROZEN_WALL_CLOCK");
  return text ? (time_t)strtoll(text, NULL, 10) : 0;
}

int clock_gettime(clockid_t clock, struct timespec* ts) {
  typedef int Real(clockid_t, struct timespec*);
  static Real* real;
  if (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE) {
    ts->tv_sec = frozenSecond();
    ts->tv_nsec = 0;
    return 0;
  }
  if (!real) {
    /* dlsym hands back an object pointer; POSIX makes it the function's address. */
    void* found = dlsym(RTLD_NEXT, "clock_gettime");
    memcpy(&real, &found, sizeof real);
  }
  return real(clock, ts);
}

int gettimeofday(struct timeval* tv, void* zone) {
  (void)zone;
  tv->tv_sec = frozenSecond();
  tv->tv_usec = 0;
  return 0;
}

time_t time(time_t* out) {
  const time_t now = frozenSecond();
  if (out) *out = now;
  return now;
}
