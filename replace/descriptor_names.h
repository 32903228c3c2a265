// Names that stand for one of the process's open descriptors: /dev/stdin,
// /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N, and every other
// name that reaches the process's table of descriptors: /dev//fd/N,
// /proc/thread-self/fd/N, /proc/PID/fd/N and /proc/PID/task/TID/fd/N of its
// own process, and a link (or a chain of them) to one of these or to the
// folder itself.  Two names of one ordinary file are not such names.
//
// Such a name is what the shell or the caller handed over only for a
// descriptor that was open when the program started.  Any other number is a
// descriptor the program opened itself (an input, a library's socket), and
// writing or reading it under that name would reach a file nobody named:
// `-o /dev/fd/3` with nothing open on 3 would be the left input opened a
// moment before.  The engine refuses such names (EBADF, as the shell says).
#ifndef PLAITWORK_DESCRIPTOR_NAMES_H
#define PLAITWORK_DESCRIPTOR_NAMES_H

#include <string>

// Notes which descriptors the process was started with.  From then on a
// name such as /dev/fd/N or /proc/self/fd/N, as an input or the output, is
// refused (EBADF, "Bad file descriptor") unless N was one of them: any other
// N is a descriptor the program opened itself, such as an input.  Call it
// first thing in main(), before anything is opened; without it, such names
// are opened as any other.
void NoteDescriptorsOpenAtStart();

// The descriptor `name` stands for, or -1 for any other name.  The name is
// looked up in the file system (its links followed, its folder resolved),
// so that the spelling does not matter.
int DescriptorNamed(const std::string& name);

// Whether `name` stands for a descriptor that was not open when
// NoteDescriptorsOpenAtStart ran.  False for every name when it never ran.
bool NamesADescriptorOpenedSinceStart(const std::string& name);

#endif
