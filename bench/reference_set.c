/* The floor for vortak-cli set: opens the line, sets 9600 baud 8N2 raw,
 * switches DTR and RTS on, and sends the apply frame of 15020 kHz with the
 * same waits as Vortak: each byte written, its queue emptied and drained,
 * then a 2 ms pause.
 *   reference_set DEVICE */
#include <fcntl.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static void pause_2ms(void)
{
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += 2000000;
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL);
}

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    const int fd = open(argv[1], O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return 1;
    struct termios line;
    tcgetattr(fd, &line);
    cfmakeraw(&line);
    cfsetspeed(&line, B9600);
    line.c_cflag |= CSTOPB | CLOCAL;
    line.c_cflag &= ~CRTSCTS;
    tcsetattr(fd, TCSANOW, &line);
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &lines);
    const unsigned char frame[4] = {65, 60, 88, 47};
    for (int i = 0; i < 4; ++i) {
        if (write(fd, &frame[i], 1) != 1)
            return 1;
        int queued = 1;
        while (ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0)
            usleep(100);
        tcdrain(fd);
        pause_2ms();
    }
    close(fd);
    return 0;
}
