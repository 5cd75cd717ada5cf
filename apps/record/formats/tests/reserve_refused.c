/* Loaded before the C library into the HDF5 check of check_formats.py:
 * a file system that cannot reserve space, so that a full disk reaches the
 * HDF5 library's own writes and the writer's way out of a failure inside it
 * is taken. */
#define _GNU_SOURCE
#include <errno.h>
#include <sys/types.h>

static int refused(void) {
    errno = EOPNOTSUPP;
    return -1;
}

int fallocate(int fd, int mode, off_t offset, off_t len) {
    (void)fd, (void)mode, (void)offset, (void)len;
    return refused();
}

int fallocate64(int fd, int mode, off_t offset, off_t len) {
    (void)fd, (void)mode, (void)offset, (void)len;
    return refused();
}
