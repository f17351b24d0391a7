"""No output ever costs the user a file: clashes with inputs and other outputs are refused before
any work (also through links), outputs are replaced only once complete (an interrupt or a full
disk leaves the earlier file), and a file that cannot be written is one error line, the rest of
the run still done."""
import errno
import json
import os
import signal
import subprocess
import sys
import time

import ezdxf
import pytest

import fixtures
from kerfline import cli

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EARLIER = "an earlier output the user keeps\n"


def listing(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, files in os.walk(folder) for f in files)


def contents(folder):
    found = {}
    for name in listing(folder):
        with open(os.path.join(folder, name), "rb") as f:
            found[name] = f.read()
    return found


@pytest.mark.parametrize("case", ["report is the input", "svg is the input", "report through a symbolic link",
                                  "output is a hard link of the input", "svg is the output",
                                  "report is a picture of --svg-dir", "report through a linked folder",
                                  "output is a hard link of the report", "the same input twice"])
def test_no_output_may_replace_an_input_or_another_output(scratch, capsys, case):
    part = os.path.join(scratch, "part.dxf")
    fixtures.plate_with_pockets(part)
    other = os.path.join(scratch, "other.dxf")
    fixtures.slot_and_tab(other)
    with open(os.path.join(scratch, "r.json"), "w") as f:
        f.write(EARLIER)
    os.symlink(part, os.path.join(scratch, "link.json"))
    os.symlink(scratch, os.path.join(scratch, "same-folder"))
    os.link(part, os.path.join(scratch, "hard.dxf"))
    os.link(os.path.join(scratch, "r.json"), os.path.join(scratch, "r-hard.dxf"))
    out = os.path.join(scratch, "out.dxf")
    arguments = {
        "report is the input": [part, "--report", part],
        "svg is the input": [part, "--svg", part],
        "report through a symbolic link": [part, "--report", os.path.join(scratch, "link.json")],
        "output is a hard link of the input": [part, "-o", os.path.join(scratch, "hard.dxf")],
        "svg is the output": [part, "-o", out, "--svg", out],
        "report is a picture of --svg-dir": [part, other, "--out-dir", os.path.join(scratch, "o"), "--svg-dir",
                                             scratch, "--report", os.path.join(scratch, "other.svg")],
        "report through a linked folder": [part, "-o", out, "--report", os.path.join(scratch, "same-folder", "out.dxf")],
        "output is a hard link of the report": [part, "-o", os.path.join(scratch, "r-hard.dxf"), "--report",
                                                os.path.join(scratch, "r.json")],
        "the same input twice": [part, os.path.join(scratch, "same-folder", "part.dxf"), "--out-dir",
                                 os.path.join(scratch, "o")],
    }[case]
    before = contents(scratch)
    assert cli.main([*arguments, "--tool-diameter", "6"]) == 2
    assert "would" in capsys.readouterr().err
    assert contents(scratch) == before  # nothing written, nothing replaced


# Runs the command with ezdxf's writer slowed down for p1.dxf: it writes half of the drawing,
# says so in a marker file and waits, so that the test can interrupt it mid-write.
_SLOW_WRITER = r"""
import io, os, sys, time
sys.path.insert(0, {python!r})
import ezdxf.document
from kerfline import cli
write = ezdxf.document.Drawing.write
def slow(self, stream, fmt="asc"):
    if "p1" not in os.path.basename(self.filename or ""):
        return write(self, stream, fmt)
    text = io.StringIO()
    write(self, text, fmt)
    stream.write(text.getvalue()[: len(text.getvalue()) // 2])
    stream.flush()
    open({marker!r}, "w").close()
    time.sleep(60)
ezdxf.document.Drawing.write = slow
sys.exit(cli.main(sys.argv[1:]))
"""


@pytest.mark.parametrize("signum, jobs, to_group", [(signal.SIGINT, 1, True), (signal.SIGTERM, 1, False),
                                                    (signal.SIGTERM, 2, False), (signal.SIGINT, 2, True)])
def test_an_interrupted_run_keeps_the_earlier_file_and_says_what_it_finished(scratch, signum, jobs, to_group):
    names = [os.path.join(scratch, f"p{i}.dxf") for i in range(2)]
    fixtures.plate_with_pockets(names[0])
    fixtures.finger_panel(names[1])
    outdir = os.path.join(scratch, "out")
    os.makedirs(outdir)
    with open(os.path.join(outdir, "p1.dxf"), "w") as f:
        f.write(EARLIER)
    marker = os.path.join(scratch, "writing")
    code = _SLOW_WRITER.format(python=os.path.join(REPO, "python"), marker=marker)
    # A new session stands for the terminal's process group, which Ctrl-C reaches as a whole.
    run = subprocess.Popen([sys.executable, "-c", code, *names, "--tool-diameter", "6", "--out-dir", outdir,
                            "--jobs", str(jobs)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                           start_new_session=True)
    deadline = time.monotonic() + 60
    while not (os.path.exists(marker) and os.path.exists(os.path.join(outdir, "p0.dxf"))):
        assert run.poll() is None and time.monotonic() < deadline, run.communicate()
        time.sleep(0.05)
    time.sleep(0.2 if jobs == 1 else 1.0)  # a worker's finished file reaches the main process
    if to_group:
        os.killpg(run.pid, signum)
    else:
        os.kill(run.pid, signum)
    out, err = run.communicate(timeout=60)
    assert run.returncode == (130 if signum == signal.SIGINT else 143), err
    assert "Traceback" not in err
    assert "interrupted: 1 of 2 files done" in err
    assert out.splitlines()[0].startswith(f"{names[0]}: 8 inside corners")
    with open(os.path.join(outdir, "p1.dxf")) as f:
        assert f.read() == EARLIER
    assert listing(outdir) == ["p0.dxf", "p1.dxf"]  # no temporary file left
    assert len(list(ezdxf.readfile(os.path.join(outdir, "p0.dxf")).modelspace())) > 0


def test_a_full_disk_leaves_the_earlier_file_and_is_an_error_for_that_file(scratch, capsys, monkeypatch):
    part = os.path.join(scratch, "part.dxf")
    fixtures.plate_with_pockets(part)
    out = os.path.join(scratch, "out.dxf")
    with open(out, "w") as f:
        f.write(EARLIER)
    write = ezdxf.document.Drawing.write

    def full(self, stream, fmt="asc"):
        write(self, stream, fmt)
        raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))
    monkeypatch.setattr(ezdxf.document.Drawing, "write", full)
    report = os.path.join(scratch, "r.json")
    assert cli.main([part, "--tool-diameter", "6", "-o", out, "--report", report]) == 1
    captured = capsys.readouterr()
    assert f"cannot write {out} (No space left on device)" in captured.err
    assert captured.out.startswith(f"{part}: error: cannot write {out}")
    with open(out) as f:
        assert f.read() == EARLIER
    with open(report) as f:
        entry = json.load(f)["files"][0]
    assert entry["output"] is None and "No space left" in entry["error"]
    assert listing(scratch) == ["out.dxf", "part.dxf", "r.json"]


@pytest.mark.parametrize("case", ["a folder in the way", "--out-dir is a file", "no permission"])
def test_a_file_that_cannot_be_written_is_one_line_and_the_rest_is_done(scratch, capsys, monkeypatch, case):
    names = [os.path.join(scratch, f"p{i}.dxf") for i in range(2)]
    fixtures.plate_with_pockets(names[0])
    fixtures.finger_panel(names[1])
    outdir = os.path.join(scratch, "out")
    report = os.path.join(scratch, "r.json")
    if case == "a folder in the way":
        os.makedirs(os.path.join(outdir, "p1.dxf"))
        failing = [names[1]]
    elif case == "--out-dir is a file":
        with open(outdir, "w") as f:
            f.write(EARLIER)
        failing = names
    else:
        # Root ignores file modes, so the refusal is the system call's own.
        import tempfile
        mkstemp = tempfile.mkstemp

        def refused(*args, **kwargs):
            if kwargs.get("prefix", "").startswith(".p1.dxf"):
                raise PermissionError(errno.EACCES, os.strerror(errno.EACCES))
            return mkstemp(*args, **kwargs)
        monkeypatch.setattr(tempfile, "mkstemp", refused)
        failing = [names[1]]
    status = cli.main([*names, "--tool-diameter", "6", "--out-dir", outdir, "--report", report, "--jobs", "1"])
    assert status == 1
    captured = capsys.readouterr()
    lines = captured.out.splitlines()
    assert [line.split(":")[0] for line in lines] == names
    errors = [line for line in captured.err.splitlines() if line.startswith("kerfline-dxf: ")]
    assert len(errors) == len(failing)
    for name, line in zip(failing, errors):
        assert line.startswith(f"kerfline-dxf: {name}: cannot write {os.path.join(outdir, os.path.basename(name))}")
    with open(report) as f:
        files = json.load(f)["files"]
    for name, entry in zip(names, files):
        assert (entry["error"] is not None) == (name in failing)
        if name not in failing:
            assert entry["output"] and ezdxf.readfile(entry["output"])


def test_a_report_that_cannot_be_written_is_an_error_after_the_drawings_are_done(scratch, capsys):
    part = os.path.join(scratch, "part.dxf")
    fixtures.plate_with_pockets(part)
    os.makedirs(os.path.join(scratch, "r.json"))
    assert cli.main([part, "--tool-diameter", "6", "--report", os.path.join(scratch, "r.json")]) == 1
    captured = capsys.readouterr()
    assert "r.json: a folder is in the way" in captured.err
    assert os.path.exists(os.path.join(scratch, "part-relieved.dxf"))


@pytest.mark.parametrize("arguments, status, message", [
    (["{scratch}", "--tool-diameter", "6"], 1, "cannot read the file (Is a directory)"),
    (["{scratch}/missing.dxf", "--tool-diameter", "6"], 1, "cannot read the file (No such file or directory)"),
    (["{part}", "--tool-diameter", "6", "--layout", "Sheet 9"], 1, "no layout named 'Sheet 9'"),
    (["{part}", "--tool-diameter", "6", "--jobs", "0"], 2, "--jobs must be at least 1"),
    (["{part}", "--tool-diameter", "six"], 2, "not a size"),
    (["{part}", "--tool-diameter", "6", "-o", "{part}/x.dxf"], 1, "is not a folder"),
    (["{garbage}", "--tool-diameter", "6"], 1, "not a DXF file"),
])
def test_user_errors_are_one_message_without_a_traceback(scratch, arguments, status, message):
    part = os.path.join(scratch, "part.dxf")
    fixtures.plate_with_pockets(part)
    garbage = os.path.join(scratch, "garbage.dxf")
    with open(garbage, "wb") as f:
        f.write(bytes(range(256)) * 40)
    arguments = [a.format(scratch=scratch, part=part, garbage=garbage) for a in arguments]
    done = subprocess.run([os.path.join(REPO, "tools", "kerfline-dxf"), *arguments], capture_output=True, text=True)
    assert done.returncode == status, done.stderr
    assert message in done.stderr
    assert "Traceback" not in done.stderr + done.stdout
