"""Several first runs of tools/kerfline-dxf started at once on a fresh clone: one builds the
engine, the others wait for it, and all of them succeed."""
import os
import shutil
import subprocess

import fixtures

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def fresh_clone(target):
    """The repository's files as a clone has them: tracked and new ones, no build folder (the
    whole tree but its build and output folders where it is no git checkout)."""
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=REPO, capture_output=True)
    if listed.returncode != 0:
        shutil.copytree(REPO, target, symlinks=True,
                        ignore=shutil.ignore_patterns("build", "out", "node_modules", ".git"))
        return
    for name in filter(None, listed.stdout.decode().split("\0")):
        source = os.path.join(REPO, name)
        if os.path.isfile(source):
            os.makedirs(os.path.dirname(os.path.join(target, name)), exist_ok=True)
            shutil.copy2(source, os.path.join(target, name))


def test_concurrent_first_runs_wait_for_one_build_and_all_succeed(scratch):
    clone = os.path.join(scratch, "clone")
    fresh_clone(clone)
    parts = [os.path.join(scratch, f"p{i}.dxf") for i in range(3)]
    for part in parts:
        fixtures.plate_with_pockets(part)
    env = dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL="4")
    env.pop("KERFLINE_DXF_BUILD", None)
    runs = [subprocess.Popen([os.path.join(clone, "tools", "kerfline-dxf"), part, "--tool-diameter", "6"], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) for part in parts]
    for part, run in zip(parts, runs):
        out, err = run.communicate(timeout=1200)
        assert run.returncode == 0, err
        assert out.startswith(f"{part}: 8 inside corners, 8 relieved")
