#pragma once

#include <juce_core/juce_core.h>

// Writing a finished file without ever destroying what the path names:
//  "-"                          standard output (never a terminal);
//  a device, pipe or socket     opened and written as it is, never replaced;
//  a symbolic link              written through to the file it names;
//  a regular file, or nothing   a temporary file beside it, renamed over it
//                               once complete, with the old file's mode (and
//                               owner, where allowed);
//  a file with several hard     rewritten in place, so every name sees the
//  links                        new contents.
// A failed write (a full disk, a file-size limit) leaves the target as it
// was and no temporary file behind.

// Once, before any thread starts: reads the umask for new files, and lets a
// file-size limit fail a write instead of ending the process.
void prepareSafeOutput();

bool writeOutputFile (const juce::String& path, const void* data, size_t size, juce::String& error);

// Whether both paths name the same existing file (through links too).
bool sameExistingFile (const juce::File& a, const juce::File& b);
