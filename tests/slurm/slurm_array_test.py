#!/usr/bin/env python3
"""The job-array script scripts/slurm/fracflow-array.sbatch on a real Slurm, as a user meets it.

Starts slurmctld and slurmd of Debian's slurm-wlm on this machine as one node, with a
configuration of its own in a temporary folder (no authentication, no cgroups, ports of its
own), submits a study with sbatch --wait, collects it with fracflow --collect and compares the
folder byte for byte with a sequential run: console.txt with its stdout, every file, nothing
else but the side folder after an early end and Slurm's task logs. The daemons it started are
stopped by their process ids, also when a check fails.

Needs root (slurmd runs jobs as their user) and slurm-wlm (scripts/install-deps installs it);
without them it says why and exits 77, which ctest shows as skipped, unless
FRACFLOW_REQUIRE_SLURM=1 (scripts/test as root, as in CI) makes that a failure.
"""
import filecmp
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
DAEMONS = ("slurmctld", "slurmd")
CLIENTS = ("sbatch", "sinfo", "scancel")


def reason_to_skip():
    if os.geteuid() != 0:
        return "slurmd runs jobs as their user and must run as root; this test is not root"
    missing = [p for p in DAEMONS + CLIENTS if not shutil.which(p, path="/usr/sbin:/usr/bin:" + os.environ.get("PATH", ""))]
    if missing:
        return "Slurm is not installed (missing " + ", ".join(missing) + "; scripts/install-deps installs slurm-wlm)"
    return None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Cluster:
    """One controller and one node, everything under folder."""

    def __init__(self, folder):
        self.folder = folder
        self.tag = "ff%d" % os.getpid()
        self.node = self.tag + "n"
        self.conf = os.path.join(folder, "slurm.conf")
        self.processes = []
        self.env = dict(os.environ, SLURM_CONF=self.conf)

    def write_config(self):
        for sub in ("state", "spool", "tmp"):
            os.makedirs(os.path.join(self.folder, sub))
        host = socket.gethostname().split(".")[0]
        cpus = len(os.sched_getaffinity(0))
        # What slurmd finds, a little less: a node that reports less than its configuration is
        # drained, and the script asks for memory.
        with open("/proc/meminfo") as f:
            megabytes = int(f.readline().split()[1]) // 1024 * 9 // 10
        lines = [
            "ClusterName=" + self.tag,
            "SlurmctldHost=%s(127.0.0.1)" % host,
            "SlurmctldPort=%d" % free_port(),
            "SlurmdPort=%d" % free_port(),
            "AuthType=auth/none",
            "CredType=cred/none",
            "ProctrackType=proctrack/linuxproc",
            "TaskPlugin=task/none",
            "JobAcctGatherType=jobacct_gather/none",
            "AccountingStorageType=accounting_storage/none",
            "JobCompType=jobcomp/none",
            "SchedulerType=sched/builtin",
            "SelectType=select/cons_tres",
            "SelectTypeParameters=CR_CPU",
            "MpiDefault=none",
            "ReturnToService=2",
            "SlurmUser=root",
            "SlurmdUser=root",
            "MailProg=/bin/true",
            "StateSaveLocation=" + os.path.join(self.folder, "state"),
            "SlurmdSpoolDir=" + os.path.join(self.folder, "spool"),
            "TmpFS=" + os.path.join(self.folder, "tmp"),
            "SlurmctldPidFile=" + os.path.join(self.folder, "slurmctld.pid"),
            "SlurmdPidFile=" + os.path.join(self.folder, "slurmd.pid"),
            "SlurmctldLogFile=" + os.path.join(self.folder, "slurmctld.log"),
            "SlurmdLogFile=" + os.path.join(self.folder, "slurmd.log"),
            "SlurmctldTimeout=30",
            "SlurmdTimeout=30",
            "MinJobAge=300",
            "NodeName=%s NodeAddr=127.0.0.1 NodeHostname=%s CPUs=%d RealMemory=%d State=UNKNOWN" % (self.node, host, cpus, megabytes),
            "PartitionName=%s Nodes=%s Default=YES MaxTime=INFINITE State=UP" % (self.tag, self.node),
        ]
        with open(self.conf, "w") as f:
            f.write("\n".join(lines) + "\n")

    def start(self):
        self.write_config()
        # In the foreground (-D), so that the ids of the processes started are the daemons' own.
        for command in (["slurmctld", "-D", "-i", "-f", self.conf],
                        ["slurmd", "-D", "-N", self.node, "-f", self.conf]):
            log = open(os.path.join(self.folder, command[0] + ".out"), "w")
            self.processes.append(subprocess.Popen(command, env=self.env, stdout=log, stderr=subprocess.STDOUT))
        deadline = time.monotonic() + 60
        state = ""
        while time.monotonic() < deadline:
            for p in self.processes:
                if p.poll() is not None:
                    raise RuntimeError("%s exited with %d:\n%s" % (p.args[0], p.returncode, self.logs()))
            state = subprocess.run(["sinfo", "-h", "-n", self.node, "-o", "%T"], env=self.env,
                                   capture_output=True, text=True).stdout.strip()
            if state == "idle":
                return
            time.sleep(0.5)
        raise RuntimeError("the node is not idle after 60 s (state '%s'):\n%s" % (state, self.logs()))

    def logs(self):
        text = ""
        for name in ("slurmctld.log", "slurmd.log", "slurmctld.out", "slurmd.out"):
            path = os.path.join(self.folder, name)
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    text += "--- %s (end)\n%s\n" % (name, "".join(f.readlines()[-12:]))
        return text

    def stop(self):
        if self.processes:
            subprocess.run(["scancel", "--partition", self.tag], env=self.env, capture_output=True, timeout=30)
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.processes = []


def stage(case, folder):
    shutil.copytree(os.path.join(os.environ["FRACFLOW_TEST_DATA"], case, "input"), folder)


def early_end_study(folder):
    """Four realizations; the second holds a segment too tiny, which ends the run."""
    stage("runs4_tiny_0002", folder)


# (what, staging, array tasks, BLOCK, cores per task, FRACFLOW_OPTIONS, a side folder expected)
STUDIES = (
    # With the ParaView files: every task writes its own series, the collect the study's.
    ("an early end in realization 2 of 4, --vtk", early_end_study, 4, 1, 1, "--vtk", True),
    ("a skipped realization, blocks of 2", lambda folder: stage("runs3_missing_0002", folder), 2, 2, 1, "", False),
    # One task runs the whole block with --jobs from Slurm's cores: nothing after the end.
    ("an early end, one block of 4 on 2 cores", early_end_study, 1, 4, 2, "", False),
)


def files_of(folder):
    found = set()
    for root, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), folder))
    return found


def check_study(cluster, workdir, what, make, tasks, block, cores, options, side_expected):
    fracflow = os.environ["FRACFLOW_EXE"]
    problems = []
    sequential = os.path.join(workdir, "sequential")
    array = os.path.join(workdir, "array")
    make(sequential)
    make(array)
    run = subprocess.run([fracflow] + options.split(), cwd=sequential, capture_output=True, timeout=300)

    env = dict(cluster.env, FRACFLOW=fracflow, BLOCK=str(block), FRACFLOW_OPTIONS=options)
    cores = min(cores, len(os.sched_getaffinity(0)))
    submitted = subprocess.run(["sbatch", "--wait", "--array=1-%d" % tasks, "--chdir=" + array,
                                "--cpus-per-task=%d" % cores, os.environ["FRACFLOW_ARRAY_SCRIPT"]],
                               env=env, capture_output=True, text=True, timeout=300)
    if not submitted.stdout.startswith("Submitted batch job"):
        return ["sbatch: %s%s\n%s" % (submitted.stdout, submitted.stderr, cluster.logs())]
    collect = subprocess.run([fracflow, "--collect", array], capture_output=True, timeout=300)

    logs = {name for name in files_of(array) if re.fullmatch(r"slurm-\d+_\d+\.out", name)}
    if len(logs) != tasks:
        problems.append("expected %d task logs, found %s" % (tasks, sorted(logs)))
    if collect.returncode != run.returncode:
        problems.append("collect exit status %d, sequential run %d; collect said:\n%s%s" % (
            collect.returncode, run.returncode, collect.stderr.decode(errors="replace"),
            "".join(open(os.path.join(array, n), errors="replace").read() for n in sorted(logs))))
    console = os.path.join(array, "console.txt")
    if not os.path.exists(console) or open(console, "rb").read() != run.stdout:
        problems.append("console.txt differs from the sequential run's stdout")
    side = {name for name in files_of(array) if name.startswith("after_early_end" + os.sep)}
    if bool(side) != side_expected:
        problems.append("side folder: %s" % sorted(side))
    expected = files_of(sequential)
    collected = files_of(array) - logs - side - {"console.txt"}
    if collected != expected:
        problems.append("files only in the collected study: %s; only in the sequential run: %s" % (
            sorted(collected - expected), sorted(expected - collected)))
    for name in sorted(collected & expected):
        if not filecmp.cmp(os.path.join(array, name), os.path.join(sequential, name), shallow=False):
            problems.append("%s differs" % name)
    return ["%s: %s" % (what, p) for p in problems]


def run_on_cluster(name, prefix, checks):
    """Starts the one-node cluster in a fresh temporary folder, runs checks(cluster, folder,
    started) for its list of problems and stops the daemons whatever happened; prints the
    verdict lines prefixed with name and returns the test's exit status (77 when it cannot
    run here)."""
    why = reason_to_skip()
    if why:
        if os.environ.get("FRACFLOW_REQUIRE_SLURM") == "1":
            print("%s: FAILED: FRACFLOW_REQUIRE_SLURM=1 but the test cannot run: %s" % (name, why))
            return 1
        print("%s: skipped: %s" % (name, why))
        return SKIPPED
    started = time.monotonic()
    problems = []
    with tempfile.TemporaryDirectory(prefix=prefix) as folder:
        os.chmod(folder, 0o755)
        cluster = Cluster(os.path.join(folder, "slurm"))
        os.makedirs(cluster.folder)
        try:
            cluster.start()
            print("%s: one-node cluster up after %.1f s" % (name, time.monotonic() - started))
            problems += checks(cluster, folder, started)
        except Exception as error:  # the daemons are stopped below whatever went wrong
            problems.append("%s: %s" % (type(error).__name__, error))
        finally:
            cluster.stop()
    for problem in problems:
        print("%s: FAILED: %s" % (name, problem))
    print("%s: %s in %.1f s" % (name, "failed" if problems else "passed", time.monotonic() - started))
    return 1 if problems else 0


def check_studies(cluster, folder, _started):
    problems = []
    for index, (what, make, tasks, block, cores, options, side) in enumerate(STUDIES):
        study_started = time.monotonic()
        problems += check_study(cluster, os.path.join(folder, "study%d" % index), what, make, tasks, block,
                                cores, options, side)
        print("slurm_array: %s: %.1f s" % (what, time.monotonic() - study_started))
    return problems


def main():
    return run_on_cluster("slurm_array", "fracflow-slurm-", check_studies)


if __name__ == "__main__":
    sys.exit(main())
