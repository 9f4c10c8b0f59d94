#!/usr/bin/env python3
"""The tray host measured as a user runs it: for each reminders file size and each check
mode, a host of its own (own home, own runtime directory, offscreen platform, no sound
device) is started; then over an idle stretch its CPU time (all threads, from schedstat)
and wakeups (context switches of all threads) and its anonymous memory (resident or swapped) are
read from /proc; then the delay until a reminder added by tocsinet-db is seen (marked fired), and
the delay between a reminder's minute and its firing. All configurations run at once.

usage: measure_host.py BUILD_DIR [--seconds S] [--sizes 10,1000,100000]
"""
import argparse
import datetime
import os
import random
import shutil
import struct
import subprocess
import tempfile
import threading
import time

RECORDS_START = 316
RECORD_SIZE = 139
LAST_DAY_DONE = 1 + 137  # status byte, then the record's data


def environment(runtime):
    env = dict(os.environ)
    env.update({
        "XDG_RUNTIME_DIR": runtime,
        "QT_QPA_PLATFORM": "offscreen",
        "TOCSINET_MESSAGES_TO_STDERR": "1",
        "GST_PLUGIN_FEATURE_RANK": "pulsesink:NONE,alsasink:NONE,pipewiresink:NONE,"
                                   "jackaudiosink:NONE,osssink:NONE,oss4sink:NONE,openalsink:NONE",
    })
    env.pop("TOCSINET_HOME", None)
    return env


def idle_reminders(count, seed):
    """Records of reminders none of which falls due during the run: one-time ones in
    2099, and daily, weekly and monthly ones that fired today already or come tomorrow."""
    rnd = random.Random(seed)
    today = datetime.date.today()
    tomorrow = today + datetime.timedelta(days=1)
    records = []
    for i in range(count):
        kind = i % 4
        minute = rnd.randrange(24 * 60)
        day = month = year = repeat = done = 0
        if kind == 0:
            frequency, year, month, day = 1, 2099, rnd.randint(1, 12), rnd.randint(1, 28)
        elif kind == 1:
            frequency, done = 4, today.day
        elif kind == 2:
            frequency, repeat = 3, tomorrow.isoweekday() % 7
        else:
            frequency, repeat = 2, tomorrow.day
        message = ("Reminder %d" % i).encode().ljust(128, b"\0")
        records.append(struct.pack("<bb128sbbhbbbbb", 0, frequency, message, day, month, year, 0,
                                   minute % 60, minute // 60, repeat, done))
    return records


def append_records(db, records):
    """Appends records to the store file db, whose header counts them."""
    with open(db, "r+b") as f:
        f.seek(36)
        count, = struct.unpack("<i", f.read(4))
        f.seek(RECORDS_START + count * RECORD_SIZE)
        f.write(b"".join(records))
        f.seek(36)
        f.write(struct.pack("<i", count + len(records)))


def host_pid(home):
    below = os.path.realpath(home).encode() + b"/"
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if len(args) >= 2 and args[0].startswith(below) and args[1] == b"--deskbar":
            return int(entry)
    return 0


def sample(pid):
    """Per thread the CPU ns and context switches, and the process's anonymous memory in KB."""
    threads = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                cpu = int(f.read().split()[0])
            switches = 0
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
            threads[task] = (cpu, switches)
        except OSError:
            pass
    # The process's own memory, in RAM or swapped out: the kernel may swap an idle
    # process's pages out, which would show as a fall of its resident size.
    own = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("RssAnon", "VmSwap")):
                own += int(line.split()[1])
    return threads, own


def used(before, after):
    """CPU ns and switches between two samples; a thread that ended in between is lost,
    and its number is returned as well."""
    cpu = sum(a[0] - before.get(t, (0, 0))[0] for t, a in after.items())
    switches = sum(a[1] - before.get(t, (0, 0))[1] for t, a in after.items())
    return cpu, switches, len(set(before) - set(after))


def marker(db, record):
    with open(db, "rb") as f:
        f.seek(RECORDS_START + record * RECORD_SIZE + LAST_DAY_DONE)
        b = f.read(1)
    return b[0] if b else 0


def wait_marked(db, record, timeout):
    end = time.time() + timeout
    while time.time() < end:
        if marker(db, record):
            return time.time()
        time.sleep(0.005)
    return None


class Run:
    def __init__(self, build, root, mode, size, seconds):
        self.mode, self.size, self.seconds = mode, size, seconds
        self.home = os.path.join(root, "%s-%d" % (mode, size))
        self.runtime = os.path.join(self.home, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        for tool in ("tocsinet", "tocsinet-db"):
            shutil.copy2(os.path.join(build, tool), self.home)
        self.db = os.path.join(self.home, "Tocsinet.db")
        self.env = environment(self.runtime)
        with open(os.path.join(self.home, "Tocsinet.ini"), "w") as f:
            # Catch-up of missed occasions would fire this file's past ones at start.
            f.write("[GENERAL]\nSleepInterval=5\nCheckMode=%s\nCatchUpDays=0\n" % mode)
        self.tool("create", self.db, "--reminders")
        append_records(self.db, idle_reminders(size, size))
        self.result = {}

    def tool(self, *args):
        out = subprocess.run([os.path.join(self.home, "tocsinet-db")] + list(args), env=self.env,
                             cwd=self.home, capture_output=True, text=True, check=True)
        return out.stdout.strip()

    def __call__(self):
        r = self.result
        started = time.time()
        subprocess.run([os.path.join(self.home, "tocsinet")], env=self.env, cwd=self.home, check=True,
                       capture_output=True)
        r["start_ms"] = (time.time() - started) * 1000
        pid = host_pid(self.home)
        try:
            # The start's own work, and the pooled threads that Qt ends 30 s after it.
            time.sleep(35)
            threads0, rss0 = sample(pid)
            t0 = time.time()
            time.sleep(self.seconds)
            threads1, rss1 = sample(pid)
            minutes = (time.time() - t0) / 60
            cpu, switches, ended = used(threads0, threads1)
            r["cpu_ms_min"] = cpu / 1e6 / minutes
            r["wakeups_min"] = switches / minutes
            r["rss_kb"] = (rss0, rss1)
            r["threads_ended"] = ended

            # A reminder due at once, added by another process.
            added = time.time()
            record = int(self.tool("add", self.db, "--daily", "00:00", "Seen"))
            seen = wait_marked(self.db, record, 10)
            r["add_seen_ms"] = (seen - added) * 1000 if seen else None

            # A reminder at the next whole minute (with a margin for the add itself).
            now = datetime.datetime.now()
            due = (now + datetime.timedelta(minutes=1 if now.second < 50 else 2)).replace(second=0, microsecond=0)
            record = int(self.tool("add", self.db, "--daily", due.strftime("%H:%M"), "On the minute"))
            seen = wait_marked(self.db, record, 130)
            r["alert_delay_ms"] = (seen - due.timestamp()) * 1000 if seen else None
        finally:
            subprocess.run([os.path.join(self.home, "tocsinet"), "--quit"], env=self.env, cwd=self.home,
                           capture_output=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--sizes", default="10,1000,100000")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    sizes = [int(s) for s in args.sizes.split(",")]
    root = tempfile.mkdtemp(prefix="tocsinet-host-bench-")
    try:
        runs = [Run(build, root, mode, size, args.seconds) for size in sizes for mode in ("next", "pulse")]
        threads = [threading.Thread(target=run) for run in runs]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        print("Tray host, idle %.0f s per configuration (CheckMode next = sleep until the next "
              "occasion, pulse = a check every SleepInterval=5 s)" % args.seconds)
        print("%-6s %9s %12s %12s %14s %12s %9s %15s" % ("mode", "reminders", "CPU ms/min", "wakeups/min",
                                                      "anon KB idle", "add seen ms", "start ms",
                                                      "alert after min"))
        for run in runs:
            r = run.result
            fmt = lambda v, f="%.1f": (f % v) if v is not None else "-"
            rss = "%d->%d" % r["rss_kb"] if "rss_kb" in r else "-"
            if r.get("threads_ended"):
                print("  (%d threads ended while idle: their CPU and wakeups are not counted)" % r["threads_ended"])
            print("%-6s %9d %12s %12s %14s %12s %9s %12s ms" % (
                run.mode, run.size, fmt(r.get("cpu_ms_min"), "%.3f"), fmt(r.get("wakeups_min")), rss,
                fmt(r.get("add_seen_ms"), "%.0f"), fmt(r.get("start_ms"), "%.0f"),
                fmt(r.get("alert_delay_ms"), "%.0f")))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
