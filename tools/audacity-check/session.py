#!/usr/bin/env python3
"""One Audacity session for tools/test-audacity.sh, in the environment the
script prepared (settings folder, DISPLAY, LV2_PATH, a preloaded library).
Standard library only.

  session.py register REGISTRY URI --log FILE --limit S [--preload LIB]
      Starts Audacity and waits until its plug-in registry holds URI's
      entry (Audacity registers new plug-ins at start, each checked in a
      process of its own), prints that entry's keys, then stops Audacity.
  session.py script COMMANDS --log FILE --limit S [--preload LIB]
      Starts Audacity with mod-script-pipe, waits for its project's window
      (xwininfo), sends each line of COMMANDS through the pipe and prints
      one line per command:
      REPLY<TAB>command<TAB>OK|Failed!<TAB>the reply on one line; then stops it.

Audacity is stopped by killing its process group (the plug-in checking
processes too): a clean exit would ask to save the project. A session still
running after --limit seconds has hung: it prints HUNG and where
Audacity's main thread and any thread in plug-in code wait (gdb), kills
it and exits 3. Any other failure exits 1.
"""
import argparse
import errno
import os
import re
import select
import signal
import subprocess
import sys
import time

PIPE_TO = f"/tmp/audacity_script_pipe.to.{os.getuid()}"
PIPE_FROM = f"/tmp/audacity_script_pipe.from.{os.getuid()}"


class Hung(Exception):
    pass


def start(log, preload):
    # The pipe server replaces the pipes it finds; stale ones would be opened
    # before it does and never answer.
    for path in (PIPE_TO, PIPE_FROM):
        if os.path.exists(path):
            os.unlink(path)
    env = dict(os.environ, LD_PRELOAD=preload) if preload else None
    return subprocess.Popen(["audacity"], stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                            start_new_session=True, env=env)


def stop(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def where_it_waits(pid):
    """The main thread's stack and those of threads in plug-in code."""
    try:
        trace = subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt 30"],
                               capture_output=True, text=True, timeout=20).stdout
    except (OSError, subprocess.TimeoutExpired) as error:
        return [f"(no backtrace: {error})"]
    blocks, block = [], []
    for line in trace.splitlines():
        if line.startswith("Thread "):
            blocks.append(block)
            block = [line]
        elif line.startswith("#") and block:
            block.append(re.sub(r" \(.*\) at ", " at ", line)[:200])
    blocks.append(block)
    shown = [b for b in blocks if b and (b[0].startswith("Thread 1 ") or
                                          any(re.search(r"Tolvane|juce|lilv|LV2", f) for f in b[1:]))]
    return [line for b in shown for line in b] or ["(gdb printed no threads)"]


def still_waiting(process, deadline, what):
    """Raises when Audacity has exited or the time is up; else pauses a little."""
    if process.poll() is not None:
        raise RuntimeError(f"Audacity exited with {process.returncode} before {what}")
    if time.monotonic() > deadline:
        raise Hung(f"no {what}")
    time.sleep(0.1)


def wait_for(condition, process, deadline, what):
    while not condition():
        still_waiting(process, deadline, what)


def window_shown(name):
    """Whether a window of that name is mapped on the X display."""
    info = subprocess.run(["xwininfo", "-name", name], capture_output=True, text=True)
    return info.returncode == 0 and "Map State: IsViewable" in info.stdout


def registry_entry(path, uri):
    """The keys of the registry section whose Path is uri, once it has Valid."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return None
    for section in re.split(r"^\[", text, flags=re.M):
        keys = dict(line.split("=", 1) for line in section.splitlines()[1:] if "=" in line)
        if keys.get("Path") == uri and "Valid" in keys:
            return keys
    return None


class Pipe:
    def __init__(self, process, deadline):
        self.process, self.deadline, self.pending = process, deadline, b""
        # The writing end opens once Audacity reads the pipe; opened without
        # waiting, so that a hang before then is caught too.
        while True:
            try:
                fd = os.open(PIPE_TO, os.O_WRONLY | os.O_NONBLOCK)
                break
            except OSError as error:
                if error.errno != errno.ENXIO:
                    raise
                still_waiting(process, deadline, "reader on the script pipe")
        os.set_blocking(fd, True)
        self.to = os.fdopen(fd, "w")
        # Read and write, so that opening never waits; that Audacity has gone
        # shows in its exit instead of an end of file.
        self.source = os.open(PIPE_FROM, os.O_RDWR)

    def line(self):
        while b"\n" not in self.pending:
            left = self.deadline - time.monotonic()
            if left <= 0:
                raise Hung("no answer")
            ready, _, _ = select.select([self.source], [], [], min(left, 1.0))
            if ready:
                self.pending += os.read(self.source, 65536)
            elif self.process.poll() is not None:
                raise RuntimeError(f"Audacity exited with {self.process.returncode} before answering")
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode("utf-8", "replace")

    def send(self, command):
        self.to.write(command + "\n")
        self.to.flush()
        reply = []
        try:
            while True:
                line = self.line()
                if line.startswith("BatchCommand finished:"):
                    self.line()  # the empty line that ends every answer
                    return line.split(":", 1)[1].strip(), " ".join(l.strip() for l in reply if l.strip())
                reply.append(line)
        except Hung:
            raise Hung(f"no answer to {command}") from None


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="mode", required=True)
    p = sub.add_parser("register")
    p.add_argument("registry")
    p.add_argument("uri")
    p = sub.add_parser("script")
    p.add_argument("commands")
    for p in sub.choices.values():
        p.add_argument("--log", required=True)
        p.add_argument("--limit", type=float, default=60)
        p.add_argument("--preload", help="a library to preload into Audacity (and the processes it starts)")
    args = parser.parse_args()

    with open(args.log, "w") as log:
        process = start(log, args.preload)
    deadline = time.monotonic() + args.limit
    try:
        if args.mode == "register":
            wait_for(lambda: registry_entry(args.registry, args.uri), process, deadline,
                     f"registry entry for {args.uri}")
            for key, value in registry_entry(args.registry, args.uri).items():
                print(f"ENTRY\t{key}\t{value}")
        else:
            # A command that arrives before Audacity has an active project is
            # dropped, and the pipe then waits for its answer for ever.
            # Audacity makes its first project active just before it shows
            # the project's window.
            wait_for(lambda: all(os.path.exists(p) and not os.path.isfile(p) for p in (PIPE_TO, PIPE_FROM)) and
                     window_shown("Audacity"), process, deadline, "script pipe and project window")
            pipe = Pipe(process, deadline)
            with open(args.commands) as f:
                commands = [line.strip() for line in f if line.strip()]
            for command in commands:
                status, reply = pipe.send(command)
                print(f"REPLY\t{command}\t{status}\t{reply}", flush=True)
        return 0
    except Hung as error:
        print(f"HUNG\t{error} after {args.limit:.0f} s; where Audacity waits:", flush=True)
        for line in where_it_waits(process.pid):
            print(f"TRACE\t{line}")
        return 3
    except (RuntimeError, OSError) as error:
        print(f"ERROR\t{error}")
        return 1
    finally:
        stop(process)


if __name__ == "__main__":
    sys.exit(main())
