"""What the reproducibility tests share: running a build step, and a fresh
copy of the sources as they are being edited."""

import os
import shutil
import subprocess


def run(argv, env=None, umask=None, cwd=None):
    """Runs argv and returns its output; fails with the output if it fails."""
    result = subprocess.run([str(a) for a in argv], capture_output=True, text=True, env=env, cwd=cwd,
                            preexec_fn=None if umask is None else lambda: os.umask(umask))
    assert result.returncode == 0, f"{' '.join(map(str, argv))}:\n{result.stdout}{result.stderr}"
    return result.stdout


def checkout(source, folder):
    """A clone of source's last commit in folder, with the working tree's
    uncommitted changes copied over it."""
    head = run(["git", "-C", source, "rev-parse", "HEAD"]).strip()
    run(["git", "clone", "--quiet", "--shared", "--no-checkout", source, folder])
    run(["git", "-C", folder, "checkout", "--quiet", "--detach", head])
    names = run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"])
    for name in filter(None, names.split("\0")):
        original, target = source / name, folder / name
        if original.is_file():
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(original, target)
            shutil.copymode(original, target)
        elif target.exists():
            target.unlink()
