/*
 * Writes a finished block of bytes to a path or to standard output, and tells whether two paths
 * are the same existing file. A regular file is normally replaced through a temporary one, so a
 * failed write leaves the old content in place. The POSIX half also decides by the kind of target:
 * devices, pipes and files with several hard links are written in place. There prepareSafeOutput
 * should run first, since it sets the mode that new files get.
 */
#include "tools/SafeOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if JUCE_WINDOWS
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if JUCE_WINDOWS
void prepareSafeOutput() {}

bool writeOutputFile (const juce::String& path, const void* data, size_t size, juce::String& error)
{
    if (path == "-")
    {
        // In text mode Windows would turn each 0x0A byte into two bytes and so corrupt the audio.
        _setmode (_fileno (stdout), _O_BINARY);
        if (std::fwrite (data, 1, size, stdout) != size || std::fflush (stdout) != 0)
        {
            error = "writing to standard output failed";
            return false;
        }
        return true;
    }
    const juce::File target (path);
    juce::TemporaryFile temporary (target);
    {
        // The inner scope closes the stream before the temporary file is moved over the target;
        // Windows generally refuses to move a file that is still open.
        juce::FileOutputStream stream (temporary.getFile());
        if (stream.failedToOpen())
        {
            error = "cannot write " + path + ": " + stream.getStatus().getErrorMessage();
            return false;
        }
        // The comma expression flushes first and then reads the status, so an error that only
        // shows when the buffer is written out is caught too.
        if (! stream.write (data, size) || (stream.flush(), ! stream.getStatus().wasOk()))
        {
            error = "writing " + path + " failed";
            return false;
        }
    }
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool sameExistingFile (const juce::File& a, const juce::File& b)
{
    // Links are resolved on both sides before the paths are compared; a missing file equals
    // nothing.
    return a.exists() && b.exists() && a.getLinkedTarget() == b.getLinkedTarget();
}
#else
namespace
{
// Holds until prepareSafeOutput replaces it with the mode that follows from the process's umask.
mode_t newFileMode = 0644;

// write() may take only part of the data, so the loop goes on from where it stopped: if 4096 of
// 10000 bytes are taken, 5904 remain. A call interrupted by a signal is repeated. On failure errno
// is handed out in `failure` before another call can change it.
bool writeAll (int descriptor, const char* data, size_t size, int& failure)
{
    while (size > 0)
    {
        const auto written = ::write (descriptor, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            failure = errno;
            return false;
        }
        data += written;
        size -= static_cast<size_t> (written);
    }
    return true;
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    // "a/b.wav" gives "a", "/b.wav" gives "/", and a bare "b.wav" gives ".".
    return slash == std::string::npos ? std::string (".") : slash == 0 ? std::string ("/") : path.substr (0, slash);
}

// Follows symbolic links, also to a target that does not exist yet.
std::string finalTarget (std::string path)
{
    // The limit ends a circle of links; the path reached by then is returned.
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info
        {
        };
        if (::lstat (path.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
            break;
        std::vector<char> link (4096);
        const auto n = ::readlink (path.c_str(), link.data(), link.size() - 1);
        if (n <= 0)
            break;
        std::string next (link.data(), static_cast<size_t> (n));
        // A relative link counts from the folder that holds it: "/out/a.wav" pointing to "b.wav"
        // leads to "/out/b.wav".
        path = next[0] == '/' ? next : folderOf (path) + "/" + next;
    }
    return path;
}

juce::String reason (int failure)
{
    return juce::String::fromUTF8 (std::strerror (failure));
}

bool writeDirectly (const std::string& path, const char* data, size_t size, int flags, juce::String& error)
{
    // There is no O_CREAT, so the path must exist already. The caller adds O_TRUNC for regular
    // files.
    const int descriptor = ::open (path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
    if (descriptor < 0)
    {
        error = "cannot write " + juce::String (path) + ": " + reason (errno);
        return false;
    }
    int failure = 0;
    const bool written = writeAll (descriptor, data, size, failure);
    // Some errors only appear on closing. They count only if the writing went well, so the first
    // cause is the one reported.
    if (::close (descriptor) != 0 && written)
        failure = errno;
    if (! written || failure != 0)
    {
        error = "writing " + juce::String (path) + " failed: " + reason (failure);
        return false;
    }
    return true;
}

bool replaceFile (const std::string& path, const struct stat* existing, const char* data, size_t size,
                  juce::String& error)
{
    const auto slash = path.rfind ('/');
    const auto name = slash == std::string::npos ? path : path.substr (slash + 1);
    // The temporary file lies in the target's own folder, because rename() works only within one
    // file system.
    auto temporary = folderOf (path) + "/." + name + ".grish-XXXXXX";
    const int descriptor = ::mkstemp (temporary.data());
    if (descriptor < 0)
    {
        error = "cannot write " + juce::String (path) + ": " + reason (errno);
        return false;
    }
    int failure = 0;
    bool ok = writeAll (descriptor, data, size, failure);
    if (ok)
    {
        // mkstemp creates the file for its owner alone, so ownership and mode are set here. The
        // owner comes first, since changing it can clear the set-ID bits that fchmod then
        // restores.
        if (existing != nullptr)
        {
            // Root keeps the owner; anyone else keeps at least the group
            // where allowed. Neither failing stops the write.
            [[maybe_unused]] const int owned =
                ::fchown (descriptor, geteuid() == 0 ? existing->st_uid : static_cast<uid_t> (-1), existing->st_gid);
        }
        ::fchmod (descriptor, existing != nullptr ? existing->st_mode & 07777 : newFileMode);
    }
    if (::close (descriptor) != 0 && ok)
    {
        failure = errno;
        ok = false;
    }
    // rename() swaps the new file in as one step: other processes see either the old content or
    // the complete new one.
    if (ok && ::rename (temporary.c_str(), path.c_str()) != 0)
    {
        error = "cannot write " + juce::String (path) + ": " + reason (errno);
        ::unlink (temporary.c_str());
        return false;
    }
    if (! ok)
    {
        error = "writing " + juce::String (path) + " failed: " + reason (failure);
        ::unlink (temporary.c_str());
    }
    return ok;
}
} // namespace

void prepareSafeOutput()
{
    // The umask can only be read by setting it, so it is 0 for a moment. Call this before other
    // threads create files.
    const auto mask = ::umask (0);
    ::umask (mask);
    // A umask of 022 gives 0644, and one of 027 gives 0640.
    newFileMode = 0666 & ~mask;
    // With the signal ignored, passing the file size limit makes write() fail with an error
    // instead of ending the process.
    std::signal (SIGXFSZ, SIG_IGN);
}

bool writeOutputFile (const juce::String& path, const void* data, size_t size, juce::String& error)
{
    const auto* bytes = static_cast<const char*> (data);
    if (path == "-")
    {
        if (::isatty (STDOUT_FILENO))
        {
            error = "standard output is a terminal: redirect it to a file or a pipe to write audio there";
            return false;
        }
        int failure = 0;
        if (! writeAll (STDOUT_FILENO, bytes, size, failure))
        {
            error = "writing to standard output failed: " + reason (failure);
            return false;
        }
        return true;
    }
    const std::string given = path.toStdString();
    struct stat info
    {
    };
    // stat() follows links, so `info` describes the file behind a link and not the link itself.
    if (::stat (given.c_str(), &info) == 0)
    {
        if (S_ISDIR (info.st_mode))
        {
            error = "cannot write " + path + ": it is a folder";
            return false;
        }
        // Devices, pipes and sockets are opened as they are; opening one
        // through its link (/dev/stdout) reaches what the link stands for.
        if (! S_ISREG (info.st_mode))
            return writeDirectly (given, bytes, size, 0, error);
        const auto target = finalTarget (given);
        // Renaming over one name would separate it from its other hard links, so such a file keeps
        // its inode and is rewritten in place.
        if (info.st_nlink > 1)
            return writeDirectly (target, bytes, size, O_TRUNC, error);
        return replaceFile (target, &info, bytes, size, error);
    }
    // Only "does not exist" leads on to creating a file; this includes a link whose target is
    // missing, which is then created where the link points.
    if (errno != ENOENT)
    {
        error = "cannot write " + path + ": " + reason (errno);
        return false;
    }
    return replaceFile (finalTarget (given), nullptr, bytes, size, error);
}

bool sameExistingFile (const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    }, second{};
    // Device and inode together identify a file, so different spellings, symbolic links and hard
    // links all match. If either path cannot be read, the answer is false.
    return ::stat (a.getFullPathName().toRawUTF8(), &first) == 0 &&
           ::stat (b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
#endif
