#!/usr/bin/env python3
"""Runs a command in a pseudo-terminal as a person at a keyboard would: it
answers sudo's password prompts (and, with --answer, other questions),
copies everything the command prints to a log, and with --ready-check
presses Ctrl-C once that check passes.

  fresh-machine-pty.py --password-file F --log LOG [--timeout S]
                       [--answer QUESTION REPLY]...
                       [--ready-check CMD --ready-timeout S] -- COMMAND...

Exit status: the command's, or 124 when it outlived --timeout; with
--ready-check, 125 when the check never passed (the command is then
interrupted too). The last line of the log says which of these happened.
"""
import argparse
import os
import pty
import re
import select
import signal
import subprocess
import sys
import time

# Debian's sudo asks "[sudo] password for NAME: "; only the end of what was
# printed is matched, so a prompt quoted earlier in a log is not answered.
SUDO_PROMPT = re.compile(rb"\[sudo\] password for [^:\r\n]*: ?$")
CTRL_C = b"\x03"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--password-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--timeout", type=float, default=4 * 3600)
    parser.add_argument("--ready-check")
    parser.add_argument("--ready-timeout", type=float, default=3600)
    parser.add_argument("--check-every", type=float, default=5)
    parser.add_argument("--answer", nargs=2, action="append", default=[], metavar=("QUESTION", "REPLY"))
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    with open(args.password_file, "rb") as f:
        password = f.read().strip()
    answers = [(SUDO_PROMPT, password)]
    answers += [(re.compile(re.escape(q.encode()) + rb" ?$"), r.encode()) for q, r in args.answer]

    pid, master = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm"
        os.execvp(args.command[0], args.command)

    start = time.monotonic()
    tail = b""
    prompts = 0  # sudo's only, for the summary
    ready_at = None
    interrupted_at = None
    next_check = start + args.check_every
    outcome = None
    with open(args.log, "ab", buffering=0) as log:
        while True:
            now = time.monotonic()
            readable, _, _ = select.select([master], [], [], 1)
            if readable:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    data = b""
                if not data:
                    break
                log.write(data)
                tail = (tail + data)[-512:]
                for question, reply in answers:
                    if question.search(tail):
                        prompts += question is SUDO_PROMPT
                        tail = b""
                        os.write(master, reply + b"\r")
                        break
            if now - start > args.timeout:
                outcome = "timeout"
                os.kill(pid, signal.SIGKILL)
                break
            if args.ready_check and ready_at is None and now >= next_check:
                next_check = now + args.check_every
                if subprocess.run(args.ready_check, shell=True).returncode == 0:
                    ready_at = now
                elif now - start > args.ready_timeout:
                    outcome = "never-ready"
                if ready_at is not None or outcome == "never-ready":
                    interrupted_at = now
                    os.write(master, CTRL_C)
            # A command that ignores Ctrl-C gets a minute before it is killed.
            if interrupted_at is not None and now - interrupted_at > 60:
                outcome = outcome or "ignored-ctrl-c"
                os.kill(pid, signal.SIGKILL)
                break
        _, status = os.waitpid(pid, 0)
        code = os.waitstatus_to_exitcode(status)
        elapsed = time.monotonic() - start
        summary = f"command ended with status {code} after {elapsed:.0f} s; answered {prompts} sudo prompt(s)"
        if ready_at is not None:
            summary += f"; ready after {ready_at - start:.0f} s, then Ctrl-C"
        if outcome:
            summary += f"; {outcome}"
        log.write(f"\n[fresh-machine-pty] {summary}\n".encode())
    print(summary)
    if outcome == "timeout":
        return 124
    if outcome == "never-ready":
        return 125
    if outcome == "ignored-ctrl-c":
        return 126
    return code


if __name__ == "__main__":
    sys.exit(main())
